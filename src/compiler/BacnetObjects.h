#pragma once
// The BACnet object table at the start of most images: 16-byte records
// grouped by object type in a fixed order, then a pool of the objects' names,
// 67,584 bytes in all.

#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"
#include "core/BACnetObjectTypes.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace compiler {

struct BacnetObject
{
    static constexpr int Size = 16;

    quint32 position = 0;     // in the converter's exchange memory
    quint16 engUnit = 0;
    quint8 length = 0;
    quint8 flags = 0;         // bit 0: written by BACnet, bit 1: swap
    quint32 nameAddress = 0;  // device address of the name
    quint16 row = 0;          // from 1; write rows after the read rows
    quint8 bit = 0;

    void write(ByteImage &image, int offset) const;
};

// Which groups of the access file are read.
enum class ObjectGroups { Both, ReadOnly, WriteOnly };

class BacnetObjectTable
{
public:
    static constexpr int TypeCount = core::BACnetObjectTypeCount;
    static constexpr int PoolSize = 0x8800;
    static constexpr int BlockSize = 0x10800;
    static constexpr int MemoryRecords = 2048;

    // Device address at which the converter holds the model's bank1.bin.
    static quint32 loadBase(int productType);

    // An empty table (Clear_Objects). Long names: 32 characters and 1023
    // records in the image, else 16 characters and 2047.
    BacnetObjectTable(int productType, bool longNames);

    int imageRecords() const { return m_longNames ? 1023 : 2047; }
    int nameLength() const { return m_longNames ? 32 : 16; }
    quint32 tableSize() const { return quint32(imageRecords()) * BacnetObject::Size; }

    // Load_BACnet_Objects: fills records, pool and counts from the access
    // file; a missing file leaves the table empty. Throws CompileError for a
    // malformed file, a strict attribute that is no integer, or more objects
    // or names than the image carries.
    void load(const QString &path, ObjectGroups groups = ObjectGroups::Both);

    // Write_Objects_Table: the block at offset; returns offset + 67,584.
    int write(ByteImage &image, int offset) const;

    const std::array<quint32, TypeCount> &counts() const { return m_counts; }
    const std::vector<BacnetObject> &records() const { return m_table.records(); }
    const QByteArray &pool() const { return m_pool; }

private:
    int m_productType;
    bool m_longNames;
    RecordTable<BacnetObject> m_table;
    QByteArray m_pool;
    int m_poolOffset = 1;
    std::array<quint32, TypeCount> m_counts{};
};

} // namespace compiler
