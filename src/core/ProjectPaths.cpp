/*
 * Works out where the program keeps its folders and project files, and creates folders on disk.
 * The directory setters build on each other: setExeDir fills the folders beside the program, then
 * setUserDirs replaces some of them, so the reverse order would lose the user's folders. Set_Files
 * derives the project paths from Project_Dir and the model as they stand at the call, so it has to
 * run again after either changes. Apart from makeDirectory, the code here only composes strings
 * and touches no disk.
 */
#include "core/ProjectPaths.h"
#include "core/OneOf.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <sys/stat.h>

namespace core {

void ProjectPaths::setExeDir(const QString &exeDir, int productType)
{
    Exe_Dir = exeDir;
    Config_Dir = exeDir;
    Projects_Dir = exeDir + QStringLiteral("/PROJECTS");
    Master_Dir = exeDir + QStringLiteral("/MASTER");
    Language_Dir = exeDir + QStringLiteral("/LANGUAGE");
    // Keeps the folder beside the program, since setUserDirs later points Language_Dir elsewhere
    // and languageDirs still needs both.
    Program_Language_Dir = Language_Dir;
    Template_Dir = oneOf(productType, {1001, 1002, 1003}) ? exeDir + QStringLiteral("/TEMPLATE") : QString();
}

// Master_Dir, Template_Dir and Program_Language_Dir are left as setExeDir set them, beside the
// program.
void ProjectPaths::setUserDirs(const QString &configDir, const QString &dataDir, const QString &modelFolder)
{
    Config_Dir = configDir + QLatin1Char('/') + modelFolder;
    Projects_Dir = dataDir + QLatin1Char('/') + modelFolder + QStringLiteral("/PROJECTS");
    Language_Dir = dataDir + QStringLiteral("/LANGUAGE");
    Shared_Projects_Dir = dataDir + QStringLiteral("/PROJECTS");
}

QStringList ProjectPaths::languageDirs() const
{
    QStringList dirs;
    for (const QString &dir : {Language_Dir, Program_Language_Dir}) {
        // Until setUserDirs has run both members name the same folder, and it is listed once.
        if (!dir.isEmpty() && !dirs.contains(dir))
            dirs.append(dir);
    }
    return dirs;
}

// Works from the top down by recursion: for /a/b/c with only /a present, it makes /a/b, then
// /a/b/c. Parents already made stay when a later step fails.
bool makeDirectory(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // The root is its own parent, so this comparison ends the recursion there. When a parent
    // fails, its message is kept, naming that folder and not the one asked for.
    if (parent != info.absoluteFilePath() && !makeDirectory(parent, error))
        return false;
    // The process umask narrows these permissions.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    // errno is saved at once because the QFileInfo check below may overwrite it.
    int reason = errno;
    if (reason == EEXIST) {
        // Another process may have created the folder since the first check, which counts as
        // success. A new QFileInfo is needed because the first one may have cached its answer.
        if (QFileInfo(path).isDir())
            return true;
        reason = ENOTDIR; // a file is in the way
    }
    if (error)
        *error = QStringLiteral("The folder %1 cannot be created: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(reason)));
    return false;
}

QString ProjectPaths::bacnetSetAccessFileName(int productType)
{
    switch (productType) {
    case 0: return QStringLiteral("ModbusM_BACnet_SetAccess.xml");
    case 2: return QStringLiteral("ModbusS_BACnet_SetAccess.xml");
    case 3: return QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml");
    case 4: return QStringLiteral("ModbusTCPS_BACnet_SetAccess.xml");
    case 6: return QStringLiteral("PROFIBUSs_BACnet_SetAccess.xml");
    case 7: return QStringLiteral("CAN_BACnet_SetAccess.xml");
    case 8: return QStringLiteral("CANopen_BACnet_SetAccess.xml");
    case 9: return QStringLiteral("PROFINET_BACnet_SetAccess.xml");
    case 10: return QStringLiteral("DeviceNetM_BACnet_SetAccess.xml");
    case 11: return QStringLiteral("DeviceNetS_BACnet_SetAccess.xml");
    case 12: return QStringLiteral("EtherNetIP_BACnet_SetAccess.xml");
    case 13: return QStringLiteral("J1939_BACnet_SetAccess.xml");
    case 14: return QStringLiteral("NMEA_BACnet_SetAccess.xml");
    case 15: return QStringLiteral("Ethernet_BACnet_SetAccess.xml");
    case 16:
    case 2016: return QStringLiteral("KNX_BACnet_SetAccess.xml");
    case 17:
    case 18:
    case 19: return QStringLiteral("SNMP_BACnet_SetAccess.xml");
    default: return QString();
    }
}

// With Project_Dir empty every path becomes empty, so a call after closing a configuration clears
// the old ones. For /p/x and model 7, File_CAN_Rec_Frames is /p/x/CAN_Rec_Frames.xml and File_PDO
// is empty.
void ProjectPaths::Set_Files(int productType)
{
    const auto path = [&](const char *name, std::initializer_list<int> models) {
        // An empty model list means the file belongs to every model.
        if (Project_Dir.isEmpty() || (models.size() > 0 && !oneOf(productType, models)))
            return QString();
        return Project_Dir + QLatin1Char('/') + QLatin1String(name);
    };
    File_ParGen = path("ParGen.xml", {});
    File_BACnet_BDT = path("BACnet_BDT.xml", {});
    File_M_Bus = path("M_Bus.xml", {1, 20, 21});
    File_ModbusM_SetAccess = path("ModbusM_SetAccess.xml", {0});
    File_ModbusTCPM_SetAccess = path("ModbusTCPM_SetAccess.xml", {3});
    const QString bacnet = bacnetSetAccessFileName(productType);
    // The name is checked as well, since a model without a table would otherwise get the bare
    // folder with a slash as its path.
    File_BACnet_SetAccess = (Project_Dir.isEmpty() || bacnet.isEmpty()) ? QString() : Project_Dir + QLatin1Char('/') + bacnet;
    File_BACnet_SetAccess_2 = File_BACnet_SetAccess;
    File_CAN_Rec_Frames = path("CAN_Rec_Frames.xml", {7});
    File_CAN_Send_Frames = path("CAN_Send_Frames.xml", {7});
    File_CAN_Rec_Info = path("CAN_Rec_Info.xml", {7});
    File_CAN_Send_Info = path("CAN_Send_Info.xml", {7});
    File_SDO_Server = path("SDO_Server_CANopen.xml", {8});
    File_SDO_Client = path("SDO_Client_CANopen.xml", {8});
    File_PDO = path("PDO_CANopen.xml", {8});
    File_DNETM_Net = path("DNETM_Net.xml", {10});
    File_DNETM_DefOff = path("DNETM_DefOff.xml", {10});
    File_J1939_Rec_Frames = path("J1939_Rec_Frames.xml", {13});
    File_J1939_Send_Frames = path("J1939_Send_Frames.xml", {13});
    File_NMEA_Rec_Frames = path("NMEA_Rec_Frames.xml", {14});
    File_NMEA_Send_Frames = path("NMEA_Send_Frames.xml", {14});
    File_KNX_SetAccess = path("KNX_SetAccess.xml", {16, 2016});
    File_DMX_Default_Values = path("DMX_Default_Values.xml", {18});
    File_SNMP_Trap = path("SNMP_Trap.xml", {17});
    File_SNMP_Manager = path("SNMP_Manager.xml", {19});
    File_M_Bus_Custom_DV = path("M_Bus_Custom_DV.xml", {1001, 1002, 1003});
}

} // namespace core
