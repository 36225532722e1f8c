#include "compiler/ByteImage.h"

#include "compiler/CompileError.h"

namespace compiler {

ByteImage::ByteImage(int capacity, const QString &name) : m_bytes(capacity, '\0'), m_name(name) {}

void ByteImage::check(int offset, int count) const
{
    if (offset < 0 || count < 0 || offset > m_bytes.size() - count)
        throw CompileError(QStringLiteral("%1: %2 bytes at offset %3 lie outside its %4 bytes")
                               .arg(m_name).arg(count).arg(offset).arg(m_bytes.size()));
}

void ByteImage::setLength(int length)
{
    check(0, length);
    m_length = length;
}

void ByteImage::u8(int offset, quint32 value)
{
    check(offset, 1);
    m_bytes[offset] = char(value & 0xFF);
    touch(offset + 1);
}

void ByteImage::u16(int offset, quint32 value)
{
    check(offset, 2);
    m_bytes[offset] = char(value & 0xFF);
    m_bytes[offset + 1] = char((value >> 8) & 0xFF);
    touch(offset + 2);
}

void ByteImage::u32(int offset, quint32 value)
{
    check(offset, 4);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    touch(offset + 4);
}

void ByteImage::u32Raw(int offset, const quint8 *four)
{
    check(offset, 4);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = char(four[i]);
    touch(offset + 4);
}

void ByteImage::put(int offset, const QByteArray &bytes)
{
    check(offset, int(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), m_bytes.begin() + offset);
    touch(offset + int(bytes.size()));
}

void ByteImage::fill(int offset, int count, quint8 value)
{
    check(offset, count);
    std::fill(m_bytes.begin() + offset, m_bytes.begin() + offset + count, char(value));
    touch(offset + count);
}

void ByteImage::text(int offset, int maxChars, const QString &value)
{
    fill(offset, maxChars, 0);
    const int n = qMin(maxChars, int(value.size()));
    for (int i = 0; i < n; ++i)
        u8(offset + i, value.at(i).unicode());
}

quint8 ByteImage::at(int offset) const
{
    check(offset, 1);
    return quint8(m_bytes.at(offset));
}

quint32 ByteImage::readU16(int offset) const
{
    check(offset, 2);
    return quint32(quint8(m_bytes.at(offset))) | (quint32(quint8(m_bytes.at(offset + 1))) << 8);
}

quint32 ByteImage::readU32(int offset) const
{
    check(offset, 4);
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(m_bytes.at(offset + i));
    return v;
}

quint32 byteSum(const char *data, int count)
{
    quint32 sum = 0;
    for (int i = 0; i < count; ++i)
        sum += quint8(data[i]);
    return sum;
}

} // namespace compiler
