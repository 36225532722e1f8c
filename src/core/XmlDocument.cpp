#include "core/XmlDocument.h"

#include "core/FileReach.h"
#include "core/KeptBytes.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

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
    // own text, or a reader's guard's, which quotes no more than the name of
    // an element it refuses.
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

// The characters markup is made of: every printable ASCII character and the
// white space between tokens. Other control bytes play no part in it.
constexpr ByteSet MarkupCharacters =
        byteSet([](int c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; });

// The character each byte gives alone in the named set; nothing when a byte
// gives none or several, a byte of markup another character, or another
// byte a character of markup.
std::optional<std::array<char16_t, 256>> byteCharacters(const QByteArray &name)
{
    std::array<char16_t, 256> characters{};
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(name.constData());
        const char byte = char(b);
        const QString c = decoder.decode(QByteArrayView(&byte, 1));
        if (c.size() != 1)
            return std::nullopt;
        const char16_t u = c.at(0).unicode();
        if (MarkupCharacters[size_t(b)] ? u != b : (u < 0x80 && MarkupCharacters[u]))
            return std::nullopt;
        characters[size_t(b)] = u;
    }
    return characters;
}

// Whether the stream reader, switching to the encoding a document of bytes
// declares (it builds the decoder from the name), reads the markup the bound
// counts: UTF-8, or a set that gives every byte one character, whatever byte
// comes before it, the bytes of markup as themselves and no other byte as
// one of them. Stateful encodings (UTF-7, ISO-2022), sets of several bytes a
// character and those that move ASCII (EBCDIC) read "<", "=", quotes or "["
// where the bound sees other bytes, and are refused. A set that gives the
// control bytes no markup holds other characters (the DOS code pages swap
// 0x1A, 0x1C and 0x7F) reads the markup alike and is read.
bool bytesReadAs(const QByteArray &name)
{
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return false;
    if (qstrcmp(decoder.name(), "UTF-8") == 0)
        return true;
    const auto alone = byteCharacters(name);
    if (!alone)
        return false;
    // Every byte after every byte gives the characters the bytes give alone:
    // the pairs that begin with each byte in turn, through one decoder.
    std::array<char, 512> pairs;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            pairs[size_t(2 * b)] = char(a);
            pairs[size_t(2 * b + 1)] = char(b);
        }
        const QString read = decoder.decode(QByteArrayView(pairs.data(), qsizetype(pairs.size())));
        if (read.size() != qsizetype(pairs.size()))
            return false;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (read.at(qsizetype(i)).unicode() != (*alone)[uchar(pairs[i])])
                return false;
        }
    }
    return true;
}

// Whether the reader, switching to the encoding a document of UTF-16 or
// UTF-32 declares, decodes it as the form its first bytes showed: the
// reader decodes the bytes read so far again from the first, the mark
// included, so a name without a byte order reads as the mark or the
// machine's order tells, and any other name reads other characters.
bool unitsReadAs(const QByteArray &name, QStringConverter::Encoding form, bool mark)
{
    QString probe;
    for (char16_t c = 0x09; c < 0x80; ++c)
        probe += QChar(c);
    probe += QStringLiteral("\u00e9\u043c\u20ac\U0001F600");
    QStringEncoder encoder(form, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(probe);
    QStringDecoder declared(name.constData());
    return declared.isValid() && QString(declared.decode(bytes)) == probe;
}

// The judgements made of declared encodings, for XmlDocument::encodingJudgements.
std::atomic<qint64> judgements{0};

// The verdict on a declared name in a form of the document, judged once in
// the process: a judgement decodes every pair of bytes, whatever the size of
// the file. Readers on several threads share the verdicts. The names kept
// are bounded: the set decoders know is spelled in many ways, and a name
// past the bound is judged at each reading.
template <typename Judge>
bool rememberedVerdict(const QByteArray &key, Judge judge)
{
    static std::mutex mutex;
    static QHash<QByteArray, bool> verdicts;
    constexpr qsizetype MaxKept = 256;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto kept = verdicts.constFind(key); kept != verdicts.constEnd())
        return *kept;
    const bool verdict = judge();
    judgements.fetch_add(1, std::memory_order_relaxed);
    if (verdicts.size() < MaxKept)
        verdicts.insert(key, verdict);
    return verdict;
}

