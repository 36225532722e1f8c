#include "access/PGNTables.h"

#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"

namespace access {

using namespace Pgn;

namespace {

struct TableTexts
{
    // Caption, description, the four buttons and the column headers are a
    // run of entries from here.
    int caption;
    int errorRow;       // "Error in row "; the rule texts follow in rule order
    int deleteQuestion;
    int width;
    QVector<Field> fields; // columns 1..
};

const TableTexts &texts(PgnTable table)
{
    static const TableTexts all[] = {
        {831, 846, 853, 800, {DataPage, PGN, SourceAddress, TP, StartByte, NumByte, Delete, Mnemonic}},
        {854, 870, 879, 800,
         {Priority, DataPage, PGN, SourceAddress, TP, NumByte, TransmitType, SendTimer, Mnemonic}},
        {880, 895, 903, 810, {PGN, SourceAddress, TP, FP, StartByte, NumByte, Delete, Mnemonic}},
        {904, 920, 929, 810, {Priority, PGN, SourceAddress, TP, FP, NumByte, TransmitType, SendTimer, Mnemonic}},
    };
    return all[int(table)];
}

bool transmits(PgnTable table) { return table == PgnTable::TransmitJ1939 || table == PgnTable::TransmitNMEA; }
bool isNmea(PgnTable table) { return table == PgnTable::ReceiveNMEA || table == PgnTable::TransmitNMEA; }

ColumnDesc columnFor(Field field, int header)
{
    static const char *const attributes[] = {"Priority", "DP", "PGN", "SA", "TP", "FP", "TP_Start", "TP_NByte",
                                             "T_Type", "SendTimer", "Delete", "Mnemonic"};
    const char *attribute = attributes[field];
    switch (field) {
    case DataPage: {
        ColumnDesc c = columnOf(header, CellKind::List, attribute);
        c.items = QStringList{QStringLiteral("0"), QStringLiteral("1")};
        return c;
    }
    case TransmitType: {
        ColumnDesc c = columnOf(header, CellKind::List, attribute);
        c.items = QStringList{QStringLiteral("On Data Change"), QStringLiteral("On Timer")};
        return c;
    }
    case TP:
    case FP:
    case Delete: {
        // A flag missing from the file reads as cleared.
        ColumnDesc c = columnOf(header, CellKind::CheckBox, attribute);
        c.missingValue = QStringLiteral("N");
        return c;
    }
    default:
        return columnOf(header, CellKind::Text, attribute);
    }
}

EditorDesc makeDesc(PgnTable table)
{
    const TableTexts &t = texts(table);
    const bool nmea = isNmea(table);
    EditorDesc d;
    d.width = t.width;
    d.height = 337;
    d.captionEntry = t.caption;
    d.descEntry = t.caption + 1;
    d.buttonEntries = {t.caption + 2, t.caption + 3, t.caption + 4, t.caption + 5};
    d.deleteQuestionEntry = t.deleteQuestion;

    GridDesc g;
    g.objectName = QStringLiteral("sga");
    g.rows = Rows;
    // Check and writer stop at the same row: the first whose key has no characters.
    g.keyColumn = column(table, transmits(table) ? Priority : PGN);
    g.keyRule = KeyRule::Raw;
    int header = t.caption + 6;
    ColumnDesc number;
    number.headerEntry = header++;
    number.kind = CellKind::Number;
    g.columns = {number};
    for (Field f : t.fields)
        g.columns << columnFor(f, header++);
    d.grids = {g};

    // Both files of a pair bear the receive table's root.
    d.root = nmea ? QStringLiteral("Receive_NMEA_2000") : QStringLiteral("Receive_J1939");
    d.versions = {{nmea ? 14 : 13, QStringLiteral("1.000")}};
    switch (table) {
    case PgnTable::ReceiveJ1939: d.path = [](const core::ProjectPaths &p) { return p.File_J1939_Rec_Frames; }; break;
    case PgnTable::TransmitJ1939: d.path = [](const core::ProjectPaths &p) { return p.File_J1939_Send_Frames; }; break;
    case PgnTable::ReceiveNMEA: d.path = [](const core::ProjectPaths &p) { return p.File_NMEA_Rec_Frames; }; break;
    case PgnTable::TransmitNMEA: d.path = [](const core::ProjectPaths &p) { return p.File_NMEA_Send_Frames; }; break;
    }
    d.prepare = [](const core::ParGenView &, int, OpenSetup &setup) {
        setup.limits.NByte_IN = ByteBudget;
        setup.limits.NByte_OUT = ByteBudget;
    };
    d.check = [table](const CheckInput &input) { return Check_PGN(table, input); };
    return d;
}

// The count is at least 0 and ends at most at max after the start.
RowRule spanWithin(int startCol, int countCol, int max, int entry)
{
    return {[=](const TableData &t, int r) {
                const qint64 count = cellNumber(t, r, countCol);
                return count >= 0 && cellNumber(t, r, startCol) + count <= max;
            },
            entry, QString()};
}

// The transmission type as the check compares it: trimmed, upper case.
QString typeWord(const TableData &t, int row, int col) { return core::upperAscii(core::trimText(t.cell(row, col))); }

RowRule transmitType(int col, int entry)
{
    return {[col](const TableData &t, int r) {
                const QString type = typeWord(t, r, col);
                return type == QLatin1String("ON DATA CHANGE") || type == QLatin1String("ON TIMER");
            },
            entry, QString()};
}

RowRule timerWhenTimed(int typeCol, int timerCol, int entry)
{
    const RowRule timer = wholeIn(timerCol, 1, 65535, entry);
    return {[=](const TableData &t, int r) {
                return typeWord(t, r, typeCol) != QLatin1String("ON TIMER") || timer.passes(t, r);
            },
            entry, QString()};
}

// The rules of one table, in the order the check applies them.
struct TableRules
{
    RowRules head;       // every row
    RowRules multiPacket; // Transport Protocol ticked
    RowRules fastPacket;  // Fast Packet ticked, Transport Protocol not
    int budgetEntry = -1;
    RowRules tail;       // every row, after the budget test
};

TableRules rulesOf(PgnTable table, int budget)
{
    const TableTexts &x = texts(table);
    const auto col = [table](Field f) { return column(table, f); };
    const bool transmit = transmits(table);
    TableRules rules;
    int entry = x.errorRow;
    if (transmit)
        rules.head << wholeIn(col(Priority), 0, 7, ++entry);
    if (col(DataPage) >= 0)
        rules.head << notEmpty(col(DataPage), ++entry);
    const int pgnMax = (transmit || isNmea(table)) ? 0x1FFFF : 0xFFFF;
    rules.head << wholeIn(col(PGN), 0, pgnMax, ++entry);
    rules.head << wholeIn(col(SourceAddress), 0, 239, ++entry);
    if (transmit) {
        rules.multiPacket << wholeIn(col(NumByte), 0, budget, ++entry, QString::number(budget));
        if (col(FP) >= 0)
            rules.fastPacket << wholeIn(col(NumByte), 0, FpMaxBytes, ++entry);
    } else {
        rules.multiPacket << wholeIn(col(StartByte), 0, TpMaxBytes, ++entry);
        rules.multiPacket << spanWithin(col(StartByte), col(NumByte), TpMaxBytes, ++entry);
        if (col(FP) >= 0) {
            rules.fastPacket << wholeIn(col(StartByte), 0, FpMaxBytes, ++entry);
            rules.fastPacket << spanWithin(col(StartByte), col(NumByte), FpMaxBytes, ++entry);
        }
    }
    rules.budgetEntry = ++entry;
    if (transmit) {
        rules.tail << transmitType(col(TransmitType), ++entry);
        rules.tail << timerWhenTimed(col(TransmitType), col(SendTimer), ++entry);
    }
    return rules;
}

bool ticked(const TableData &t, int row, int col) { return col >= 0 && boxTicked(t.cell(row, col)); }

} // namespace

int Pgn::column(PgnTable table, Field field)
{
    const int i = texts(table).fields.indexOf(field);
    return i < 0 ? -1 : i + 1;
}

const EditorDesc &PGN_Desc(PgnTable table)
{
    static const EditorDesc descs[] = {makeDesc(PgnTable::ReceiveJ1939), makeDesc(PgnTable::TransmitJ1939),
                                       makeDesc(PgnTable::ReceiveNMEA), makeDesc(PgnTable::TransmitNMEA)};
    return descs[int(table)];
}

std::optional<CheckError> Check_PGN(PgnTable table, const CheckInput &input)
{
    if (input.tables.isEmpty() || !input.tables.first())
        return std::nullopt;
    const TableData &t = *input.tables.first();
    const int budget = transmits(table) ? input.limits.NByte_OUT : input.limits.NByte_IN;
    const TableRules rules = rulesOf(table, budget);
    const int errorRow = texts(table).errorRow;
    const int tp = column(table, TP);
    const int fp = column(table, FP);
    qint64 bytes = 0;
    for (int r : checkedRows(PGN_Desc(table).grids.first(), t, WalkRule::UpToTableEnd)) {
        if (auto e = firstError(rules.head, t, r, errorRow))
            return e;
        const RowRules *packet = ticked(t, r, tp) ? &rules.multiPacket
                                 : ticked(t, r, fp) ? &rules.fastPacket
                                                   : nullptr;
        if (packet) {
            if (auto e = firstError(*packet, t, r, errorRow))
                return e;
            bytes += cellNumber(t, r, column(table, NumByte));
        } else {
            bytes += FrameBytes;
        }
        // The budget is tested after every row, whatever its flags.
        if (bytes > budget)
            return CheckError{-1, 0, rules.budgetEntry, QString::number(budget)};
        if (auto e = firstError(rules.tail, t, r, errorRow))
            return e;
    }
    return std::nullopt;
}

} // namespace access
