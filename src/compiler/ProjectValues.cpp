#include "compiler/ProjectValues.h"

#include "compiler/CompileError.h"
#include "core/TextRules.h"

#include <QFileInfo>

namespace compiler {

std::optional<core::XmlDocument> loadProjectFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    core::XmlDocument document;
    core::XmlError error;
    switch (core::XmlDocument::load(path, document, &error)) {
    case core::XmlDocument::LoadStatus::Ok:
        return document;
    case core::XmlDocument::LoadStatus::Missing:
        return std::nullopt;
    case core::XmlDocument::LoadStatus::Malformed:
        throw CompileError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error.describe()));
    case core::XmlDocument::LoadStatus::Unreadable:
        break;
    }
    throw CompileError(QStringLiteral("%1: the file cannot be read").arg(QFileInfo(path).fileName()));
}

QString describePlace(const RowPlace &place)
{
    return place.group.isEmpty() ? QStringLiteral("%1, row %2").arg(place.file).arg(place.row)
                                 : QStringLiteral("%1, group %2, row %3").arg(place.file, place.group).arg(place.row);
}

qint64 strictAttribute(const core::XmlElement &row, const QString &attribute, const RowPlace &place,
                       qint64 min, qint64 max)
{
    return strictValue(row.findAttribute(attribute), attribute, place, min, max);
}

qint64 strictValue(const std::optional<QString> &value, const QString &attribute, const RowPlace &place,
                   qint64 min, qint64 max)
{
    const std::optional<qint64> n = value ? core::tryParseInt64(*value) : std::nullopt;
    if (n && *n >= min && *n <= max)
        return *n;
    const QString where = describePlace(place);
    if (!value)
        throw CompileError(QStringLiteral("%1: attribute %2 is missing").arg(where, attribute));
    if (!n)
        throw CompileError(QStringLiteral("%1: attribute %2 is not an integer (\"%3\")").arg(where, attribute, *value));
    throw CompileError(QStringLiteral("%1: attribute %2 is %3, outside %4 to %5")
                           .arg(where, attribute).arg(*n).arg(min).arg(max));
}

qint64 rangedAttribute(const core::XmlElement &row, const QString &attribute, const RowPlace &place,
                       qint64 fallback, qint64 min, qint64 max)
{
    const std::optional<QString> value = row.findAttribute(attribute);
    const std::optional<qint64> n = value ? core::tryParseInt64(*value) : std::nullopt;
    if (!n)
        return fallback;
    if (*n < min || *n > max)
        throw CompileError(QStringLiteral("%1: attribute %2 lies outside %3 to %4")
                               .arg(describePlace(place), attribute).arg(min).arg(max));
    return *n;
}

QString fittedText(const core::XmlElement &row, const QString &attribute, const RowPlace &place, int maxChars)
{
    const QString text = row.attribute(attribute);
    if (text.size() > maxChars)
        throw CompileError(QStringLiteral("%1: attribute %2 is longer than %3 characters")
                               .arg(describePlace(place), attribute).arg(maxChars));
    return text;
}

qint32 attributeOr(const core::XmlElement &row, const QString &attribute, qint32 fallback)
{
    const std::optional<QString> value = row.findAttribute(attribute);
    return value ? core::parseInt(*value, fallback) : fallback;
}

} // namespace compiler