// The refusal of a declared encoding that the reader would read otherwise
// than the bound.
QString unreadEncoding(QStringView name)
{
    return LanguageTable::builtInTextOr(
                   1720, QStringLiteral("The document declares the encoding \"%1\", which is not read (UTF-8, "
                                        "UTF-16, UTF-32 and single-byte sets are)"))
            .arg(shortValue(name.toString()));
}

// Passes a document's bytes on to the stream reader as they are read, and
// ends them at a start tag that holds more than MaxAttributes attributes,
// before the reader compares that tag's attributes pairwise, or at the "["
// of a document type's internal subset. It counts the "=" of each start tag
// outside quoted values, and steps over what may hold "<", "=" or quotes
// without being a tag: comments, processing instructions, CDATA sections
// and the document type declaration.
//
// It reads the code units of the document's form, which it tells from the
// first bytes as the reader does: UTF-16 or UTF-32 by a byte-order mark or
// a "<" of that width, else bytes (UTF-8 and the 8-bit encodings). A wider
// unit counts as one byte: itself when ASCII, else one that no markup holds.
// The reader switches to the encoding an XML declaration names, so a
// declared encoding that it reads otherwise than this form is refused
// (readsAs) before the reader reads on.
class AttributeBound : public QIODevice
{
public:
    enum class Refusal { None, Attributes, InternalSubset, Encoding };

    explicit AttributeBound(QIODevice &source) : m_source(source)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    Refusal refusal() const { return m_refusal; }
    // Where the refused tag or declaration begins: its line, and its column
    // counted in characters from 1.
    qint64 tagLine() const { return m_tagLine; }
    qint64 tagColumn() const { return m_tagColumn; }

    // Whether the reader, taking the encoding the document declares, reads
    // the characters this bound counts; false refuses the document.
    bool readsAs(QStringView declared)
    {
        if (declared.isEmpty())
            return true;
        const QByteArray name = declared.toUtf8();
        static constexpr QStringConverter::Encoding wide[2][2] = {
                {QStringConverter::Utf16LE, QStringConverter::Utf16BE},
                {QStringConverter::Utf32LE, QStringConverter::Utf32BE}};
        // The verdict depends on the name and the form alone.
        const QByteArray key = name + char('0' + m_width) + char('0' + int(m_bigEndian)) + char('0' + int(m_mark));
        const bool read = rememberedVerdict(key, [&] {
            return m_width <= 1 ? bytesReadAs(name) : unitsReadAs(name, wide[m_width == 4][m_bigEndian], m_mark);
        });
        if (!read)
            m_refusal = Refusal::Encoding;
        return read;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refusal != Refusal::None)
            return 0;
        const qint64 count = m_source.read(data, maxSize);
        if (count <= 0)
            return count;
        const auto *bytes = reinterpret_cast<const unsigned char *>(data);
        if (m_width == 0)
            chooseForm(bytes, count);
        return m_width == 1 ? boundChunk(bytes, count) : boundUnits(bytes, count);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class State { Text, Open, StartTag, Quoted, EndTag, Bang, BangDash, Skip, Declaration, DeclarationQuoted };

    // The width and byte order of the code units, and the byte-order mark
    // that begins the document, whose column the reader does not count.
    void chooseForm(const unsigned char *b, qint64 n)
    {
        struct Form
        {
            const char *start;
            int length;
            int width;
            bool bigEndian;
            bool mark;
        };
        // In the reader's order: UTF-32 before UTF-16, whose mark begins
        // UTF-32 LE's.
        static constexpr Form forms[] = {
                {"\0\0\xFE\xFF", 4, 4, true, true}, {"\xFF\xFE\0\0", 4, 4, false, true},
                {"\0\0\0<", 4, 4, true, false},       {"<\0\0\0", 4, 4, false, false},
                {"\xEF\xBB\xBF", 3, 1, false, true},   {"\xFE\xFF", 2, 2, true, true},
                {"\xFF\xFE", 2, 2, false, true},        {"\0<", 2, 2, true, false},
                {"<\0", 2, 2, false, false}};
        m_width = 1;
        for (const Form &form : forms) {
            if (form.length <= n && std::memcmp(b, form.start, size_t(form.length)) == 0) {
                m_width = form.width;
                m_bigEndian = form.bigEndian;
                m_mark = form.mark;
                // The mark is one unit, three bytes in UTF-8.
                m_colPos = form.mark ? (form.width == 1 ? 3 : 1) : 0;
                return;
            }
        }
    }

