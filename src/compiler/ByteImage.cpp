#include "compiler/ByteImage.h"

#include "compiler/CompileError.h"
#include "core/KeptBytes.h"

namespace compiler {

ByteImage::ByteImage(int capacity, const QString &name) : m_name(name), m_capacity(qMax(capacity, 0)) {}

ByteImage::~ByteImage() { core::keepBytes(m_bytes); }

void ByteImage::check(int offset, int count) const
{
    if (offset < 0 || count < 0 || offset > m_capacity - count)
        throw CompileError(QStringLiteral("%1: %2 bytes at offset %3 lie outside its %4 bytes")
                               .arg(m_name).arg(count).arg(offset).arg(m_capacity));
}

void ByteImage::grow(int offset, int count)
{
    check(offset, count);
    const int end = offset + count;
    if (end <= m_bytes.size())
        return;

    // Doubling keeps the writes of a growing table linear in its bytes.
    const qint64 doubled = qMax<qint64>(4096, 2 * qint64(m_bytes.size()));
    const int size = qMax(end, int(qMin<qint64>(doubled, m_capacity)));
    takeKept(size);
    m_bytes.resize(size, '\0');
}

void ByteImage::reserve(int bytes)
{
    check(0, bytes);
    if (bytes <= m_bytes.size())
        return;
    takeKept(bytes);
    m_bytes.reserve(bytes); // exactly, where a resize would round up
    m_bytes.resize(bytes, '\0');
}

void ByteImage::takeKept(int bytes)
{
    if (m_bytes.capacity() == 0)
        m_bytes = core::keptBytes(bytes);
}

QByteArray ByteImage::padded(int n) const
{
    if (n == m_bytes.size())
        return m_bytes; // shared, no copy

    QByteArray out = m_bytes.left(n);
    if (out.size() < n)
        out.resize(n, '\0');
    return out;
}

void ByteImage::setLength(int length)
{
    check(0, length);
    m_length = length;
}

void ByteImage::u32Raw(int offset, const quint8 *four)
{
    reach(offset, 4);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = char(four[i]);
    touch(offset + 4);
}

void ByteImage::put(int offset, const QByteArray &bytes)
{
    reach(offset, int(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), m_bytes.begin() + offset);
    touch(offset + int(bytes.size()));
}

void ByteImage::fill(int offset, int count, quint8 value)
{
    reach(offset, count);
    std::fill(m_bytes.begin() + offset, m_bytes.begin() + offset + count, char(value));
    touch(offset + count);
}

void ByteImage::repeat(int offset, int count, int times)
{
    if (count <= 0 || times <= 0)
        return;
    const qint64 total = qint64(count) * (qint64(times) + 1);
    if (total > m_capacity)
        check(offset, m_capacity + 1); // names the image and its size
    reach(offset, int(total));
    char *data = m_bytes.data() + offset;
    for (int i = 1; i <= times; ++i)
        std::copy(data, data + count, data + qint64(i) * count);
    touch(offset + int(total));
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
    return offset < m_bytes.size() ? quint8(m_bytes.at(offset)) : 0;
}

quint32 ByteImage::readU16(int offset) const
{
    check(offset, 2);
    return quint32(at(offset)) | (quint32(at(offset + 1)) << 8);
}

quint32 ByteImage::readU32(int offset) const
{
    check(offset, 4);
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | at(offset + i);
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
