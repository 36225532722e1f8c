#include "compiler/BacnetObjects.h"

#include "access/BACnetObjects.h"
#include "access/CheckedTables.h"
#include "access/TableData.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/BACnetObjectTypes.h"
#include "core/ProjectPaths.h"
#include "core/SeenTexts.h"
#include "core/TextRules.h"

#include <QFileInfo>

#include <numeric>
#include <vector>

namespace compiler {

namespace {

// Binary objects address one bit; an empty Length stands for their one byte.
bool bitRow(int type)
{
    static const std::array<bool, BacnetObjectTable::TypeCount> bitTypes = [] {
        std::array<bool, BacnetObjectTable::TypeCount> bits{};
        for (std::size_t t = 0; t < bits.size(); ++t) {
            const char *name = core::bacnetObjectTypes()[t].dataType;
            bits[t] = qstrcmp(name, "BINARY INPUT") == 0 || qstrcmp(name, "BINARY OUT") == 0
                      || qstrcmp(name, "BINARY VALUE") == 0;
        }
        return bits;
    }();
    return bitTypes[std::size_t(type)];
}

// A row of the object file: its object type, its grid and row there, and
// its number among the file's rows (read rows first, from 1).
struct TypedRow
{
    int type;
    int grid;
    int row;
    int number;
};

// The rows of the grids in the object table's order: by type, read rows
// first and each grid in its order. Throws CompileError for a type the
// table has no place for, naming the first such row.
std::vector<TypedRow> rowsByType(const access::TableData *const (&grids)[2], const access::EditorDesc &desc,
                                 const QString &fileName)
{
    using namespace access::BACnetObj;
    std::vector<TypedRow> rows;
    rows.reserve(std::size_t(grids[Read]->rowCount() + grids[Write]->rowCount()));
    std::array<int, BacnetObjectTable::TypeCount + 1> start{}; // per type, where its rows begin
    core::SeenTexts<int> typeOfText; // the rows repeat a few type texts
    int number = 0;
    for (int grid : {Read, Write}) {
        const access::TableData &t = *grids[grid];
        for (int r = 1; r <= t.rowCount(); ++r) {
            const QString &typeText = t.cell(r, Col_Data_Type);
            const int type = typeOfText.value(typeText, [](const QString &text) {
                return core::bacnetObjectTypeIndex(core::upperAscii(text));
            });
            if (type < 0)
                throw CompileError(QStringLiteral("%1: object type %2 has no place in the object table")
                                       .arg(describePlace({fileName, desc.grids.at(grid).group, r}),
                                            core::quotedValue(typeText)));
            rows.push_back({type, grid, r, ++number});
            ++start[std::size_t(type) + 1];
        }
    }
    // A counting sort keeps the file's order within a type.
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<TypedRow> ordered(rows.size());
    for (const TypedRow &row : rows)
        ordered[std::size_t(start[std::size_t(row.type)]++)] = row;
    return ordered;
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

    const access::TableData *const grids[] = {&file.tables.at(Read), &file.tables.at(Write)};
    const std::vector<TypedRow> rows = rowsByType(grids, desc, fileName);
    const int total = int(rows.size());
    m_table.requireRoom(m_table.count() + total, fileName);
    reserve(m_table.count() + total);

    // The editor's check has accepted every cell read here.
    for (const TypedRow &row : rows) {
        const access::TableData &t = *grids[row.grid];
        const auto cell = [&t, r = row.row](int column) -> const QString & { return t.cell(r, column); };
        BacnetObject o;
        o.engUnit = quint16(core::parseInt(cell(Col_Eng_Unit), 0));
        o.position = quint32(core::parseInt(cell(Col_Position), 0));
        // A bit row may leave Length empty: it holds the one byte of its type.
        o.length = quint8(bitRow(row.type) && cell(Col_Length).isEmpty() ? 1 : core::parseInt(cell(Col_Length), 0));
        o.bit = quint8(core::parseInt(cell(Col_Bit), 0));
        o.row = quint16(row.number);
        o.flags = row.grid == Write ? 1 : 0;
        if (swap && access::boxTicked(cell(Col_Swap)))
            o.flags |= 2;
        CompiledObject listed;
        listed.typeText = cell(Col_Data_Type);
        place(row.type, o, cell(mnemonic), fileName, total, std::move(listed));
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
