#include "access/TableFile.h"

#include "access/TableData.h"
#include "core/RowLayout.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace access {

int TableReadResult::totalNotLoaded() const
{
    int total = 0;
    for (int n : rowsNotLoaded)
        total += n;
    return total;
}

namespace {

// The file's elements: under the root the empty groups and each grid's
// group (a later one of a name is passed over), rows in them (a grid without
// a group has its rows in the root). A row is known by its place, whatever
// its name, and what it holds is not read.
core::ElementLayout tableLayout(const EditorDesc &desc)
{
    const core::ElementLayout row{QString(), -1, {}, true};
    core::ElementLayout root{desc.root, 1, {}};
    bool rowsInRoot = false;
    const auto addGroup = [&root, &row](const QString &name) {
        if (std::none_of(root.children.begin(), root.children.end(),
                         [&name](const core::ElementLayout &e) { return e.name == name; }))
            root.children.push_back({name, -1, {row}});
    };
    for (const QString &name : desc.emptyGroups)
        addGroup(name);
    for (const GridDesc &grid : desc.grids) {
        if (grid.group.isEmpty())
            rowsInRoot = true;
        else
            addGroup(grid.group);
    }
    if (rowsInRoot)
        root.children.push_back(row);
    return root;
}

// Fills the grids' tables from a file's elements as they come: the rows of a
// grid are the children of the root's child named as its group (of the root
// itself for a grid without a group), each column from its attribute or its
// missingValue. The file's layout is the guard's (tableLayout): the filler
// sees only the elements it admits.
class RowFiller
{
public:
    RowFiller(const EditorDesc &desc, const QVector<TableData *> &tables, ExtraRows extra,
              const QVector<int> &capacity)
        : m_extra(extra)
    {
        for (int g = 0; g < desc.grids.size(); ++g) {
            Grid grid;
            grid.desc = &desc.grids.at(g);
            grid.table = tables.value(g);
            grid.capacity = capacity.value(g, -1);
            if (grid.table) {
                const int columns = qMin(int(grid.desc->columns.size()), grid.table->colCount());
                for (int c = 1; c < columns; ++c) {
                    if (!grid.desc->columns.at(c).attribute.isEmpty())
                        grid.columns.append(c);
                }
                grid.lastAt = QVector<qsizetype>(grid.columns.size(), 0);
                grid.recent = QVector<RecentTexts>(grid.columns.size());
            }
            m_grids.append(grid);
        }
    }

    // A start element the guard admitted; false stops the reading at a row
    // past its grid's capacity (ExtraRows::Added), which pastCapacity names.
    bool element(int depth, const QXmlStreamReader &reader)
    {
        if (depth == 1) {
            for (Grid &grid : m_grids)
                grid.found = grid.found || grid.desc->group.isEmpty();
        } else if (depth == 2) {
            return topElement(reader.qualifiedName(), reader);
        } else if (depth == 3) {
            for (int g : m_open) {
                if (!row(g, reader))
                    return false;
            }
        }
        return true;
    }

    // After the last element: each afterRead where the file holds the grid's
    // group.
    void finish(TableReadResult &result)
    {
        result.rowsNotLoaded.clear();
        result.rowsInFile.clear();
        for (Grid &grid : m_grids) {
            result.rowsInFile.append(grid.stored);
            result.rowsNotLoaded.append(grid.table ? qMax(0, grid.stored - grid.table->rowCount()) : 0);
            if (grid.table && grid.found && grid.desc->afterRead)
                grid.desc->afterRead(*grid.table);
        }
        result.pastCapacity = m_pastCapacity;
    }

private:
    // A start element's attributes as the stream reader holds them.
    struct StreamAttributes
    {
        QXmlStreamAttributes list;
        qsizetype size() const { return list.size(); }
        QStringView name(qsizetype i) const { return list.at(i).qualifiedName(); }
        QStringView value(qsizetype i) const { return list.at(i).value(); }
    };

    // Recent values of a column, each in the slot its size and last
    // character pick: a row repeating one (a type, a unit, a flag) shares its
    // string instead of making a copy, at the cost of one comparison.
    class RecentTexts
    {
    public:
        QString take(QStringView value)
        {
            if (value.isEmpty())
                return value.toString(); // as the attribute reads, null or not
            const std::size_t slot = (std::size_t(value.size()) * 7 + value.back().unicode()) % Kept;
            QString &kept = m_texts[slot];
            if (kept.size() != value.size() || kept != value)
                kept = value.toString();
            return kept;
        }

    private:
        static constexpr std::size_t Kept = 16;
        std::array<QString, Kept> m_texts;
    };

