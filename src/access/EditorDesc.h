#pragma once
// Declarative description of an access-table editor: its window, grids,
// columns, file layout and check. An editor is one such description plus its
// own check function; the common frame (access/ui/TableEditor) does the rest.

#include "core/XmlDocument.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace core {
class LanguageTable;
class ParGenView;
struct ProjectPaths;
}

namespace access {

class TableData;

// How a cell is edited and shown.
enum class CellKind {
    Number,   // column 0: the row number, never edited
    Text,     // free text
    List,     // drop-down list of fixed items (or of the numbers 0 .. n-1)
    CheckBox, // "Y" when ticked, "N" when cleared, an untouched empty text stays empty
    Combo,    // drop-down list that also takes typed text
    Spin,     // whole number between spinMin and spinMax
    ReadOnly, // shown, never edited
    Masked    // free text holding a secret: painted as a fixed placeholder when
              // filled, edited in a password editor, never a tooltip
};

// The one rule for a check-box text, shared by the grid's tick, the checks,
// the compilers and the exports: ticked when it reads "Y" after trimming, in
// any case.
bool boxTicked(const QString &text);

struct ColumnDesc
{
    int headerEntry = -1;       // language entry of the header, or
    QString fixedHeader;        // a fixed text when headerEntry is negative
    CellKind kind = CellKind::Text;
    QStringList items;          // List and Combo items
    int numberItems = -1;       // List of "0" .. numberItems-1, made lazily (positions)
    QStringList leadingItems;   // words before the numbers of a number list, e.g. "None"
    int spinMin = 0;
    int spinMax = 0;
    int maxLength = 0;          // typing limit of Text, Masked and Combo cells; 0: none
    QString attribute;          // attribute name in the file; empty: not stored
    QString missingValue;       // value of a missing attribute when reading
    QString openValue;          // value of the cell when the editor opens
    int hintEntry = -1;         // language entry of the header hint
    bool hidden = false;        // cells kept, column not shown
    bool ownDoubleClick = false; // a double click is the editor's, not the cell editor's
};

// A column with its header entry, kind, attribute and header hint.
ColumnDesc columnOf(int headerEntry, CellKind kind, const char *attribute, int hintEntry = -1);

// What ends a grid's table: the first row whose key cell is empty after
// trimming, or is the empty text, or nothing (all N rows are rows).
enum class KeyRule { Trimmed, Raw, None };

struct GridDesc
{
    QString objectName;   // name of the grid control
    QString tabName;      // name of its tab sheet; empty when the editor has no tabs
    int tabEntry = -1;    // language entry of the tab caption
    QString group;        // group element in the file; empty: rows directly under the root
    int rows = 10;        // table size N
    int keyColumn = 1;
    KeyRule keyRule = KeyRule::Trimmed;
    QVector<ColumnDesc> columns; // column 0 first
    // Enter jumps to the next cell and a double click sizes a column as the
    // user's options say; false: the grid's own behaviour only.
    bool gridOptions = true;
    // Each List column is widened to its longest item, not only to its header.
    bool fitListItems = false;
    // Text of column 0 for a row; empty: the row number.
    std::function<QString(int row)> rowLabel;
    // Turns cells read from the file into the items the grid shows (for
    // example a list word in another case); run by every reader of the file.
    std::function<void(TableData &)> afterRead;
};

// The grid's table as its editor opens it: rows 1 .. rows numbered (or
// labelled), every other cell empty but those of columns with an opening value.
TableData openTable(const GridDesc &grid, int rows);
// Sets the table to that many rows: rows it holds beyond are cut, rows it
// gains are as the editor opens them.
void setOpenRows(const GridDesc &grid, TableData &table, int rows);
// True when a row as the editor opens it ends the grid's table (its key
// opens empty), so that rows beyond those a file holds add nothing.
bool openRowEndsTable(const GridDesc &grid);

// True when the row's key ends the table under the grid's key rule.
bool keyEnds(const GridDesc &grid, const TableData &table, int row);
// Rows 1 .. this number are the grid's table (checked and saved).
int tableRows(const GridDesc &grid, const TableData &table);

// The window fields that an editor's opening sets from the model and
// ParGen.xml and that its check reads. An editor needing another adds a field.
struct TableLimits
{
    int NByte_IN = 0;         // byte area of the read direction
    int NByte_OUT = 0;        // byte area of the write direction
    bool Desc_Lenght = false; // "BACnet description up to 32 chars": half the requests
};

// The limits and shape that an editor sets at every opening.
struct OpenSetup
{
    TableLimits limits;
    QVector<int> rows;                   // per grid
    QVector<QHash<int, int>> numberItems; // per grid: column -> count of "0".."n-1"
    QVector<QSet<int>> readOnlyColumns;  // per grid
    QVector<bool> tabVisible;            // per grid (tabbed editors)
    int activeTab = 0;
};

// One failing rule of a check: "Error row " entry + row + rule entry + suffix.
struct CheckError
{
    int errorRowEntry = -1; // negative: the message has no row part
    int row = 0;
    int ruleEntry = -1;
    QString suffix;         // for example a limit in decimal
    int column = -1;        // the cell at fault, where the rule names one; it
                            // places the error and is no part of its text
    int limitEntry = -1;    // a language entry naming the limit, appended last
    QString lead = {};      // put before the message: the file whose rows
                            // are refused, for example "Meter.xml: "
    QString ruleText = {};  // the rule's English text while its entry is blank

