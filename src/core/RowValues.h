#pragma once
// How row files of a project are read where a value must be exact: a file
// that cannot be read, and a row attribute that is missing, no whole number
// or outside its range, each give one message naming file, group, row and
// attribute. The compiler and the exports share these rules and texts.

#include "core/XmlDocument.h"

#include <QString>
#include <optional>

namespace core {

// Where a row attribute comes from, for messages.
struct RowPlace
{
    QString file;   // file name
    QString group;  // group element, empty for rows under the root
    int row = 0;    // from 1
};

// "file, group G, row N" (the group left out when empty).
QString describePlace(const RowPlace &place);

// The message of a project file that was not read whole ("file: reason"),
// from the reader's described error (the parser's, or why the file was not
// opened); empty when it was read or does not exist.
QString rowFileMessage(XmlDocument::LoadStatus status, const QString &path, const QString &readError);

// Loads a project file. Nothing and no message when it does not exist;
// nothing with a message naming the file when it cannot be read or is not
// well-formed (content: whether that message may quote the file).
std::optional<XmlDocument> loadRowFile(const QString &path, QString *error,
                                       XmlContent content = XmlContent::Plain);
// Reads a project file element by element (XmlDocument::scan) under the same
// rules: true when it was read whole; false and no message when it does not
// exist; false with loadRowFile's message when it cannot be read or is not
// well-formed.
bool scanRowFile(const QString &path, const XmlDocument::ElementVisitor &visit, QString *error,
                 XmlContent content = XmlContent::Plain);
bool scanRowFile(const QString &path, const XmlDocument::ElementReader &visit, QString *error,
                 XmlContent content = XmlContent::Plain);

// A row attribute that must be a whole number within [min, max]; nothing with
// the message when it is missing, no whole number or outside the range.
std::optional<qint64> strictNumber(const XmlElement &row, const QString &attribute, const RowPlace &place,
                                   qint64 min, qint64 max, QString *error);
// The same rule for a value already taken from its row (nothing: missing).
std::optional<qint64> strictValue(const std::optional<QString> &value, const QString &attribute,
                                  const RowPlace &place, qint64 min, qint64 max, QString *error);

} // namespace core
