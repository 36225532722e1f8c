#pragma once
// The check kit of the table editors: rules over one row of a table, each
// failing with its language entry (and a suffix such as a limit), tried in
// order so that the first failing rule gives the row's error. An editor's
// check then reads as its list of rules:
//
//     const RowRules rules = {isIPv4(Col_IP, 2126), wholeIn(Col_Port, 0, 65535, 2128)};
//     if (auto e = firstError(rules, table, row, 2125))
//         return e;

#include "access/EditorDesc.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace access {

class TableData;

// Which rows a check visits (the writer always stops where the table ends).
enum class WalkRule {
    UpToTableEnd, // rows 1 .. the last before the first row whose key ends the table
    EveryRowWithKey // every row, passing over rows whose key would end the table
};
// The rows of a grid's table that a check visits, under the grid's key rule.
QVector<int> checkedRows(const GridDesc &grid, const TableData &table, WalkRule walk);

struct RowRule
{
    std::function<bool(const TableData &, int row)> passes;
    int entry = -1; // the rule's text, after "Error row " and the row number
    QString suffix; // appended to the message, for example a limit
    int column = -1; // the cell the rule reads, for naming its attribute; -1: none
    int limitEntry = -1; // a language entry naming the limit, appended to the message
    // A suffix that names what the row holds, in place of suffix; none: suffix.
    std::function<QString(const TableData &, int row)> detail = {};
    QString text = {}; // the rule's English text while its entry is blank
};
using RowRules = QVector<RowRule>;

// A cell read as a whole number by core's one parser; fallback when it is none.
qint32 cellNumber(const TableData &table, int row, int col, qint32 fallback = -1);

// The cell is a whole number in min..max; a text that is no whole number
// counts as fallback (which usually fails the range).
RowRule wholeIn(int col, qint64 min, qint64 max, int entry, const QString &suffix = QString(),
                qint32 fallback = -1);
// The cell holds text after trimming.
RowRule notBlank(int col, int entry);
// The cell is not the empty text (blanks count as text).
RowRule notEmpty(int col, int entry);
// The cell is a dotted IPv4 address as the converter reads it.
RowRule isIPv4(int col, int entry);
// The cell is a name the device stores as typed and the description files
// carry unchanged (core::unstorableNameCharacter); the error names the name
// and its first other character. trimmed: the trimmed cell is what is stored.
RowRule storableName(int col, int entry, bool trimmed = false);
// The cell is exactly one of the items.
RowRule oneOf(int col, const QStringList &items, int entry);
// Each cell of the column that is one of the items but for ASCII case
// becomes that item (a grid's afterRead: the list shows its own spelling).
void matchItemCase(TableData &table, int col, const QStringList &items);

// The first rule that the row fails, as the frame's error: errorRowEntry,
// the row number, the rule's entry and suffix, and the rule's column.
// Nothing when all pass.
std::optional<CheckError> firstError(const RowRules &rules, const TableData &table, int row,
                                     int errorRowEntry);

} // namespace access
