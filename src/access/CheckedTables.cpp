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

// Rows 1 .. rows of a table; rows it does not hold are as the editor opens them.
TableData firstRows(const GridDesc &grid, const TableData &table, int rows)
{
    TableData out = openTable(grid, rows);
    for (int r = 1; r <= qMin(rows, table.rowCount()); ++r)
        out.setRowTexts(r, table.rowTexts(r));
    return out;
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

// A row after the table's end that holds a key or data: the editor would not
// save it, and asks before dropping it (after an empty key, or beyond the
// table's size).
std::optional<QString> rowAfterEnd(const GridDesc &grid, const TableData &read, int size, const QString &fileName,
                                   const core::LanguageTable &lang)
{
    QVector<int> boxes;
    for (int c = 0; c < grid.columns.size(); ++c) {
        if (grid.columns.at(c).kind == CellKind::CheckBox)
            boxes.append(c);
    }
    const int saved = qMin(tableRows(grid, read), size);
    for (int r = saved + 1; r <= read.rowCount(); ++r) {
        if (keyEnds(grid, read, r) && !read.rowHoldsData(r, boxes))
            continue;
        const bool afterEmptyKey = saved < size;
        return placeOf(fileName, &grid, r, grid.keyColumn)
            + lang.text(afterEmptyKey ? AfterEmptyKeyEntry : BeyondTableEntry)
            + QString::number(afterEmptyKey ? saved + 1 : size);
    }
    return std::nullopt;
}

// Each grid with every row that its group stores, and at least the rows of
// its table, so that rows beyond the table's size are seen too.
QVector<TableData> storedRows(const EditorDesc &desc, const core::XmlDocument &doc, const OpenSetup &setup)
{
    QVector<TableData> read;
    for (const GridDesc &grid : desc.grids) {
        const core::XmlElement *group = !doc.hasRoot() ? nullptr
            : grid.group.isEmpty()                     ? &doc.root()
                                                       : doc.root().child(grid.group);
        const int stored = group ? int(group->children().size()) : 0;
        read.append(openTable(grid, qMax(setup.rows.value(int(read.size()), grid.rows), stored)));
    }
    QVector<TableData *> targets;
    for (TableData &t : read)
        targets.append(&t);
    readTableDocument(desc, doc, targets);
    return read;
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

} // namespace

std::optional<CheckedTables> checkedTables(const EditorDesc &desc, const core::XmlDocument &doc,
                                           const QString &fileName, const OpenSetup &setup, int productType,
                                           const core::LanguageTable &lang, QString *error)
{
    const QVector<TableData> read = storedRows(desc, doc, setup);
    QVector<TableData> opened; // each table as the editor holds it; a hidden grid's empty
    for (int g = 0; g < desc.grids.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        if (!setup.tabVisible.value(g, true)) {
            opened.append(openTable(grid, 0));
            continue;
        }
        const int size = setup.rows.value(g, grid.rows);
        if (const std::optional<QString> fault = rowAfterEnd(grid, read.at(g), size, fileName, lang)) {
            *error = *fault;
            return std::nullopt;
        }
        opened.append(firstRows(grid, read.at(g), size));
    }
    const CheckInput input = checkInputOf(setup, productType, pointers(opened));
    if (const std::optional<CheckError> e = desc.check ? desc.check(input) : std::nullopt) {
        *error = checkMessage(desc, input, *e, fileName, lang);
        return std::nullopt;
    }
    CheckedTables result;
    result.exists = true;
    for (int g = 0; g < desc.grids.size(); ++g)
        result.tables.append(firstRows(desc.grids.at(g), opened.at(g), tableRows(desc.grids.at(g), opened.at(g))));
    return result;
}

std::optional<CheckedTables> readCheckedTables(const EditorDesc &desc, const core::ProjectPaths &paths,
                                               int productType, const core::LanguageTable &lang, QString *error)
{
    const QString path = desc.path ? desc.path(paths) : QString();
    QString loadError;
    const std::optional<core::XmlDocument> doc = core::loadRowFile(path, &loadError, desc.content());
    if (!doc) {
        if (!loadError.isEmpty()) {
            *error = loadError;
            return std::nullopt;
        }
        CheckedTables none;
        for (const GridDesc &grid : desc.grids)
            none.tables.append(TableData(0, int(grid.columns.size())));
        return none;
    }
    return checkedTables(desc, *doc, QFileInfo(path).fileName(), openSetup(desc, paths, productType), productType,
                         lang, error);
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
