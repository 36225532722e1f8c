#include "core/XmlDocument.h"

#include "core/EnglishTexts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace core {

bool XmlElement::hasAttribute(const QString &name) const
{
    return findAttribute(name).has_value();
}

std::optional<QString> XmlElement::findAttribute(const QString &name) const
{
    for (const auto &a : m_attributes) {
        if (a.first == name)
            return a.second;
    }
    return std::nullopt;
}

QString XmlElement::attribute(const QString &name, const QString &fallback) const
{
    return findAttribute(name).value_or(fallback);
}

void XmlElement::setAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

const XmlElement *XmlElement::child(const QString &name) const
{
    for (const XmlElement &c : m_children) {
        if (c.m_name == name)
            return &c;
    }
    return nullptr;
}

XmlElement *XmlElement::child(const QString &name)
{
    for (XmlElement &c : m_children) {
        if (c.m_name == name)
            return &c;
    }
    return nullptr;
}

std::optional<QString> XmlElement::findChildText(const QString &name) const
{
    if (const XmlElement *c = child(name))
        return c->text();
    return std::nullopt;
}

QString XmlElement::childText(const QString &name, const QString &fallback) const
{
    return findChildText(name).value_or(fallback);
}

XmlElement &XmlElement::addChild(const QString &name)
{
    m_children.emplace_back(name);
    return m_children.back();
}

XmlElement &XmlElement::addTextChild(const QString &name, const QString &text)
{
    XmlElement &c = addChild(name);
    c.setText(text);
    return c;
}

void XmlElement::setChildText(const QString &name, const QString &text)
{
    if (XmlElement *c = child(name))
        c->setText(text);
    else
        addTextChild(name, text);
}

QString XmlError::describe() const
{
    if (line <= 0)
        return message;
    return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
}

namespace {

// The kind of a parser fault in words that quote nothing of the input.
QString faultKind(QXmlStreamReader::Error error)
{
    if (error == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("The document ends before it is complete");
    return QStringLiteral("The document is not well-formed");
}

void fail(QXmlStreamReader &reader, XmlContent content, XmlError *error)
{
    if (!error)
        return;
    // The parser may quote the input (an undeclared entity's name): a long
    // quote is cut so that the message stays short, and a secret file's
    // message gives only the kind of fault. A custom error is this layer's
    // own text, which quotes nothing.
    constexpr qsizetype MaxMessage = 200;
    if (content == XmlContent::Secret && reader.error() != QXmlStreamReader::CustomError)
        error->message = faultKind(reader.error());
    else
        error->message = reader.errorString();
    if (error->message.size() > MaxMessage)
        error->message = error->message.left(MaxMessage) + QStringLiteral("...");
    error->line = reader.lineNumber();
    error->column = reader.columnNumber();
}

// A reader turns a raw carriage return into a line feed, so each one is
// written as a character reference.
void writeText(QXmlStreamWriter &writer, const QString &text)
{
    if (!text.contains(QLatin1Char('\r'))) {
        writer.writeCharacters(text);
        return;
    }
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        if (!parts[i].isEmpty())
            writer.writeCharacters(parts[i]);
    }
}

// The text as a string: the previous one when equal, which shares its data.
QString shared(QStringView text, const QString &previous)
{
    return text == previous ? previous : text.toString();
}

// Reads a document event by event under the rules every reading shares: the
// first element is the root, elements nest at most MaxDepth deep, a document
// without a root or with a fault is refused with the reader's message. The
// handler gets each start element with its depth (the root is 1), the texts,
// each end element and the comments after the root.
template <typename Handler>
bool readElements(QXmlStreamReader &reader, Handler &handler, XmlContent content, XmlError *error)
{
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool rootDone = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth >= XmlDocument::MaxDepth) {
                reader.raiseError(QStringLiteral("Elements are nested deeper than %1 levels").arg(XmlDocument::MaxDepth));
                break;
            }
            handler.start(reader, ++depth);
            break;
        case QXmlStreamReader::Characters:
            handler.characters(reader);
            break;
        case QXmlStreamReader::EndElement:
            handler.end();
            if (--depth == 0)
                rootDone = true;
            break;
        case QXmlStreamReader::Comment:
            if (rootDone && depth == 0)
                handler.commentAfterRoot(reader);
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        fail(reader, content, error);
        return false;
    }
    if (!rootDone) {
        if (error) {
            error->message = QStringLiteral("The document has no root element");
            error->line = reader.lineNumber();
            error->column = reader.columnNumber();
        }
        return false;
    }
    return true;
}

