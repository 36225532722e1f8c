#include "access/ModbusRequests.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ModbusRequests.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"

namespace access {

namespace mb = core::modbus;
using namespace ModbusReq;

namespace {

// The language entries of one grid.
struct GridTexts
{
    int tab;
    int firstHeader;  // "N", then every column up to "Start Bit"
    int floatHeader;  // "Float Conv", then "Endian" and "Operation"
    int signedHeader;
    int swapHeader;
    int forceHeader;  // -1: no "Force F16" column
    int mnemonicHeader;
    int ipRule;       // address and port rules (TCP)
    int firstRule;    // "Slave ID" .. "Too many bytes", one entry each
    int endianRule;   // then "Operation"
};

struct EditorTexts
{
    int caption, desc, firstButton, deleteQuestion, errorRow;
    GridTexts read, write;
};

const EditorTexts RtuTexts = {383, 384, 385, 441, 418,
                              {389, 391, 400, 1924, 1296, -1, 403, -1, 419, 428},
                              {390, 404, 414, 1925, 1297, 2314, 417, -1, 430, 439}};
const EditorTexts TcpTexts = {477, 478, 479, 533, 510,
                              {483, 485, 1018, 1922, 1298, -1, 496, 511, 513, 1024},
                              {484, 497, 1021, 1923, 1299, -1, 509, 522, 524, 1026}};

// Entry 418 introduces the conversion errors of both editors.
constexpr int ConversionErrorRow = 418;

int operationCount(bool tcp) { return tcp ? mb::TcpOperations : mb::AllOperations; }

ColumnDesc withDefault(ColumnDesc c, const char *missing)
{
    c.missingValue = QString::fromLatin1(missing);
    return c;
}

ColumnDesc list(int header, const char *attribute, const QStringList &items)
{
    ColumnDesc c = columnOf(header, CellKind::List, attribute);
    c.items = items;
    return c;
}

ColumnDesc numberList(int header, const char *attribute, int count)
{
    ColumnDesc c = columnOf(header, CellKind::List, attribute);
    c.numberItems = count;
    return c;
}

GridDesc grid(bool tcp, Grid which, const GridTexts &t)
{
    const bool write = which == Write;
    GridDesc g;
    g.objectName = write ? QStringLiteral("ACG_Modbus_Write") : QStringLiteral("ACG_Modbus_Read");
    g.tabName = write ? QStringLiteral("TS_Modbus_Write") : QStringLiteral("TS_Modbus_Read");
    g.group = write ? QStringLiteral("Modbus_Write") : QStringLiteral("Modbus_Read");
    g.tabEntry = t.tab;
    g.rows = Rows;
    g.keyColumn = 1;
    g.fitListItems = true;

    int header = t.firstHeader;
    ColumnDesc number;
    number.headerEntry = header++;
    number.kind = CellKind::Number;
    QVector<ColumnDesc> &c = g.columns;
    c = {number};
    if (tcp) {
        c << columnOf(header, CellKind::Text, "IP_Address")
          << withDefault(columnOf(header + 1, CellKind::Text, "Port"), "502");
        header += 2;
    }
    c << columnOf(header, CellKind::Text, "Slave_ID")
      << list(header + 1, "Type", write ? mb::writeTypes() : mb::readTypes())
      << columnOf(header + 2, CellKind::Text, "Address") << columnOf(header + 3, CellKind::Text, "NPoint")
      << columnOf(header + 4, CellKind::Text, "PollTime");
    header += 5;
    if (write)
        c << columnOf(header++, CellKind::CheckBox, "OnChange");
    c << columnOf(header, CellKind::Text, "MaxError") << numberList(header + 1, "Position", Area)
      << numberList(header + 2, "Bit", 8)
      << withDefault(columnOf(t.floatHeader, CellKind::CheckBox, "Float_Conv"), "N")
      << withDefault(list(t.floatHeader + 1, "Endian", mb::endians()), "Little")
      << withDefault(list(t.floatHeader + 2, "Operation", mb::operations(operationCount(tcp))), "None")
      << withDefault(columnOf(t.signedHeader, CellKind::CheckBox, "Signed"), "N")
      << withDefault(columnOf(t.swapHeader, CellKind::CheckBox, "Swap_W"), "N");
    if (t.forceHeader >= 0)
        c << withDefault(columnOf(t.forceHeader, CellKind::CheckBox, "Force_F16"), "N");
    c << columnOf(t.mnemonicHeader, CellKind::Text, "Mnemonic");
    return g;
}

// Both directions take positions 0 .. Area - 1.
void prepare(bool tcp, OpenSetup &setup)
{
    setup.limits.NByte_IN = Area;
    setup.limits.NByte_OUT = Area;
    setup.rows = {Rows, Rows};
    setup.numberItems.resize(2);
    setup.numberItems[Read].insert(columns(tcp, Read).position, Area);
    setup.numberItems[Write].insert(columns(tcp, Write).position, Area);
    setup.activeTab = Read;
}

EditorDesc makeDesc(bool tcp)
{
    const EditorTexts &t = tcp ? TcpTexts : RtuTexts;
    EditorDesc d;
    d.width = tcp ? 1160 : 1165;
    d.height = 337;
    d.captionEntry = t.caption;
    d.descEntry = t.desc;
    d.buttonEntries = {t.firstButton, t.firstButton + 1, t.firstButton + 2, t.firstButton + 3};
    d.deleteQuestionEntry = t.deleteQuestion;
    d.grids = {grid(tcp, Read, t.read), grid(tcp, Write, t.write)};
    d.root = QStringLiteral("BACnet_to_Modbus");
    // One version whatever the model.
    d.otherVersion = tcp ? QStringLiteral("1.401") : QStringLiteral("1.701");
    if (tcp)
        d.path = [](const core::ProjectPaths &p) { return p.File_ModbusTCPM_SetAccess; };
    else
        d.path = [](const core::ProjectPaths &p) { return p.File_ModbusM_SetAccess; };
    d.prepare = [tcp](const core::ParGenView &, int, OpenSetup &setup) { prepare(tcp, setup); };
    d.check = tcp ? Check_SetAccessTCP : Check_SetAccess;
    return d;
}

// The cell names one of the items as the compile reads it (same letters in
// any case, no blanks added).
RowRule listItem(int col, const QStringList &items, int entry)
{
    return {[col, items](const TableData &t, int r) { return mb::itemIndex(items, t.cell(r, col)).has_value(); },
            entry, QString(), col};
}

// A start bit is blank (register rows only) or 0..7.
RowRule startBit(int col, bool bitRow, int entry)
{
    return {[col, bitRow](const TableData &t, int r) {
                if (!bitRow && core::trimText(t.cell(r, col)).isEmpty())
                    return true;
                const auto bit = core::tryParseInt(t.cell(r, col));
                return bit && *bit >= 0 && *bit <= 7;
            },
            entry, QString(), col};
}

// The last byte of the exchange memory the row touches lies inside the area.
RowRule lastByteInside(const Columns &c, bool bitRow, int entry)
{
    return {[c, bitRow](const TableData &t, int r) {
                const qint64 position = cellNumber(t, r, c.position);
                const qint64 points = cellNumber(t, r, c.nPoint);
                const qint64 last = bitRow ? position + (points + cellNumber(t, r, c.bit, 0) - 1) / 8
                                           : position + 2 * points - 1;
                return last < Area;
            },
            entry, QString(), c.position};
}

std::optional<CheckError> checkRow(bool tcp, Grid which, const GridTexts &texts, int errorRow,
                                   const TableData &t, int r)
{
    const bool write = which == Write;
    const Columns c = columns(tcp, which);
    const bool bitRow = mb::isBitType(t.cell(r, c.type), write);
    const int limit = write ? (bitRow ? 1968 : 123) : (bitRow ? 2000 : 125);
    const int e = texts.firstRule;
    RowRules rules;
    if (tcp)
        rules << isIPv4(c.ipAddress, texts.ipRule) << wholeIn(c.port, 0, 65535, texts.ipRule + 1);
    rules << wholeIn(c.slaveId, 1, 247, e)
          << listItem(c.type, write ? mb::writeTypes() : mb::readTypes(), e + 1)
          << wholeIn(c.address, 0, 65535, e + 2) << wholeIn(c.nPoint, 1, limit, e + 3, QString::number(limit))
          << wholeIn(c.pollTime, write ? 0 : 1, 100000000, e + 4) << wholeIn(c.maxError, 0, 100000000, e + 5)
          << wholeIn(c.position, 0, Area - 1, e + 6, QString::number(Area - 1))
          << startBit(c.bit, bitRow, e + 7) << lastByteInside(c, bitRow, e + 8);
    if (auto error = firstError(rules, t, r, errorRow))
        return error;
    if (!boxTicked(t.cell(r, c.floatConv)))
        return std::nullopt;
    const RowRules conversion = {listItem(c.endian, mb::endians(), texts.endianRule),
                                 listItem(c.operation, mb::operations(operationCount(tcp)), texts.endianRule + 1)};
    return firstError(conversion, t, r, ConversionErrorRow);
}

std::optional<CheckError> check(bool tcp, const CheckInput &input)
{
    if (input.tables.size() < 2)
        return std::nullopt;
    const EditorDesc &desc = tcp ? SetAccessTCP_Desc() : SetAccess_Desc();
    const EditorTexts &texts = tcp ? TcpTexts : RtuTexts;
    const int count = tableRows(desc.grids[Read], *input.tables[Read])
        + tableRows(desc.grids[Write], *input.tables[Write]);
    if (count > mb::MaxRequests)
        return CheckError{-1, 0, 1507, QString::number(count)};
    for (Grid which : {Read, Write}) {
        const TableData &t = *input.tables[which];
        const GridTexts &gridTexts = which == Read ? texts.read : texts.write;
        const int rows = tableRows(desc.grids[which], t);
        for (int r = 1; r <= rows; ++r) {
            if (auto e = checkRow(tcp, which, gridTexts, texts.errorRow, t, r))
                return e;
        }
    }
    return std::nullopt;
}

} // namespace

Columns ModbusReq::columns(bool tcp, Grid grid)
{
    const int o = tcp ? 2 : 0;
    const int w = grid == Write ? 1 : 0;
    Columns c;
    if (tcp) {
        c.ipAddress = 1;
        c.port = 2;
    }
    c.slaveId = 1 + o;
    c.type = 2 + o;
    c.address = 3 + o;
    c.nPoint = 4 + o;
    c.pollTime = 5 + o;
    if (w)
        c.onChange = 6 + o;
    c.maxError = 6 + o + w;
    c.position = 7 + o + w;
    c.bit = 8 + o + w;
    c.floatConv = 9 + o + w;
    c.endian = 10 + o + w;
    c.operation = 11 + o + w;
    c.sign = 12 + o + w;
    c.swapWords = 13 + o + w;
    if (w && !tcp)
        c.forceF16 = 15;
    c.mnemonic = 14 + o + w + (c.forceF16 >= 0 ? 1 : 0);
    return c;
}

const EditorDesc &SetAccess_Desc()
{
    static const EditorDesc desc = makeDesc(false);
    return desc;
}

const EditorDesc &SetAccessTCP_Desc()
{
    static const EditorDesc desc = makeDesc(true);
    return desc;
}

std::optional<CheckError> Check_SetAccess(const CheckInput &input) { return check(false, input); }
std::optional<CheckError> Check_SetAccessTCP(const CheckInput &input) { return check(true, input); }

} // namespace access
