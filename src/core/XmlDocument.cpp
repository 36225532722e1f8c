#include "core/XmlDocument.h"

#include "core/EnglishTexts.h"
#include "core/TextRules.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

using ByteSet = std::array<bool, 256>;

// The bytes that rule holds for.
template <typename Rule>
constexpr ByteSet byteSet(Rule rule)
{
    ByteSet set{};
    for (int c = 0; c < 256; ++c)
        set[c] = rule(c);
    return set;
}

// Passes a document's bytes on to the stream reader as they are read, and
// ends them at a start tag that holds more than MaxAttributes attributes,
// before the reader compares that tag's attributes pairwise. It counts the
// "=" of each start tag outside quoted values, and steps over what may hold
// "<", "=" or quotes without being a tag: comments, processing instructions,
// CDATA sections and the document type declaration.
class AttributeBound : public QIODevice
{
public:
    explicit AttributeBound(QIODevice &source) : m_source(source)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool refused() const { return m_refused; }
    // Where the refused tag begins: its line, and its column counted from 1.
    qint64 tagLine() const { return m_tagLine; }
    qint64 tagColumn() const { return m_tagColumn; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refused)
            return 0;
        const qint64 count = m_source.read(data, maxSize);
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        m_chunk = bytes;
        qint64 i = 0;
        while (i < count) {
            i = stepRun(bytes, i, count);
            if (i == count)
                break;
            m_pos = m_chunkStart + i;
            if (!take(bytes[i])) {
                m_refused = true;
                return i; // the reader sees the document end inside the tag
            }
            ++i;
        }
        if (count > 0) {
            columnThrough(m_chunkStart + count - 1);
            m_chunkStart += count;
        }
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class State {
        Text, Open, StartTag, Quoted, EndTag, Bang, BangDash, Skip,
        Declaration, DeclarationQuoted, DeclarationOpen, DeclarationBang, DeclarationBangDash
    };

    // Where a run of text, of a start tag or of a value stops: a control
    // byte (line ends), or a byte that changes the state of the markup.
    static constexpr ByteSet TextStops = byteSet([](int c) { return c < 0x20 || c == '<'; });
    static constexpr ByteSet TagStops =
            byteSet([](int c) { return c < 0x20 || c == '"' || c == '\'' || c == '=' || c == '>'; });
    static constexpr ByteSet DoubleQuotedStops = byteSet([](int c) { return c < 0x20 || c == '"'; });
    static constexpr ByteSet SingleQuotedStops = byteSet([](int c) { return c < 0x20 || c == '\''; });

    const ByteSet *runStops(State state, unsigned char quote) const
    {
        switch (state) {
        case State::Text:
            return &TextStops;
        case State::StartTag:
            return &TagStops;
        case State::Quoted:
            return quote == '"' ? &DoubleQuotedStops : &SingleQuotedStops;
        default:
            return nullptr;
        }
    }

    // The characters of bytes as the reader counts columns: a UTF-8
    // continuation byte is none, nor the zero half of a UTF-16 code unit.
    static qint64 characters(const unsigned char *bytes, qint64 n)
    {
        qint64 count = 0;
        for (qint64 k = 0; k < n; ++k)
            count += bytes[k] != 0 && (bytes[k] & 0xC0) != 0x80;
        return count;
    }

    // The column of the byte at absolute place p of the current chunk, counted
    // from the last place whose column is known: columns are counted only
    // where a tag begins and once at the end of each chunk.
    qint64 columnThrough(qint64 p)
    {
        const qint64 from = m_colPos - m_chunkStart;
        if (p >= m_colPos) {
            m_col += characters(m_chunk + from, p - m_colPos + 1);
            m_colPos = p + 1;
        }
        return m_col;
    }

    // Steps over the bytes from i that change only the state of a tag
    // (names, values, text, and the "=" and quotes of attributes);
    // gives the place of the first byte that take() is to have. The state is
    // held in locals: the bytes, being chars, could alias the members.
    qint64 stepRun(const unsigned char *bytes, qint64 i, qint64 count)
    {
        State state = m_state;
        unsigned char quote = m_quote;
        int attributes = m_attributes;
        const qint64 start = i;
        while (const ByteSet *stops = runStops(state, quote)) {
            while (i < count && !(*stops)[bytes[i]])
                ++i;
            if (i == count)
                break;
            const unsigned char c = bytes[i];
            if (state == State::Quoted && c == quote) {
                state = State::StartTag;
            } else if (state == State::StartTag && (c == '"' || c == '\'')) {
                quote = c;
                state = State::Quoted;
            } else if (state == State::StartTag && c == '=' && attributes < XmlDocument::MaxAttributes) {
                ++attributes;
            } else {
                break; // a line end, "<" of text, ">" of a tag, one "=" too many
            }
            ++i;
        }
        if (i > start)
            m_afterCr = false;
        m_state = state;
        m_quote = quote;
        m_attributes = attributes;
        return i;
    }