// Opens a file for reading; the status when it is missing or cannot be read.
std::optional<XmlDocument::LoadStatus> openForReading(QFile &file, XmlError *error)
{
    const QString path = file.fileName();
    if (!QFileInfo(path).isFile()) {
        // A directory or a special file (a FIFO would block the read for good)
        // is never opened.
        if (!QFileInfo::exists(path))
            return XmlDocument::LoadStatus::Missing;
        if (error) {
            error->message = QString::fromUtf16(English_Texts[1613]);
            error->line = error->column = 0;
        }
        return XmlDocument::LoadStatus::Unreadable;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            error->message = file.errorString();
            error->line = error->column = 0;
        }
        return XmlDocument::LoadStatus::Unreadable;
    }
    return std::nullopt;
}

void writeElement(QXmlStreamWriter &writer, const XmlElement &element)
{
    writer.writeStartElement(element.name());
    for (const auto &a : element.attributes())
        writer.writeAttribute(a.first, a.second);
    if (element.children().empty()) {
        if (!element.text().isEmpty())
            writeText(writer, element.text());
    } else {
        for (const XmlElement &c : element.children())
            writeElement(writer, c);
    }
    writer.writeEndElement();
}

// About the bytes writeElement gives the element at that depth (an
// indentation of 2), a little more where characters are escaped: the text
// is then built in one block instead of a chain of ever larger ones.
qsizetype writtenSize(const XmlElement &element, int depth)
{
    const qsizetype name = element.name().size();
    qsizetype size = 2 * depth + 2 * name + 8; // indentation, the tags, the line end
    for (const auto &a : element.attributes())
        size += a.first.size() + a.second.size() + a.second.size() / 8 + 4;
    size += element.text().size() + element.text().size() / 8;
    for (const XmlElement &c : element.children())
        size += writtenSize(c, depth + 1);
    return size;
}

} // namespace

std::optional<XmlDocument> XmlDocument::parse(const QByteArray &bytes, XmlError *error, XmlContent content)
{
    QXmlStreamReader reader(bytes);
    // Builds the tree; a local class, so that it may fill elements directly.
    struct TreeBuilder
    {
        XmlDocument doc;
        // Elements being read, innermost last, each with the text gathered so far.
        std::vector<std::pair<XmlElement, QString>> open;
        // The last element read: the rows of a table repeat its name, attribute
        // names and often values, which then share one string instead of a copy each.
        QString lastName;
        QVector<std::pair<QString, QString>> lastAttributes;

        void start(const QXmlStreamReader &reader, int)
        {
            XmlElement element;
            element.m_name = shared(reader.qualifiedName(), lastName);
            lastName = element.m_name;
            // The reader rejects a repeated attribute, so each is simply appended.
            const QXmlStreamAttributes attributes = reader.attributes();
            element.m_attributes.reserve(attributes.size());
            for (qsizetype i = 0; i < attributes.size(); ++i) {
                const QXmlStreamAttribute &a = attributes.at(i);
                if (i < lastAttributes.size()) {
                    const auto &last = lastAttributes.at(i);
                    element.m_attributes.append({shared(a.qualifiedName(), last.first),
                                                 shared(a.value(), last.second)});
                } else {
                    element.m_attributes.append({a.qualifiedName().toString(), a.value().toString()});
                }
            }
            lastAttributes = element.m_attributes;
            open.emplace_back(std::move(element), QString());
        }
        void characters(const QXmlStreamReader &reader)
        {
            // Only elements without child elements keep a text.
            if (!open.empty() && open.back().first.m_children.empty())
                open.back().second += reader.text();
        }
        void end()
        {
            auto [element, text] = std::move(open.back());
            open.pop_back();
            // Only elements without child elements carry a text; whitespace
            // between elements is layout, not content.
            if (element.m_children.empty())
                element.m_text = std::move(text);
            if (open.empty()) {
                doc.m_root = std::move(element);
                doc.m_hasRoot = true;
            } else {
                auto &parent = open.back();
                parent.first.m_children.push_back(std::move(element));
                parent.second.clear();
            }
        }
        void commentAfterRoot(const QXmlStreamReader &reader)
        {
            if (!doc.m_comment)
                doc.m_comment = reader.text().toString();
        }
    } builder;
    if (!readElements(reader, builder, content, error))
        return std::nullopt;
    return std::move(builder.doc);
}

