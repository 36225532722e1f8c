#pragma once
// The BACnet object table at the start of most images: 16-byte records
// grouped by object type in a fixed order, then a pool of the objects' names,
// 67,584 bytes in all.

#include "access/BACnetObjects.h"
#include "compiler/ByteImage.h"
#include "compiler/CompiledObjects.h"
#include "compiler/KeptMemory.h"
#include "compiler/RecordTable.h"
#include "core/BACnetObjectTypes.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace core {
struct ProjectPaths;
}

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
    // An empty table of capacity records whose names are cut to nameLength
    // characters and addressed from nameBase, the device address of the pool.
    BacnetObjectTable(int capacity, int nameLength, quint32 nameBase);

    int imageRecords() const { return m_table.capacity(); }
    int nameLength() const { return m_nameLength; }
    int count() const { return m_table.count(); }
    quint32 tableSize() const { return quint32(imageRecords()) * BacnetObject::Size; }

    // Load_BACnet_Objects: fills records, pool and counts from the model's
    // object file, read through its editor's reader and check (a grid the
    // model does not show is not taken) with the areas of parGen, the
    // compile's reading of ParGen.xml; a missing file leaves the table
    // empty. Throws CompileError for a file the editor would not save as it
    // stands, or more objects or names than the image carries.
    void load(const core::ProjectPaths &paths, const core::ParGenView &parGen);

    // Appends one object of a type (callers add in type order) and stores its
    // name in the pool; source names the file in the messages of the limits;
    // listed gives the object's origin and role for the description files.
    void add(int type, BacnetObject object, const QString &name, const QString &source,
             CompiledObject listed = {});

    // Write_Objects_Table: the block at offset; returns offset + 67,584.
    int write(ByteImage &image, int offset) const;
    // The first `records` slots (the unused ones cleared), then the pool;
    // returns the offset after the pool.
    int writeRecordsAndPool(ByteImage &image, int offset, int records) const;

    const std::array<quint32, TypeCount> &counts() const { return m_counts; }
    const std::vector<BacnetObject> &records() const { return m_table.records(); }
    // The objects in record order, as the description files list them.
    const std::vector<CompiledObject> &objects() const { return m_objects; }
    // Room for that many objects in all, so that adding them moves none.
    void reserve(int total)
    {
        m_table.reserve(total);
        if (m_objects.capacity() == 0)
            m_objects = keptObjectList();
        m_objects.reserve(std::size_t(qMax(0, total)));
        m_pool.reserve(qMin<qsizetype>(PoolSize, 1 + qsizetype(qMax(0, total)) * (m_nameLength + 1)));
    }
    // The same list handed over whole, for the compile's report; objects()
    // is empty afterwards.
    std::vector<CompiledObject> takeObjects() { return std::exchange(m_objects, {}); }

private:
    // Stores the name, appends the record, lists it for objects() and counts
    // its type; objects is the count the name pool's message gives.
    void place(int type, BacnetObject object, const QString &fullName, const QString &source, int objects,
               CompiledObject listed);

    // Stores a name's bytes in the pool and returns its address.
    quint32 storeName(QStringView name, const QString &source, int objects);
    // The pool's PoolSize bytes at offset (those no name holds are 0);
    // returns the offset after them.
    int writePool(ByteImage &image, int offset) const;

    int m_productType = 0;
    int m_nameLength;
    quint32 m_nameBase;
    RecordTable<BacnetObject> m_table;
    QByteArray m_pool; // the names stored so far, after one 0 byte; the rest of the pool is 0
    std::array<quint32, TypeCount> m_counts{};
    std::vector<CompiledObject> m_objects;
};

} // namespace compiler
