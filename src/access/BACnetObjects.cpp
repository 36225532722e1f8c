#include "access/BACnetObjects.h"

#include "access/RowChecks.h"
#include "core/BACnetObjectTypes.h"
#include "core/ParGenKeyNames.h"
#include "core/ParGenView.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"
#include "core/SeenTexts.h"
#include "core/TextRules.h"

#include <QHash>
#include <QSet>

#include <iterator>

namespace access {

using namespace BACnetObj;

namespace {

const QStringList Base_Read_Types = {
    "Analog Input", "Analog Value", "Binary Input", "Binary Value", "Positive Integer Value",
    "Large Analog Value", "Integer Value", "Multi State Input", "Multi State Value",
    "Life Safety Point", "Life Safety Zone", "Access Door", "Accumulator"};
const QStringList Base_Write_Types = {
    "Analog Out", "Analog Value", "Binary Out", "Binary Value", "Positive Integer Value",
    "Large Analog Value", "Integer Value", "Multi State Output", "Multi State Value", "Access Door"};
const QString Octet_String = QStringLiteral("Octet String");
constexpr int NameInUseEntry = 1511;
constexpr int ObjectTypeEntry = 1541; // "!! Data Type is no object type of this table's list"
constexpr int Col_Mnemonic_ModSlave = Col_Swap + 1;
constexpr int Col_Mnemonic_ModbusM = Col_Swap;
const QString CharacterString_Value = QStringLiteral("CharacterString Value");

// A type list of the Modbus masters' editor: the base list and Octet String.
QStringList ModbusM_Types(QStringList types)
{
    return types << Octet_String;
}

// Columns of one grid; headers from the first entry on, in column order
// (the Swap header is a fixed text).
QVector<ColumnDesc> columns(int firstHeader, const QStringList &types, bool withSwap, bool swapShown)
{
    ColumnDesc number;
    number.headerEntry = firstHeader;
    number.kind = CellKind::Number;
    ColumnDesc type = columnOf(firstHeader + 1, CellKind::List, "Data_Type");
    type.items = types;
    ColumnDesc unit = columnOf(firstHeader + 2, CellKind::Text, "Eng_Unit");
    unit.ownDoubleClick = true;
    ColumnDesc position = columnOf(firstHeader + 3, CellKind::List, "Position");
    position.numberItems = BACnetObj::ModbusM_Area;
    ColumnDesc bit = columnOf(firstHeader + 4, CellKind::List, "Bit");
    bit.numberItems = 8;
    QVector<ColumnDesc> cols = {number, type, unit, position, bit,
                                columnOf(firstHeader + 5, CellKind::Text, "Length")};
    if (withSwap) {
        ColumnDesc swap = columnOf(-1, CellKind::CheckBox, "Swap");
        swap.fixedHeader = QStringLiteral("Swap");
        swap.missingValue = QStringLiteral("N");
        swap.hidden = !swapShown;
        cols.append(swap);
    }
    cols.append(columnOf(firstHeader + 6, CellKind::Text, "Mnemonic"));
    return cols;
}

GridDesc grid(Grid which, int tabEntry, QVector<ColumnDesc> cols)
{
    GridDesc g;
    const bool read = which == Read;
    g.objectName = read ? QStringLiteral("ACG_BACnet_in_Read") : QStringLiteral("ACG_BACnet_in_Write");
    g.tabName = read ? QStringLiteral("TS_BACnet_in_Read") : QStringLiteral("TS_BACnet_in_Write");
    g.group = read ? QStringLiteral("BACnet_in_Read") : QStringLiteral("BACnet_in_Write");
    g.tabEntry = tabEntry;
    g.rows = Rows;
    g.keyColumn = Col_Data_Type;
    g.fitListItems = true; // the type column shows whole type names
    const QStringList types = cols.at(Col_Data_Type).items;
    g.afterRead = [types](TableData &t) { matchItemCase(t, Col_Data_Type, types); };
    g.columns = std::move(cols);
    return g;
}

void commonFrame(EditorDesc &d)
{
    d.root = QStringLiteral("BACnet_to_Modbus");
}

// Table size and request limit: halved by "BACnet description up to 32 chars".
bool descLimit(const core::ParGenView &pargen)
{
    return pargen.flag(QLatin1String(core::pargen::BACnet_Desc_Chars_Limit));
}

void setAreas(OpenSetup &setup, int nIn, int nOut, bool shortDesc)
{
    setup.limits.NByte_IN = nIn;
    setup.limits.NByte_OUT = nOut;
    setup.limits.Desc_Lenght = shortDesc;
    const int rows = shortDesc ? Rows_Short : Rows;
    setup.rows = {rows, rows};
    setup.numberItems.resize(2);
    setup.numberItems[Read].insert(Col_Position, nIn);
    setup.numberItems[Write].insert(Col_Position, nOut);
    setup.activeTab = Read;
}

// Rule entries of one grid of one editor.
struct Rules
{
    int errorRow;
    int engUnit;
    int position;
    int bit;
    int tooManyBytes;
    QString areaLimit; // the suffix of the position rule
    QString lengthWidth; // the message of a Length that does not fit its byte
    QStringList types;   // the object types of the grid's list
    int mnemonic;        // the column of the object's name
};

QString lengthWidthText(Grid which)
{
    return which == Read ? QStringLiteral("!! [BACnet in Read] Length must be between 0 and 255")
                         : QStringLiteral("!! [BACnet in Write] Length must be between 0 and 255");
}

// The limit a value beyond the area is told: the bytes the area holds.
QString areaBytes(int area)
{
    return QStringLiteral(" (bytes 0 to %1)").arg(area - 1);
}

// A start bit, where one is given, is 0 to 7.
bool badBit(const TableData &t, int r)
{
    const QString &bit = t.cell(r, Col_Bit);
    if (bit.isEmpty())
        return false;
    const int b = core::parseInt(bit, -1);
    return b < 0 || b > 7;
}

// The compiled row holds Length (read as length, nothing when it is no
// number) in one byte; a bit row may leave it empty and compiles the size
// of its type.
bool badLength(const TableData &t, int r, std::optional<qint32> length, bool bitRow)
{
    if (bitRow && t.cell(r, Col_Length).isEmpty())
        return false;
    const qint32 n = length.value_or(-1);
    return n < 0 || n > 255;
}

// The lengths of one object type: the rule of every table and the write
// grid's automatic length, which lies within the rule, so that a row the
// editor filled stays valid. A bit row (binary types) has no length rule:
// its start bit places it.
struct TypeLengths
{
    const char *type;       // as the type lists show it
    int min;
    int max;                // 0: a bit row
    int autoLength;         // set when the type is picked in a write grid; 0: none
    bool text;              // a string of 1 to max bytes, also in the masters' write grid
    int readEntry;          // the rule's entry in the read grid of the other models' editor
    int writeEntry;         // ... in its write grid
    int mastersReadEntry;   // ... in the read grid of the masters' editor
};

// A read or write Length that fits no other entry: the grid's own text with
// the type's longest length.
constexpr int ReadLengthFits = 1641;
constexpr int WriteLengthFits = 1642;
const QString ReadLengthFitsText =
    QStringLiteral("!! [BACnet in Read] Length with this variable type must be between 1 and ");
const QString WriteLengthFitsText =
    QStringLiteral("!! [BACnet in Write] Length with this variable type must be between 1 and ");

constexpr TypeLengths Type_Lengths[] = {
    {"Analog Input", 1, 4, 0, false, 467, -1, 1028},
    {"Analog Out", 1, 4, 4, false, -1, 1288, -1},
    {"Analog Value", 1, 4, 4, false, 931, 1289, 1031},
    {"Positive Integer Value", 1, 4, 4, false, 468, 1290, 1029},
    {"Large Analog Value", 1, 8, 8, false, 469, 1291, 1030},
    {"Integer Value", 1, 4, 4, false, ReadLengthFits, 1292, ReadLengthFits},
    {"Multi State Input", 1, 4, 0, false, 932, -1, 1032},
    {"Multi State Output", 1, 4, 4, false, -1, 1293, -1},
    {"Multi State Value", 1, 4, 4, false, 933, 1294, 1033},
    {"Life Safety Point", 1, 2, 0, false, 934, -1, 1034},
    {"Life Safety Zone", 1, 2, 0, false, 935, -1, 1035},
    {"Access Door", 1, 1, 1, false, 936, 1295, 1036},
    {"Accumulator", 1, 4, 0, false, 937, -1, 1037},
    {"Octet String", 1, 50, 1, true, ReadLengthFits, 1943, ReadLengthFits},
    {"CharacterString Value", 1, 50, 1, true, ReadLengthFits, WriteLengthFits, -1},
    {"Binary Input", 1, 0, 0, false, -1, -1, -1},
    {"Binary Out", 1, 0, 1, false, -1, -1, -1},
    {"Binary Value", 1, 0, 1, false, -1, -1, -1},
};

// The type's lengths, found by its text as the list shows it (exact) or in
// any ASCII case (caseless); nothing for a type of no list.
const TypeLengths *typeLengths(const QString &type, bool caseless)
{
    for (const TypeLengths &t : Type_Lengths) {
        const QString name = QLatin1String(t.type);
        if (caseless ? core::equalUpperAscii(type, name) : type == name)
            return &t;
    }
    return nullptr;
}

// Which entry of a type's row a grid's rule takes.
using LengthEntry = int TypeLengths::*;

// The rule of each type that has one in a grid, made once for the grid.
QHash<QString, RowRules> lengthRules(LengthEntry entry)
{
    QHash<QString, RowRules> rules;
    for (const TypeLengths &t : Type_Lengths) {
        const int number = t.*entry;
        if (t.max == 0 || number < 0)
            continue;
        RowRule rule = wholeIn(Col_Length, t.min, t.max, number, QString(), 0);
        if (number == ReadLengthFits || number == WriteLengthFits) {
            rule.suffix = QString::number(t.max);
            rule.text = number == ReadLengthFits ? ReadLengthFitsText : WriteLengthFitsText;
        }
        rules.insert(QLatin1String(t.type), {rule});
    }
    return rules;
}

int requestLimit(const CheckInput &input)
{
    return input.limits.Desc_Lenght ? Rows_Short : Rows;
}

// Object names are unique within the device, compared by objectNameKey
// ("Energy" and "Energy " are one name); a blank one is no name.
std::optional<CheckError> repeatedName(const CheckInput &input, int mnemonicCol, int errorRow)
{
    const int length = objectNameLength(input.limits.Desc_Lenght);
    QSet<QString> names;
    qsizetype allRows = 0;
    for (const TableData *t : input.tables)
        allRows += t->rowCount();
    names.reserve(allRows);
    for (const TableData *t : input.tables) {
        const int rows = t->rowsToFirstEmptyKey(Col_Data_Type);
        for (int r = 1; r <= rows; ++r) {
            const QString stored = objectNameKey(t->cell(r, mnemonicCol), length);
            if (stored.isEmpty())
                continue;
            // One lookup a name: a name already held leaves the set as it was.
            const qsizetype held = names.size();
            names.insert(stored);
            if (names.size() == held)
                return CheckError{errorRow, r, NameInUseEntry, t->cell(r, mnemonicCol).left(length), mnemonicCol};
        }
    }
    return std::nullopt;
}

std::optional<CheckError> tooManyRequests(int count, int limit)
{
    if (count > limit)
        return CheckError{-1, 0, 1154, QString::number(limit)};
    return std::nullopt;
}

// A row's object needs a name: the device holds no object without one.
RowRule named(int col)
{
    return {[col](const TableData &t, int r) { return !core::namelessObject(t.cell(r, col)); },
            core::NamelessObjectEntry, QString(), col, -1, {}, core::namelessObjectText()};
}

// The first rules of every row: a type of the grid's list, exactly as the
// list shows it; unit 0..65535; position inside the area; a name, which the
// device stores as typed.
RowRules typeUnitAndPosition(const Rules &rules, int area)
{
    return {oneOf(Col_Data_Type, rules.types, ObjectTypeEntry),
            wholeIn(Col_Eng_Unit, 0, 65535, rules.engUnit),
            wholeIn(Col_Position, 0, qint64(area) - 1, rules.position, rules.areaLimit),
            named(rules.mnemonic),
            storableName(rules.mnemonic, core::RowNameEntry)};
}

// Walks one grid of the object editor of the other models; the binary types
// need a start bit, the others their type's length rule, and the last byte
// must lie inside the area.
std::optional<CheckError> checkModSlaveGrid(const TableData &t, const Rules &rules, int area,
                                            const QStringList &binaryTypes, LengthEntry lengthEntry, int *count)
{
    const RowRules first = typeUnitAndPosition(rules, area);
    const RowRules binary = {notEmpty(Col_Bit, rules.bit)};
    const QHash<QString, RowRules> lengths = lengthRules(lengthEntry);
    // What a type asks besides the first rules, found once a type text:
    // binary types a start bit, the others their length rule if they have one.
    struct TypeRules
    {
        bool bitRow = false;
        const RowRules *rules = nullptr;
    };
    const auto typeRules = [&](const QString &type) {
        if (binaryTypes.contains(type))
            return TypeRules{true, &binary};
        const auto length = lengths.constFind(type);
        return TypeRules{false, length != lengths.constEnd() ? &*length : nullptr};
    };
    core::SeenTexts<TypeRules> seenTypes;
    const int rows = t.rowsToFirstEmptyKey(Col_Data_Type);
    for (int r = 1; r <= rows; ++r) {
        ++*count;
        if (auto e = firstError(first, t, r, rules.errorRow))
            return e;
        const auto [bitRow, typeRule] = seenTypes.value(t.cell(r, Col_Data_Type), typeRules);
        if (typeRule) {
            if (auto e = firstError(*typeRule, t, r, rules.errorRow))
                return e;
        }
        // 64 bits: a huge length must not wrap around to a last byte inside the area.
        const std::optional<qint32> length = core::tryParseInt(t.cell(r, Col_Length));
        const qint64 lastByte = objectLastByte(cellNumber(t, r, Col_Position), length.value_or(0), bitRow);
        if (badBit(t, r))
            return CheckError{rules.errorRow, r, rules.bit, QString(), Col_Bit};
        if (lastByte >= area)
            return CheckError{rules.errorRow, r, rules.tooManyBytes, areaBytes(area), Col_Length};
        if (badLength(t, r, length, bitRow))
            return CheckError{rules.errorRow, r, -1, rules.lengthWidth, Col_Length};
    }
    return std::nullopt;
}

} // namespace

int objectNameLength(bool longNames)
{
    return longNames ? 32 : 16;
}

int objectNameLength(const core::ParGenView &pargen)
{
    return objectNameLength(descLimit(pargen));
}

QByteArray storedObjectName(const QString &name, int nameLength)
{
    return storedObjectNameText(name, nameLength).toLatin1();
}

QString storedObjectNameText(const QString &name, int nameLength)
{
    QString kept = name.size() > nameLength ? name.left(nameLength) : name;
    if (!core::isOneByteText(kept)) {
        for (QChar &c : kept)
            c = QChar(c.unicode() & 0xFF);
    }
    return kept;
}

QString objectNameKey(const QString &name, int nameLength)
{
    return core::nameKey(storedObjectNameText(name, nameLength));
}

bool Has_Swap_Column(int productType)
{
    return core::hasSwapColumn(productType);
}

QStringList Read_Object_Types(int productType)
{
    QStringList types = Base_Read_Types;
    if (productType == 16 || productType == 19)
        types << Octet_String;
    if (productType == 16)
        types << CharacterString_Value;
    return types;
}

QStringList Write_Object_Types(int productType)
{
    QStringList types = Base_Write_Types;
    if (productType == 16 || productType == 19)
        types << Octet_String;
    if (productType == 16)
        types << CharacterString_Value;
    return types;
}

EditorDesc BACnet_SetAccess_ModSlave_Desc(int productType)
{
    EditorDesc d;
    const bool swap = Has_Swap_Column(productType);
    d.width = swap ? 804 : 764;
    d.captionEntry = 442;
    d.descEntry = 443;
    d.buttonEntries = {444, 445, 446, 447};
    d.deleteQuestionEntry = 476;
    d.grids = {grid(Read, 448, columns(450, Read_Object_Types(productType), true, swap)),
               grid(Write, 449, columns(457, Write_Object_Types(productType), true, swap))};
    commonFrame(d);
    d.modelVersions = {2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2016};
    d.otherVersion = QStringLiteral("1.301");
    d.path = [](const core::ProjectPaths &p) { return p.File_BACnet_SetAccess_2; };
    d.prepare = Prepare_BACnet_ModSlave;
    d.check = Check_BACnet_ModSlave;
    return d;
}

EditorDesc BACnet_SetAccess_ModbusM_Desc()
{
    EditorDesc d;
    d.width = 784;
    d.captionEntry = 351;
    d.descEntry = 352;
    d.buttonEntries = {353, 354, 355, 356};
    d.deleteQuestionEntry = 382;
    d.grids = {grid(Read, 357, columns(359, ModbusM_Types(Base_Read_Types), false, false)),
               grid(Write, 358, columns(366, ModbusM_Types(Base_Write_Types), false, false))};
    commonFrame(d);
    d.modelVersions = {0, 3};
    d.path = [](const core::ProjectPaths &p) { return p.File_BACnet_SetAccess; };
    d.prepare = Prepare_BACnet_ModbusM;
    d.check = Check_BACnet_ModbusM;
    return d;
}

ObjectAreas BACnet_Object_Areas(const core::ParGenView &pargen, int productType)
{
    namespace key = core::pargen;
    ObjectAreas a;
    switch (productType) {
    case 6:
        a.read = pargen.number(QLatin1String(key::PROFIBUS_SLAVE_NB_IN), 244, 0, 244);
        a.write = pargen.number(QLatin1String(key::PROFIBUS_SLAVE_NB_OUT), 244, 0, 244);
        break;
    case 9:
        a.read = pargen.number(QLatin1String(key::PROFINET_NB_IN), BACnetObj::Profinet_Area, 1, BACnetObj::Profinet_Area);
        a.write = pargen.number(QLatin1String(key::PROFINET_NB_OUT), BACnetObj::Profinet_Area, 1, BACnetObj::Profinet_Area);
        break;
    case 11:
        a.read = pargen.number(QLatin1String(key::DNETS_NB_IN), 455, 0, 455);
        a.write = pargen.number(QLatin1String(key::DNETS_NB_OUT), 455, 0, 455);
        break;
    case 12:
        a.read = pargen.number(QLatin1String(key::EtherNetIP_NB_IN), 496, 0, 496);
        a.write = pargen.number(QLatin1String(key::EtherNetIP_NB_OUT), 500, 0, 500);
        break;
    case 17:
        a.read = a.write = 1024;
        break;
    case 18:
        a.read = a.write = pargen.number(QLatin1String(key::DMX_Num_Channels), 512, 24, 512);
        break;
    case 19:
        a.read = a.write = 1440;
        break;
    default:
        break;
    }
    return a;
}

qint64 objectLastByte(qint64 position, qint64 length, bool bitRow)
{
    return bitRow ? position : position + length - 1;
}

void Prepare_BACnet_ModSlave(const core::ParGenView &pargen, int productType, OpenSetup &setup)
{
    namespace key = core::pargen;
    const ObjectAreas areas = BACnet_Object_Areas(pargen, productType);
    setAreas(setup, areas.read, areas.write, descLimit(pargen));
    setup.tabVisible = {true, true};
    if (productType == 18) {
        // One direction only: DMX_DMX 0 reads from DMX (objects read), else writes to it.
        const bool in = pargen.number(QLatin1String(key::DMX_DMX), 1, 0, 1) == 0;
        setup.tabVisible = {in, !in};
        setup.activeTab = in ? Read : Write;
    }
    setup.readOnlyColumns.resize(2);
    if (productType != 16 && productType != 18 && productType != 19)
        setup.readOnlyColumns[Write].insert(Col_Length);
}

void Prepare_BACnet_ModbusM(const core::ParGenView &pargen, int, OpenSetup &setup)
{
    setAreas(setup, ModbusM_Area, ModbusM_Area, descLimit(pargen));
}

std::optional<CheckError> Check_BACnet_ModSlave(const CheckInput &input)
{
    if (input.tables.size() < 2)
        return std::nullopt;
    const int nIn = input.limits.NByte_IN;
    const int nOut = input.limits.NByte_OUT;
    int count = 0;
    const Rules read{464, 465, 466, 470, 471, QString::number(nIn - 1), lengthWidthText(Read),
                     Read_Object_Types(input.Product_Type), Col_Mnemonic_ModSlave};
    if (auto e = checkModSlaveGrid(*input.tables[Read], read, nIn,
                                   {QStringLiteral("Binary Input"), QStringLiteral("Binary Value")},
                                   &TypeLengths::readEntry, &count))
        return e;
    const Rules write{464, 472, 473, 474, 475, QString::number(nOut - 1), lengthWidthText(Write),
                      Write_Object_Types(input.Product_Type), Col_Mnemonic_ModSlave};
    if (auto e = checkModSlaveGrid(*input.tables[Write], write, nOut,
                                   {QStringLiteral("Binary Out"), QStringLiteral("Binary Value")},
                                   &TypeLengths::writeEntry, &count))
        return e;
    if (auto e = repeatedName(input, Col_Mnemonic_ModSlave, read.errorRow))
        return e;
    return tooManyRequests(count, requestLimit(input));
}

std::optional<CheckError> Check_BACnet_ModbusM(const CheckInput &input)
{
    if (input.tables.size() < 2)
        return std::nullopt;
    const int area = ModbusM_Area;
    int count = 0;
    const Rules read{373, 374, 375, 376, 377, QString::number(area - 1), lengthWidthText(Read),
                     ModbusM_Types(Base_Read_Types), Col_Mnemonic_ModbusM};
    if (auto e = checkModSlaveGrid(*input.tables[Read], read, area,
                                   {QStringLiteral("Binary Input"), QStringLiteral("Binary Value")},
                                   &TypeLengths::mastersReadEntry, &count))
        return e;

    const Rules write{373, 378, 379, 380, 381, QString::number(area - 1), lengthWidthText(Write),
                      ModbusM_Types(Base_Write_Types), Col_Mnemonic_ModbusM};
    const RowRules first = typeUnitAndPosition(write, area);
    const RowRules binary = {notEmpty(Col_Bit, write.bit)};
    const RowRules octetString = {wholeIn(Col_Length, 1, 50, 1932)};
    QHash<int, RowRules> exactLengths; // per length a type requires, made once for the grid
    const TableData &t = *input.tables[Write];
    const int rows = t.rowsToFirstEmptyKey(Col_Data_Type);
    for (int r = 1; r <= rows; ++r) {
        ++count;
        if (auto e = firstError(first, t, r, write.errorRow))
            return e;
        const QString &type = t.cell(r, Col_Data_Type);
        const int required = CheckLengthData(type);
        if (required >= 0) {
            auto exact = exactLengths.find(required);
            if (exact == exactLengths.end())
                exact = exactLengths.insert(
                    required, {wholeIn(Col_Length, required, required, 1931, QString::number(required))});
            if (auto e = firstError(*exact, t, r, write.errorRow))
                return e;
        } else if (core::trimText(type) == Octet_String) {
            if (auto e = firstError(octetString, t, r, write.errorRow))
                return e;
        }
        const bool bitRow = type == QLatin1String("Binary Out") || type == QLatin1String("Binary Value");
        if (bitRow) {
            if (auto e = firstError(binary, t, r, write.errorRow))
                return e;
        }
        const qint64 lastByte = objectLastByte(cellNumber(t, r, Col_Position), cellNumber(t, r, Col_Length, 0), bitRow);
        if (badBit(t, r))
            return CheckError{write.errorRow, r, write.bit, QString(), Col_Bit};
        if (lastByte >= area)
            return CheckError{write.errorRow, r, write.tooManyBytes, areaBytes(area), Col_Length};
    }
    if (auto e = repeatedName(input, Col_Mnemonic_ModbusM, write.errorRow))
        return e;
    return tooManyRequests(count, requestLimit(input));
}

int CheckLengthData(const QString &BACnet_Object_Type)
{
    const TypeLengths *t = typeLengths(core::trimText(BACnet_Object_Type), true);
    if (!t)
        return 0;
    return t->text ? -1 : t->autoLength;
}

std::optional<QString> Auto_Length(const QString &objectType, bool characterString)
{
    const TypeLengths *t = typeLengths(objectType, true);
    if (!t || t->autoLength == 0 || (!characterString && t->type == QLatin1String("CharacterString Value")))
        return std::nullopt;
    return QString::number(t->autoLength);
}

} // namespace access
