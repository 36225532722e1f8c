/*
 * Builds the single bank image of the CANopen path. Compile_CANopen starts from the block A and
 * object table that readBlockAStart returns, then reads the SDO server, SDO client and PDO files
 * into six fixed-size record tables. Their counts go into block A before writeLayout copies
 * objects, tables and block to fixed offsets, so the block must not be written earlier. A file
 * that cannot be read, or a group too large for its table, throws CompileError, and no bank is
 * returned.
 */
#include "compiler/CompileCANopen.h"

#include "access/CANopenFiles.h"
#include "access/CheckedTables.h"
#include "compiler/CompileBlockA.h"
#include "compiler/CompileError.h"
#include "compiler/ParamBlockA.h"
#include "compiler/RecordTable.h"

#include <QFileInfo>

namespace compiler {

namespace {

// An SDO entry of the server or a request of the client.
struct SdoRecord
{
    static constexpr int Size = 32;
    quint16 index = 0;
    quint8 subIndex = 0;
    quint8 nodeId = 0;    // client: the server's node identifier
    quint32 pollTime = 0; // client
    quint16 address[4] = {0, 0, 0, 0};
    quint8 byteCount = 0;
    quint8 direction = 0;

    // Bytes 0 to 3, 12 to 19, 30 and 31 of the 32 are not set here. The offsets are relative to
    // the record, so the last address lies at 20 + 2 * 3 = 26, just before byteCount at 28.
    void write(ByteImage &image, int offset) const
    {
        image.u16(offset + 4, index);
        image.u8(offset + 6, subIndex);
        image.u8(offset + 7, nodeId);
        image.u32(offset + 8, pollTime);
        for (int k = 0; k < 4; ++k)
            image.u16(offset + 20 + 2 * k, address[k]);
        image.u8(offset + 28, byteCount);
        image.u8(offset + 29, direction);
    }
};

struct PdoRecord
{
    static constexpr int Size = 32;
    quint32 cobId = 0;
    quint32 time = 0; // receive: time-out; transmit: send time
    // Unset addresses are 0 here, unlike the positions of a CAN frame record, which start as
    // 0xFFFF.
    quint16 address[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    quint8 byteCount = 0;
    quint8 direction = 0;

    // Bytes 4 to 7, 30 and 31 are not set here; the eight addresses fill 12 to 27 without a gap.
    void write(ByteImage &image, int offset) const
    {
        image.u32(offset, cobId);
        image.u32(offset + 8, time);
        for (int k = 0; k < 8; ++k)
            image.u16(offset + 12 + 2 * k, address[k]);
        image.u8(offset + 28, byteCount);
        image.u8(offset + 29, direction);
    }
};

// Device addresses of the tables and of block A inside the image.
constexpr int Table1Offset = 0x10800;
// Table 1 holds 512 records of 32 bytes, 0x4000 in all, so it ends exactly here; table 2 likewise
// ends at block A. Raising either capacity would overwrite what follows.
constexpr int Table2Offset = 0x14800;
constexpr int BlockAOffset = 0x18800;
constexpr int Table3Offset = 0x19000;

struct CANopenTables
{
    RecordTable<SdoRecord> serverRead{512, QStringLiteral("SDO server read entries")};
    RecordTable<SdoRecord> serverWrite{512, QStringLiteral("SDO server write entries")};
    RecordTable<SdoRecord> clientRead{256, QStringLiteral("SDO client read requests")};
    RecordTable<SdoRecord> clientWrite{256, QStringLiteral("SDO client write requests")};
    RecordTable<PdoRecord> receive{128, QStringLiteral("receive PDOs")};
    RecordTable<PdoRecord> transmit{128, QStringLiteral("transmit PDOs")};