    struct Grid
    {
        const GridDesc *desc = nullptr;
        TableData *table = nullptr; // null: its rows are counted, not kept
        int capacity = -1;          // ExtraRows::Added: the rows it may hold; negative: no bound
        bool found = false;         // the file holds its group
        int stored = 0;             // its rows in the file so far
        QVector<int> columns;       // the columns that attributes fill
        QVector<qsizetype> lastAt;  // per such column: where the last row held its attribute
        QVector<RecentTexts> recent; // per such column: its last values
    };

    // A child of the root: a row of each grid without a group, and the group
    // of each grid so named whose group has not come yet.
    bool topElement(QStringView name, const QXmlStreamReader &reader)
    {
        m_open.clear();
        for (int g = 0; g < m_grids.size(); ++g) {
            Grid &grid = m_grids[g];
            if (grid.desc->group.isEmpty()) {
                if (!row(g, reader))
                    return false;
            } else if (!grid.found && name == grid.desc->group) {
                grid.found = true;
                m_open.append(g);
            }
        }
        return true;
    }

    bool row(int g, const QXmlStreamReader &reader)
    {
        Grid &grid = m_grids[g];
        const int r = ++grid.stored;
        if (m_extra == ExtraRows::Added && grid.capacity >= 0 && r > grid.capacity) {
            m_pastCapacity = {g, r};
            return false;
        }
        if (!grid.table)
            return true;
        TableData &table = *grid.table;
        if (r > table.rowCount()) {
            if (m_extra == ExtraRows::NotLoaded)
                return true;
            // The row opens as the editor opens it; the table holds the
            // rows the file holds, added without moving those before.
            setOpenRows(*grid.desc, table, r);
        }
        const StreamAttributes attributes{reader.attributes()};
        for (qsizetype k = 0; k < grid.columns.size(); ++k) {
            const int c = grid.columns.at(k);
            const ColumnDesc &column = grid.desc->columns.at(c);
            // Rows repeat their attributes in one order: look where the last row had it first.
            qsizetype at = grid.lastAt.at(k);
            if (at >= attributes.size() || attributes.name(at) != column.attribute) {
                at = 0;
                while (at < attributes.size() && attributes.name(at) != column.attribute)
                    ++at;
            }
            if (at == attributes.size()) {
                table.setCell(r, c, column.missingValue);
                continue;
            }
            grid.lastAt[k] = at;
            table.setCell(r, c, grid.recent[k].take(attributes.value(at)));
        }
        return true;
    }

    ExtraRows m_extra;
    QVector<Grid> m_grids;
    QVector<int> m_open; // grids whose group is the child of the root being read
    TableReadResult::RowPlace m_pastCapacity;
};

} // namespace

QString columnValue(const ColumnDesc &column, const core::XmlElement &row)
{
    return row.findAttribute(column.attribute).value_or(column.missingValue);
}

TableReadResult readTableFile(const EditorDesc &desc, const QString &path, const QVector<TableData *> &tables,
                              ExtraRows extra, const QVector<int> &capacity)
{
    TableReadResult result;
    result.rowsNotLoaded = QVector<int>(desc.grids.size(), 0);
    result.rowsInFile = QVector<int>(desc.grids.size(), 0);
    // Filled apart, so that a file that cannot be read whole changes no table.
    QVector<TableData> filled;
    QVector<TableData *> targets;
    filled.reserve(tables.size());
    for (TableData *t : tables)
        filled.append(t ? *t : TableData());
    for (int i = 0; i < tables.size(); ++i)
        targets.append(tables.at(i) ? &filled[i] : nullptr);
    RowFiller filler(desc, targets, extra, capacity);
    core::XmlError error;
    result.status = core::XmlDocument::scanElements(
        path, [&filler](int depth, const QXmlStreamReader &reader) { return filler.element(depth, reader); },
        &error, desc.content(), core::LayoutGuard(tableLayout(desc)));
    if (result.damaged())
        result.error = error.describe();
    if (result.status != core::XmlDocument::LoadStatus::Ok)
        return result;
    filler.finish(result);
    for (int i = 0; i < tables.size(); ++i) {
        if (tables.at(i))
            *tables.at(i) = std::move(filled[i]);
    }
    return result;
}

