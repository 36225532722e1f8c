#include "core/TextRules.h"

#include <algorithm>
#include <utility>

namespace core {

namespace {

bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }
bool isNameBlank(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0xA0; }

// The text without the characters around it that the predicate marks.
template <typename Blank>
QStringView trimWhere(QStringView text, Blank blank)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Reads the rule's number into a 64-bit value with the given magnitude limits.
inline std::optional<qint64> parseWithLimits(QStringView text, quint64 maxPositive, quint64 maxNegative)
{
    const int n = text.size();
    // Most stored numbers are a few decimal digits; nine cannot overflow.
    if (n > 0 && n <= 9) {
        quint64 value = 0;
        int k = 0;
        for (; k < n; ++k) {
            const unsigned digit = unsigned(text[k].unicode()) - '0';
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (k == n)
            return value <= maxPositive ? std::optional<qint64>(qint64(value)) : std::nullopt;
    }
    int i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('x') || text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0')
               && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    const quint64 limit = negative ? maxNegative : maxPositive;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0 || d >= base)
            return std::nullopt;
        // value * base + d must stay within the limit; no step may wrap.
        quint64 next = 0;
        if (__builtin_mul_overflow(value, quint64(base), &next) || __builtin_add_overflow(next, quint64(d), &next)
            || next > limit)
            return std::nullopt;
        value = next;
    }
    return negative ? qint64(0ULL - value) : qint64(value);
}

} // namespace

QString trimText(const QString &text)
{
    const QStringView trimmed = trimText(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QStringView trimText(QStringView text)
{
    return trimWhere(text, isTrimmable);
}

QString upperAscii(const QString &text)
{
    // Text without a lower-case letter is returned as it is, without a copy.
    const auto lower = [](QChar c) { return c.unicode() >= 'a' && c.unicode() <= 'z'; };
    if (std::none_of(text.cbegin(), text.cend(), lower))
        return text;
    QString result = text;
    for (QChar &c : result) {
        const ushort u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(u - ('a' - 'A'));
    }
    return result;
}

bool equalUpperAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t u) { return u >= 'a' && u <= 'z' ? char16_t(u - ('a' - 'A')) : u; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    }
    return true;
}

std::optional<qint32> tryParseInt(const QString &text)
{
    return tryParseInt(QStringView(text));
}

std::optional<qint32> tryParseInt(QStringView text)
{
    const auto v = parseWithLimits(text, 0x7FFFFFFFULL, 0x80000000ULL);
    if (!v)
        return std::nullopt;
    return qint32(*v);
}

qint32 parseInt(const QString &text, qint32 fallback)
{
    const auto v = parseWithLimits(text, 0x7FFFFFFFULL, 0x80000000ULL);
    return v ? qint32(*v) : fallback;
}

std::optional<qint64> tryParseInt64(const QString &text)
{
    return tryParseInt64(QStringView(text));
}

std::optional<qint64> tryParseInt64(QStringView text)
{
    // The value must fit a signed 64-bit integer; the limit checks in the
    // loop keep the accumulator from wrapping.
    return parseWithLimits(text, 0x7FFFFFFFFFFFFFFFULL, 0x8000000000000000ULL);
}

qint64 parseInt64(const QString &text, qint64 fallback)
{
    return tryParseInt64(text).value_or(fallback);
}

bool isPlainName(const QString &name)
{
    if (trimText(name).isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

bool isOneByteText(const QString &text)
{
    // One pass without a branch a character.
    char16_t all = 0;
    for (const QChar c : text)
        all |= c.unicode();
    return all <= 0xFF;
}

namespace {

bool storableNameCharacter(char32_t c)
{
    return ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) && c != U';';
}

bool controlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The code point at i (a surrogate pair as one) and its length in QChars.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    return {c.unicode(), 1};
}

} // namespace

std::optional<char32_t> unstorableNameCharacter(QStringView name)
{
    // Most names are printable ASCII without ";": one pass without a branch
    // a character clears them.
    bool plain = true;
    for (const QChar c : name)
        plain &= (c.unicode() - 0x20u < 0x5Fu) & (c.unicode() != u';');
    if (plain)
        return std::nullopt;
    for (qsizetype i = 0; i < name.size();) {
        const auto [c, length] = codePointAt(name, i);
        if (!storableNameCharacter(c))
            return c;
        i += length;
    }
    return std::nullopt;
}

namespace {

// The text quoted and one of its characters with its code.
QString characterDetail(const QString &name, char32_t c)
{
    const QString code = QStringLiteral("U+") + upperAscii(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')));
    // A character a message box cannot show (a control, a lone surrogate) is named by its code only.
    const QString shown = QChar::isPrint(c) ? QLatin1Char('"') + QString::fromUcs4(&c, 1) + QStringLiteral("\" ") + code
                                            : code;
    return quotedValue(name) + QStringLiteral(": ") + shown;
}

} // namespace

QString nameKey(const QString &name)
{
    const QStringView key = trimWhere(QStringView(name), isNameBlank);
    return key.size() == name.size() ? name : key.toString();
}

bool namelessObject(const QString &name)
{
    return trimWhere(QStringView(name), isNameBlank).isEmpty();
}

QString namelessObjectText()
{
    return QStringLiteral("!! A BACnet object needs a name: give the enabled variable a Description, "
                          "the table row a Mnemonic");
}

std::optional<QString> unstorableNameDetail(const QString &name)
{
    const std::optional<char32_t> c = unstorableNameCharacter(name);
    if (!c)
        return std::nullopt;
    return characterDetail(name, *c);
}

namespace {

// The detail of the first character of the text that the predicate picks.
template <typename Picked>
std::optional<QString> firstCharacterDetail(const QString &text, Picked picked)
{
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        if (picked(c))
            return characterDetail(text, c);
        i += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> wideCharacterDetail(const QString &text)
{
    return firstCharacterDetail(text, [](char32_t c) { return c > 0xFF; });
}

std::optional<QString> controlCharacterDetail(const QString &text)
{
    return firstCharacterDetail(text, controlCharacter);
}

QString storableNameText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        if (storableNameCharacter(c))
            out += QChar(char16_t(c));
        else
            out += c == U';' ? QLatin1Char(',') : controlCharacter(c) ? QLatin1Char(' ') : QLatin1Char('?');
        i += length;
    }
    return out;
}

QString shortValue(const QString &value)
{
    if (value.size() <= QuotedValueLength)
        return value;
    // A surrogate pair is kept whole or left out.
    qsizetype length = QuotedValueLength;
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length) + QStringLiteral("...");
}

QString quotedValue(const QString &value)
{
    return QLatin1Char('"') + shortValue(value) + QLatin1Char('"');
}

} // namespace core