    // Bounds the code units of a wider form, each as one byte: the bytes
    // read after the part of a unit that the last read left over. Gives the
    // bytes the reader may have.
    qint64 boundUnits(const unsigned char *bytes, qint64 count)
    {
        const qint64 carried = m_partial.size();
        m_partial.append(reinterpret_cast<const char *>(bytes), count);
        const auto *in = reinterpret_cast<const unsigned char *>(m_partial.constData());
        const qint64 units = m_partial.size() / m_width;
        m_units.resize(units);
        for (qint64 k = 0; k < units; ++k, in += m_width) {
            char32_t unit = 0;
            for (int b = 0; b < m_width; ++b)
                unit |= char32_t(in[m_bigEndian ? b : m_width - 1 - b]) << (8 * (m_width - 1 - b));
            // The second half of a surrogate pair is no character of its own.
            const bool lowSurrogate = m_width == 2 && unit >= 0xDC00 && unit <= 0xDFFF;
            m_units[k] = char(unit < 0x80 ? unit : lowSurrogate ? 0x80 : 0xC0);
        }
        const qint64 taken = boundChunk(reinterpret_cast<const unsigned char *>(m_units.constData()), units);
        m_partial.remove(0, units * m_width);
        return taken == units ? count : qMax<qint64>(0, taken * m_width - carried);
    }

    // Bounds a chunk of units of one byte each; gives the units the reader
    // may have: all, or those before the one that refuses the document.
    qint64 boundChunk(const unsigned char *bytes, qint64 count)
    {
        m_chunk = bytes;
        qint64 i = 0;
        while (i < count) {
            i = stepRun(bytes, i, count);
            if (i == count)
                break;
            m_pos = m_chunkStart + i;
            if (!take(bytes[i]))
                return i; // the reader sees the document end inside the tag
            ++i;
        }
        if (count > 0) {
            columnThrough(m_chunkStart + count - 1);
            m_chunkStart += count;
        }
        return count;
    }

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

    // The characters of units as the reader counts columns: a UTF-8
    // continuation byte is none, nor a NUL, which XML does not hold.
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

    // Takes one unit; false when it is the "=" of one attribute too many or
    // the "[" of an internal subset. XML holds no NUL: it is stepped over.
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
                m_refusal = Refusal::Attributes;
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
                return declaration(c);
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
            return declaration(c);
        case State::DeclarationQuoted:
            if (c == m_quote)
                m_state = State::Declaration;
            break;
        }
        return true;
    }

    // A unit of the document type declaration; false at the "[" that opens
    // an internal subset, outside its quoted identifiers.
    bool declaration(unsigned char c)
    {
        m_state = State::Declaration;
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::DeclarationQuoted;
        } else if (c == '[') {
            m_refusal = Refusal::InternalSubset;
            return false;
        } else if (c == '>') {
            m_state = State::Text;
        }
        return true;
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
    int m_attributes = 0;
    Refusal m_refusal = Refusal::None;
    int m_width = 0; // bytes per code unit; 0 until the first bytes are read
    bool m_bigEndian = false;
    bool m_mark = false; // the document begins with a byte-order mark
    QByteArray m_partial; // the bytes read of units not yet bounded
    QByteArray m_units;   // the units being bounded, one byte each
    bool m_afterCr = false;
    qint64 m_line = 1;
    const unsigned char *m_chunk = nullptr; // the units being bounded
    qint64 m_chunkStart = 0; // their place in the document
    qint64 m_pos = 0;        // the place of the unit take() has
    qint64 m_colPos = 0;     // the first place whose column is not counted
    qint64 m_col = 0;        // the column of the byte before m_colPos
    qint64 m_tagLine = 0;
    qint64 m_tagColumn = 0;
};

