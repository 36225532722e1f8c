#include "export/UBACnet_Objects_Map.h"

#include "access/BACnetEngUnits.h"
#include "core/BACnetObjectTypes.h"
#include "core/Cp1252.h"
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

// Loads an input file. Missing: false without error. Unreadable: false with
// the message.
bool loadInput(const QString &path, core::XmlDocument &doc, bool *failed, QString *error)
{
    core::XmlError xmlError;
    switch (core::XmlDocument::load(path, doc, &xmlError)) {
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

qint64 number(const core::XmlElement &e, const QString &name, qint64 fallback)
{
    const auto text = e.findAttribute(name);
    return text ? core::parseInt64(*text, fallback) : fallback;
}

// The instance counters of the M-Bus map.
enum MBusCounter { CAnalogInput, CPositiveInteger, CDateTime, CCharacterString, MBusCounterCount };

struct MBusObjectType
{
    const QString *type = nullptr; // null: no row
    MBusCounter counter = CAnalogInput;
};

MBusObjectType byVife(int vife)
{
    if (vife >= 1 && vife <= 37)
        return {&PositiveInteger, CPositiveInteger};
    if (vife == 38 || vife == 39)
        return {&AnalogInput, CAnalogInput};
    if (vife >= 40 && vife <= 49)
        return {&PositiveInteger, CPositiveInteger};
    if (vife == 50)
        return {&DateTimeValue, CDateTime};
    if (vife >= 51 && vife <= 69)
        return {&AnalogInput, CAnalogInput};
    if (vife >= 70 && vife <= 125)
        return {&PositiveInteger, CPositiveInteger};
    return {};
}

MBusObjectType variableType(const TMBus_Nod &node, const TMBus_Var &v)
{
    if (v.Dimension == 7)
        return {&CharacterString, CCharacterString};
    if (node.Var_Type != 0) {
        switch (v.BACnet_DataType) {
        case 0: return {&AnalogInput, CAnalogInput};
        case 1: return {&DateTimeValue, CDateTime};
        case 2: return {&PositiveInteger, CPositiveInteger};
        default: return {};
        }
    }
    const int t = v.Type_Of_Data;
    if (t <= 18)
        return {&AnalogInput, CAnalogInput};
    if (t == 19)
        return byVife(v.VIFE);
    if (t == 20)
        return {&DateTimeValue, CDateTime};
    if (t <= 25)
        return {&PositiveInteger, CPositiveInteger};
    return {};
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
    if (!loadInput(ctx.paths.File_BACnet_SetAccess, doc, &failed, error))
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

QString csvValue(const QString &value)
{
    QString out = value;
    for (QChar &c : out) {
        if (c == QLatin1Char(';'))
            c = QLatin1Char(',');
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return out;
}

bool Read_MBus_Nodes(const QString &path, std::vector<TMBus_Nod> &nodes, QString *error)
{
    nodes.clear();
    core::XmlDocument doc;
    bool failed = false;
    if (!loadInput(path, doc, &failed, error))
        return !failed;
    for (const core::XmlElement &ne : doc.root().children()) {
        if (number(ne, QStringLiteral("Enable_Node"), 1) != 1)
            continue;
        TMBus_Nod node;
        node.ID_Type = quint8(number(ne, QStringLiteral("Node_ID_Type"), 0));
        node.ID = quint32(number(ne, node.ID_Type != 0 ? QStringLiteral("ID_Secondary")
                                                       : QStringLiteral("ID_Primary"),
                                 0));
        node.Node_State = quint8(number(ne, QStringLiteral("Node_State"), 0));
        if (node.Node_State == 1 && number(ne, QStringLiteral("NS_VarType"), 0) == 1)
            node.Node_State = 129;
        node.Ident_Num = quint8(number(ne, QStringLiteral("Ident_Num"), 0));
        node.Var_Type = quint8(number(ne, QStringLiteral("Var_List_Type"), 0));
        node.Desc = ne.attribute(QStringLiteral("Descrizione"));
        node.SND_NKE = quint8(number(ne, QStringLiteral("Send_SND_NKE"), 0));
        node.Reset_App = quint8(number(ne, QStringLiteral("Reset_App"), 0));
        node.BCDtoINT_IN = quint8(number(ne, QStringLiteral("BCDtoINT_IN"), 0));
        node.Swap_IN = quint8(number(ne, QStringLiteral("Swap_IN"), 0));
        const auto cut = ne.findAttribute(QStringLiteral("Cut_After"));
        const auto cutValue = cut ? core::tryParseInt(*cut) : std::nullopt;
        node.Cut_After = cutValue ? quint8(*cutValue + 1) : quint8(250);
        node.MBus_Type = quint8(number(ne, QStringLiteral("MBus_Type"), 1));
        node.wMBus_Add = quint32(number(ne, QStringLiteral("wMBus_Add"), 0));

        for (const core::XmlElement &ve : ne.children()) {
            if (ve.attribute(QStringLiteral("Enable")) != QLatin1String("1"))
                continue;
            TMBus_Var v;
            v.Type_Of_Data = quint8(number(ve, QStringLiteral("Type"), 0));
            v.Dimension = quint8(number(ve, QStringLiteral("Dim"), 0));
            v.VIFE = quint8(number(ve, QStringLiteral("VIFE"), 0));
            v.BACnet_EngUnit = quint16(number(ve, QStringLiteral("BACnet_EngUnits"), 95));
            v.BACnet_DataType = quint16(number(ve, QStringLiteral("BACnet_DataType"), 0));
            v.Desc = ve.attribute(QStringLiteral("Desc"));
            // The device counts minimum and maximum the other way round.
            const auto fun = quint8(number(ve, QStringLiteral("Fun_Field"), 0));
            v.Function_Field = fun == 1 ? 2 : fun == 2 ? 1 : fun;
            v.Unita = quint8(number(ve, QStringLiteral("Unit"), 0));
            v.Storage_Num = quint32(number(ve, QStringLiteral("StoNumber"), 0));
            v.Tarif = quint32(number(ve, QStringLiteral("Tariff"), 0));
            v.BCDtoINT = quint8(number(ve, QStringLiteral("BCDtoINT"), 0));
            if (v.Type_Of_Data == 21)
                v.VIF_ASCII = ve.attribute(QStringLiteral("VIF_ASCII"));
            if (v.Dimension == 7)
                v.Length = quint8(number(ve, QStringLiteral("Length"), 0));
            v.Position = quint8(number(ve, QStringLiteral("Position"), 1));
            node.Vars.push_back(std::move(v));
        }
        // A node is listed only with at least one enabled variable.
        if (!node.Vars.empty())
            nodes.push_back(std::move(node));
    }
    return true;
}

std::vector<TBACnet_Obj_311> Make_MBus_Objects(const std::vector<TMBus_Nod> &nodes)
{
    std::vector<TBACnet_Obj_311> rows;
    std::array<int, MBusCounterCount> counters{};
    const auto next = [&](MBusCounter c) { return QString::number(counters[c]++); };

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
                row.Instance = next(CPositiveInteger);
            } else {
                row.Type_Var = AnalogInput;
                row.Instance = next(CAnalogInput);
            }
            row.Unit_Var = NoUnits;
            row.Read_Write = QStringLiteral("Read");
            rows.push_back(std::move(row));
        };
        pointRow(QStringLiteral("NS_"), node.Node_State);
        pointRow(QStringLiteral("IN_"), node.Ident_Num);

        for (const TMBus_Var &v : node.Vars) {
            const MBusObjectType type = variableType(node, v);
            if (!type.type)
                continue;
            TBACnet_Obj_311 row;
            row.ID_Node = idNode;
            row.Name_Var_BACnet = v.Desc.left(16);
            row.Type_Var = *type.type;
            row.Instance = next(type.counter);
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
    QStringList lines;
    lines << QStringLiteral("M-Bus ID Node; Var Description; Istance; BACnet Data Type; BACnet Eng. Unit;; Read/Write;");
    for (const TBACnet_Obj_311 &r : rows) {
        lines << csvValue(r.ID_Node) + QLatin1String("; ") + csvValue(r.Name_Var_BACnet) + QLatin1String("; ")
                     + csvValue(r.Instance) + QLatin1String("; ") + csvValue(r.Type_Var) + QLatin1String("; ")
                     + csvValue(r.Unit_Var) + QLatin1String("; ") + csvValue(r.Read_Write) + QLatin1Char(';');
    }
    return core::cp1252Lines(lines);
}

bool Read_Access_Objects(const core::AppContext &ctx, std::vector<TBACnet_Obj_324> &rows, QString *error)
{
    AccessOptions options;
    // Without ParGen.xml the DMX direction is "OUT".
    if (ctx.Product_Type == 18)
        options.readGroup = false;
    core::XmlDocument par;
    bool failed = false;
    if (loadInput(ctx.paths.File_ParGen, par, &failed, error)) {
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
    QStringList lines;
    lines << QStringLiteral("Var Description; Istance; BACnet Data Type; BACnet Eng. Unit; Read/Write");
    for (const TBACnet_Obj_324 &r : rows) {
        lines << csvValue(r.Name_Var_BACnet) + QLatin1String("; ") + csvValue(r.Instance) + QLatin1String("; ")
                     + csvValue(r.Type_Var) + QLatin1String("; ") + csvValue(r.Unit_Var) + QLatin1Char(';')
                     + csvValue(r.Read_Write) + QLatin1Char(';');
    }
    return core::cp1252Lines(lines);
}

bool Build_Objects_Map(const core::AppContext &ctx, const QString &fileName, QString *error)
{
    QByteArray bytes;
    switch (objectsMapVariant(ctx.Product_Type)) {
    case ObjectsMapVariant::None:
        return true;
    case ObjectsMapVariant::MBus: {
        std::vector<TMBus_Nod> nodes;
        if (!Read_MBus_Nodes(ctx.paths.File_M_Bus, nodes, error))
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

} // namespace exports
