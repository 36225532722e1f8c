#include "compiler/ProjectValues.h"

#include "access/CheckedTables.h"
#include "access/TableFile.h"
#include "compiler/CompileError.h"
#include "compiler/CompilePath.h"
#include "core/TextRules.h"
#include "parameters/ParGenFile.h"

namespace compiler {

std::optional<core::XmlDocument> loadProjectFile(const QString &path, core::XmlContent content)
{
    QString error;
    std::optional<core::XmlDocument> document = core::loadRowFile(path, &error, content);
    if (!error.isEmpty())
        throw CompileError(error);
    return document;
}

core::XmlDocument checkedParGen(const QString &path, int productType)
{
    QString error;
    std::optional<parameters::CheckedParGen> read =
            parameters::readCheckedParGen(path, productType, access::builtInTexts(), &error);
    if (!read)
        throw CompileError(error);
    return std::move(read->document);
}

const core::XmlDocument &CompileJob::parGen() const
{
    if (read && read->parGen)
        return *read->parGen;
    if (!m_parGen)
        m_parGen = checkedParGen(paths.File_ParGen, productType);
    return *m_parGen;
}

namespace {

access::CheckedTables tablesOrThrow(const access::EditorDesc &desc, const core::ProjectPaths &paths,
                                    const core::ParGenView &parGen, int productType,
                                    const access::TableReadings *readings)
{
    QString error;
    std::optional<access::CheckedTables> tables =
            access::readCheckedTables(desc, paths, parGen, productType, access::builtInTexts(), &error, readings);
    if (!tables)
        throw CompileError(error);
    return std::move(*tables);
}

} // namespace

access::CheckedTables checkedAccessTables(const access::EditorDesc &desc, const core::ProjectPaths &paths,
                                          const core::ParGenView &parGen, int productType)
{
    return tablesOrThrow(desc, paths, parGen, productType, nullptr);
}

access::CheckedTables checkedAccessTables(const access::EditorDesc &desc, const core::ProjectPaths &paths,
                                          int productType, const access::TableReadings *readings)
{
    return tablesOrThrow(desc, paths, core::ParGenView(), productType, readings);
}

std::optional<core::XmlDocument> checkedAccessDocument(const access::EditorDesc &desc,
                                                       const core::ProjectPaths &paths, int productType,
                                                       const access::TableReadings *readings)
{
    const access::CheckedTables file = checkedAccessTables(desc, paths, productType, readings);
    if (!file.exists)
        return std::nullopt;
    QVector<const access::TableData *> tables;
    for (const access::TableData &t : file.tables)
        tables.append(&t);
    return access::buildTableDocument(desc, productType, tables);
}

qint64 strictAttribute(const core::XmlElement &row, const QString &attribute, const RowPlace &place,
                       qint64 min, qint64 max)
{
    return strictValue(row.findAttribute(attribute), attribute, place, min, max);
}

qint64 strictValue(const std::optional<QString> &value, const QString &attribute, const RowPlace &place,
                   qint64 min, qint64 max)
{
    QString error;
    const std::optional<qint64> n = core::strictValue(value, attribute, place, min, max, &error);
    if (!n)
        throw CompileError(error);
    return *n;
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

std::optional<QString> fieldTextFault(const QString &text, int maxChars)
{
    if (core::characterCount(text) > maxChars)
        return QStringLiteral("is longer than the %1 characters its field holds").arg(maxChars);
    if (!core::isOneByteText(text))
        return QStringLiteral("holds a character above U+00FF, which its field cannot carry");
    return std::nullopt;
}

QString fittedText(const core::XmlElement &row, const QString &attribute, const RowPlace &place, int maxChars)
{
    const QString text = row.attribute(attribute);
    if (const std::optional<QString> fault = fieldTextFault(text, maxChars))
        throw CompileError(QStringLiteral("%1: attribute %2 %3").arg(describePlace(place), attribute, *fault));
    return text;
}

qint32 attributeOr(const core::XmlElement &row, const QString &attribute, qint32 fallback)
{
    const std::optional<QString> value = row.findAttribute(attribute);
    return value ? core::parseInt(*value, fallback) : fallback;
}

} // namespace compiler