    // Takes one byte; false when it is the "=" of one attribute too many.
    // XML holds no NUL: a zero byte is the other half of a UTF-16 code unit
    // of the markup's ASCII, and stepped over.
    bool take(unsigned char c)
    {
        if (c == 0)
            return true;
        countPosition(c);
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                m_state = State::Open;
                m_tagLine = m_line;
                m_tagColumn = columnThrough(m_pos);
            }
            break;
        case State::Open:
            m_attributes = 0;
            if (c == '?')
                skipUntil('?', 1, State::Text);
            else
                m_state = c == '/' ? State::EndTag : c == '!' ? State::Bang : State::StartTag;
            break;
        case State::StartTag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Quoted;
            } else if (c == '=' && ++m_attributes > XmlDocument::MaxAttributes) {
                return false;
            } else if (c == '>') {
                m_state = State::Text;
            }
            break;
        case State::Quoted:
            if (c == m_quote)
                m_state = State::StartTag;
            break;
        case State::EndTag:
            if (c == '>')
                m_state = State::Text;
            break;
        case State::Bang: // after "<!"
            if (c == '-')
                m_state = State::BangDash;
            else if (c == '[')
                skipUntil(']', 2, State::Text);
            else
                declaration(c);
            break;
        case State::BangDash:
            commentOrBack(c, State::Text);
            break;
        case State::Skip:
            if (c == '>' && m_run >= m_runNeeded)
                m_state = m_after;
            else
                m_run = c == m_runChar ? qMin(m_run + 1, m_runNeeded) : 0;
            break;
        case State::Declaration:
            declaration(c);
            break;
        case State::DeclarationQuoted:
            if (c == m_quote)
                m_state = State::Declaration;
            break;
        case State::DeclarationOpen: // "<" inside the declaration
            if (c == '?')
                skipUntil('?', 1, State::Declaration);
            else
                m_state = c == '!' ? State::DeclarationBang : State::Declaration;
            break;
        case State::DeclarationBang:
            m_state = c == '-' ? State::DeclarationBangDash : State::Declaration;
            break;
        case State::DeclarationBangDash:
            commentOrBack(c, State::Declaration);
            break;
        }
        return true;
    }

    // A byte of the document type declaration, whose internal subset between
    // "[" and "]" may hold quoted "<" and ">" and comments of its own.
    void declaration(unsigned char c)
    {
        m_state = State::Declaration;
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::DeclarationQuoted;
        } else if (c == '[') {
            ++m_depth;
        } else if (c == ']') {
            m_depth = qMax(m_depth - 1, 0);
        } else if (c == '<') {
            m_state = State::DeclarationOpen;
        } else if (c == '>' && m_depth == 0) {
            m_state = State::Text;
        }
    }

    // After "<!-": a comment, stepped over up to "-->", when "-" follows;
    // else back to the state the markup began in.
    void commentOrBack(unsigned char c, State back)
    {
        if (c == '-')
            skipUntil('-', 2, back);
        else
            m_state = back;
    }

    // Steps over text up to "needed" times runChar and then ">".
    void skipUntil(unsigned char runChar, int needed, State after)
    {
        m_state = State::Skip;
        m_runChar = runChar;
        m_runNeeded = needed;
        m_run = 0;
        m_after = after;
    }

    // Line and column as the reader counts them: CR, LF and CR LF end a
    // line; a column is a character (a UTF-8 continuation byte is none).
    void countPosition(unsigned char c)
    {
        const bool afterCr = std::exchange(m_afterCr, c == '\r');
        if (c == '\r' || c == '\n') {
            if (c == '\r' || !afterCr)
                ++m_line;
            // The next line's columns count from the byte after its end.
            m_colPos = m_pos + 1;
            m_col = 0;
        }
    }

    QIODevice &m_source;
    State m_state = State::Text;
    State m_after = State::Text;
    unsigned char m_quote = 0;
    unsigned char m_runChar = 0;
    int m_runNeeded = 0;
    int m_run = 0;
    int m_depth = 0;
    int m_attributes = 0;
    bool m_refused = false;
    bool m_afterCr = false;
    qint64 m_line = 1;
    const unsigned char *m_chunk = nullptr; // the bytes being read
    qint64 m_chunkStart = 0; // their place in the document
    qint64 m_pos = 0;        // the place of the byte take() has
    qint64 m_colPos = 0;     // the first place whose column is not counted
    qint64 m_col = 0;        // the column of the byte before m_colPos
    qint64 m_tagLine = 0;
    qint64 m_tagColumn = 0;
};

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