// How a reading of a document ended.
enum class ReadEnd { Whole, Stopped, Failed };

// Reads a document event by event under the rules every reading shares: the
// first element is the root, elements nest at most MaxDepth deep, a declared
// encoding is one the bound reads alike, a document without a root or with
// a fault is refused with the reader's message. The handler gets each start
// element with its depth (the root is 1), the texts, each end element and
// the comments after the root; a start element it refuses (false) stops the
// reading there, and an element the guard refuses ends it as a fault of
// the document.
template <typename Handler>
ReadEnd readElements(QXmlStreamReader &reader, Handler &handler, AttributeBound &bound,
                     const XmlDocument::ElementGuard &guard, XmlContent content, XmlError *error)
{
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool rootDone = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The reader has read the declaration and no further.
            if (!bound.readsAs(reader.documentEncoding()))
                reader.raiseError(unreadEncoding(reader.documentEncoding()));
            break;
        case QXmlStreamReader::StartElement:
            if (depth >= XmlDocument::MaxDepth) {
                reader.raiseError(QStringLiteral("Elements are nested deeper than %1 levels").arg(XmlDocument::MaxDepth));
                break;
            }
            if (guard) {
                if (const std::optional<QString> refusal = guard(depth + 1, reader)) {
                    reader.raiseError(*refusal);
                    break;
                }
            }
            if (!handler.start(reader, ++depth))
                return ReadEnd::Stopped;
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
        return ReadEnd::Failed;
    }
    if (!rootDone) {
        if (error) {
            error->message = QStringLiteral("The document has no root element");
            error->line = reader.lineNumber();
            error->column = reader.columnNumber();
        }
        return ReadEnd::Failed;
    }
    return ReadEnd::Whole;
}

ReadWatch &readWatch()
{
    static ReadWatch watch;
    return watch;
}

// Reads a document from a device under readElements' rules and the bound on
// attributes per start tag. A source of no bytes is an empty file, told
// alike by every reader. The watch learns how far a file was read.
template <typename Handler>
ReadEnd readDocument(QIODevice &source, Handler &handler, const XmlDocument::ElementGuard &guard,
                     XmlContent content, XmlError *error)
{
    if (source.peek(1).isEmpty() && source.atEnd()) {
        if (error) {
            error->message = emptyFileReason();
            error->line = error->column = 0;
        }
        return ReadEnd::Failed;
    }
    AttributeBound bounded(source);
    QXmlStreamReader reader(&bounded);
    const ReadEnd end = readElements(reader, handler, bounded, guard, content, error);
    if (const ReadWatch &watch = readWatch()) {
        if (const auto *file = qobject_cast<const QFile *>(&source))
            watch(file->fileName(), file->pos());
    }
    // A refused encoding is the reader's error; a handler that stopped the
    // reading, and a fault this layer raised (a depth, a guard's refusal),
    // stopped it before anything the bound refused in bytes it passed on
    // ahead of the reader.
    const AttributeBound::Refusal refusal = bounded.refusal();
    if (end == ReadEnd::Stopped || refusal == AttributeBound::Refusal::None
        || refusal == AttributeBound::Refusal::Encoding || reader.error() == QXmlStreamReader::CustomError)
        return end;
    if (error) {
        error->message = refusal == AttributeBound::Refusal::Attributes
                ? QStringLiteral("A start tag holds more than %1 attributes").arg(XmlDocument::MaxAttributes)
                : LanguageTable::builtInTextOr(
                        1690, QStringLiteral("A document type declaration with an internal subset is refused"));
        error->line = bounded.tagLine();
        error->column = bounded.tagColumn();
    }
    return ReadEnd::Failed;
}

