#include "compiler/BacnetObjects.h"

#include "access/BACnetObjects.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/BACnetObjectTypes.h"
#include "core/ParGenView.h"
#include "core/TextRules.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace compiler {

namespace {

const QString kRead = QStringLiteral("BACnet_in_Read");
const QString kWrite = QStringLiteral("BACnet_in_Write");

// A row chosen for the table, before its attributes are converted.
struct Pending
{
    const core::XmlElement *row;
    const QString *group;
    int indexInGroup;   // from 1, for messages
    quint16 rowNumber;
    quint8 flags;
};

// Binary objects address one bit; an empty Length stands for their one byte.
bool bitRow(int type)
{
    const char *name = core::bacnetObjectTypes()[std::size_t(type)].dataType;
    return qstrcmp(name, "BINARY INPUT") == 0 || qstrcmp(name, "BINARY OUT") == 0
           || qstrcmp(name, "BINARY VALUE") == 0;
}

// The object editor's rule: the position and the last byte lie inside the
// direction's byte area.
void requireInsideArea(const BacnetObject &o, bool bitRow, int area, const RowPlace &place)
{
    const qint64 last = access::objectLastByte(o.position, o.length, bitRow);
    if (qint64(o.position) < area && last < area)
        return;
    throw CompileError(QStringLiteral("%1: Position %2 and Length %3 reach byte %4, beyond the byte area of %5 bytes "
                                      "(0 to %6)")
                           .arg(describePlace(place))
                           .arg(o.position)
                           .arg(o.length)
                           .arg(last)
                           .arg(area)
                           .arg(area - 1));
}

} // namespace

void BacnetObject::write(ByteImage &image, int offset) const
{
    image.u32(offset, position);
    image.u16(offset + 4, engUnit);
    image.u8(offset + 6, length);
    image.u8(offset + 7, flags);
    image.u32(offset + 8, nameAddress);
    image.u16(offset + 12, row);
    image.u8(offset + 14, bit);
    image.u8(offset + 15, 0);
}

quint32 BacnetObjectTable::loadBase(int productType)
{
    switch (productType) {
    case 16:
    case 2016:
        return 0x55000;
    case 17:
    case 18:
    case 19:
        return 0x57800;
    default:
        return 0x4F800;
    }
}

BacnetObjectTable::BacnetObjectTable(int productType, bool longNames)
    : m_productType(productType), m_nameLength(access::objectNameLength(longNames)),
      m_nameBase(loadBase(productType) + quint32(longNames ? 1023 : 2047) * BacnetObject::Size),
      m_table(longNames ? 1023 : 2047, QStringLiteral("BACnet objects")), m_pool(PoolSize, '\0')
{
}

BacnetObjectTable::BacnetObjectTable(int capacity, int nameLength, quint32 nameBase)
    : m_nameLength(nameLength), m_nameBase(nameBase), m_table(capacity, QStringLiteral("BACnet objects")),
      m_pool(PoolSize, '\0')
{
}

quint32 BacnetObjectTable::storeName(const QString &fullName, const QString &source, int objects)
{
    const QString name = fullName.left(nameLength());
    if (name.isEmpty())
        return m_nameBase;
    if (m_poolOffset + name.size() + 1 > PoolSize)
        throw CompileError(QStringLiteral("%1: the names of its %2 BACnet objects need more than "
                                          "the %3 bytes of the name pool.")
                               .arg(source).arg(objects).arg(PoolSize));
    const quint32 address = m_nameBase + quint32(m_poolOffset);
    for (QChar c : name)
        m_pool[m_poolOffset++] = char(c.unicode() & 0xFF);
    m_pool[m_poolOffset++] = '\0';
    return address;
}

void BacnetObjectTable::list(int type, const BacnetObject &object, const QString &fullName, CompiledObject listed)
{
    listed.type = core::bacnetObjectTypes()[std::size_t(type)].code;
    listed.instance = m_counts[std::size_t(type)];
    listed.fullName = fullName;
    listed.name = fullName.left(nameLength());
    listed.unit = object.engUnit;
    listed.written = (object.flags & 1) != 0;
    m_objects.push_back(std::move(listed));
}

void BacnetObjectTable::add(int type, BacnetObject object, const QString &name, const QString &source,
                            CompiledObject listed)
{
    m_table.requireRoom(m_table.count() + 1, source);
    object.nameAddress = storeName(name, source, m_table.count() + 1);
    m_table.add(object, source);
    list(type, object, name, std::move(listed));
    ++m_counts[std::size_t(type)];
}