namespace {

// The attributes a grid's rows are written with, in their order, each with
// the column that gives its value: a name two columns share is written once,
// where it first stands, with the later column's value.
QVector<std::pair<QString, int>> rowAttributes(const GridDesc &grid, int columns)
{
    QVector<std::pair<QString, int>> attributes;
    for (int c = 1; c < columns; ++c) {
        const QString &name = grid.columns.at(c).attribute;
        if (name.isEmpty())
            continue;
        const auto same = std::find_if(attributes.begin(), attributes.end(),
                                       [&name](const std::pair<QString, int> &a) { return a.first == name; });
        if (same != attributes.end())
            same->second = c;
        else
            attributes.append({name, c});
    }
    return attributes;
}

// Lays the tables out as the file holds them, for out to build or write:
// the empty groups, then each grid's group (none: the rows sit in the root)
// with its rows from row 1 up to the first row whose key is empty.
template <typename Out>
void layOutTables(const EditorDesc &desc, const QVector<const TableData *> &tables, Out &out)
{
    for (const QString &name : desc.emptyGroups)
        out.emptyGroup(name);
    for (int g = 0; g < desc.grids.size() && g < tables.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        const TableData &table = *tables.at(g);
        const int rows = tableRows(grid, table);
        const QVector<std::pair<QString, int>> attributes =
            rowAttributes(grid, qMin(int(grid.columns.size()), table.colCount()));
        out.openGroup(grid.group, rows);
        for (int r = 1; r <= rows; ++r)
            out.row(desc.rowName, attributes, table, r);
        out.closeGroup(grid.group);
    }
}

// Builds the tree.
struct TreeOut
{
    core::XmlDocument &doc;
    core::XmlElement *group = nullptr;

    void emptyGroup(const QString &name) { doc.root().addChild(name); }
    void openGroup(const QString &name, int rows)
    {
        group = name.isEmpty() ? &doc.root() : &doc.root().addChild(name);
        group->children().reserve(group->children().size() + std::size_t(rows));
    }
    void row(const QString &name, const QVector<std::pair<QString, int>> &attributes, const TableData &table, int r)
    {
        core::XmlElement &row = group->children().emplace_back(name);
        row.reserveAttributes(attributes.size());
        for (const auto &[attribute, column] : attributes)
            row.setAttribute(attribute, table.cell(r, column));
    }
    void closeGroup(const QString &) {}
};

// Writes each row as it comes.
struct BytesOut
{
    core::XmlBytesWriter &writer;

    void emptyGroup(const QString &name)
    {
        writer.startElement(name);
        writer.endElement();
    }
    void openGroup(const QString &name, int)
    {
        if (!name.isEmpty())
            writer.startElement(name);
    }
    // Straight to the bytes: no element is built for a row.
    void row(const QString &name, const QVector<std::pair<QString, int>> &attributes, const TableData &table, int r)
    {
        writer.startElement(name);
        for (const auto &[attribute, column] : attributes)
            writer.attribute(attribute, table.cell(r, column));
        writer.endElement();
    }
    void closeGroup(const QString &name)
    {
        if (!name.isEmpty())
            writer.endElement();
    }
};

std::optional<QString> versionComment(const EditorDesc &desc, int productType)
{
    const QString version = desc.versionFor(productType);
    if (version.isEmpty())
        return std::nullopt;
    core::XmlDocument doc;
    doc.setVersionComment(version);
    return doc.trailingComment();
}

} // namespace

core::XmlDocument buildTableDocument(const EditorDesc &desc, int productType,
                                     const QVector<const TableData *> &tables)
{
    core::XmlDocument doc(desc.root);
    if (const std::optional<QString> comment = versionComment(desc, productType))
        doc.setTrailingComment(*comment);
    TreeOut out{doc};
    layOutTables(desc, tables, out);
    return doc;
}

QByteArray tableFileBytes(const EditorDesc &desc, int productType, const QVector<const TableData *> &tables,
                          bool *whole)
{
    // About a hundred bytes a row: built in one block for most tables.
    qsizetype rows = 0;
    for (const TableData *t : tables)
        rows += t ? t->rowCount() : 0;
    core::XmlBytesWriter writer(64 + 128 * rows);
    writer.startElement(desc.root);
    BytesOut out{writer};
    layOutTables(desc, tables, out);
    return writer.finish(versionComment(desc, productType), whole);
}

bool writeTableFile(const EditorDesc &desc, int productType, const QString &path,
                    const QVector<const TableData *> &tables, QString *error)
{
    std::optional<QFileDevice::Permissions> mode;
    if (desc.ownerOnly)
        mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The rows go to the file's bytes one by one, with no tree between.
    bool whole = false;
    QByteArray bytes = tableFileBytes(desc, productType, tables, &whole);
    if (!whole) {
        if (error)
            *error = core::XmlDocument::unwritableMessage(path);
        return false;
    }
    return core::saveFilesTogether({core::FileToSave{path, std::move(bytes), mode}}, error);
}

} // namespace access