// Opens a file for reading; the status when it is missing or cannot be read.
std::optional<XmlDocument::LoadStatus> openForReading(QFile &file, XmlError *error)
{
    const FileReach reach = reachFile(file.fileName());
    if (reach.status == FileReach::Missing)
        return XmlDocument::LoadStatus::Missing;
    QString reason = reach.reason;
    if (reach.status == FileReach::File && !file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    if (reason.isEmpty())
        return std::nullopt;
    if (error) {
        error->message = reason;
        error->line = error->column = 0;
    }
    return XmlDocument::LoadStatus::Unreadable;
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

void setReadWatch(ReadWatch watch)
{
    readWatch() = std::move(watch);
}

qint64 XmlDocument::encodingJudgements()
{
    return judgements.load(std::memory_order_relaxed);
}

std::optional<XmlDocument> XmlDocument::readTree(QIODevice &source, XmlError *error, XmlContent content,
                                                const ElementGuard &guard)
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

        bool start(const QXmlStreamReader &reader, int)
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
            return true;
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
    if (readDocument(source, builder, guard, content, error) != ReadEnd::Whole)
        return std::nullopt;
    return std::move(builder.doc);
}

std::optional<XmlDocument> XmlDocument::parse(const QByteArray &bytes, XmlError *error, XmlContent content)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readTree(buffer, error, content, {});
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
    return reachFile(path).status != FileReach::Missing;
}

XmlDocument::LoadStatus XmlDocument::load(const QString &path, XmlDocument &document, XmlError *error,
                                          XmlContent content, const ElementGuard &guard)
{
    // Read from the file as it comes, so that a refused element ends the
    // reading of the file where it stands.
    QFile file(path);
    if (const auto status = openForReading(file, error))
        return *status;
    auto read = readTree(file, error, content, guard);
    if (!read)
        return LoadStatus::Malformed;
    document = std::move(*read);
    return LoadStatus::Ok;
}

XmlDocument::LoadStatus XmlDocument::scan(const QString &path, const ElementVisitor &visit, XmlError *error,
                                          XmlContent content)
{
    return scanElements(
        path,
        [&visit](int depth, const QXmlStreamReader &reader) {
            visit(depth, reader.attributes());
            return true;
        },
        error, content);
}

namespace {

// Reads a document's start elements into an element reader, building nothing.
bool scanDevice(QIODevice &source, const XmlDocument::ElementReader &visit, XmlError *error, XmlContent content,
                const XmlDocument::ElementGuard &guard)
{
    struct Scanner
    {
        const XmlDocument::ElementReader &visit;
        bool start(const QXmlStreamReader &reader, int depth) { return visit(depth, reader); }
        void characters(const QXmlStreamReader &) {}
        void end() {}
        void commentAfterRoot(const QXmlStreamReader &) {}
    } scanner{visit};
    return readDocument(source, scanner, guard, content, error) != ReadEnd::Failed;
}

} // namespace

XmlDocument::LoadStatus XmlDocument::scanElements(const QString &path, const ElementReader &visit, XmlError *error,
                                                  XmlContent content, const ElementGuard &guard)
{
    QFile file(path);
    if (const auto status = openForReading(file, error))
        return *status;
    return scanDevice(file, visit, error, content, guard) ? LoadStatus::Ok : LoadStatus::Malformed;
}

bool XmlDocument::scanBytes(const QByteArray &bytes, const ElementReader &visit, XmlError *error, XmlContent content)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return scanDevice(buffer, visit, error, content, {});
}

struct XmlBytesWriter::Private
{
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QXmlStreamWriter writer{&buffer};
    int open = 0; // elements started and not yet ended
};

namespace {

// Written bytes up to this size go back to the thread's kept blocks
// (core/KeptBytes.h) once their user lets them go: saving a long table again
// and again writes into one block rather than into a fresh one each time.
constexpr qsizetype MaxKeptBytes = 1 << 20;

} // namespace

XmlBytesWriter::XmlBytesWriter(qsizetype expectedSize) : d(std::make_unique<Private>())
{
    // A kept block with room for the bytes to come, else one of the expected
    // size; one byte more for the line break that finish() cuts from the front.
    d->bytes = keptBytes(expectedSize + 1);
    if (d->bytes.capacity() == 0 && expectedSize > 0)
        d->bytes.reserve(expectedSize + 1);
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

void XmlBytesWriter::attribute(const QString &name, const QString &value)
{
    d->writer.writeAttribute(name, value);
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
        keepBytes(bytes);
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
