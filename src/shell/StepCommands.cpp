#include "shell/StepCommands.h"
#include "compiler/CompileBanks.h"
#include "compiler/SentIdentity.h"
#include "core/LanguageTable.h"
#include "core/OneOf.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"

#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "shell/MainLayout.h"

#include <QHash>
#include <QStringList>

namespace shell {

using core::oneOf;

namespace {

struct Row
{
    const char *button;
    StepCommand::Kind kind;
    const char *target;
};

const Row kCommands[] = {
    {"Btn_Prm_Gen", StepCommand::ShowWindow, "TFParGen"},
    {"Btn_BACnet_Objects_Map", StepCommand::Export, "BACnet_Objects_Map"},
    {"Btn_BACnet_EDE_File", StepCommand::Export, "BACnet_EDE_File"},
    {"Btn_PROFINET_Map", StepCommand::Export, "PROFINET_Map_339"},
    {"Btn_ModM_SetAccess", StepCommand::ShowWindow, "TFSetAccess"},
    {"Btn_ModM_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess"},
    {"Btn_ModTCPM_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess"},
    {"Btn_ModS_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_ModTCPS_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_PROFIBUSs_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_CAN_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_CANopen_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_PROFINET_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_DeviceNetM_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_DeviceNetS_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_EtherNetIP_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_J1939_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_NMEA_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_Ethernet_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_KNX_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_DMX_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_SNMP_Manager_BACnet_SetAccess", StepCommand::ShowWindow, "TFBACnetSetAccess_ModSlave"},
    {"Btn_ModTCPM_SetAccess", StepCommand::ShowWindow, "TFSetAccessTCP"},
    {"Btn_PROFIBUS_GSD", StepCommand::Export, "Build_GSD_File"},
    {"Btn_CAN_Rec_Frame", StepCommand::ShowWindow, "TFCAN_Rec_Frames"},
    {"Btn_CAN_Send_Frame", StepCommand::ShowWindow, "TFCAN_Send_Frame"},
    {"Btn_CAN_Rec_Info", StepCommand::ShowWindow, "TF_Rec_Info"},
    {"Btn_CAN_Send_Info", StepCommand::ShowWindow, "TF_Sen_Info"},
    {"Btn_SDO_Server_CANopen", StepCommand::ShowWindow, "TFSet_SDO_Server_Access"},
    {"Btn_SDO_Client_CANopen", StepCommand::ShowWindow, "TFSet_SDO_Client_Access"},
    {"Btn_PDO_CANopen", StepCommand::ShowWindow, "TFSet_PDO_Access"},
    {"Btn_CANopen_EDS", StepCommand::Export, "Build_EDS_File"},
    {"Btn_PROFINET_XML", StepCommand::Export, "PROFINET_XML"},
    {"Btn_DNet_Net", StepCommand::ShowWindow, "TFDNet"},
    {"Btn_DNet_Offset", StepCommand::ShowWindow, "TFDefOffset"},
    {"Btn_J1939_Rec_Frame", StepCommand::ShowWindow, "TFReceiveJ1939"},
    {"Btn_J1939_Send_Frame", StepCommand::ShowWindow, "TFTransmitJ1939"},
    {"Btn_NMEA_Rec_Frame", StepCommand::ShowWindow, "TFReceiveNMEA"},
    {"Btn_NMEA_Send_Frame", StepCommand::ShowWindow, "TFTransmitNMEA"},
    {"Btn_KNX_Access", StepCommand::ShowWindow, "TFKNXAccess"},
    {"Btn_DMX_Default", StepCommand::ShowWindow, "TFDMXDefVal"},
    {"Btn_SNMP_Manager_Access", StepCommand::ShowWindow, "TFSNMPManagerAccess"},
    {"Btn_SNMP_Trap", StepCommand::ShowWindow, "TFSNMP_Trap_Access"},
    {"Btn_SNMP_MIB", StepCommand::Export, "Build_MIB_File"},
    {"Btn_ScanDecode", StepCommand::Scan, ""},
    {"Btn_BACnet_BDT_Access", StepCommand::ShowWindow, "TFBACnet_BDT"},
    {"Btn_CreateBin", StepCommand::UpdateDevice, ""},
};

} // namespace

StepCommand stepCommand(const QString &button, int productType)
{
    if (button == QLatin1String("Btn_MBus")) {
        return {StepCommand::ShowWindow, oneOf(productType, {1, 20, 21}) ? QStringLiteral("TFMeter_Bus")
                                                                         : QStringLiteral("TFConf_BAC_MBus_Dorvento")};
    }
    for (const Row &row : kCommands) {
        if (button == QLatin1String(row.button))
            return {row.kind, QLatin1String(row.target)};
    }
    return {};
}

UpdateChoice chooseUpdateDialog(int productType, const std::function<int()> &typeOfProject)
{
    UpdateChoice choice;
    if (productType == 1 || productType == 20) {
        const int type = typeOfProject();
        choice.serial = type != 0 && type != 2;
    } else if (oneOf(productType, {0, 2, 3, 4, 6, 7, 8, 9, 12, 16, 17, 18, 19, 21, 2016})) {
        choice.bacnetType = typeOfProject();
    }
    return choice;
}

int Get_Type_BACnet(const core::XmlDocument &compiledParGen)
{
    return core::ParGenView(compiledParGen.root()).number(QLatin1String(core::pargen::BACnet_Type), 0);
}

namespace {

QString sentText(const compiler::SentIdentity &sent, const core::LanguageTable &lang)
{
    switch (sent.kind) {
    case compiler::IdentityKind::DeviceInstance:
        return lang.text(1622) + sent.address + QStringLiteral(", ") + sent.identity;
    case compiler::IdentityKind::StationName:
        return lang.textOr(1650, QStringLiteral("Address and PROFINET station name sent: ")) + sent.address
                + QStringLiteral(", ") + sent.identity;
    case compiler::IdentityKind::None:
        break;
    }
    return lang.textOr(1651, QStringLiteral("Address sent (the converter has no BACnet device): ")) + sent.address;
}

} // namespace

QString defaultSettingsSent(int productType, const QString &parGenPath, const core::LanguageTable &lang)
{
    const std::optional<compiler::SentIdentity> sent = compiler::sentIdentity(productType, parGenPath);
    return sent ? sentText(*sent, lang) : QString();
}

namespace {

// The step button that edits a table.
const char *editingButton(compiler::ProjectTable table)
{
    using T = compiler::ProjectTable;
    switch (table) {
    case T::ModbusRequests: return "Btn_ModM_SetAccess";
    case T::ModbusTcpRequests: return "Btn_ModTCPM_SetAccess";
    case T::CanReceivedFrames: return "Btn_CAN_Rec_Frame";
    case T::CanSentFrames: return "Btn_CAN_Send_Frame";
    case T::BroadcastTable: return "Btn_BACnet_BDT_Access";
    case T::SdoServer: return "Btn_SDO_Server_CANopen";
    case T::SdoClient: return "Btn_SDO_Client_CANopen";
    case T::Pdo: return "Btn_PDO_CANopen";
    case T::KnxTelegrams: return "Btn_KNX_Access";
    case T::DmxDefaults: return "Btn_DMX_Default";
    case T::SnmpTraps: return "Btn_SNMP_Trap";
    case T::SnmpRequests: return "Btn_SNMP_Manager_Access";
    case T::GatewayDevices: return "Btn_MBus";
    }
    return "";
}

// The tables the banks hold beside the objects, one a line: the caption of
// the step button that edits it, then its rows.
QString heldTables(int productType, const compiler::CompileResult &compiled, const core::LanguageTable &lang)
{
    QStringList lines;
    for (const compiler::HeldTable &held : compiled.tables) {
        const int entry = stepButtonCaptionEntry(QLatin1String(editingButton(held.table)), productType);
        lines << core::trimText(lang.text(entry)) + QStringLiteral(": ") + QString::number(held.rows);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString noObjectsQuestion(int productType, const compiler::CompileResult &compiled, const core::LanguageTable &lang)
{
    QString question;
    if (compiled.tables.empty()) {
        question = lang.textOr(1682, QStringLiteral("This configuration has no objects: the device will hold "
                                                    "only its communication parameters. Send it all the same?"));
    } else {
        question = lang.textOr(1728, QStringLiteral("This configuration has no objects: beside its communication "
                                                    "parameters the device will hold the rows of these tables:"))
                + QLatin1Char('\n') + heldTables(productType, compiled, lang) + QLatin1Char('\n')
                + lang.textOr(1729, QStringLiteral("Send it all the same?"));
    }
    if (compiled.parGen)
        question += QLatin1Char('\n') + sentText(compiler::sentIdentity(productType, *compiled.parGen), lang);
    return question;
}

} // namespace shell
