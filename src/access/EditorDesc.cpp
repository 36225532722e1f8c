/*
 * Supplies what the editors share around their descriptions: tables filled as at opening, the
 * setup of an opening, the input of a check, the end of a table and the message texts. An opening
 * goes through openSetup, whose result checkInputOf combines with the tables for the check. The
 * per-grid lists in both run parallel to the description's grids, so a grid keeps the same index
 * throughout.
 */
#include "access/EditorDesc.h"

#include "access/TableData.h"
#include "core/LanguageTable.h"
#include "core/ModelTable.h"
#include "core/TextRules.h"

namespace access {

bool boxTicked(const QString &text)
{
    return core::upperAscii(core::trimText(text)) == QLatin1String("Y");
}

ColumnDesc columnOf(int headerEntry, CellKind kind, const char *attribute, int hintEntry)
{
    ColumnDesc c;
    c.headerEntry = headerEntry;
    c.kind = kind;
    c.attribute = QString::fromLatin1(attribute);
    c.hintEntry = hintEntry;
    return c;
}

TableData openTable(const GridDesc &grid, int rows)
{
    // Starting from no rows makes every row a gained one, so setOpenRows fills them all.
    TableData table(0, int(grid.columns.size()));
    setOpenRows(grid, table, rows);
    return table;
}

void setOpenRows(const GridDesc &grid, TableData &table, int rows)
{
    // Taken before the resize: going from 3 to 5 rows fills 4 and 5 and leaves 1 to 3 alone, while
    // going from 5 to 3 starts at 6 and fills nothing.
    const int first = table.rowCount() + 1;
    table.setRowCount(rows);
    for (int r = first; r <= table.rowCount(); ++r) {
        if (grid.rowLabel)
            table.setCell(r, 0, grid.rowLabel(r));
        for (int c = 1; c < table.colCount() && c < grid.columns.size(); ++c) {
            const QString &value = grid.columns.at(c).openValue;
            if (!value.isEmpty())
                table.setCell(r, c, value);
        }
    }
}

bool openRowEndsTable(const GridDesc &grid)
{
    if (grid.keyRule == KeyRule::None || grid.keyColumn < 1 || grid.keyColumn >= grid.columns.size())
        return false;
    const QString &open = grid.columns.at(grid.keyColumn).openValue;
    // An opening value of blanks ends the table under the trimmed rule but not under the raw one.
    return grid.keyRule == KeyRule::Raw ? open.isEmpty() : core::trimText(open).isEmpty();
}

OpenSetup openSetup(const EditorDesc &desc, const core::ParGenView &parGen, int productType)
{
    OpenSetup setup;
    for (const GridDesc &grid : desc.grids) {
        setup.rows.append(grid.rows);
        QHash<int, int> numbers;
        for (int c = 0; c < grid.columns.size(); ++c) {
            if (grid.columns.at(c).numberItems >= 0)
                numbers.insert(c, grid.columns.at(c).numberItems);
        }
        setup.numberItems.append(numbers);
        setup.readOnlyColumns.append(QSet<int>());
        setup.tabVisible.append(true);
    }
    // Runs last, so that it finds an entry for every grid and can override the defaults.
    if (desc.prepare)
        desc.prepare(parGen, productType, setup);
    return setup;
}

CheckInput checkInputOf(const OpenSetup &setup, int productType, const QVector<const TableData *> &tables)
{
    // Static because the returned input may keep a pointer to it. The caller's tables are likewise
    // only pointed to and must outlive the input.
    static const TableData noRows;
    CheckInput input{productType, tables, setup.limits};
    for (int g = 0; g < input.tables.size(); ++g) {
        if (!setup.tabVisible.value(g, true))
            input.tables[g] = &noRows;
    }
    return input;
}

bool keyEnds(const GridDesc &grid, const TableData &table, int row)
{
    switch (grid.keyRule) {
    case KeyRule::Trimmed:
        return table.keyEmpty(row, grid.keyColumn);
    case KeyRule::Raw:
        return table.cell(row, grid.keyColumn).isEmpty();
    case KeyRule::None:
        break;
    }
    return false;
}

int tableRows(const GridDesc &grid, const TableData &table)
{
    for (int r = 1; r <= table.rowCount(); ++r) {
        // Filled rows after the first ending key do not count: an empty key in row 4 gives 3, in
        // row 1 gives 0.
        if (keyEnds(grid, table, r))
            return r - 1;
    }
    return table.rowCount();
}

QString EditorDesc::versionFor(int productType) const
{
    // A model listed here but unknown to the model table falls through to the version map and then
    // to otherVersion.
    if (modelVersions.contains(productType)) {
        if (const core::ModelInfo *info = core::findModel(productType))
            return info->version;
    }
    return versions.value(productType, otherVersion);
}

QString CheckError::message(const core::LanguageTable &lang) const
{
    QString text = lead;
    if (errorRowEntry >= 0)
        text += lang.text(errorRowEntry) + QString::number(row);
    text += (ruleText.isEmpty() ? lang.text(ruleEntry) : lang.textOr(ruleEntry, ruleText)) + suffix;
    if (limitEntry >= 0)
        text += lang.text(limitEntry);
    return text;
}

QString frameText(const core::LanguageTable &lang, FrameText which)
{
    struct Entry { int number; const char *english; };
    // Indexed by the FrameText value, so the rows must keep the enum's order. A negative number
    // stands for no language entry and goes straight to the English text.
    static const Entry entries[] = {
        {22, "The last row is in use and will be lost. Do you want to continue?"},
        {23, "Rows after an empty row will not be saved. Do you want to continue?"},
        {-1, "%1 rows of the file were not loaded: the table holds only %2 rows."},
        {-1, "The file holds rows that were not loaded; saving removes them. Do you want to continue?"},
        {-1, "The file %1 could not be read:\n%2"},
        {-1, "The file could not be read; saving replaces it. Do you want to continue?"},
        // The question the communication and M-Bus editors ask.
        {350, "Do you want to exit without saving changes?"},
    };
    const Entry &e = entries[int(which)];
    if (e.number >= 0) {
        const QString text = lang.text(e.number);
        if (!core::trimText(text).isEmpty())
            return text;
    }
    return QString::fromLatin1(e.english);
}

} // namespace access
