#pragma once
// The XML document layer through which every project file, the settings file
// and the updater's parameter file are read and written.
//
// Reading keeps texts exactly (a blank-only value stays blank), takes the
// first element of the document as the root whatever its name, and drops the
// whitespace between elements. Writing puts no declaration, the root first,
// an optional comment after the root at document level, attributes in the
// order given, and saves atomically.

#include "core/SaveFile.h"

#include <QFileDevice>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;
class QXmlStreamAttributes;
class QXmlStreamReader;

namespace core {

class XmlElement
{
public:
    XmlElement() = default;
    explicit XmlElement(const QString &name) : m_name(name) {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Text of an element without child elements, exactly as stored.
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Attributes keep the order in which they were read or first set.
    const QVector<std::pair<QString, QString>> &attributes() const { return m_attributes; }
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = QString()) const;
    std::optional<QString> findAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    // Room for that many attributes, so that setting them reallocates nothing.
    void reserveAttributes(qsizetype count) { m_attributes.reserve(count); }

    const std::vector<XmlElement> &children() const { return m_children; }
    std::vector<XmlElement> &children() { return m_children; }
    // First child element with that name, or null.
    const XmlElement *child(const QString &name) const;
    XmlElement *child(const QString &name);
    // Text of the first child with that name; the fallback when it is missing.
    QString childText(const QString &name, const QString &fallback = QString()) const;
    std::optional<QString> findChildText(const QString &name) const;

    XmlElement &addChild(const QString &name);
    XmlElement &addTextChild(const QString &name, const QString &text);
    // The text of the first child with that name, added when missing.
    void setChildText(const QString &name, const QString &text);

private:
    friend class XmlDocument; // the parser fills elements directly

    QString m_name;
    QString m_text;
    QVector<std::pair<QString, QString>> m_attributes;
    std::vector<XmlElement> m_children;
};

// What a parse error may show of the file read. A file that holds pass
// phrases or keys is read as Secret: its error gives the kind of fault, line
// and column, and nothing of the file's text (the parser's own message may
// quote a name or token of it, as an undeclared entity's name).
enum class XmlContent { Plain, Secret };

struct XmlError
{
    QString message;
    qint64 line = 0;
    qint64 column = 0;
    // "message (line L, column C)" for error boxes; only the message for a
    // file that was never parsed (line 0: it could not be opened, or is no
    // regular file).
    QString describe() const;
};

// Writes a document element by element, in the form XmlDocument::toBytes
// gives, into bytes held in memory: for a long list of rows that need not be
// built as a tree first.
class XmlBytesWriter
{
public:
    // expectedSize: about the bytes to come, so that they are built in one block.
    explicit XmlBytesWriter(qsizetype expectedSize = 0);
    ~XmlBytesWriter();
    XmlBytesWriter(const XmlBytesWriter &) = delete;
    XmlBytesWriter &operator=(const XmlBytesWriter &) = delete;

