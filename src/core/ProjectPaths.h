#pragma once
// Directories of the program and the path of every project file.

#include <QString>
#include <QStringList>

namespace core {

struct ProjectPaths
{
    QString Exe_Dir;
    QString Config_Dir;     // holds the model's settings file
    QString Projects_Dir;   // the model's own configurations
    QString Master_Dir;
    QString Language_Dir;   // the user's language files, shared by every model
    QString Program_Language_Dir; // language files shipped beside the program
    QString Template_Dir;   // models 1001 to 1003 only
    // The configurations folder that every model shared before each had its
    // own; read only to tell the user what it holds.
    QString Shared_Projects_Dir;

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
    // Moves the user's data out of the program's folder, one set per model
    // in a folder named modelFolder: the settings file into
    // configDir/modelFolder, "PROJECTS" into dataDir/modelFolder. The
    // language files are the same for every model: "LANGUAGE" in dataDir.
    void setUserDirs(const QString &configDir, const QString &dataDir, const QString &modelFolder);

    // The folders searched for a language file, the user's first, so that
    // the user's file wins over a shipped one of the same name.
    QStringList languageDirs() const;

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
