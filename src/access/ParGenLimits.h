#pragma once
// The few ParGen.xml values that the table editors read for their limits:
// each key is a child element of the root whose text is the value.

#include "core/XmlDocument.h"

#include <QString>

namespace access {

class ParGenLimits
{
public:
    // Loads the file when it exists; a missing or unreadable file has no keys.
    explicit ParGenLimits(const QString &path);

    bool exists() const { return m_exists; }
    // The key's text, or nothing when the file or the key is missing.
    std::optional<QString> text(const QString &key) const;
    // The key read as a whole number; its default when the file or the key
    // is missing, the text is no integer, or the value lies outside the range
    // that the communication editor's check accepts for that key.
    int number(const QString &key, int fallback, int min, int max) const;

private:
    bool m_exists = false;
    core::XmlDocument m_doc;
};

} // namespace access
