#include "shell/ui/Windows.h"

#include "access/ui/UBACnetSetAccess.h"
#include "access/ui/UBACnetSetAccess_ModSlave.h"
#include "access/ui/UBACnet_BDT.h"
#include "access/ui/USNMPManagerAccess.h"
#include "access/ui/USNMP_Trap_Access.h"
#include "access/ui/USetAccess.h"
#include "access/ui/USetAccessTCP.h"
#include "access/ui/USet_PDO_Access.h"
#include "access/ui/USet_SDO_Client_Access.h"
#include "access/ui/USet_SDO_Server_Access.h"
#include "access/ui/UBACnet_Eng_Unit.h"
#include "access/ui/UCAN_Rec_Frames.h"
#include "access/ui/UCAN_Send_Frame.h"
#include "access/ui/UDMXDefVal.h"
#include "access/ui/UDNet.h"
#include "access/ui/UDefOffset.h"
#include "access/ui/U_Rec_Info.h"
#include "access/ui/U_Sen_Info.h"
#include "access/ui/UKNXAccess.h"
#include "access/ui/UReceiveJ1939.h"
#include "access/ui/UReceiveNMEA.h"
#include "access/ui/UTransmitJ1939.h"
#include "access/ui/UTransmitNMEA.h"
#include "compiler/ui/UBootSer.h"
#include "compiler/ui/UBootTCP.h"
#include "export/ui/UProfinetFileName.h"
#include "mbus/ui/UConf_BAC_MBus_Dorvento.h"
#include "mbus/ui/UInsertKeyWireless.h"
#include "mbus/ui/UMBus_Custom.h"
#include "mbus/ui/UMeter_Bus.h"
#include "mbus/ui/UModbusStartAdd_SD.h"
#include "mbus/ui/UNewIDNode.h"
#include "mbus/ui/UScanDecode.h"
#include "mbus/ui/UScanModbusStart.h"
#include "mbus/ui/UTemplate_Creation.h"
#include "parameters/ui/UParGen.h"
#include "shell/ui/UAbout.h"
#include "shell/ui/UNew_Project.h"
#include "shell/ui/UOpenConf.h"
#include "shell/ui/USoftOptions.h"