access::ObjectAreas objectAreas(int productType, const QString &parGenPath)
{
    return access::BACnet_Object_Areas(core::ParGenDocument(parGenPath).view(), productType);
}

void BacnetObjectTable::load(const QString &path, const access::ObjectAreas &areas, ObjectGroups groups)
{
    const auto document = loadProjectFile(path);
    if (!document)
        return;
    const QString fileName = QFileInfo(path).fileName();
    const core::XmlElement &root = document->root();
    const bool readRows = groups != ObjectGroups::WriteOnly;
    const bool writeRows = groups != ObjectGroups::ReadOnly;

    // Sort the rows into their types in one pass; within a type, read rows
    // come first and each group keeps file order. A missing group is empty.
    std::array<std::vector<Pending>, TypeCount> byType;
    // Object names are unique within the device, compared as stored (cut).
    QHash<QString, RowPlace> names;
    int readCount = 0;
    const auto collect = [&](const QString &group, quint8 flags, int numberBase) {
        const core::XmlElement *g = root.child(group);
        if (!g)
            return 0;
        int index = 0;
        for (const core::XmlElement &row : g->children()) {
            ++index;
            const int type = core::bacnetObjectTypeIndex(core::upperAscii(row.attribute(QStringLiteral("Data_Type"))));
            if (type < 0)
                continue;
            const RowPlace place{fileName, group, index};
            const QString name = row.attribute(QStringLiteral("Mnemonic")).left(nameLength());
            if (!name.isEmpty() && names.contains(name))
                throw CompileError(QStringLiteral("%1: the object name \"%2\" is already the name of the object at %3")
                                       .arg(describePlace(place), name, describePlace(names.value(name))));
            if (!name.isEmpty())
                names.insert(name, place);
            byType[std::size_t(type)].push_back({&row, &group, index, quint16(numberBase + index), flags});
        }
        return index;
    };
    if (readRows)
        readCount = collect(kRead, 0, 0);
    if (writeRows)
        collect(kWrite, 1, readCount);

    int total = 0;
    for (const auto &rows : byType)
        total += int(rows.size());
    m_table.requireRoom(m_table.count() + total, fileName);

    const bool swap = core::hasSwapColumn(m_productType);
    for (int type = 0; type < TypeCount; ++type) {
        for (const Pending &p : byType[std::size_t(type)]) {
            const RowPlace place{fileName, *p.group, p.indexInGroup};
            BacnetObject o;
            o.engUnit = strictField<quint16>(*p.row, QStringLiteral("Eng_Unit"), place);
            o.position = strictField<quint32>(*p.row, QStringLiteral("Position"), place);
            // A bit row may leave Length empty: it holds the one byte of its type.
            o.length = bitRow(type) && p.row->attribute(QStringLiteral("Length")).isEmpty()
                ? 1
                : strictField<quint8>(*p.row, QStringLiteral("Length"), place);
            requireInsideArea(o, bitRow(type), p.flags ? areas.write : areas.read, place);
            o.bit = quint8(attributeOr(*p.row, QStringLiteral("Bit"), 0));
            o.row = p.rowNumber;
            o.flags = p.flags;
            if (swap && access::boxTicked(p.row->attribute(QStringLiteral("Swap"))))
                o.flags |= 2;
            const QString mnemonic = p.row->attribute(QStringLiteral("Mnemonic"));
            o.nameAddress = storeName(mnemonic, fileName, total);
            m_table.add(o, fileName);
            CompiledObject listed;
            listed.typeText = p.row->attribute(QStringLiteral("Data_Type"));
            list(type, o, mnemonic, std::move(listed));
            ++m_counts[std::size_t(type)];
        }
    }
}

int BacnetObjectTable::write(ByteImage &image, int offset) const
{
    const int end = m_table.write(image, offset);
    image.put(end, m_pool);
    const int used = end + PoolSize - offset;
    image.fill(end + PoolSize, BlockSize - used, 0);
    return offset + BlockSize;
}

int BacnetObjectTable::writeRecordsAndPool(ByteImage &image, int offset, int records) const
{
    const BacnetObject cleared{};
    for (int i = 0; i < records; ++i)
        (i < count() ? m_table.records()[std::size_t(i)] : cleared).write(image, offset + i * BacnetObject::Size);
    const int poolAt = offset + records * BacnetObject::Size;
    image.put(poolAt, m_pool);
    return poolAt + PoolSize;
}

} // namespace compiler
