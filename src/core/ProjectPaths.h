#pragma once
// Directories of the program and the path of every project file.

#include <QString>

namespace core {

struct ProjectPaths
{
    QString Exe_Dir;
    QString Config_Dir;     // holds the settings file
    QString Projects_Dir;
    QString Master_Dir;
    QString Language_Dir;
    QString Template_Dir;   // models 1001 to 1003 only

    // The configuration's name (open or last remembered) is
    // Settings::Project_Name, which the settings file keeps between runs.
    QString Project_Dir;    // empty while no configuration is open

    QString File_ParGen;
    QString File_BACnet_BDT;
    QString File_M_Bus;
    QString File_ModbusM_SetAccess;
    QString File_ModbusTCPM_SetAccess;
    QString File_BACnet_SetAccess;
    QString File_BACnet_SetAccess_2;
    QString File_CAN_Rec_Frames;
    QString File_CAN_Send_Frames;
    QString File_CAN_Rec_Info;
    QString File_CAN_Send_Info;
    QString File_SDO_Server;
    QString File_SDO_Client;
    QString File_PDO;
    QString File_DNETM_Net;
    QString File_DNETM_DefOff;
    QString File_J1939_Rec_Frames;
    QString File_J1939_Send_Frames;
    QString File_NMEA_Rec_Frames;
    QString File_NMEA_Send_Frames;
    QString File_KNX_SetAccess;
    QString File_DMX_Default_Values;
    QString File_SNMP_Trap;
    QString File_SNMP_Manager;
    QString File_M_Bus_Custom_DV;

    bool isProjectOpen() const { return !Project_Dir.isEmpty(); }

    // Sets the directories beside the program file.
    void setExeDir(const QString &exeDir, int productType);
    // Moves the user's data out of the program's folder: the settings file
    // into configDir, "PROJECTS" and "LANGUAGE" into dataDir.
    void setUserDirs(const QString &configDir, const QString &dataDir);

    // Sets every project file path for the model from Project_Dir; a path
    // the model does not use stays empty.
    void Set_Files(int productType);

    // Name of the BACnet object table file of a model, empty when it has none.
    static QString bacnetSetAccessFileName(int productType);
};

// Creates a directory and its missing parents; false with a message naming
// the directory and the system's reason when one cannot be created.
bool makeDirectory(const QString &path, QString *error = nullptr);

} // namespace core
