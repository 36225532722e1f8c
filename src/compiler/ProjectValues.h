#pragma once
// How every compile path reads project files: a missing file is skipped by
// its reader; a file that is not well-formed stops the compile; a parameter
// that is missing or not a number takes its default; a flag is set only by
// its exact text; strict row attributes stop the compile when they are
// missing, not integers, or outside their field's range.

#include "core/ParGenView.h"
#include "core/RowValues.h"
#include "core/XmlDocument.h"

#include <QString>
#include <limits>
#include <map>
#include <optional>

namespace core {
struct ProjectPaths;
}

namespace access {
struct CheckedTables;
struct EditorDesc;
using TableReadings = std::map<QString, CheckedTables>;
}

namespace compiler {

// Loads a project file. Nothing when the file does not exist; a file that
// cannot be read or is not well-formed throws CompileError naming the file
// (content: whether that message may quote the file).
std::optional<core::XmlDocument> loadProjectFile(const QString &path,
                                                 core::XmlContent content = core::XmlContent::Plain);

// An access file through its editor's reader and check
// (access::readCheckedTables): the rows its editor saves, per grid. A file
// the editor would not save as it stands stops the compile with the check's
// message naming file, group, row and attribute. parGen: the compile's
// reading of ParGen.xml (checkedParGen), for the editors whose opening takes
// sizes from it (the object tables, the DMX defaults); the overload without
// it serves the editors whose opening takes nothing from that file, and
// takes a file that readings holds from there.
access::CheckedTables checkedAccessTables(const access::EditorDesc &desc, const core::ProjectPaths &paths,
                                          const core::ParGenView &parGen, int productType);
access::CheckedTables checkedAccessTables(const access::EditorDesc &desc, const core::ProjectPaths &paths,
                                          int productType, const access::TableReadings *readings = nullptr);

// The same rows as the document that the editor writes over them, for the
// compile paths that build their records from row elements; nothing when
// there is no file.
std::optional<core::XmlDocument> checkedAccessDocument(const access::EditorDesc &desc,
                                                       const core::ProjectPaths &paths, int productType,
                                                       const access::TableReadings *readings = nullptr);

// The parameters of ParGen.xml, read through the one view of that file.
using ProjectValues = core::ParGenView;

// ParGen.xml as the communication editor reads and checks it
// (parameters::readCheckedParGen): the document its OK would write, holding
// every key the model reads (a missing file or key: the default the editor
// shows). A file the editor's check refuses throws CompileError with the
// check's message naming file and key.
core::XmlDocument checkedParGen(const QString &path, int productType);

// Where a row attribute comes from, for the messages of strict conversions;
// "file, group G, row N" (the group left out when empty).
using core::RowPlace;
using core::describePlace;

// A row attribute that must hold an integer within [min, max]; throws
// CompileError naming the file, group, row and attribute when it is missing,
// no integer, or outside the range. Nothing is cut to fit.
qint64 strictAttribute(const core::XmlElement &row, const QString &attribute, const RowPlace &place,
                       qint64 min = std::numeric_limits<qint32>::min(),
                       qint64 max = std::numeric_limits<qint32>::max());

// The same rule for a value already taken from a row (nothing: missing).
qint64 strictValue(const std::optional<QString> &value, const QString &attribute, const RowPlace &place,
                   qint64 min, qint64 max);

// A strict attribute for a field of type Field (quint8, quint16, quint32...):
// the field's whole range and nothing outside it.
template <typename Field>
Field strictField(const core::XmlElement &row, const QString &attribute, const RowPlace &place)
{
    static_assert(sizeof(Field) <= 4, "fields are at most 32 bits wide");
    return Field(strictAttribute(row, attribute, place, std::numeric_limits<Field>::min(),
                                 std::numeric_limits<Field>::max()));
}
// A row attribute with a default for a missing or non-numeric value; a
// number outside [min, max] throws CompileError naming the file, group, row
// and attribute, never the value.
qint64 rangedAttribute(const core::XmlElement &row, const QString &attribute, const RowPlace &place,
                       qint64 fallback, qint64 min, qint64 max);
// Why a text does not fit a field of maxChars bytes that holds it one byte a
// character: more than maxChars characters (counted as the checks and the
// typing limits count them, core::characterCount), or a character above
// U+00FF; nothing when it fits. Said after the text's name, never quoting it.
std::optional<QString> fieldTextFault(const QString &text, int maxChars);
// A row text that a field of maxChars bytes carries, one byte per character;
// any other (fieldTextFault) throws CompileError naming the place and
// attribute, never the text.
QString fittedText(const core::XmlElement &row, const QString &attribute, const RowPlace &place, int maxChars);
// A row attribute with a default for a missing or non-numeric value.
qint32 attributeOr(const core::XmlElement &row, const QString &attribute, qint32 fallback);

} // namespace compiler
