#include "core/Cp1252.h"

namespace core {

namespace {

// Characters of the bytes 0x80..0x9F. The five bytes that the code page
// leaves undefined stand for the C1 control of the same number, as the
// system's own conversion does, so that they round-trip.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeOne(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (High[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto codePoints = text.toUcs4();
    for (char32_t c : codePoints)
        out.append(encodeOne(c));
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append((u >= 0x80 && u <= 0x9F) ? QChar(High[u - 0x80]) : QChar(u));
    }
    return out;
}

QByteArray cp1252Lines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += toCp1252(line);
        out += "\r\n";
    }
    return out;
}

} // namespace core
