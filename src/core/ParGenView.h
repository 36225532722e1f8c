#pragma once
// The values of ParGen.xml outside the communication editor: a view over the
// document that the file's one reader gives (parameters::readCheckedParGen
// for the compile and the exports, parameters::shownParGen for the windows),
// which holds every key the model reads; each key is a child element of the
// root whose text is the value. Nothing here loads the file, so a missing
// file or key means the editor's default everywhere.

#include "core/XmlDocument.h"

#include <QString>
#include <optional>

namespace core {

class ParGenView
{
public:
    // A view without a file: every key is missing.
    ParGenView() = default;
    explicit ParGenView(const XmlElement &root) : m_root(&root) {}

    bool exists() const { return m_root != nullptr; }

    // The key's text (the first element of that name), nothing when missing.
    std::optional<QString> find(const QString &key) const;
    // The key's text, the default when the key is missing.
    QString text(const QString &key, const QString &fallback) const;
    // The key's text as a whole number (the program's one number rule), the
    // default when the key is missing or its text is no number.
    qint32 number(const QString &key, qint32 fallback) const;
    // As number, and a value outside [min, max] counts as missing.
    qint32 number(const QString &key, qint32 fallback, qint32 min, qint32 max) const;
    // True only when the key exists and its text is exactly the given text.
    bool flag(const QString &key, const QString &setText = QStringLiteral("1")) const;

    const XmlElement *root() const { return m_root; }

private:
    const XmlElement *m_root = nullptr;
};

// The device instance the parameter readers write for a key that is missing
// or no number: BACnet_DEV_IDE on BACnet/IP, BACnet_Ser_DEV_IDE on MS/TP.
constexpr qint32 IpDeviceInstanceDefault = 1;
constexpr qint32 MstpDeviceInstanceDefault = 0;

// ParGen.xml holds pass phrases and keys: every reader of it reads it as a
// secret file, so that no parse error quotes it.
inline constexpr XmlContent ParGenContent = XmlContent::Secret;

// Writes ParGen.xml readable by its owner only, since it holds pass phrases;
// every writer of the file goes through it. False with a message naming the
// file when it cannot be written.
bool saveParGenFile(const XmlDocument &document, const QString &path, QString *error = nullptr);
// The same file as one of a set for saveFilesTogether; nothing, with the
// message, when it cannot be written whole.
std::optional<FileToSave> parGenFileToSave(const XmlDocument &document, const QString &path,
                                           QString *error = nullptr);

} // namespace core