    // The order is a contract: Compile_CANopen stores the counts in block A by index and adds them
    // up in pairs.
    QVector<int> counts() const
    {
        return {serverRead.count(), serverWrite.count(), clientRead.count(),
                clientWrite.count(), receive.count(), transmit.count()};
    }
};

SdoRecord sdoRecord(const access::SdoRow &row, quint8 direction)
{
    // The casts narrow without a check: an index of 65536 would become 0, so ranges have to be
    // settled before a row gets here.
    SdoRecord r;
    r.index = quint16(row.index);
    r.subIndex = quint8(row.subIndex);
    r.nodeId = quint8(row.deviceId);
    r.pollTime = quint32(row.pollTime);
    for (int k = 0; k < 4; ++k)
        r.address[k] = quint16(row.address[k]);
    r.byteCount = quint8(row.byteCount);
    r.direction = direction;
    return r;
}

PdoRecord pdoRecord(const access::PdoRow &row, quint8 direction)
{
    PdoRecord r;
    r.cobId = quint32(row.cobId);
    r.time = quint32(row.time);
    for (int k = 0; k < 8; ++k)
        r.address[k] = quint16(row.address[k]);
    r.byteCount = quint8(row.byteCount);
    r.direction = direction;
    return r;
}

// A group's records into its table; more rows than it carries stop the compile.
template <typename Record, typename Row, typename Make>
void fill(RecordTable<Record> &table, const QVector<Row> &rows, const QString &source, Make make)
{
    // The whole group is measured before the first record is added, so the message can name the
    // source file for the group as a whole.
    table.requireRoom(rows.size(), source);
    for (const Row &row : rows)
        table.add(make(row), source);
}

void loadSdoTables(const CompileJob &job, bool client, RecordTable<SdoRecord> &read, RecordTable<SdoRecord> &write)
{
    access::CANopenGroups<access::SdoRow> groups;
    QString error;
    if (!access::readSdoFile(job.paths, job.productType, client, access::builtInTexts(), groups, &error,
                             job.tableReadings()))
        throw CompileError(error);
    const QString source = QFileInfo(client ? job.paths.File_SDO_Client : job.paths.File_SDO_Server).fileName();
    fill(read, groups.first, source, [](const access::SdoRow &row) { return sdoRecord(row, 0); });
    fill(write, groups.second, source, [client](const access::SdoRow &row) {
        // Direction is 0 for a read, 1 for a write and 3 for a client write sent on change. The
        // server's rows get 1 whatever their onChange says.
        return sdoRecord(row, !client ? 1 : row.onChange ? 3 : 1);
    });
}

void loadPdoTables(const CompileJob &job, RecordTable<PdoRecord> &receive, RecordTable<PdoRecord> &transmit)
{
    access::CANopenGroups<access::PdoRow> groups;
    QString error;
    if (!access::readPdoFile(job.paths, job.productType, access::builtInTexts(), groups, &error, job.tableReadings()))
        throw CompileError(error);
    const QString source = QFileInfo(job.paths.File_PDO).fileName();
    fill(receive, groups.first, source, [](const access::PdoRow &row) { return pdoRecord(row, 0); });
    fill(transmit, groups.second, source, [](const access::PdoRow &row) {
        return pdoRecord(row, row.onChange ? 3 : 1);
    });
}

// Load_CANopen_Tables: the tables as the editors save them; a missing file
// leaves its two tables empty, a file its editor would not save as it stands
// stops the compile with the editor's check.
void loadTables(const CompileJob &job, CANopenTables &t)
{
    loadSdoTables(job, false, t.serverRead, t.serverWrite);
    loadSdoTables(job, true, t.clientRead, t.clientWrite);
    loadPdoTables(job, t.receive, t.transmit);
}

// Write_Layout_CANopen: objects, tables 1 and 2, block A, tables 3 to 6.
ByteImage writeLayout(const BacnetObjectTable &objects, const CANopenTables &t, const ParamBlockA &block)
{
    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    objects.write(bank1, 0);
    t.serverRead.write(bank1, Table1Offset);
    t.serverWrite.write(bank1, Table2Offset);
    block.writeInto(bank1, BlockAOffset);
    // From here each table starts where the previous one ended, at full capacity whatever its
    // count: 0x19000, then 0x1B000 after 256 records, 0x1D000 and 0x1E000.
    int offset = t.clientRead.write(bank1, Table3Offset);
    offset = t.clientWrite.write(bank1, offset);
    offset = t.receive.write(bank1, offset);
    t.transmit.write(bank1, offset);
    bank1.setLength(CANopenImageSize);
    return bank1;
}

} // namespace

std::vector<BankFile> Compile_CANopen(const CompileJob &job)
{
    auto [block, objects] = readBlockAStart(job);

    CANopenTables tables;
    loadTables(job, tables);
    const QVector<int> counts = tables.counts();
    // Each count takes four bytes, so the receive PDOs, at index 4, are counted at CANopenCounts +
    // 16.
    for (int i = 0; i < counts.size(); ++i)
        block.u32(blockA::CANopenCounts + 4 * i, quint32(counts[i]));
    // Read and write groups are reported as one sum per project file, while block A keeps them
    // apart.
    job.holds(ProjectTable::SdoServer, counts[0] + counts[1]);
    job.holds(ProjectTable::SdoClient, counts[2] + counts[3]);
    job.holds(ProjectTable::Pdo, counts[4] + counts[5]);
    return {bankFile(QStringLiteral("bank1.bin"), writeLayout(objects, tables, block))};
}

} // namespace compiler
