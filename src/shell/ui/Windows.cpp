#include "shell/ui/Windows.h"

#include "access/ui/UBACnetSetAccess.h"
#include "access/ui/UBACnetSetAccess_ModSlave.h"
#include "access/ui/UBACnet_BDT.h"
#include "access/ui/UBACnet_Eng_Unit.h"
#include "compiler/ui/UBootTCP.h"
#include "mbus/ui/UTemplate_Creation.h"
#include "parameters/ui/UParGen.h"
#include "shell/ui/Placeholder.h"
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

using Factory = Made (*)(core::AppContext &, QWidget *, const QString &className, const char *caption);

// A window built from its own unit, with its Set_Lang.
template <class W>
Made real(core::AppContext &ctx, QWidget *parent, const QString &, const char *)
{
    auto *w = new W(ctx, parent);
    return {w, [w] { w->Set_Lang(); }};
}

// A window built from its own unit that has no language texts.
template <class W>
Made realWithoutTexts(core::AppContext &ctx, QWidget *parent, const QString &, const char *)
{
    return {new W(ctx, parent), {}};
}

Made placeholder(core::AppContext &ctx, QWidget *parent, const QString &className, const char *caption)
{
    auto *w = new TFPlaceholder(ctx, className, QString::fromUtf8(caption), parent);
    return {w, [w] { w->Set_Lang(); }};
}

struct Row
{
    const char *className;
    const char *instanceName;
    Factory make;
    const char *caption;    // shown by a placeholder
};

// Windows 2 to 41 in the order of creation. To put a window's own unit in
// place of its placeholder, change its factory to real<TFxxx> and include
// the unit's header above.
const Row kWindows[] = {
    {"TFNew_Project", "FNew_Project", real<TFNew_Project>, nullptr},
    {"TFOpenConf", "FOpenConf", real<TFOpenConf>, nullptr},
    {"TFAbout", "FAbout", realWithoutTexts<TFAbout>, nullptr},
    {"TFBootTCP", "FBootTCP", real<compiler::TFBootTCP>, nullptr},
    {"TFParGen", "FParGen", real<parameters::TFParGen>, nullptr},
    {"TFMeter_Bus", "FMeter_Bus", placeholder, "M-Bus Network"},
    {"TFNewIDNode", "FNewIDNode", placeholder, "New Node ID "},
    {"TFBACnet_Eng_Unit", "FBACnet_Eng_Unit", real<access::TFBACnet_Eng_Unit>, nullptr},
    {"TFSetAccess", "FSetAccess", placeholder, "Set Modbus Access"},
    {"TFBACnetSetAccess", "FBACnetSetAccess", real<access::TFBACnetSetAccess>, nullptr},
    {"TFBACnetSetAccess_ModSlave", "FBACnetSetAccess_ModSlave", real<access::TFBACnetSetAccess_ModSlave>, nullptr},
    {"TFSetAccessTCP", "FSetAccessTCP", placeholder, "Set Modbus TCP Access"},
    {"TF_Rec_Info", "F_Rec_Info", placeholder, "Info Receive"},
    {"TF_Sen_Info", "F_Sen_Info", placeholder, "Info Send"},
    {"TFCAN_Rec_Frames", "FCAN_Rec_Frames", placeholder, "Receive Frames"},
    {"TFCAN_Send_Frame", "FCAN_Send_Frame", placeholder, "Send Frames"},
    {"TFSet_PDO_Access", "FSet_PDO_Access", placeholder, "Set PDO Access"},
    {"TFSet_SDO_Client_Access", "FSet_SDO_Client_Access", placeholder, "Set SDO Client"},
    {"TFSet_SDO_Server_Access", "FSet_SDO_Server_Access", placeholder, "Set SDO Server"},
    {"TFDefOffset", "FDefOffset", placeholder, "Define Offset"},
    {"TFDNet", "FDNet", placeholder, "DeviceNet Network"},
    {"TFReceiveJ1939", "FReceiveJ1939", placeholder, "Receive J1939 Frames"},
    {"TFTransmitJ1939", "FTransmitJ1939", placeholder, "Send J1939 Frames"},
    {"TFReceiveNMEA", "FReceiveNMEA", placeholder, "Receive NMEA 2000"},
    {"TFTransmitNMEA", "FTransmitNMEA", placeholder, "Send NMEA 2000"},
    {"TFBootSer", "FBootSer", placeholder, "Update Device by Serial"},
    {"TFProfinetFileName", "FProfinetFileName", placeholder, "PROFINET XML File Name"},
    {"TFSoftOptions", "FSoftOptions", real<TFSoftOptions>, nullptr},
    {"TFKNXAccess", "FKNXAccess", placeholder, "KNX Access"},
    {"TFMBus_Custom", "FMBus_Custom", placeholder, "M-Bus Custom"},
    {"TFDMXDefVal", "FDMXDefVal", placeholder, "DMX Default Value"},
    {"TFSNMPManagerAccess", "FSNMPManagerAccess", placeholder, "SNMP Manager"},
    {"TFConf_BAC_MBus_Dorvento", "FConf_BAC_MBus_Dorvento", placeholder, "M-Bus Configuration"},
    {"TFScanDecode", "FScanDecode", placeholder, "Scan & Decode"},
    {"TFTemplate_Creation", "FTemplate_Creation", real<mbus::TFTemplate_Creation>, nullptr},
    {"TFInsertKeyWireless", "FInsertKeyWireless", placeholder, "Insert Key"},
    {"TFScanModbusStart", "FScanModbusStart", placeholder, "Modbus Start Register"},
    {"TFSNMP_Trap_Access", "FSNMP_Trap_Access", placeholder, "Set SNMP Access"},
    {"TFBACnet_BDT", "FBACnet_BDT", real<access::TFBACnet_BDT>, nullptr},
    {"TFModbusStartAdd_SD", "FModbusStartAdd_SD", placeholder, "Modbus Start Address"},
};

} // namespace

void Windows::createAll(core::AppContext &ctx, QWidget *mainWindow)
{
    m_entries.clear();
    m_entries.reserve(std::size(kWindows));
    for (const Row &row : kWindows) {
        const QString className = QLatin1String(row.className);
        const Made made = row.make(ctx, mainWindow, className, row.caption);
        made.dialog->setObjectName(QLatin1String(row.instanceName));
        m_entries.push_back({className, QLatin1String(row.instanceName), made.dialog, made.setLang});
    }
    // The BACnet object editors share the program's one unit picker.
    if (auto *picker = get<access::TFBACnet_Eng_Unit>(QStringLiteral("TFBACnet_Eng_Unit"))) {
        for (const char *editor : {"TFBACnetSetAccess", "TFBACnetSetAccess_ModSlave"}) {
            if (auto *w = get<access::BACnetObjectEditor>(QLatin1String(editor)))
                w->setUnitPicker(picker);
        }
    }
    // The template editor asks for names through the new-configuration dialog.
    auto *names = get<TFNew_Project>(QStringLiteral("TFNew_Project"));
    if (auto *editor = get<mbus::TFTemplate_Creation>(QStringLiteral("TFTemplate_Creation")); editor && names)
        editor->setTemplateNameDialog([names] { return names->askTemplateName(); });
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