    void startElement(const QString &name);
    // An attribute of the element started last, before its content.
    void attribute(const QString &name, const QString &value);
    void endElement();
    // The element with its attributes, text and children.
    void element(const XmlElement &element);
    // Closes what is open, then writes the comment at document level when
    // given. ok as toBytes gives it. The writer takes no more after this.
    QByteArray finish(const std::optional<QString> &comment, bool *ok = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class XmlDocument
{
public:
    enum class LoadStatus { Ok, Missing, Malformed, Unreadable };

    XmlDocument() = default;
    explicit XmlDocument(const QString &rootName) : m_root(rootName), m_hasRoot(true) {}

    bool hasRoot() const { return m_hasRoot; }
    const XmlElement &root() const { return m_root; }
    XmlElement &root() { return m_root; }
    void setRoot(const XmlElement &root) { m_root = root; m_hasRoot = true; }

    // Comment written at document level right after the root, if any.
    const std::optional<QString> &trailingComment() const { return m_comment; }
    void setTrailingComment(const QString &comment) { m_comment = comment; }
    void setVersionComment(const QString &version) { m_comment = QStringLiteral("SW_VERSION = ") + version; }

    // Elements nest at most this deep (the root is depth 1). No project file
    // comes near it; a deeper document is malformed, which also bounds every
    // walk over a tree read from a file, the destruction included.
    static constexpr int MaxDepth = 64;

    // A start tag holds at most this many attributes. The program writes
    // fewer than 40 on any element; the stream reader compares a tag's
    // attributes pairwise, so a tag with many thousands would cost minutes.
    // A tag over the bound is refused as the document is read, before the
    // reader takes it in: the document is malformed at that tag. A document
    // type declaration with an internal subset is refused the same way: it
    // may give elements default attributes that no tag shows, and the
    // program never writes one.
    static constexpr int MaxAttributes = 256;

    // Each declared encoding is judged once in a process, by its name and the
    // form of the document: the judgements made so far, for tests.
    static qint64 encodingJudgements();

    // Parses bytes; on failure returns nothing and fills error.
    static std::optional<XmlDocument> parse(const QByteArray &bytes, XmlError *error = nullptr,
                                            XmlContent content = XmlContent::Plain);

    // Says of a start element whether it belongs where it stands in the file
    // of its reader (depth: the root is 1): nothing when it does, else why
    // not. A reason ends the reading there as a fault of the document, with
    // the reason for message and the element's line and column, so that a
    // reader refuses what does not belong in its file where it meets it.
    using ElementGuard = std::function<std::optional<QString>(int depth, const QXmlStreamReader &reader)>;

    // Loads a file. Missing: nothing is at its path. Malformed: error set;
    // a file of no bytes is malformed with core::emptyFileReason(), no line.
    // Unreadable: anything else that is no regular file to read (see
    // core/FileReach.h: a directory or FIFO, never opened; a link whose
    // target is missing or that loops; a path the user may not follow), or
    // a file that cannot be opened; error gives the reason.
    // The file is read as it comes, through guard where one is given.
    static LoadStatus load(const QString &path, XmlDocument &document, XmlError *error = nullptr,
                           XmlContent content = XmlContent::Plain, const ElementGuard &guard = {});

    // Reads a file's bytes, unparsed, with load's statuses and errors.
    static LoadStatus readBytes(const QString &path, QByteArray &bytes, XmlError *error = nullptr);
    // Load does not take the path as missing: something is there, or what
    // is there cannot be told (load refuses both of those with the reason).
    static bool exists(const QString &path);

    // Receives each start element of a document as it is read: its depth
    // (the root is 1) and its attributes.
    using ElementVisitor = std::function<void(int depth, const QXmlStreamAttributes &attributes)>;
    // Reads a file as load does, with the same rules, statuses and errors,
    // but builds no tree: each start element goes to visit as it is read.
    // For a large file that its reader takes apart at once.
    static LoadStatus scan(const QString &path, const ElementVisitor &visit, XmlError *error = nullptr,
                           XmlContent content = XmlContent::Plain);
    // The same, giving each start element as the reader standing on it, for
    // a visitor that also needs the element's name or place. A visitor that
    // refuses an element (false) stops the reading there: the scan gives Ok
    // and the visitor holds what it refused.
    using ElementReader = std::function<bool(int depth, const QXmlStreamReader &reader)>;
    static LoadStatus scanElements(const QString &path, const ElementReader &visit, XmlError *error = nullptr,
                                   XmlContent content = XmlContent::Plain, const ElementGuard &guard = {});
    // The same over a file's bytes already read: false, with error, when
    // they are no document (a visitor's refusal gives true).
    static bool scanBytes(const QByteArray &bytes, const ElementReader &visit, XmlError *error = nullptr,
                          XmlContent content = XmlContent::Plain);

    // The document as written. ok is false when a text, name or attribute
    // holds a character that XML cannot store (a control character, a lone
    // surrogate): the bytes then miss it, or more.
    QByteArray toBytes(bool *ok = nullptr) const;

    // Writes the file atomically; a failure leaves the old file whole and
    // returns false with a message naming the file. A document that cannot be
    // written whole is not saved.
    bool save(const QString &path, QString *error = nullptr,
              std::optional<QFileDevice::Permissions> permissions = std::nullopt) const;
    // The document as one file of a set for saveFilesTogether; nothing, with
    // save's message, when it cannot be written whole.
    // save's message for a document that cannot be written whole.
    static QString unwritableMessage(const QString &path);
    std::optional<FileToSave> fileToSave(const QString &path, QString *error = nullptr,
                                         std::optional<QFileDevice::Permissions> permissions = std::nullopt) const;

private:
    static std::optional<XmlDocument> readTree(QIODevice &source, XmlError *error, XmlContent content,
                                               const ElementGuard &guard);

    XmlElement m_root;
    bool m_hasRoot = false;
    std::optional<QString> m_comment;
};

// For tests: told, as the reading of a file ends, how many of its bytes the
// reader took, so that a test sees a reading stop where it should.
using ReadWatch = std::function<void(const QString &path, qint64 bytesRead)>;
void setReadWatch(ReadWatch watch);
using ScopedReadWatch = ScopedHook<ReadWatch, setReadWatch>;

} // namespace core
