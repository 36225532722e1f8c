#pragma once
// A table of fixed-size records with a capacity, as the images carry them:
// every slot up to the capacity is written, the unused ones in the record's
// cleared state (its default value). More records than the capacity stop the
// compile with one message; nothing is cut silently.
//
// Record needs: a default constructor giving the cleared state,
// static constexpr int Size, and void write(ByteImage &, int offset) const.

#include "compiler/ByteImage.h"
#include "compiler/CompileError.h"

#include <QString>
#include <vector>

namespace compiler {

// Stops the compile when a source holds more items than the bank carries.
inline void requireCapacity(int total, int capacity, const QString &what, const QString &source)
{
    if (total > capacity)
        throw CompileError(QStringLiteral("%1 holds %2 %3; the bank carries at most %4.")
                               .arg(source).arg(total).arg(what).arg(capacity));
}

template <typename Record>
class RecordTable
{
public:
    // what names the records in messages ("BACnet objects").
    RecordTable(int capacity, const QString &what) : m_capacity(capacity), m_what(what) {}

    int capacity() const { return m_capacity; }
    int count() const { return int(m_records.size()); }
    const std::vector<Record> &records() const { return m_records; }

    // Stops the compile when a source holds more records than fit.
    void requireRoom(int total, const QString &source) const
    {
        requireCapacity(total, m_capacity, m_what, source);
    }

    void add(const Record &record, const QString &source)
    {
        requireRoom(count() + 1, source);
        m_records.push_back(record);
    }

    void clear() { m_records.clear(); }
    // Room for that many records in all, within the capacity.
    void reserve(int total) { m_records.reserve(std::size_t(qBound(0, total, m_capacity))); }

    // Writes all capacity slots from offset; returns the offset after them.
    int write(ByteImage &image, int offset) const { return write(image, offset, m_capacity); }
    // Writes that many slots from offset, the records first and cleared ones
    // after them; returns the offset after them.
    int write(ByteImage &image, int offset, int slotCount) const
    {
        const int filled = qMin(count(), slotCount);
        for (int i = 0; i < filled; ++i)
            m_records[std::size_t(i)].write(image, offset + i * Record::Size);
        if (filled < slotCount) {
            // One cleared record, copied into the slots after it.
            const int at = offset + filled * Record::Size;
            Record{}.write(image, at);
            image.repeat(at, Record::Size, slotCount - filled - 1);
        }
        return offset + slotCount * Record::Size;
    }

private:
    int m_capacity;
    QString m_what;
    std::vector<Record> m_records;
};

} // namespace compiler
