#pragma once
// A bank image under construction: a fixed capacity, bytes written
// little-endian one by one, every write checked against the capacity.
// The image's length is the highest offset written so far (or set by the
// layout); only that many bytes leave the image. Memory is taken as the
// writes reach it: a bank of megabytes whose tables fill a few kilobytes
// costs a few kilobytes. The result shares the image's memory when the image
// holds exactly its length.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace compiler {

// Four address bytes in text order (a.b.c.d).
struct Ipv4
{
    quint8 b[4] = {0, 0, 0, 0};

    // The address as one number, first part most significant; tables write it
    // least significant byte first.
    quint32 number() const
    {
        return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    }
};

class ByteImage
{
public:
    // An image of that capacity whose bytes are all 0 and whose length is 0.
    // Its memory is a block an image of this thread left (core/KeptBytes.h),
    // taken at its first write, and goes back there with the image.
    ByteImage(int capacity, const QString &name);
    ByteImage(const ByteImage &) = default;
    ByteImage(ByteImage &&) = default;
    ByteImage &operator=(const ByteImage &) = default;
    ByteImage &operator=(ByteImage &&) = default;
    ~ByteImage();

    int capacity() const { return m_capacity; }
    int length() const { return m_length; }
    // Sets the length; bytes beyond it are not part of the result.
    void setLength(int length);
    // Takes memory for the first bytes bytes at once (0, within the
    // capacity): a layout that knows its length builds in one block, which
    // the result then shares, instead of growing block after block.
    void reserve(int bytes);

    // Little-endian fields; inline, since tables write them by the thousand.
    void u8(int offset, quint32 value)
    {
        reach(offset, 1);
        m_bytes.data()[offset] = char(value & 0xFF);
        touch(offset + 1);
    }
    void u16(int offset, quint32 value)
    {
        reach(offset, 2);
        char *at = m_bytes.data() + offset;
        at[0] = char(value & 0xFF);
        at[1] = char((value >> 8) & 0xFF);
        touch(offset + 2);
    }
    void u32(int offset, quint32 value)
    {
        reach(offset, 4);
        char *at = m_bytes.data() + offset;
        for (int i = 0; i < 4; ++i)
            at[i] = char((value >> (8 * i)) & 0xFF);
        touch(offset + 4);
    }
    void put(int offset, const QByteArray &bytes);
    void fill(int offset, int count, quint8 value);
    // Copies the count bytes at offset into the times slots of count bytes
    // that follow them (a table's cleared records, written once).
    void repeat(int offset, int count, int times);
    // The low bytes of at most maxChars characters of the text; the rest of
    // the field is 0 (no terminator when the text fills the field).
    void text(int offset, int maxChars, const QString &value);
    // Four bytes in text order (inside parameter blocks).
    void ipv4Bytes(int offset, const Ipv4 &address) { u32Raw(offset, address.b); }
    // The address as a number, least significant byte first (inside tables).
    void ipv4Number(int offset, const Ipv4 &address) { u32(offset, address.number()); }

    quint8 at(int offset) const;
    quint32 readU16(int offset) const;
    quint32 readU32(int offset) const;
    // All capacity() bytes.
    QByteArray bytes() const { return padded(m_capacity); }

    // The first length() bytes.
    QByteArray result() const { return padded(m_length); }

private:
    void check(int offset, int count) const;
    void u32Raw(int offset, const quint8 *four);
    // Checks offset and count against the capacity and makes the bytes up
    // to offset + count present.
    void reach(int offset, int count)
    {
        if (offset < 0 || count < 0 || offset > m_bytes.size() - count)
            grow(offset, count);
    }
    void grow(int offset, int count);
    // An image that has no memory yet takes a kept block of that many bytes.
    void takeKept(int bytes);
    void touch(int end) { if (end > m_length) m_length = end; }
    // The first n bytes, those not yet written as 0.
    QByteArray padded(int n) const;

    QByteArray m_bytes; // the bytes written so far and the 0 bytes before them
    QString m_name;
    int m_capacity = 0;
    int m_length = 0;
};

// Sum of the bytes, each taken as 0..255, in 32 bits.
quint32 byteSum(const char *data, int count);

} // namespace compiler
