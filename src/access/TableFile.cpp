#include "access/TableFile.h"

#include "access/TableData.h"

namespace access {

int TableReadResult::totalNotLoaded() const
{
    int total = 0;
    for (int n : rowsNotLoaded)
        total += n;
    return total;
}

namespace {

const core::XmlElement *groupElement(const GridDesc &grid, const core::XmlElement &root)
{
    return grid.group.isEmpty() ? &root : root.child(grid.group);
}

} // namespace

QString columnValue(const ColumnDesc &column, const core::XmlElement &row)
{
    return row.findAttribute(column.attribute).value_or(column.missingValue);
}

void readTableDocument(const EditorDesc &desc, const core::XmlDocument &doc,
                       const QVector<TableData *> &tables, QVector<int> *rowsNotLoaded)
{
    if (rowsNotLoaded)
        *rowsNotLoaded = QVector<int>(desc.grids.size(), 0);
    if (!doc.hasRoot())
        return;
    for (int g = 0; g < desc.grids.size() && g < tables.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        TableData &table = *tables.at(g);
        const core::XmlElement *group = groupElement(grid, doc.root());
        if (!group)
            continue;
        const auto &rows = group->children();
        const int loaded = qMin(int(rows.size()), table.rowCount());
        const int columns = qMin(int(grid.columns.size()), table.colCount());
        for (int i = 0; i < loaded; ++i) {
            const core::XmlElement &element = rows.at(size_t(i));
            for (int c = 1; c < columns; ++c) {
                const ColumnDesc &column = grid.columns.at(c);
                if (column.attribute.isEmpty())
                    continue;
                table.setCell(i + 1, c, columnValue(column, element));
            }
        }
        if (grid.afterRead)
            grid.afterRead(table);
        if (rowsNotLoaded)
            (*rowsNotLoaded)[g] = int(rows.size()) - loaded;
    }
}

TableReadResult readTableFile(const EditorDesc &desc, const QString &path,
                              const QVector<TableData *> &tables)
{
    TableReadResult result;
    result.rowsNotLoaded = QVector<int>(desc.grids.size(), 0);
    core::XmlDocument doc;
    core::XmlError error;
    result.status = core::XmlDocument::load(path, doc, &error, desc.content());
    if (result.status == core::XmlDocument::LoadStatus::Ok)
        readTableDocument(desc, doc, tables, &result.rowsNotLoaded);
    else if (result.damaged())
        result.error = error.describe();
    return result;
}

core::XmlDocument buildTableDocument(const EditorDesc &desc, int productType,
                                     const QVector<const TableData *> &tables)
{
    core::XmlDocument doc(desc.root);
    const QString version = desc.versionFor(productType);
    if (!version.isEmpty())
        doc.setVersionComment(version);
    for (const QString &name : desc.emptyGroups)
        doc.root().addChild(name);
    for (int g = 0; g < desc.grids.size() && g < tables.size(); ++g) {
        const GridDesc &grid = desc.grids.at(g);
        const TableData &table = *tables.at(g);
        core::XmlElement &group = grid.group.isEmpty() ? doc.root() : doc.root().addChild(grid.group);
        const int rows = tableRows(grid, table);
        const int columns = qMin(int(grid.columns.size()), table.colCount());
        group.children().reserve(group.children().size() + size_t(rows));
        for (int r = 1; r <= rows; ++r) {
            core::XmlElement &row = group.addChild(desc.rowName);
            row.reserveAttributes(columns - 1);
            for (int c = 1; c < columns; ++c) {
                const QString &attribute = grid.columns.at(c).attribute;
                if (!attribute.isEmpty())
                    row.setAttribute(attribute, table.cell(r, c));
            }
        }
    }
    return doc;
}

bool writeTableFile(const EditorDesc &desc, int productType, const QString &path,
                    const QVector<const TableData *> &tables, QString *error)
{
    std::optional<QFileDevice::Permissions> mode;
    if (desc.ownerOnly)
        mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return buildTableDocument(desc, productType, tables).save(path, error, mode);
}

} // namespace access