    QString message(const core::LanguageTable &lang) const;
    // Equal when they say the same.
    bool operator==(const CheckError &o) const
    {
        return errorRowEntry == o.errorRowEntry && row == o.row && ruleEntry == o.ruleEntry
                && suffix == o.suffix && limitEntry == o.limitEntry && lead == o.lead && ruleText == o.ruleText;
    }
};

// Texts of the frame's own questions and notes. The first two are language
// entries (22 and 23) with their English text as fallback while the entry is
// blank; the others are fixed texts with "%1"/"%2" placeholders.
enum class FrameText {
    LastRowInUse,       // insert into a full table
    RowsAfterEmptyRow,  // OK with rows after the first empty key
    RowsNotLoaded,      // opening: %1 rows not loaded, table size %2
    ReplaceTruncated,   // OK after rows were not loaded
    FileUnreadable,     // opening: %1 the file, %2 the parser's error
    ReplaceUnreadable,  // OK after the file could not be read
    DiscardEdits        // Cancel, Escape or the close box with edits not saved
};
QString frameText(const core::LanguageTable &lang, FrameText which);

struct CheckInput
{
    int Product_Type = 0;
    QVector<const TableData *> tables; // per grid, in description order
    TableLimits limits;                // from OpenSetup
};

using CheckFn = std::function<std::optional<CheckError>(const CheckInput &)>;
// An editor's opening takes its sizes from ParGen.xml as the one reader of
// that file gives it (parGen): the checked reading of the compile and the
// exports, or the values the communication editor shows for a window. A view
// without a file serves only the editors whose opening takes nothing from it.
using PrepareFn = std::function<void(const core::ParGenView &parGen, int productType, OpenSetup &)>;

// The check's input over an editor's tables: a grid whose tab the model does
// not show (OpenSetup::tabVisible) stands as an empty table, so that its
// rows are neither checked nor compiled; they stay in the file as written.
CheckInput checkInputOf(const OpenSetup &setup, int productType, const QVector<const TableData *> &tables);

struct EditorDesc;
// What an editor's opening sets: every grid at its own size, number lists
// and no read-only column, then the editor's prepare function.
OpenSetup openSetup(const EditorDesc &desc, const core::ParGenView &parGen, int productType);

struct EditorDesc
{
    int width = 764;
    int height = 337;
    int captionEntry = -1;
    int descEntry = -1;
    // OK, Cancel, Delete Row, Insert Row[, Copy Row, Paste Row]
    QVector<int> buttonEntries;
    QVector<int> buttonHintEntries;     // empty: no button hints
    bool rowButtons = true;             // Delete Row and Insert Row
    bool copyPaste = false;             // the newer editors' Copy Row and Paste Row
    bool keepCopyFlags = false;         // the grids' copied flags survive a new opening
    bool headerHints = false;           // header hints from the columns' hint entries
    int deleteQuestionEntry = -1;
    QVector<GridDesc> grids;

    // The file.
    QString root;
    QString rowName = QStringLiteral("row");
    QStringList emptyGroups;            // groups written empty before the grids' groups
    QMap<int, QString> versions;        // model -> version of the comment
    QVector<int> modelVersions;         // models whose comment is their version in the model table
    QString otherVersion;               // version of every other model; empty: no comment
    bool ownerOnly = false;             // the file holds secrets: readable by its owner only
    std::function<QString(const core::ProjectPaths &)> path;

    PrepareFn prepare;                  // limits of the model; may be empty
    CheckFn check;                      // the editor's own check; may be empty

    // The version written for a model; empty when the file has no comment.
    QString versionFor(int productType) const;
    // How the file is read: a file holding secrets gives parse errors that
    // quote nothing of it.
    core::XmlContent content() const { return ownerOnly ? core::XmlContent::Secret : core::XmlContent::Plain; }
};

} // namespace access