namespace shell::ui {

namespace {

struct Made
{
    QDialog *dialog;
    std::function<void()> setLang;
};

struct Row;
using Factory = Made (*)(core::AppContext &, QWidget *, const Row &);

// A window built from its own unit, with its Set_Lang.
template <class W>
Made real(core::AppContext &ctx, QWidget *parent, const Row &)
{
    auto *w = new W(ctx, parent);
    return {w, [w] { w->Set_Lang(); }};
}

// A window built from its own unit that has no language texts.
template <class W>
Made realWithoutTexts(core::AppContext &ctx, QWidget *parent, const Row &)
{
    return {new W(ctx, parent), {}};
}

struct Row
{
    const char *className;
    const char *instanceName;
    Factory make;
};

// Windows 2 to 41 in the order of creation. A window declares the fields the
// main window sets or reads as properties. Every window derives from
// platform::LazyDialog and builds its controls on first show, so that
// creating them all is cheap (checked by the start-up test).
const Row kWindows[] = {
    {"TFNew_Project", "FNew_Project", real<TFNew_Project>},
    {"TFOpenConf", "FOpenConf", real<TFOpenConf>},
    {"TFAbout", "FAbout", realWithoutTexts<TFAbout>},
    {"TFBootTCP", "FBootTCP", real<compiler::TFBootTCP>},
    {"TFParGen", "FParGen", real<parameters::TFParGen>},
    {"TFMeter_Bus", "FMeter_Bus", real<mbus::TFMeter_Bus>},
    {"TFNewIDNode", "FNewIDNode", real<mbus::TFNewIDNode>},
    {"TFBACnet_Eng_Unit", "FBACnet_Eng_Unit", real<access::TFBACnet_Eng_Unit>},
    {"TFSetAccess", "FSetAccess", real<access::TFSetAccess>},
    {"TFBACnetSetAccess", "FBACnetSetAccess", real<access::TFBACnetSetAccess>},
    {"TFBACnetSetAccess_ModSlave", "FBACnetSetAccess_ModSlave", real<access::TFBACnetSetAccess_ModSlave>},
    {"TFSetAccessTCP", "FSetAccessTCP", real<access::TFSetAccessTCP>},
    {"TF_Rec_Info", "F_Rec_Info", real<access::TF_Rec_Info>},
    {"TF_Sen_Info", "F_Sen_Info", real<access::TF_Sen_Info>},
    {"TFCAN_Rec_Frames", "FCAN_Rec_Frames", real<access::TFCAN_Rec_Frames>},
    {"TFCAN_Send_Frame", "FCAN_Send_Frame", real<access::TFCAN_Send_Frame>},
    {"TFSet_PDO_Access", "FSet_PDO_Access", real<access::TFSet_PDO_Access>},
    {"TFSet_SDO_Client_Access", "FSet_SDO_Client_Access", real<access::TFSet_SDO_Client_Access>},
    {"TFSet_SDO_Server_Access", "FSet_SDO_Server_Access", real<access::TFSet_SDO_Server_Access>},
    {"TFDefOffset", "FDefOffset", real<access::TFDefOffset>},
    {"TFDNet", "FDNet", real<access::TFDNet>},
    {"TFReceiveJ1939", "FReceiveJ1939", real<access::TFReceiveJ1939>},
    {"TFTransmitJ1939", "FTransmitJ1939", real<access::TFTransmitJ1939>},
    {"TFReceiveNMEA", "FReceiveNMEA", real<access::TFReceiveNMEA>},
    {"TFTransmitNMEA", "FTransmitNMEA", real<access::TFTransmitNMEA>},
    {"TFBootSer", "FBootSer", real<compiler::TFBootSer>},
    {"TFProfinetFileName", "FProfinetFileName", real<exports::TFProfinetFileName>},
    {"TFSoftOptions", "FSoftOptions", real<TFSoftOptions>},
    {"TFKNXAccess", "FKNXAccess", real<access::TFKNXAccess>},
    {"TFMBus_Custom", "FMBus_Custom", realWithoutTexts<mbus::TFMBus_Custom>},
    {"TFDMXDefVal", "FDMXDefVal", realWithoutTexts<access::TFDMXDefVal>},
    {"TFSNMPManagerAccess", "FSNMPManagerAccess", real<access::TFSNMPManagerAccess>},
    {"TFConf_BAC_MBus_Dorvento", "FConf_BAC_MBus_Dorvento", real<mbus::TFConf_BAC_MBus_Dorvento>},
    {"TFScanDecode", "FScanDecode", real<mbus::TFScanDecode>},
    {"TFTemplate_Creation", "FTemplate_Creation", real<mbus::TFTemplate_Creation>},
    {"TFInsertKeyWireless", "FInsertKeyWireless", real<mbus::TFInsertKeyWireless>},
    {"TFScanModbusStart", "FScanModbusStart", real<mbus::TFScanModbusStart>},
    {"TFSNMP_Trap_Access", "FSNMP_Trap_Access", real<access::TFSNMP_Trap_Access>},
    {"TFBACnet_BDT", "FBACnet_BDT", real<access::TFBACnet_BDT>},
    {"TFModbusStartAdd_SD", "FModbusStartAdd_SD", real<mbus::TFModbusStartAdd_SD>},
};

} // namespace

void Windows::createAll(core::AppContext &ctx, QWidget *mainWindow)
{
    m_entries.clear();
    m_entries.reserve(std::size(kWindows));
    for (const Row &row : kWindows) {
        const QString className = QLatin1String(row.className);
        const Made made = row.make(ctx, mainWindow, row);
        made.dialog->setObjectName(QLatin1String(row.instanceName));
        m_entries.push_back({className, QLatin1String(row.instanceName), made.dialog, made.setLang});
    }
    // The BACnet object editors share the program's one unit picker.
    if (auto *picker = get<access::TFBACnet_Eng_Unit>(QStringLiteral("TFBACnet_Eng_Unit"))) {
        for (const char *editor : {"TFBACnetSetAccess", "TFBACnetSetAccess_ModSlave"}) {
            if (auto *w = get<access::BACnetObjectEditor>(QLatin1String(editor)))
                w->setUnitPicker(picker);
        }
        if (auto *w = get<mbus::TFMeter_Bus>(QStringLiteral("TFMeter_Bus")))
            w->setUnitPicker(picker);
    }
    if (auto *w = get<mbus::TFMeter_Bus>(QStringLiteral("TFMeter_Bus")))
        w->setNewIdDialog(get<mbus::TFNewIDNode>(QStringLiteral("TFNewIDNode")));
    // The template editor asks for names through the new-configuration
    // dialog; the gateway configuration opens the one template editor.
    auto *editor = get<mbus::TFTemplate_Creation>(QStringLiteral("TFTemplate_Creation"));
    if (auto *names = get<TFNew_Project>(QStringLiteral("TFNew_Project")); editor && names)
        editor->setTemplateNameDialog([names] { return names->askTemplateName(); });
    if (auto *w = get<mbus::TFConf_BAC_MBus_Dorvento>(QStringLiteral("TFConf_BAC_MBus_Dorvento")))
        w->setTemplateEditor(editor);
    if (auto *w = get<mbus::TFScanDecode>(QStringLiteral("TFScanDecode")))
        w->setOptionDialogs(get<mbus::TFInsertKeyWireless>(QStringLiteral("TFInsertKeyWireless")),
                            get<mbus::TFScanModbusStart>(QStringLiteral("TFScanModbusStart")),
                            get<mbus::TFModbusStartAdd_SD>(QStringLiteral("TFModbusStartAdd_SD")));
}

const WindowEntry *Windows::find(const QString &className) const
{
    for (const WindowEntry &e : m_entries) {
        if (e.className == className)
            return &e;
    }
    return nullptr;
}

QDialog *Windows::dialog(const QString &className) const
{
    const WindowEntry *e = find(className);
    return e ? e->dialog : nullptr;
}

void Windows::relabel() const
{
    for (const QString &name : changeLanguageOrder()) {
        const WindowEntry *e = find(name);
        if (!e || !e->setLang)
            continue;
        e->setLang();
        if (onSetLang)
            onSetLang(name);
    }
}

const QStringList &Windows::changeLanguageOrder()
{
    static const QStringList order = {
        QStringLiteral("TFNew_Project"), QStringLiteral("TFOpenConf"), QStringLiteral("TFSoftOptions"),
        QStringLiteral("TFBootTCP"), QStringLiteral("TFBootSer"), QStringLiteral("TFParGen"),
        QStringLiteral("TFNewIDNode"), QStringLiteral("TFBACnet_Eng_Unit"), QStringLiteral("TFMeter_Bus"),
        QStringLiteral("TFBACnetSetAccess"), QStringLiteral("TFSetAccess"),
        QStringLiteral("TFBACnetSetAccess_ModSlave"), QStringLiteral("TFSetAccessTCP"),
        QStringLiteral("TFCAN_Rec_Frames"), QStringLiteral("TFCAN_Send_Frame"), QStringLiteral("TF_Rec_Info"),
        QStringLiteral("TF_Sen_Info"), QStringLiteral("TFSet_PDO_Access"), QStringLiteral("TFSet_SDO_Client_Access"),
        QStringLiteral("TFSet_SDO_Server_Access"), QStringLiteral("TFProfinetFileName"),
        QStringLiteral("TFDefOffset"), QStringLiteral("TFDNet"), QStringLiteral("TFReceiveJ1939"),
        QStringLiteral("TFTransmitJ1939"), QStringLiteral("TFReceiveNMEA"), QStringLiteral("TFTransmitNMEA"),
        QStringLiteral("TFKNXAccess"), QStringLiteral("TFSNMPManagerAccess"),
        QStringLiteral("TFConf_BAC_MBus_Dorvento"), QStringLiteral("TFTemplate_Creation"),
    };
    return order;
}

} // namespace shell::ui
