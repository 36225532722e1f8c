#include "export/UBACnet_EDE_File.h"

#include "core/BACnetObjectTypes.h"
#include "core/ModelTable.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "core/UComon.h"
#include "core/XmlDocument.h"
#include "export/CsvText.h"
#include "mbus/DeviceList.h"
#include "mbus/DeviceTemplate.h"

#include <QFileInfo>
#include <array>
#include <functional>
#include <initializer_list>

namespace exports {

namespace {

const QString NoUnits = QStringLiteral("95");

QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

// The object type number of an M-Bus object kind.
int kindNumber(MBusObjectKind kind)
{
    switch (kind) {
    case MBusObjectKind::AnalogInput: return 0;
    case MBusObjectKind::PositiveInteger: return 48;
    case MBusObjectKind::DateTime: return 44;
    case MBusObjectKind::CharacterString: return 40;
    case MBusObjectKind::None: break;
    }
    return 0;
}

// The elements the edition reads from a device and from a template variable.
const char *const DeviceElements[] = {"Template", "ID_Type", "ID_MBus", "Node_State", "Identification_Number",
                                      "MSB", "SST", "Third_Field"};
const char *const VariableElements[] = {"FrameNumber", "ObjectType", "ON_Split1", "ON_Split2", "ON_Split3",
                                        "ON_Split4", "Description", "Units"};

QString missingElement(const QString &file, const QString &where, const QString &element)
{
    return QStringLiteral("%1: %2 has no element %3; no EDE file was written.").arg(file, where, element);
}

template <std::size_t N>
bool hasElements(const core::XmlElement &e, const char *const (&names)[N], const QString &file,
                 const QString &where, QString *error)
{
    for (const char *name : names) {
        if (!e.child(QLatin1String(name))) {
            if (error)
                *error = missingElement(file, where, QLatin1String(name));
            return false;
        }
    }
    return true;
}

// The lines of one device of the edition from its template document.
bool addDeviceLines(const mbus::TDevice_DV &device, const core::XmlElement &templateRoot,
                    const QString &templateFile, const QString &instance,
                    const std::function<int(int)> &nextInstance, std::vector<TBACnet_EDE_Obj> &rows,
                    QString *error)
{
    const core::XmlElement *variables = templateRoot.child(QStringLiteral("List_Variables"));
    if (!variables) {
        if (error)
            *error = missingElement(templateFile, QStringLiteral("the template"), QStringLiteral("List_Variables"));
        return false;
    }
    const QString nodeKey = (device.ID_Type == 1 ? QStringLiteral("S-") : QStringLiteral("P-")) + device.ID_MBus;
    bool firstStatusRow = true;
    int position = 0;
    for (const core::XmlElement &var : variables->children()) {
        if (var.name() != QLatin1String("Var"))
            continue;
        ++position;
        if (!hasElements(var, VariableElements, templateFile, QStringLiteral("Var %1").arg(position), error))
            return false;
        if (mbus::isStatusRow(var)) {
            // The first status row is the node state, the later ones the identification number.
            const bool wanted = firstStatusRow ? device.Node_State : device.Ide_Number;
            firstStatusRow = false;
            if (!wanted)
                continue;
        }
        const mbus::TemplateVar v = mbus::readTemplateVar(var);
        const QString i = QString::number(nextInstance(v.Object_Type));
        const QString name = mbus::composeObjectName(v.Name, device.MSB, device.SST, device.Third_Field);
        rows.push_back({instance + QLatin1Char('_') + nodeKey + QLatin1Char('_') + name + QLatin1Char('_') + i,
                        instance, name, QString::number(v.Object_Type), i, v.Description, QString::number(v.Units)});
    }
    return true;
}

} // namespace

EdeVariant edeVariant(int productType)
{
    switch (productType) {
    case 1:
    case 21:
        return EdeVariant::MBus;
    case 1001:
        return EdeVariant::Edition;
    default:
        return EdeVariant::Access;
    }
}

QString Hardware_Code(int productType)
{
    // The gateway editions and model 2016 write no code here.
    if (productType >= 1001)
        return QString();
    return core::model(productType).hardwareCode;
}

QString EDE_Timestamp(const QDateTime &now)
{
    return now.toString(QStringLiteral("hh:mm:ss dd/MM/yyyy"));
}

int BACnet_Type_Number(const QString &dataType)
{
    const int index = core::bacnetObjectTypeIndex(core::upperAscii(core::trimText(dataType)));
    return index >= 0 ? core::bacnetObjectTypes()[std::size_t(index)].code : 0;
}

QString EDE_Node_Key(const TMBus_Nod &node)
{
    if (node.MBus_Type != 1)
        return QStringLiteral("W-") + core::upperAscii(QStringLiteral("%1").arg(node.wMBus_Add, 8, 16, QLatin1Char('0')));
    return (node.ID_Type != 0 ? QStringLiteral("S-") : QStringLiteral("P-")) + QString::number(node.ID);
}

MBusObjectKind edeVifeKind(int vife)
{
    // The objects map's table up to 125, then the EDE's own rows.
    if (vife <= 125)
        return objectsMapVifeKind(vife);
    if (vife <= 130)
        return MBusObjectKind::PositiveInteger;
    if (vife == 131)
        return MBusObjectKind::AnalogInput;
    if (vife <= 136)
        return MBusObjectKind::PositiveInteger;
    if (vife <= 146)
        return MBusObjectKind::AnalogInput;
    return MBusObjectKind::None;
}

bool Read_EDE_Parameters(const QString &parGenPath, EdeParameters &params, QString *error)
{
    params = EdeParameters();
    core::XmlDocument doc;
    const std::optional<core::ParGenView> pargen = loadExportParGen(parGenPath, doc, error);
    if (!pargen)
        return false;
    const bool serial = pargen->number(key(core::pargen::BACnet_Type), 0) == 1;
    params.deviceInstance = QString::number(core::compiledDeviceInstance(*pargen, serial));
    params.longNames = pargen->flag(key(core::pargen::BACnet_Desc_Chars_Limit));
    return true;
}

std::vector<TBACnet_EDE_Obj> Make_EDE_MBus_Objects(const std::vector<TMBus_Nod> &nodes, const EdeParameters &params)
{
    std::vector<TBACnet_EDE_Obj> rows;
    const QString &dev = params.deviceInstance;
    const int nameLength = params.longNames ? 32 : 16;
    // One counter per object kind, in the order of MBusObjectKind; slot 0 counts the commands.
    std::array<int, 5> counters{};
    const auto add = [&](const QString &keyPrefix, const QString &name, int type, std::size_t counter,
                         const QString &unit) {
        const QString i = QString::number(counters[counter]++);
        rows.push_back({keyPrefix + name + QLatin1Char('_') + i, dev, name, QString::number(type), i, name, unit});
    };
    const auto addKind = [&](const QString &keyPrefix, const QString &name, MBusObjectKind kind, const QString &unit) {
        add(keyPrefix, name.left(nameLength), kindNumber(kind), std::size_t(kind), unit);
    };

    // Wired nodes first, then wireless ones; other node kinds are left out.
    for (const quint8 pass : {quint8(1), quint8(0)}) {
        for (const TMBus_Nod &node : nodes) {
            if (node.MBus_Type != pass)
                continue;
            const QString prefix = dev + QLatin1Char('_') + EDE_Node_Key(node) + QLatin1Char('_');
            if (node.Node_State != 0)
                addKind(prefix, QStringLiteral("NS_") + node.Desc,
                        node.Node_State >= 128 ? MBusObjectKind::AnalogInput : MBusObjectKind::PositiveInteger,
                        NoUnits);
            if (node.Ident_Num == 1)
                addKind(prefix, QStringLiteral("IN_") + node.Desc, MBusObjectKind::PositiveInteger, NoUnits);
            for (const TMBus_Var &v : node.Vars) {
                const MBusObjectKind kind = mbusVariableKind(node, v, edeVifeKind);
                if (kind != MBusObjectKind::None)
                    addKind(prefix, v.Desc, kind, QString::number(v.BACnet_EngUnit));
            }
        }
    }
    for (const char *command : {"AppReset_SUBCODE", "Address", "Execute_Command", "Reset_Converter"})
        add(dev + QLatin1Char('_'), QLatin1String(command), 14, 0, NoUnits);
    return rows;
}

bool Make_EDE_Edition_Objects(const core::AppContext &ctx, std::vector<TBACnet_EDE_Obj> &rows, QString *error)
{
    rows.clear();
    // The edition's names are not cut and its instance is always BACnet_DEV_IDE,
    // on every line as the number the compiler writes.
    core::XmlDocument par;
    const std::optional<core::ParGenView> pargen = loadExportParGen(ctx.paths.File_ParGen, par, error);
    if (!pargen)
        return false;
    const quint32 deviceNumber = core::compiledDeviceInstance(*pargen, false);
    const QString instance = QString::number(deviceNumber);

    // Instances come from the counters of the fifteen counted types; any other type gets 0.
    core::Object_Type_Counters counters;
    counters.Clear_Object_Counters();
    const std::function<int(int)> next = [&counters](int type) {
        const int i = counters.Get_Object_Type_Count(type);
        counters.Count_Object_Type(type);
        return i;
    };
    const QString reset = QStringLiteral("KVL_Reset_Converter");
    const QString r = QString::number(next(5));
    rows.push_back({instance + QLatin1Char('_') + reset + QLatin1Char('_') + r, instance,
                    QStringLiteral("Device_%1_").arg(deviceNumber) + reset, QStringLiteral("5"), r, reset, NoUnits});

    const QString listPath = ctx.paths.File_M_Bus_Custom_DV;
    core::XmlDocument list;
    bool failed = false;
    if (!loadExportInput(listPath, list, &failed, error))
        return !failed;
    const QString listFile = QFileInfo(listPath).fileName();
    const core::XmlElement *devices = list.root().child(QStringLiteral("List_Devices"));
    if (!devices) {
        if (error)
            *error = missingElement(listFile, QStringLiteral("the device list"), QStringLiteral("List_Devices"));
        rows.clear();
        return false;
    }
    int position = 0;
    for (const core::XmlElement &element : devices->children()) {
        ++position;
        const bool ok = [&] {
            if (!hasElements(element, DeviceElements, listFile, QStringLiteral("Device %1").arg(position), error))
                return false;
            const mbus::TDevice_DV device = mbus::readDevice(element);
            const QString templateFile = mbus::templatePath(ctx.paths.Template_Dir, device.Template_File);
            // A device whose template is missing gives no line.
            if (templateFile.isEmpty())
                return true;
            core::XmlDocument tpl;
            bool broken = false;
            if (!loadExportInput(templateFile, tpl, &broken, error))
                return !broken;
            return addDeviceLines(device, tpl.root(), QFileInfo(templateFile).fileName(), instance, next, rows, error);
        }();
        if (!ok) {
            rows.clear();
            return false;
        }
    }
    return true;
}

bool Make_EDE_Access_Objects(const core::AppContext &ctx, const EdeParameters &params,
                             std::vector<TBACnet_EDE_Obj> &rows, QString *error)
{
    rows.clear();
    core::XmlDocument doc;
    bool failed = false;
    if (!loadExportInput(ctx.paths.File_BACnet_SetAccess, doc, &failed, error))
        return !failed;
    const QString &dev = params.deviceInstance;
    const int nameLength = params.longNames ? 32 : 16;
    // One counter per type number; they run on from the read group into the write group.
    std::array<int, 49> counters{};
    for (const char *group : {"BACnet_in_Read", "BACnet_in_Write"}) {
        // A missing group has no rows.
        const core::XmlElement *g = doc.root().child(QLatin1String(group));
        if (!g)
            continue;
        for (const core::XmlElement &row : g->children()) {
            const int type = BACnet_Type_Number(row.attribute(QStringLiteral("Data_Type")));
            const QString i = QString::number(counters[std::size_t(type)]++);
            const QString mnemonic = row.attribute(QStringLiteral("Mnemonic"));
            const QString name = mnemonic.left(nameLength);
            rows.push_back({dev + QLatin1Char('_') + mnemonic + QLatin1Char('_') + i, dev, name,
                            QString::number(type), i, name, row.attribute(QStringLiteral("Eng_Unit"))});
        }
    }
    return true;
}

QByteArray Write_EDE_File(int productType, const QString &projectName, const QDateTime &now,
                          const std::vector<TBACnet_EDE_Obj> &rows)
{
    CsvText text;
    text.addLine(QStringLiteral("PROJECT_NAME; Kavrel-") + Hardware_Code(productType) + QLatin1Char('-')
                 + csvValue(projectName) + QStringLiteral(";;;;;;"));
    text.addLine(QStringLiteral("VERSION_OF_REFERENCEFILE;1.0;;;;;;"));
    text.addLine(QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;") + EDE_Timestamp(now) + QStringLiteral(";;;;;;"));
    text.addLine(QStringLiteral("AUTHOR_OF_LAST_CHANGE;Kavrel;;;;;;"));
    text.addLine(QStringLiteral("VERSION_OF_LAYOUT;2;;;;;;"));
    text.addLine(QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;"));
    text.addLine(QStringLiteral(
        "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;"));
    for (const TBACnet_EDE_Obj &o : rows)
        text.addRow({o.Keyname, o.DevObjInstance, o.ObjectName, o.ObjectType, o.ObjectInstance, o.Description,
                     o.UnitCode},
                    QLatin1String(";"));
    return text.bytes();
}

bool Build_EDE_File(const ExportJob &job, QString *error)
{
    const core::AppContext &ctx = job.ctx;
    std::vector<TBACnet_EDE_Obj> rows;
    EdeParameters params;
    switch (edeVariant(ctx.Product_Type)) {
    case EdeVariant::MBus: {
        std::vector<TMBus_Nod> nodes;
        if (!Read_EDE_Parameters(ctx.paths.File_ParGen, params, error)
            || !Read_MBus_Nodes(ctx.paths.File_M_Bus, ctx.Product_Type, nodes, error))
            return false;
        rows = Make_EDE_MBus_Objects(nodes, params);
        break;
    }
    case EdeVariant::Edition:
        if (!Make_EDE_Edition_Objects(ctx, rows, error))
            return false;
        break;
    case EdeVariant::Access:
        if (!Read_EDE_Parameters(ctx.paths.File_ParGen, params, error)
            || !Make_EDE_Access_Objects(ctx, params, rows, error))
            return false;
        break;
    }
    return core::saveFileAtomically(job.fileName,
                                    Write_EDE_File(ctx.Product_Type, ctx.settings.Project_Name, job.now, rows), error);
}

} // namespace exports
