#include "compiler/BacnetObjects.h"

#include "access/BACnetObjects.h"
#include "access/CheckedTables.h"
#include "access/TableData.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/BACnetObjectTypes.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"

#include <QFileInfo>
#include <QHash>

#include <vector>

namespace compiler {

namespace {

// Binary objects address one bit; an empty Length stands for their one byte.
bool bitRow(int type)
{
    const char *name = core::bacnetObjectTypes()[std::size_t(type)].dataType;
    return qstrcmp(name, "BINARY INPUT") == 0 || qstrcmp(name, "BINARY OUT") == 0
           || qstrcmp(name, "BINARY VALUE") == 0;
}

// The object editor of the model, whose file and check the compile takes.
access::EditorDesc objectEditor(int productType)
{
    return productType == 0 || productType == 3 ? access::BACnet_SetAccess_ModbusM_Desc()
                                                : access::BACnet_SetAccess_ModSlave_Desc(productType);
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
      m_table(longNames ? 1023 : 2047, QStringLiteral("BACnet objects")), m_pool(1, '\0')
{
}

BacnetObjectTable::BacnetObjectTable(int capacity, int nameLength, quint32 nameBase)
    : m_nameLength(nameLength), m_nameBase(nameBase), m_table(capacity, QStringLiteral("BACnet objects")),
      m_pool(1, '\0')
{
}

quint32 BacnetObjectTable::storeName(QStringView name, const QString &source, int objects)
{
    if (name.isEmpty())
        return m_nameBase;
    if (m_pool.size() + name.size() + 1 > PoolSize)
        throw CompileError(QStringLiteral("%1: the names of its %2 BACnet objects need more than "
                                          "the %3 bytes of the name pool.")
                               .arg(source).arg(objects).arg(PoolSize));
    const qsizetype at = m_pool.size();
    // The stored name holds one byte per character, then a zero byte.
    m_pool.resize(at + name.size() + 1);
    char *out = m_pool.data() + at;
    for (const QChar c : name)
        *out++ = char(c.unicode());
    *out = '\0';
    return m_nameBase + quint32(at);
}

void BacnetObjectTable::place(int type, BacnetObject object, const QString &fullName, const QString &source,
                              int objects, CompiledObject listed)
{
    // The description files list the name from the bytes the pool holds.
    QString stored = access::storedObjectNameText(fullName, nameLength());
    object.nameAddress = storeName(stored, source, objects);
    m_table.add(object, source);
    listed.type = core::bacnetObjectTypes()[std::size_t(type)].code;
    listed.instance = m_counts[std::size_t(type)];
    listed.fullName = fullName;
    listed.name = std::move(stored);
    listed.unit = object.engUnit;
    listed.written = (object.flags & 1) != 0;
    m_objects.push_back(std::move(listed));
    ++m_counts[std::size_t(type)];
}

void BacnetObjectTable::add(int type, BacnetObject object, const QString &name, const QString &source,
                            CompiledObject listed)
{
    m_table.requireRoom(m_table.count() + 1, source);
    place(type, object, name, source, m_table.count() + 1, std::move(listed));
}

void BacnetObjectTable::load(const core::ProjectPaths &paths, const core::ParGenView &parGen)
{
    using namespace access::BACnetObj;
    const access::EditorDesc desc = objectEditor(m_productType);
    const access::CheckedTables file = checkedAccessTables(desc, paths, parGen, m_productType);
    if (!file.exists)
        return;
    const QString fileName = QFileInfo(desc.path(paths)).fileName();
    const int mnemonic = int(desc.grids.first().columns.size()) - 1;
    const bool swap = mnemonic > Col_Swap && core::hasSwapColumn(m_productType);

    // One pass finds each row's type; then each type takes its rows, read
    // rows first and each grid in its order.
    const access::TableData *grids[] = {&file.tables.at(Read), &file.tables.at(Write)};
    std::array<std::vector<qint8>, 2> rowTypes;
    QHash<QString, int> typeOfText; // the rows repeat a few type texts
    int total = 0;
    for (int grid : {Read, Write}) {
        const access::TableData &t = *grids[grid];
        std::vector<qint8> &types = rowTypes[std::size_t(grid)];
        types.reserve(std::size_t(t.rowCount()));
        for (int r = 1; r <= t.rowCount(); ++r) {
            const QString &typeText = t.cell(r, Col_Data_Type);
            auto known = typeOfText.constFind(typeText);
            if (known == typeOfText.constEnd())
                known = typeOfText.insert(typeText, core::bacnetObjectTypeIndex(core::upperAscii(typeText)));
            if (*known < 0)
                throw CompileError(QStringLiteral("%1: object type %2 has no place in the object table")
                                       .arg(describePlace({fileName, desc.grids.at(grid).group, r}),
                                            core::quotedValue(typeText)));
            types.push_back(qint8(*known));
        }
        total += t.rowCount();
    }
    m_table.requireRoom(m_table.count() + total, fileName);
    reserve(m_table.count() + total);

    // The editor's check has accepted every cell read here.
    for (int type = 0; type < TypeCount; ++type) {
        int rowNumber = 0; // read rows, then written ones, from 1
        for (int grid : {Read, Write}) {
            const access::TableData &t = *grids[grid];
            const std::vector<qint8> &types = rowTypes[std::size_t(grid)];
            for (int r = 1; r <= t.rowCount(); ++r) {
                ++rowNumber;
                if (types[std::size_t(r - 1)] != type)
                    continue;
                const auto cell = [&t, r](int column) -> const QString & { return t.cell(r, column); };
                BacnetObject o;
                o.engUnit = quint16(core::parseInt(cell(Col_Eng_Unit), 0));
                o.position = quint32(core::parseInt(cell(Col_Position), 0));
                // A bit row may leave Length empty: it holds the one byte of its type.
                o.length = quint8(bitRow(type) && cell(Col_Length).isEmpty() ? 1 : core::parseInt(cell(Col_Length), 0));
                o.bit = quint8(core::parseInt(cell(Col_Bit), 0));
                o.row = quint16(rowNumber);
                o.flags = grid == Write ? 1 : 0;
                if (swap && access::boxTicked(cell(Col_Swap)))
                    o.flags |= 2;
                CompiledObject listed;
                listed.typeText = cell(Col_Data_Type);
                place(type, o, cell(mnemonic), fileName, total, std::move(listed));
            }
        }
    }
}

int BacnetObjectTable::write(ByteImage &image, int offset) const
{
    const int end = writePool(image, m_table.write(image, offset));
    image.fill(end, BlockSize - (end - offset), 0);
    return offset + BlockSize;
}

int BacnetObjectTable::writeRecordsAndPool(ByteImage &image, int offset, int records) const
{
    return writePool(image, m_table.write(image, offset, records));
}

int BacnetObjectTable::writePool(ByteImage &image, int offset) const
{
    image.put(offset, m_pool);
    image.fill(offset + int(m_pool.size()), PoolSize - int(m_pool.size()), 0);
    return offset + PoolSize;
}

} // namespace compiler