// The reason of a link that leads nowhere: its built-in text, or the
// fallback while the entry is unset.
QString missingTargetReason()
{
    const QString text = QString::fromUtf16(English_Texts[1644]);
    return trimText(text).isEmpty() ? QStringLiteral("a link whose target is missing") : text;
}

// Why a path cannot be followed to a file: a link whose target is missing,
// or links that loop. Nothing when it can be, or when nothing is there.
std::optional<QString> brokenLink(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) == 0)
        return std::nullopt;
    const int reason = errno;
    if (reason == ELOOP)
        return QString::fromLocal8Bit(std::strerror(reason));
    if (reason == ENOENT && ::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return missingTargetReason();
    return std::nullopt;
}

// Reads a document from a device under readElements' rules and the bound on
// attributes per start tag.
template <typename Handler>
bool readDocument(QIODevice &source, Handler &handler, XmlContent content, XmlError *error)
{
    AttributeBound bounded(source);
    QXmlStreamReader reader(&bounded);
    const bool read = readElements(reader, handler, content, error);
    if (!bounded.refused())
        return read;
    if (error) {
        error->message = QStringLiteral("A start tag holds more than %1 attributes").arg(XmlDocument::MaxAttributes);
        error->line = bounded.tagLine();
        error->column = bounded.tagColumn();
    }
    return false;
}

// Opens a file for reading; the status when it is missing or cannot be read.
std::optional<XmlDocument::LoadStatus> openForReading(QFile &file, XmlError *error)
{
    const QString path = file.fileName();
    if (!QFileInfo(path).isFile()) {
        // A directory or a special file (a FIFO would block the read for good)
        // is never opened. A link that leads nowhere is no missing file: the
        // file is there, its target is not.
        const std::optional<QString> link = brokenLink(path);
        if (!link && !QFileInfo::exists(path))
            return XmlDocument::LoadStatus::Missing;
        if (error) {
            error->message = link ? *link : QString::fromUtf16(English_Texts[1613]);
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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!readDocument(buffer, builder, content, error))
        return std::nullopt;
    return std::move(builder.doc);
}

XmlDocument::LoadStatus XmlDocument::readBytes(const QString &path, QByteArray &bytes, XmlError *error)
{
    QFile file(path);
    if (const auto status = openForReading(file, error))
        return *status;
    bytes = file.readAll();
    return LoadStatus::Ok;
}

bool XmlDocument::exists(const QString &path)
{
    return QFileInfo::exists(path) || brokenLink(path).has_value();
}

XmlDocument::LoadStatus XmlDocument::load(const QString &path, XmlDocument &document, XmlError *error,
                                          XmlContent content)
{
    QByteArray bytes;
    if (const LoadStatus status = readBytes(path, bytes, error); status != LoadStatus::Ok)
        return status;
    auto parsed = parse(bytes, error, content);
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
    struct Scanner
    {
        const ElementReader &visit;
        void start(const QXmlStreamReader &reader, int depth) { visit(depth, reader); }
        void characters(const QXmlStreamReader &) {}
        void end() {}
        void commentAfterRoot(const QXmlStreamReader &) {}
    } scanner{visit};
    return readDocument(file, scanner, content, error) ? LoadStatus::Ok : LoadStatus::Malformed;
}

struct XmlBytesWriter::Private
{
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QXmlStreamWriter writer{&buffer};
    int open = 0; // elements started and not yet ended
};

namespace {

// The block of the bytes last written in this thread, kept for the next
// writer: saving a long table again and again writes into one block rather
// than into a fresh one each time. Blocks above MaxKeptBytes are not kept.
QByteArray &keptBytes()
{
    thread_local QByteArray kept;
    return kept;
}
constexpr qsizetype MaxKeptBytes = 1 << 20;

} // namespace

XmlBytesWriter::XmlBytesWriter(qsizetype expectedSize) : d(std::make_unique<Private>())
{
    // The kept block is taken when nobody holds its bytes any more and it
    // has room for those to come; else a block of the expected size, with
    // one byte more for the line break that finish() cuts from the front.
    QByteArray &kept = keptBytes();
    if (kept.isDetached() && kept.capacity() - 1 >= expectedSize) {
        d->bytes = std::move(kept);
        kept = QByteArray();
        d->bytes.resize(0);
    } else if (expectedSize > 0) {
        d->bytes.reserve(expectedSize + 1);
    }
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
    // Shared with the caller until the caller lets its bytes go.
    if (bytes.capacity() <= MaxKeptBytes)
        keptBytes() = bytes;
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
