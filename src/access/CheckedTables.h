#pragma once
// An access file as the compilers and the exports take it: read as its
// editor opens it, limited to the rows that its editor saves, and checked by
// the check that its editor's OK runs. So the device and a description file
// get what the editor shows, and a file that the editor would not save as it
// stands (hand-edited, older, from another tool) stops them with the
// check's own message.

#include "access/EditorDesc.h"
#include "access/TableData.h"

#include <map>
#include <optional>

namespace core {
class LanguageTable;
class ParGenView;
struct ProjectPaths;
}

namespace access {

struct CheckedTables
{
    bool exists = false;       // false: there is no file; every table is empty
    QVector<TableData> tables; // per grid: rows 1 .. the last row the editor saves;
                               // no rows for a grid the model does not show
};

// Files already read by readCheckedTables, by path, each as a call for the
// same model and reading of ParGen.xml would read it now.
using TableReadings = std::map<QString, CheckedTables>;

// Reads the editor's file (desc.path), opened as the editor opens it for the
// model with parGen (see PrepareFn: the compile's and the exports' checked
// reading of ParGen.xml; a view without a file for an editor whose opening
// takes nothing from it). Nothing, with the message in *error, when the file
// cannot be read (an element that is not of its layout ends the reading
// there), when a row from the table's end on holds a key or data (from the
// first empty key on), when the file holds a row beyond the table's size,
// where the reading stops (rows the editor drops only after asking), or
// when the editor's check refuses a row. The message names the file, group,
// row and attribute, then gives the check's text in lang. A grid whose tab
// the model does not show is neither checked nor taken, its rows only
// bounded by its size. A file that readings holds is taken from there, not
// read again.
std::optional<CheckedTables> readCheckedTables(const EditorDesc &desc, const core::ProjectPaths &paths,
                                               const core::ParGenView &parGen, int productType,
                                               const core::LanguageTable &lang, QString *error,
                                               const TableReadings *readings = nullptr);

// The same for the file at path, opened with setup.
std::optional<CheckedTables> checkedTables(const EditorDesc &desc, const QString &path, const OpenSetup &setup,
                                           int productType, const core::LanguageTable &lang, QString *error);

// The built-in English texts, for messages made where no window's language
// is at hand (the compile).
const core::LanguageTable &builtInTexts();

} // namespace access
