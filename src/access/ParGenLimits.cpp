#include "access/ParGenLimits.h"

#include "core/TextRules.h"

namespace access {

ParGenLimits::ParGenLimits(const QString &path)
{
    if (path.isEmpty())
        return;
    m_exists = core::XmlDocument::load(path, m_doc) == core::XmlDocument::LoadStatus::Ok;
}

std::optional<QString> ParGenLimits::text(const QString &key) const
{
    if (!m_exists || !m_doc.hasRoot())
        return std::nullopt;
    return m_doc.root().findChildText(key);
}

int ParGenLimits::number(const QString &key, int fallback, int min, int max) const
{
    const std::optional<QString> value = text(key);
    if (!value)
        return fallback;
    const std::optional<qint32> n = core::tryParseInt(*value);
    return n && *n >= min && *n <= max ? *n : fallback;
}

} // namespace access
