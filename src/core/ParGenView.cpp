/*
 * Looks up keys among the root's children and turns their text into strings, numbers or flags,
 * falling back when there is no root, no such key or no usable value. Saving goes through one
 * function that builds the owner-only file, so a single save and a set save get the same
 * permissions.
 */
#include "core/ParGenView.h"

#include "core/TextRules.h"

namespace core {

std::optional<QString> ParGenView::find(const QString &key) const
{
    if (!m_root)
        return std::nullopt;
    const XmlElement *e = m_root->child(key);
    return e ? std::optional<QString>(e->text()) : std::nullopt;
}

QString ParGenView::text(const QString &key, const QString &fallback) const
{
    // A key that is present with empty text yields that empty text, not the fallback.
    return find(key).value_or(fallback);
}

qint32 ParGenView::number(const QString &key, qint32 fallback) const
{
    const XmlElement *e = m_root ? m_root->child(key) : nullptr;
    return e ? parseInt(e->text(), fallback) : fallback;
}

qint32 ParGenView::number(const QString &key, qint32 fallback, qint32 min, qint32 max) const
{
    const XmlElement *e = m_root ? m_root->child(key) : nullptr;
    const std::optional<qint32> n = e ? tryParseInt(e->text()) : std::nullopt;
    // Out of range is not clamped: with 1 to 10 and fallback 5, the text "11" gives 5.
    return n && *n >= min && *n <= max ? *n : fallback;
}

bool ParGenView::flag(const QString &key, const QString &setText) const
{
    const XmlElement *e = m_root ? m_root->child(key) : nullptr;
    return e && e->text() == setText;
}

bool saveParGenFile(const XmlDocument &document, const QString &path, QString *error)
{
    const std::optional<FileToSave> file = parGenFileToSave(document, path, error);
    return file && saveFilesTogether({*file}, error);
}

std::optional<FileToSave> parGenFileToSave(const XmlDocument &document, const QString &path, QString *error)
{
    return document.fileToSave(path, error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace core
