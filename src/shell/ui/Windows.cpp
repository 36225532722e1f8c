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
    Creation creation;
};

// Lazy: creating the window builds no controls (checked by the start-up
// test). Eager: a window that still builds them when created.
constexpr Creation Lazy = Creation::ControlsOnFirstShow;
constexpr Creation Eager = Creation::ControlsAtCreation;

// Windows 2 to 41 in the order of creation. A window declares the fields the
// main window sets or reads as properties. New windows are Lazy: derived from
// platform::LazyDialog, they build their controls on first show.
const Row kWindows[] = {
    {"TFNew_Project", "FNew_Project", real<TFNew_Project>, Lazy},
    {"TFOpenConf", "FOpenConf", real<TFOpenConf>, Lazy},
    {"TFAbout", "FAbout", realWithoutTexts<TFAbout>, Lazy},
    {"TFBootTCP", "FBootTCP", real<compiler::TFBootTCP>, Lazy},
    {"TFParGen", "FParGen", real<parameters::TFParGen>, Lazy},
    {"TFMeter_Bus", "FMeter_Bus", real<mbus::TFMeter_Bus>, Lazy},
    {"TFNewIDNode", "FNewIDNode", real<mbus::TFNewIDNode>, Lazy},
    {"TFBACnet_Eng_Unit", "FBACnet_Eng_Unit", real<access::TFBACnet_Eng_Unit>, Eager},
    {"TFSetAccess", "FSetAccess", real<access::TFSetAccess>, Lazy},
    {"TFBACnetSetAccess", "FBACnetSetAccess", real<access::TFBACnetSetAccess>, Lazy},
    {"TFBACnetSetAccess_ModSlave", "FBACnetSetAccess_ModSlave", real<access::TFBACnetSetAccess_ModSlave>, Lazy},
    {"TFSetAccessTCP", "FSetAccessTCP", real<access::TFSetAccessTCP>, Lazy},
    {"TF_Rec_Info", "F_Rec_Info", real<access::TF_Rec_Info>, Lazy},
    {"TF_Sen_Info", "F_Sen_Info", real<access::TF_Sen_Info>, Lazy},
    {"TFCAN_Rec_Frames", "FCAN_Rec_Frames", real<access::TFCAN_Rec_Frames>, Lazy},
    {"TFCAN_Send_Frame", "FCAN_Send_Frame", real<access::TFCAN_Send_Frame>, Lazy},
    {"TFSet_PDO_Access", "FSet_PDO_Access", real<access::TFSet_PDO_Access>, Lazy},
    {"TFSet_SDO_Client_Access", "FSet_SDO_Client_Access", real<access::TFSet_SDO_Client_Access>, Lazy},
    {"TFSet_SDO_Server_Access", "FSet_SDO_Server_Access", real<access::TFSet_SDO_Server_Access>, Lazy},
    {"TFDefOffset", "FDefOffset", real<access::TFDefOffset>, Lazy},
    {"TFDNet", "FDNet", real<access::TFDNet>, Lazy},
    {"TFReceiveJ1939", "FReceiveJ1939", real<access::TFReceiveJ1939>, Lazy},
    {"TFTransmitJ1939", "FTransmitJ1939", real<access::TFTransmitJ1939>, Lazy},
    {"TFReceiveNMEA", "FReceiveNMEA", real<access::TFReceiveNMEA>, Lazy},
    {"TFTransmitNMEA", "FTransmitNMEA", real<access::TFTransmitNMEA>, Lazy},
    {"TFBootSer", "FBootSer", real<compiler::TFBootSer>, Lazy},
    {"TFProfinetFileName", "FProfinetFileName", real<exports::TFProfinetFileName>, Lazy},
    {"TFSoftOptions", "FSoftOptions", real<TFSoftOptions>, Lazy},
    {"TFKNXAccess", "FKNXAccess", real<access::TFKNXAccess>, Lazy},
    {"TFMBus_Custom", "FMBus_Custom", realWithoutTexts<mbus::TFMBus_Custom>, Lazy},
    {"TFDMXDefVal", "FDMXDefVal", realWithoutTexts<access::TFDMXDefVal>, Lazy},
    {"TFSNMPManagerAccess", "FSNMPManagerAccess", real<access::TFSNMPManagerAccess>, Lazy},
    {"TFConf_BAC_MBus_Dorvento", "FConf_BAC_MBus_Dorvento", real<mbus::TFConf_BAC_MBus_Dorvento>, Lazy},
    {"TFScanDecode", "FScanDecode", real<mbus::TFScanDecode>, Lazy},
    {"TFTemplate_Creation", "FTemplate_Creation", real<mbus::TFTemplate_Creation>, Lazy},
    {"TFInsertKeyWireless", "FInsertKeyWireless", real<mbus::TFInsertKeyWireless>, Lazy},
    {"TFScanModbusStart", "FScanModbusStart", real<mbus::TFScanModbusStart>, Lazy},
    {"TFSNMP_Trap_Access", "FSNMP_Trap_Access", real<access::TFSNMP_Trap_Access>, Lazy},
    {"TFBACnet_BDT", "FBACnet_BDT", real<access::TFBACnet_BDT>, Lazy},
    {"TFModbusStartAdd_SD", "FModbusStartAdd_SD", real<mbus::TFModbusStartAdd_SD>, Lazy},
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
        m_entries.push_back({className, QLatin1String(row.instanceName), made.dialog, made.setLang, row.creation});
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
