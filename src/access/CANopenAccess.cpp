#include "access/CANopenAccess.h"

#include "access/CANopenFiles.h"
#include "access/RowChecks.h"
#include "access/TableData.h"
#include "core/ProjectPaths.h"

#include <QHash>

namespace access {

using CANopen::Table;

namespace {

// What a column holds: a ruled number (the key first), the byte count, a byte
// position, the On Change box or free text.
enum class Kind { Number, Count, Address, OnChange, Text };

struct Field
{
    const char *attribute;
    Kind kind;
    qint64 min = 0, max = 0;
};

struct GridShape
{
    const char *grid, *tab, *group;
    int firstHeader; // headers of columns 0.. in entry order
    int firstRule;   // rule texts in column order
    QVector<Field> fields; // columns 1..
};

struct Shape
{
    Table table;
    int width;
    int captionEntry;  // caption, description, OK, Cancel, Delete Row, Insert Row, two tabs follow
    int errorRowEntry;
    int deleteEntry;
    int rows;
    GridShape grids[2];
    QString (*path)(const core::ProjectPaths &);
};

constexpr qint64 MaxTime = 100000000;
// The SDO server's Index and SubIndex columns, and the refusal of a
// sub-index 0 beside other sub-indices of its index.
constexpr int SdoIndexColumn = 1;
constexpr int SdoSubIndexColumn = 2;
constexpr int SubIndexZeroShared = 1551;
// One (Index, SubIndex) is one object of the device: twice in a table, or in
// both tables with different byte counts, it is refused at the later row.
constexpr int EntryRepeated = 1610;     // "... already used in row " + the earlier row
constexpr int EntryOtherCount = 1611;   // "... another N Byte in the read table, row " + its row

Field number(const char *attribute, qint64 min, qint64 max) { return {attribute, Kind::Number, min, max}; }

QVector<Field> addresses(int n)
{
    static const char *const names[] = {"Address_B1", "Address_B2", "Address_B3", "Address_B4",
                                        "Address_B5", "Address_B6", "Address_B7", "Address_B8"};
    QVector<Field> fields;
    for (int k = 0; k < n; ++k)
        fields.append({names[k], Kind::Address});
    return fields;
}

const Field Mnemonic = {"Mnemonic", Kind::Text};
const Field OnChange = {"On_Change", Kind::OnChange};

QVector<Field> sdoServerFields()
{
    return QVector<Field>{number("Index", 0x2000, 0x5FFF), number("SubIndex", 0, 255), {"NByte", Kind::Count}}
        + addresses(4) + QVector<Field>{Mnemonic};
}

QVector<Field> sdoClientFields(bool write)
{
    QVector<Field> f = {number("Device_ID", 1, 127), number("Index", 0x1000, 0xFFFF), number("SubIndex", 0, 255),
                        {"NByte", Kind::Count}, number("Poll_Time", 1, MaxTime)};
    if (write)
        f.append(OnChange);
    return f + addresses(4) + QVector<Field>{Mnemonic};
}

QVector<Field> pdoFields(bool transmit)
{
    QVector<Field> f = QVector<Field>{number("COB-ID", 0, 2047), {"Dimension", Kind::Count, 1, 8}} + addresses(8);
    if (transmit)
        f += {number("Send_Time", 1, MaxTime), OnChange, Mnemonic};
    else
        f += {number("TimeOut", 0, 65535), Mnemonic};
    return f;
}

QString serverPath(const core::ProjectPaths &p) { return p.File_SDO_Server; }
QString clientPath(const core::ProjectPaths &p) { return p.File_SDO_Client; }
QString pdoPath(const core::ProjectPaths &p) { return p.File_PDO; }

const Shape &shapeOf(Table table)
{
    static const Shape server = {Table::SdoServer, 749, 740, 766, 781, 500,
                                 {{"sga", "TS_SDO_Read", "SDO_Read", 748, 767, sdoServerFields()},
                                  {"sgb", "TS_SDO_Write", "SDO_Write", 757, 774, sdoServerFields()}},
                                 serverPath};
    static const Shape client = {Table::SdoClient, 798, 689, 720, 739, 256,
                                 {{"sga", "TS_SDO_Read", "SDO_Read", 697, 721, sdoClientFields(false)},
                                  {"sgb", "TS_SDO_Write", "SDO_Write", 708, 730, sdoClientFields(true)}},
                                 clientPath};
    static const Shape pdo = {Table::Pdo, 798, 630, 665, 688, 30,
                              {{"sga", "TS_Receive_PDO", "Receive_PDO", 638, 666, pdoFields(false)},
                               {"sgb", "TS_Transmit_PDO", "Transmit_PDO", 651, 677, pdoFields(true)}},
                              pdoPath};
    return table == Table::SdoServer ? server : table == Table::SdoClient ? client : pdo;
}

int countColumn(const GridShape &g)
{
    for (int i = 0; i < g.fields.size(); ++i) {
        if (g.fields[i].kind == Kind::Count)
            return i + 1;
    }
    return -1;
}

// The byte count: SDO objects are 1, 2 or 4 bytes, PDOs 1 to 8.
RowRule countRule(bool pdo, int col, const Field &f, int entry)
{
    if (pdo)
        return wholeIn(col, f.min, f.max, entry);
    return {[col](const TableData &t, int r) {
                const qint32 n = cellNumber(t, r, col);
                return n == 1 || n == 2 || n == 4;
            },
            entry, QString(), col};
}

// Byte k's position inside the byte area, where the row's byte count uses it.
RowRule addressRule(bool pdo, int col, int k, int countCol, int limit, int entry)
{
    const RowRule inArea = wholeIn(col, 0, limit - 1, entry, QString::number(limit - 1));
    return {[=](const TableData &t, int r) {
                return !CANopen::addressUsed(pdo, k, cellNumber(t, r, countCol)) || inArea.passes(t, r);
            },
            entry, inArea.suffix, col};
}

RowRules rulesOf(const GridShape &g, bool pdo, int limit)
{
    RowRules rules;
    const int countCol = countColumn(g);
    int entry = g.firstRule;
    int k = 0;
    for (int i = 0; i < g.fields.size(); ++i) {
        const Field &f = g.fields[i];
        const int col = i + 1;
        if (f.kind == Kind::Number)
            rules.append(wholeIn(col, f.min, f.max, entry++));
        else if (f.kind == Kind::Count)
            rules.append(countRule(pdo, col, f, entry++));
        else if (f.kind == Kind::Address)
            rules.append(addressRule(pdo, col, ++k, countCol, limit, entry++));
    }
    return rules;
}

GridDesc gridOf(const Shape &s, int index)
{
    const GridShape &g = s.grids[index];
    GridDesc d;
    d.objectName = QLatin1String(g.grid);
    d.tabName = QLatin1String(g.tab);
    d.tabEntry = s.captionEntry + 6 + index;
    d.group = QLatin1String(g.group);
    d.rows = s.rows;
    d.keyColumn = 1;
    ColumnDesc n;
    n.headerEntry = g.firstHeader;
    n.kind = CellKind::Number;
    d.columns = {n};
    for (int i = 0; i < g.fields.size(); ++i) {
        const CellKind kind = g.fields[i].kind == Kind::OnChange ? CellKind::CheckBox : CellKind::Text;
        d.columns.append(columnOf(g.firstHeader + 1 + i, kind, g.fields[i].attribute));
    }
    return d;
}

EditorDesc makeDesc(Table table)
{
    const Shape &s = shapeOf(table);
    EditorDesc d;
    d.width = s.width;
    d.captionEntry = s.captionEntry;
    d.descEntry = s.captionEntry + 1;
    d.buttonEntries = {s.captionEntry + 2, s.captionEntry + 3, s.captionEntry + 4, s.captionEntry + 5};
    d.deleteQuestionEntry = s.deleteEntry;
    d.grids = {gridOf(s, 0), gridOf(s, 1)};
    d.root = QStringLiteral("EtherNetIP_to_SDO_CANopen");
    d.path = s.path;
    d.prepare = [](const core::ParGenView &, int, OpenSetup &setup) {
        setup.limits.NByte_IN = CANopen::ByteArea;
        setup.limits.NByte_OUT = CANopen::ByteArea;
    };
    d.check = [table](const CheckInput &input) { return Check_CANopen(table, input); };
    return d;
}

} // namespace

const EditorDesc &CANopen_Desc(Table table)
{
    static const EditorDesc server = makeDesc(Table::SdoServer);
    static const EditorDesc client = makeDesc(Table::SdoClient);
    static const EditorDesc pdo = makeDesc(Table::Pdo);
    return table == Table::SdoServer ? server : table == Table::SdoClient ? client : pdo;
}

std::optional<CheckError> Check_CANopen(Table table, const CheckInput &input)
{
    const Shape &s = shapeOf(table);
    const EditorDesc &desc = CANopen_Desc(table);
    // Sub-index 0 of an index with further sub-indices holds their count, so
    // no SDO entry may be both: the indexes seen so far, by whether their
    // sub-index was 0. The later row of such a pair is refused, so that the
    // rows before it pass alone.
    QHash<qint32, bool> zeroSeen, otherSeen;
    // Per table, the row of each (Index, SubIndex) seen so far.
    QHash<QPair<qint32, qint32>, int> entryRows[2];
    for (int g = 0; g < 2 && g < input.tables.size(); ++g) {
        const TableData &t = *input.tables[g];
        const int limit = g == 0 ? input.limits.NByte_IN : input.limits.NByte_OUT;
        RowRules rules = rulesOf(s.grids[g], table == Table::Pdo, limit);
        if (table == Table::SdoServer)
            rules.append({[&](const TableData &d, int r) {
                              const qint32 index = cellNumber(d, r, SdoIndexColumn);
                              return cellNumber(d, r, SdoSubIndexColumn) == 0 ? !otherSeen.value(index)
                                                                               : !zeroSeen.value(index);
                          },
                          SubIndexZeroShared, QString(), SdoSubIndexColumn});
        const int count = countColumn(s.grids[g]);
        for (int r : checkedRows(desc.grids[g], t, WalkRule::UpToTableEnd)) {
            if (auto e = firstError(rules, t, r, s.errorRowEntry))
                return e;
            if (table != Table::SdoServer)
                continue;
            (cellNumber(t, r, SdoSubIndexColumn) == 0 ? zeroSeen : otherSeen)[cellNumber(t, r, SdoIndexColumn)] = true;
            const QPair<qint32, qint32> entry(cellNumber(t, r, SdoIndexColumn), cellNumber(t, r, SdoSubIndexColumn));
            if (const int first = entryRows[g].value(entry); first > 0)
                return CheckError{s.errorRowEntry, r, EntryRepeated, QString::number(first), SdoSubIndexColumn};
            if (const int readRow = g == 1 ? entryRows[0].value(entry) : 0;
                readRow > 0 && cellNumber(*input.tables[0], readRow, count) != cellNumber(t, r, count))
                return CheckError{s.errorRowEntry, r, EntryOtherCount, QString::number(readRow), count};
            entryRows[g].insert(entry, r);
        }
    }
    return std::nullopt;
}

} // namespace access
