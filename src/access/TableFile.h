#pragma once
// Reading and writing an access-table file after its editor's description:
// root, optional "SW_VERSION = " comment, groups in order, one row element per
// table row with one attribute per stored column, every value verbatim.

#include "access/EditorDesc.h"
#include "core/XmlDocument.h"

namespace access {

struct TableReadResult
{
    struct RowPlace
    {
        int grid = -1; // none
        int row = 0;   // from 1
    };

    core::XmlDocument::LoadStatus status = core::XmlDocument::LoadStatus::Missing;
    QString error;               // the parser's or the file system's error
    QVector<int> rowsNotLoaded;  // per grid: rows of the file beyond the table size
    QVector<int> rowsInFile;     // per grid: rows of the file, up to where the reading stopped
    RowPlace pastCapacity;       // ExtraRows::Added: the row past its grid's capacity that stopped the reading

    int totalNotLoaded() const;
    bool damaged() const
    {
        return status == core::XmlDocument::LoadStatus::Malformed
                || status == core::XmlDocument::LoadStatus::Unreadable;
    }
};

// What a reader does with rows of the file beyond a table's rows.
enum class ExtraRows {
    NotLoaded, // counted in rowsNotLoaded, the table keeps its size
    Added      // the table grows by rows as the editor opens them, then
               // filled, up to the grid's capacity; the first row past it
               // stops the reading (pastCapacity)
};

// Fills the tables (already reset and sized) from the file. A missing file,
// root or group leaves a table as it is; a missing attribute takes its
// column's missingValue; then each grid's afterRead runs over its table.
// The file goes element by element straight into the tables; a file that
// cannot be read whole leaves every table as it was. Under the root the
// file holds the groups of the description, and rows where a grid has no
// group: the reading stops at the first other element there, which makes
// the file malformed at it, naming it. A row is known by its place,
// whatever its name. A null table's rows are counted, not kept. capacity:
// per grid, the rows ExtraRows::Added takes (no bound where it gives none).
TableReadResult readTableFile(const EditorDesc &desc, const QString &path, const QVector<TableData *> &tables,
                              ExtraRows extra = ExtraRows::NotLoaded, const QVector<int> &capacity = {});


// A row element's text for a column as every reader takes it: the
// attribute's value, or the column's missingValue when the row lacks it.
QString columnValue(const ColumnDesc &column, const core::XmlElement &row);

// The document that the editor writes: each table's rows from row 1 up to
// the first row whose key is empty after trimming.
core::XmlDocument buildTableDocument(const EditorDesc &desc, int productType,
                                     const QVector<const TableData *> &tables);
// The bytes of that document, written row by row without building it; whole
// as XmlDocument::toBytes gives ok.
QByteArray tableFileBytes(const EditorDesc &desc, int productType, const QVector<const TableData *> &tables,
                          bool *whole = nullptr);
bool writeTableFile(const EditorDesc &desc, int productType, const QString &path,
                    const QVector<const TableData *> &tables, QString *error = nullptr);

} // namespace access