XmlDocument::LoadStatus XmlDocument::load(const QString &path, XmlDocument &document, XmlError *error,
                                          XmlContent content)
{
    QFile file(path);
    if (const auto status = openForReading(file, error))
        return *status;
    auto parsed = parse(file.readAll(), error, content);
    if (!parsed)
        return LoadStatus::Malformed;
    document = std::move(*parsed);
    return LoadStatus::Ok;
}

XmlDocument::LoadStatus XmlDocument::scan(const QString &path, const ElementVisitor &visit, XmlError *error,
                                          XmlContent content)
{
    return scanElements(
        path, [&visit](int depth, const QXmlStreamReader &reader) { visit(depth, reader.attributes()); }, error,
        content);
}

XmlDocument::LoadStatus XmlDocument::scanElements(const QString &path, const ElementReader &visit, XmlError *error,
                                                  XmlContent content)
{
    QFile file(path);
    if (const auto status = openForReading(file, error))
        return *status;
    QXmlStreamReader reader(&file);
    struct Scanner
    {
        const ElementReader &visit;
        void start(const QXmlStreamReader &reader, int depth) { visit(depth, reader); }
        void characters(const QXmlStreamReader &) {}
        void end() {}
        void commentAfterRoot(const QXmlStreamReader &) {}
    } scanner{visit};
    return readElements(reader, scanner, content, error) ? LoadStatus::Ok : LoadStatus::Malformed;
}

struct XmlBytesWriter::Private
{
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QXmlStreamWriter writer{&buffer};
    int open = 0; // elements started and not yet ended
};

XmlBytesWriter::XmlBytesWriter(qsizetype expectedSize) : d(std::make_unique<Private>())
{
    if (expectedSize > 0)
        d->bytes.reserve(expectedSize);
    d->buffer.open(QIODevice::WriteOnly);
    d->writer.setAutoFormatting(true);
    d->writer.setAutoFormattingIndent(2);
}

XmlBytesWriter::~XmlBytesWriter() = default;

void XmlBytesWriter::startElement(const QString &name)
{
    d->writer.writeStartElement(name);
    ++d->open;
}

void XmlBytesWriter::endElement()
{
    if (d->open == 0)
        return;
    d->writer.writeEndElement();
    --d->open;
}

void XmlBytesWriter::element(const XmlElement &element) { writeElement(d->writer, element); }

QByteArray XmlBytesWriter::finish(const std::optional<QString> &comment, bool *ok)
{
    while (d->open > 0)
        endElement();
    if (comment)
        d->writer.writeComment(*comment);
    d->buffer.write("\n");
    // The writer drops a character that XML cannot hold and may drop what
    // follows it; such bytes must not replace a good file.
    if (ok)
        *ok = !d->writer.hasError();
    d->buffer.close();
    QByteArray bytes = std::move(d->bytes);
    // Auto-formatting opens with a line break; nothing may precede the root.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}

QByteArray XmlDocument::toBytes(bool *ok) const
{
    XmlBytesWriter out(m_hasRoot ? writtenSize(m_root, 0) + (m_comment ? m_comment->size() : 0) + 16 : 0);
    if (m_hasRoot)
        out.element(m_root);
    return out.finish(m_comment, ok);
}

bool XmlDocument::save(const QString &path, QString *error,
                       std::optional<QFileDevice::Permissions> permissions) const
{
    const std::optional<FileToSave> file = fileToSave(path, error, permissions);
    return file && saveFilesTogether({*file}, error);
}

QString XmlDocument::unwritableMessage(const QString &path)
{
    return QStringLiteral("%1: the data holds a character that cannot be stored in an XML file").arg(path);
}

std::optional<FileToSave> XmlDocument::fileToSave(const QString &path, QString *error,
                                                  std::optional<QFileDevice::Permissions> permissions) const
{
    bool whole = false;
    QByteArray bytes = toBytes(&whole);
    if (!whole) {
        if (error)
            *error = unwritableMessage(path);
        return std::nullopt;
    }
    return FileToSave{path, std::move(bytes), permissions};
}

} // namespace core
