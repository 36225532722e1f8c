/*
 * Reads row files and the numbers in their attributes, and words the error for whatever fails. A
 * file is either loaded whole by loadRowFile or walked element by element by scanRowFile, and both
 * take their message from rowFileMessage. Attribute values then pass through strictValue, which
 * accepts no default: a value is a whole number in range or an error naming its place. The error
 * pointers are written without a check, so they must not be null.
 */
#include "core/RowValues.h"

#include "core/TextRules.h"

#include <QFileInfo>
#include <QXmlStreamReader>

namespace core {

QString describePlace(const RowPlace &place)
{
    return place.group.isEmpty() ? QStringLiteral("%1, row %2").arg(place.file).arg(place.row)
                                 : QStringLiteral("%1, group %2, row %3").arg(place.file, place.group).arg(place.row);
}

QString rowFileMessage(XmlDocument::LoadStatus status, const QString &path, const QString &readError)
{
    switch (status) {
    case XmlDocument::LoadStatus::Ok:
    // A missing file is no error here: callers get a failed result with an empty message, and that
    // is how they tell it from a file that is broken or unreadable.
    case XmlDocument::LoadStatus::Missing:
        return QString();
    case XmlDocument::LoadStatus::Malformed:
        // Both texts go in with one arg call, so a percent sign in the file name is not taken for
        // a place marker.
        return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), readError);
    case XmlDocument::LoadStatus::Unreadable:
        break;
    }
    // Why it was not opened: not a regular file, or the system's reason.
    const QString message = QStringLiteral("%1: the file cannot be read").arg(QFileInfo(path).fileName());
    return readError.isEmpty() ? message : message + QStringLiteral(": ") + readError;
}

std::optional<XmlDocument> loadRowFile(const QString &path, QString *error, XmlContent content)
{
    // Cleared first, so an empty path also ends with no message, just like a missing file.
    error->clear();
    if (path.isEmpty())
        return std::nullopt;
    XmlDocument document;
    XmlError xmlError;
    const XmlDocument::LoadStatus status = XmlDocument::load(path, document, &xmlError, content);
    *error = rowFileMessage(status, path, xmlError.describe());
    if (status != XmlDocument::LoadStatus::Ok)
        return std::nullopt;
    return document;
}

bool scanRowFile(const QString &path, const XmlDocument::ElementVisitor &visit, QString *error,
                 XmlContent content)
{
    // Adapts a visitor that only wants the attributes to the reader form, answering true for every
    // element so that it never asks to stop.
    return scanRowFile(
        path,
        [&visit](int depth, const QXmlStreamReader &reader) {
            visit(depth, reader.attributes());
            return true;
        },
        error, content);
}

bool scanRowFile(const QString &path, const XmlDocument::ElementReader &visit, QString *error,
                 XmlContent content)
{
    error->clear();
    if (path.isEmpty())
        return false;
    XmlError xmlError;
    const XmlDocument::LoadStatus status = XmlDocument::scanElements(path, visit, &xmlError, content);
    *error = rowFileMessage(status, path, xmlError.describe());
    return status == XmlDocument::LoadStatus::Ok;
}

// The error is written only on failure, so an earlier message stays after a success. With 0 to
// 255, the text "300" in row 4 of a.xml gives "a.xml, row 4: attribute X is 300, outside 0 to 255"
// for an attribute X.
std::optional<qint64> strictValue(const std::optional<QString> &value, const QString &attribute,
                                  const RowPlace &place, qint64 min, qint64 max, QString *error)
{
    const std::optional<qint64> n = value ? tryParseInt64(*value) : std::nullopt;
    if (n && *n >= min && *n <= max)
        return n;
    const QString where = describePlace(place);
    // The order matters: the value is quoted only once it is known to exist, and the number is
    // printed only once it has parsed.
    if (!value)
        *error = QStringLiteral("%1: attribute %2 is missing").arg(where, attribute);
    else if (!n)
        *error = QStringLiteral("%1: attribute %2 is not an integer (%3)").arg(where, attribute, quotedValue(*value));
    else
        *error = QStringLiteral("%1: attribute %2 is %3, outside %4 to %5").arg(where, attribute).arg(*n).arg(min).arg(max);
    return std::nullopt;
}

std::optional<qint64> strictNumber(const XmlElement &row, const QString &attribute, const RowPlace &place,
                                   qint64 min, qint64 max, QString *error)
{
    // An attribute that is absent arrives as nothing, not as empty text, so it is reported as
    // missing.
    return strictValue(row.findAttribute(attribute), attribute, place, min, max, error);
}

} // namespace core
