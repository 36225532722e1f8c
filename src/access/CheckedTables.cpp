#include "access/CheckedTables.h"

#include "access/TableFile.h"
#include "core/LanguageTable.h"
#include "core/RowValues.h"
#include "core/XmlDocument.h"

#include <QFileInfo>

namespace access {

namespace {

constexpr int AfterEmptyKeyEntry = 1547; // "... the first empty key on, which is in row " + row
constexpr int BeyondTableEntry = 1548;   // "... the last row of its table, row " + size

QVector<const TableData *> pointers(const QVector<TableData> &tables)
{
    QVector<const TableData *> p;
    for (const TableData &t : tables)
        p.append(&t);
    return p;
}

// "file, group G, row N, attribute A: ", each part where it is known.
QString placeOf(const QString &fileName, const GridDesc *grid, int row, int column)
{
    QString text = fileName;
    if (grid && !grid->group.isEmpty())
        text += QStringLiteral(", group ") + grid->group;
    if (row > 0)
        text += QStringLiteral(", row %1").arg(row);
    if (grid && column >= 1 && column < grid->columns.size() && !grid->columns.at(column).attribute.isEmpty())
        text += QStringLiteral(", attribute ") + grid->columns.at(column).attribute;
    return text + QStringLiteral(": ");
}

// The grid whose rows give the check's error: checks walk their grids in
// order, so it is the first grid whose rows, added to those before it, make
// the check fail as it did. -1 when no such grid repeats the error (a rule
// over the whole file).
int failingGrid(const EditorDesc &desc, const CheckInput &input, const CheckError &error)
{
    if (input.tables.size() == 1)
        return 0;
    QVector<TableData> empty;
    for (int g = 0; g < input.tables.size(); ++g)
        empty.append(openTable(desc.grids.at(g), input.tables.at(g)->rowCount()));
    CheckInput prefix = input;
    for (int g = 0; g < input.tables.size(); ++g) {
        for (int later = g + 1; later < input.tables.size(); ++later)
            prefix.tables[later] = &empty.at(later);
        prefix.tables[g] = input.tables.at(g);
        const std::optional<CheckError> e = desc.check(prefix);
        if (e && *e == error)
            return g;
    }
    return -1;
}

// A row after the first empty key that holds a key or data: the editor
// would not save it, and asks before dropping it.
std::optional<QString> rowAfterEmptyKey(const GridDesc &grid, const TableData &read, int tableEnd,
                                        const QString &fileName, const core::LanguageTable &lang)
{
    QVector<int> boxes;
    for (int c = 0; c < grid.columns.size(); ++c) {
        if (grid.columns.at(c).kind == CellKind::CheckBox)
            boxes.append(c);
    }
    const int saved = tableEnd;
    for (int r = saved + 1; r <= read.rowCount(); ++r) {
        if (keyEnds(grid, read, r) && !read.rowHoldsData(r, boxes))
            continue;
        return placeOf(fileName, &grid, r, grid.keyColumn) + lang.text(AfterEmptyKeyEntry)
            + QString::number(saved + 1);
    }
    return std::nullopt;
}

// The check's error as the reader's message. An error without a row is one
// of the whole file (a count over both grids) and names no group.
QString checkMessage(const EditorDesc &desc, const CheckInput &input, const CheckError &e, const QString &fileName,
                     const core::LanguageTable &lang)
{
    const bool hasRow = e.errorRowEntry >= 0;
    const int g = hasRow ? failingGrid(desc, input, e) : -1;
    return placeOf(fileName, g >= 0 ? &desc.grids.at(g) : nullptr, hasRow ? e.row : 0, e.column) + e.message(lang);
}

// The tables read, each at most its editor's size, then checked; each table
// of the result ends where its editor's table ends. A row past a table's
// size stopped the reading (pastCapacity): the editor holds no such row, and
// asks before dropping it. Read tables are cut and moved, never copied.
std::optional<CheckedTables> checkRead(const EditorDesc &desc, QVector<TableData> read,
                                       const TableReadResult::RowPlace &pastCapacity, const QString &fileName,
                                       const OpenSetup &setup, int productType, const core::LanguageTable &lang,
                                       QString *error)
{
    QVector<int> tableEnds; // per grid, the last row of its table
    for (int g = 0; g < desc.grids.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        TableData &table = read[g];
        const int size = setup.rows.value(g, grid.rows);
        const bool visible = setup.tabVisible.value(g, true);
        int end = visible ? tableRows(grid, table) : 0;
        std::optional<QString> fault = visible ? rowAfterEmptyKey(grid, table, end, fileName, lang) : std::nullopt;
        if (!fault && pastCapacity.grid == g)
            fault = placeOf(fileName, &grid, pastCapacity.row, grid.keyColumn) + lang.text(BeyondTableEntry)
                + QString::number(size);
        if (fault) {
            *error = *fault;
            return std::nullopt;
        }
        if (!visible) {
            table = openTable(grid, 0); // an editor's hidden grid holds nothing
            tableEnds.append(0);
            continue;
        }
        // Rows after the first empty key hold nothing now; the editor holds its size.
        if (!openRowEndsTable(grid)) {
            setOpenRows(grid, table, size);
            end = tableRows(grid, table);
        }
        tableEnds.append(end);
    }
    const CheckInput input = checkInputOf(setup, productType, pointers(read));
    if (const std::optional<CheckError> e = desc.check ? desc.check(input) : std::nullopt) {
        *error = checkMessage(desc, input, *e, fileName, lang);
        return std::nullopt;
    }
    CheckedTables result;
    result.exists = true;
    for (int g = 0; g < desc.grids.size(); ++g) {
        read[g].setRowCount(tableEnds.at(g));
        result.tables.append(std::move(read[g]));
    }
    return result;
}

// A file without tables: every table empty.
CheckedTables noTables(const EditorDesc &desc)
{
    CheckedTables none;
    for (const GridDesc &grid : desc.grids)
        none.tables.append(TableData(0, int(grid.columns.size())));
    return none;
}

} // namespace

std::optional<CheckedTables> checkedTables(const EditorDesc &desc, const QString &path, const OpenSetup &setup,
                                           int productType, const core::LanguageTable &lang, QString *error)
{
    if (path.isEmpty())
        return noTables(desc);
    // The file goes straight into the tables. A grid whose rows end at the
    // first empty key opens with no rows and gets those the file holds, up to
    // its size; another (whose rows open with a value) opens at its size.
    QVector<TableData> read;
    QVector<TableData *> targets;
    QVector<int> sizes;
    read.reserve(desc.grids.size());
    for (int g = 0; g < desc.grids.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        sizes.append(setup.rows.value(g, grid.rows));
        read.append(openTable(grid, openRowEndsTable(grid) ? 0 : sizes.last()));
    }
    for (int g = 0; g < desc.grids.size(); ++g)
        targets.append(setup.tabVisible.value(g, true) ? &read[g] : nullptr);
    const TableReadResult file = readTableFile(desc, path, targets, ExtraRows::Added, sizes);
    if (file.status == core::XmlDocument::LoadStatus::Missing)
        return noTables(desc);
    if (file.status != core::XmlDocument::LoadStatus::Ok) {
        *error = core::rowFileMessage(file.status, path, file.error);
        return std::nullopt;
    }
    return checkRead(desc, std::move(read), file.pastCapacity, QFileInfo(path).fileName(), setup, productType,
                     lang, error);
}

std::optional<CheckedTables> readCheckedTables(const EditorDesc &desc, const core::ProjectPaths &paths,
                                               const core::ParGenView &parGen, int productType,
                                               const core::LanguageTable &lang, QString *error,
                                               const TableReadings *readings)
{
    const QString path = desc.path ? desc.path(paths) : QString();
    if (readings && !path.isEmpty()) {
        if (const auto read = readings->find(path); read != readings->end())
            return read->second;
    }
    if (path.isEmpty() || !core::XmlDocument::exists(path))
        return noTables(desc);
    return checkedTables(desc, path, openSetup(desc, parGen, productType), productType, lang, error);
}

const core::LanguageTable &builtInTexts()
{
    static const core::LanguageTable texts = [] {
        core::LanguageTable t;
        t.Load_English_Texts();
        return t;
    }();
    return texts;
}

} // namespace access
