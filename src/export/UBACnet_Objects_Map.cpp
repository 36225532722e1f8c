#include "export/UBACnet_Objects_Map.h"

#include "access/BACnetEngUnits.h"
#include "core/BACnetObjectTypes.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <QStringList>
#include <array>

namespace exports {

namespace {

const QString AnalogInput = QStringLiteral("Analog Input Object");
const QString PositiveInteger = QStringLiteral("Positive Integer Value Object");
const QString DateTimeValue = QStringLiteral("DateTime Value Object");
const QString CharacterString = QStringLiteral("CharacterString Value Object");
const QString NoUnits = QStringLiteral("no-units");

// The map's texts of the object kinds, in the order of MBusObjectKind.
const QString *kindName(MBusObjectKind kind)
{
    static const QString *const names[] = {nullptr, &AnalogInput, &PositiveInteger, &DateTimeValue, &CharacterString};
    return names[int(kind)];
}

// The object types with an instance counter: all but the octet string (the last).
constexpr int CountedTypes = core::BACnetObjectTypeCount - 1;

struct AccessOptions
{
    bool readGroup = true;
    bool writeGroup = true;
    int nameLength = 16;
};

bool readAccessRows(const core::AppContext &ctx, const AccessOptions &options,
                    std::vector<TBACnet_Obj_324> &rows, QString *error)
{
    rows.clear();
    core::XmlDocument doc;
    bool failed = false;
    if (!loadExportInput(ctx.paths.File_BACnet_SetAccess, doc, &failed, error))
        return !failed;
    std::array<int, CountedTypes> counters{};
    const auto group = [&](const QString &name, const QString &direction) {
        const core::XmlElement *g = doc.root().child(name);
        if (!g)
            return;
        for (const core::XmlElement &row : g->children()) {
            TBACnet_Obj_324 obj;
            obj.Type_Var = row.attribute(QStringLiteral("Data_Type"));
            const int type = core::bacnetObjectTypeIndex(core::upperAscii(obj.Type_Var));
            if (type >= 0 && type < CountedTypes)
                obj.Instance = QString::number(counters[std::size_t(type)]++);
            // A row without a usable unit shows "no-units".
            obj.Unit_Var = Unit_Text(core::parseInt(row.attribute(QStringLiteral("Eng_Unit")), 95));
            obj.Read_Write = direction;
            obj.Name_Var_BACnet = row.attribute(QStringLiteral("Mnemonic")).left(options.nameLength);
            rows.push_back(std::move(obj));
        }
    };
    if (options.readGroup)
        group(QStringLiteral("BACnet_in_Read"), QStringLiteral("Read"));
    if (options.writeGroup)
        group(QStringLiteral("BACnet_in_Write"), QStringLiteral("Write"));
    return true;
}

} // namespace

bool loadExportInput(const QString &path, core::XmlDocument &doc, bool *failed, QString *error,
                     core::XmlContent content)
{
    core::XmlError xmlError;
    switch (core::XmlDocument::load(path, doc, &xmlError, content)) {
    case core::XmlDocument::LoadStatus::Ok:
        return true;
    case core::XmlDocument::LoadStatus::Missing:
        return false;
    case core::XmlDocument::LoadStatus::Malformed:
    case core::XmlDocument::LoadStatus::Unreadable:
        break;
    }
    *failed = true;
    if (error) {
        const QString why = xmlError.message.isEmpty() ? QStringLiteral("not a readable file")
                                                       : xmlError.describe();
        *error = QStringLiteral("%1: %2").arg(path, why);
    }
    return false;
}

std::optional<core::ParGenView> loadExportParGen(const QString &path, core::XmlDocument &doc, QString *error)
{
    bool failed = false;
    const bool loaded = loadExportInput(path, doc, &failed, error, core::ParGenContent);
    if (failed)
        return std::nullopt;
    return loaded ? core::ParGenView(doc.root()) : core::ParGenView();
}

MBusObjectKind objectsMapVifeKind(int vife)
{
    if (vife >= 1 && vife <= 37)
        return MBusObjectKind::PositiveInteger;
    if (vife == 38 || vife == 39)
        return MBusObjectKind::AnalogInput;
    if (vife >= 40 && vife <= 49)
        return MBusObjectKind::PositiveInteger;
    if (vife == 50)
        return MBusObjectKind::DateTime;
    if (vife >= 51 && vife <= 69)
        return MBusObjectKind::AnalogInput;
    if (vife >= 70 && vife <= 125)
        return MBusObjectKind::PositiveInteger;
    return MBusObjectKind::None;
}

MBusObjectKind mbusVariableKind(const TMBus_Nod &node, const TMBus_Var &v, VifeKinds byVife)
{
    if (v.Dimension == 7)
        return MBusObjectKind::CharacterString;
    if (node.Var_Type != 0) {
        switch (v.BACnet_DataType) {
        case 0: return MBusObjectKind::AnalogInput;
        case 1: return MBusObjectKind::DateTime;
        case 2: return MBusObjectKind::PositiveInteger;
        default: return MBusObjectKind::None;
        }
    }
    const int t = v.Type_Of_Data;
    if (t <= 18)
        return MBusObjectKind::AnalogInput;
    if (t == 19)
        return byVife(v.VIFE);
    if (t == 20)
        return MBusObjectKind::DateTime;
    if (t <= 25)
        return MBusObjectKind::PositiveInteger;
    return MBusObjectKind::None;
}

ObjectsMapVariant objectsMapVariant(int productType)
{
    switch (productType) {
    case 1:
    case 20:
    case 21:
        return ObjectsMapVariant::MBus;
    case 0:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 16:
    case 17:
    case 18:
    case 19:
    case 2016:
        return ObjectsMapVariant::Access;
    case 2:
    case 4:
        return ObjectsMapVariant::AccessSimple;
    default:
        return ObjectsMapVariant::None;
    }
}

QString Unit_Text(int unit)
{
    const QString name = access::Desc_Unit(unit);
    if (name == QLatin1String("unknown"))
        return QStringLiteral("unknown (%1)").arg(unit);
    return name;
}

bool Read_MBus_Nodes(const QString &path, int productType, std::vector<TMBus_Nod> &nodes, QString *error)
{
    nodes.clear();
    mbus::MBusNetwork network;
    if (mbus::readMBusNetwork(path, productType, network, error) == mbus::MBusReadStatus::Failed)
        return false;
    for (const mbus::TNodo &n : network) {
        if (auto node = mbus::MBus_Node_Of(n))
            nodes.push_back(std::move(*node));
    }
    return true;
}

std::vector<TBACnet_Obj_311> Make_MBus_Objects(const std::vector<TMBus_Nod> &nodes)
{
    std::vector<TBACnet_Obj_311> rows;
    // One counter per object kind, in the order of MBusObjectKind.
    std::array<int, 5> counters{};
    const auto next = [&](MBusObjectKind kind) { return QString::number(counters[std::size_t(kind)]++); };

    for (const TMBus_Nod &node : nodes) {
        const QString idNode = (node.ID_Type == 0 ? QStringLiteral("Primary ID Node - ")
                                                  : QStringLiteral("Secondary ID Node - "))
                               + QString::number(node.ID);
        const auto pointRow = [&](const QString &prefix, quint8 kind) {
            if (kind != 1 && kind != 129)
                return;
            TBACnet_Obj_311 row;
            row.ID_Node = idNode;
            row.Name_Var_BACnet = (prefix + node.Desc).left(16);
            if (kind == 1) {
                row.Type_Var = PositiveInteger;
                row.Instance = next(MBusObjectKind::PositiveInteger);
            } else {
                row.Type_Var = AnalogInput;
                row.Instance = next(MBusObjectKind::AnalogInput);
            }
            row.Unit_Var = NoUnits;
            row.Read_Write = QStringLiteral("Read");
            rows.push_back(std::move(row));
        };
        pointRow(QStringLiteral("NS_"), node.Node_State);
        pointRow(QStringLiteral("IN_"), node.Ident_Num);

        for (const TMBus_Var &v : node.Vars) {
            const MBusObjectKind kind = mbusVariableKind(node, v, objectsMapVifeKind);
            if (kind == MBusObjectKind::None)
                continue;
            TBACnet_Obj_311 row;
            row.ID_Node = idNode;
            row.Name_Var_BACnet = v.Desc.left(16);
            row.Type_Var = *kindName(kind);
            row.Instance = next(kind);
            row.Unit_Var = Unit_Text(v.BACnet_EngUnit);
            row.Read_Write = QStringLiteral("Read");
            rows.push_back(std::move(row));
        }
    }

    const char *const commands[] = {"AppReset_SUBCODE", "Address", "Execute_Command", "Reset_Converter"};
    for (int i = 0; i < 4; ++i) {
        rows.push_back({QString(), QLatin1String(commands[i]), QString::number(i),
                        QStringLiteral("Multi State Value Object"), NoUnits, QStringLiteral("Write")});
    }
    return rows;
}

QByteArray Write_MBus_Objects_Map(const std::vector<TBACnet_Obj_311> &rows)
{
    CsvText text;
    text.addLine(QStringLiteral("M-Bus ID Node; Var Description; Istance; BACnet Data Type; BACnet Eng. Unit;; Read/Write;"));
    for (const TBACnet_Obj_311 &r : rows)
        text.addRow({r.ID_Node, r.Name_Var_BACnet, r.Instance, r.Type_Var, r.Unit_Var, r.Read_Write},
                    QLatin1String("; "));
    return text.bytes();
}

bool Read_Access_Objects(const core::AppContext &ctx, std::vector<TBACnet_Obj_324> &rows, QString *error)
{
    AccessOptions options;
    // Without ParGen.xml the DMX direction is "OUT".
    if (ctx.Product_Type == 18)
        options.readGroup = false;
    core::XmlDocument par;
    bool failed = false;
    if (loadExportInput(ctx.paths.File_ParGen, par, &failed, error, core::ParGenContent)) {
        const core::ParGenView pargen(par.root());
        if (ctx.Product_Type == 18) {
            const bool in = pargen.number(QLatin1String(core::pargen::DMX_DMX), 1) == 0;
            options.readGroup = in;
            options.writeGroup = !in;
        }
        if (pargen.flag(QLatin1String(core::pargen::BACnet_Desc_Chars_Limit)))
            options.nameLength = 32;
    } else if (failed) {
        rows.clear();
        return false;
    }
    return readAccessRows(ctx, options, rows, error);
}

bool Read_Access_Objects_Simple(const core::AppContext &ctx, std::vector<TBACnet_Obj_324> &rows,
                                QString *error)
{
    return readAccessRows(ctx, AccessOptions{}, rows, error);
}

QByteArray Write_Access_Objects_Map(const std::vector<TBACnet_Obj_324> &rows)
{
    const QLatin1String next("; ");
    const QLatin1String close(";");
    CsvText text;
    text.addLine(QStringLiteral("Var Description; Istance; BACnet Data Type; BACnet Eng. Unit; Read/Write"));
    // No blank before the direction.
    for (const TBACnet_Obj_324 &r : rows)
        text.addRow({{r.Name_Var_BACnet, next}, {r.Instance, next}, {r.Type_Var, next}, {r.Unit_Var, close},
                     {r.Read_Write, close}});
    return text.bytes();
}

bool Build_Objects_Map(const core::AppContext &ctx, const QString &fileName, QString *error)
{
    QByteArray bytes;
    switch (objectsMapVariant(ctx.Product_Type)) {
    case ObjectsMapVariant::None:
        return true;
    case ObjectsMapVariant::MBus: {
        std::vector<TMBus_Nod> nodes;
        if (!Read_MBus_Nodes(ctx.paths.File_M_Bus, ctx.Product_Type, nodes, error))
            return false;
        bytes = Write_MBus_Objects_Map(Make_MBus_Objects(nodes));
        break;
    }
    case ObjectsMapVariant::Access:
    case ObjectsMapVariant::AccessSimple: {
        std::vector<TBACnet_Obj_324> rows;
        const bool ok = objectsMapVariant(ctx.Product_Type) == ObjectsMapVariant::Access
                            ? Read_Access_Objects(ctx, rows, error)
                            : Read_Access_Objects_Simple(ctx, rows, error);
        if (!ok)
            return false;
        bytes = Write_Access_Objects_Map(rows);
        break;
    }
    }
    return core::saveFileAtomically(fileName, bytes, error);
}

bool Build_Objects_Map(const ExportJob &job, QString *error)
{
    return Build_Objects_Map(job.ctx, job.fileName, error);
}

} // namespace exports
