#include "compiler/CompileSNMP.h"

#include "access/SNMPManager.h"
#include "access/SNMPTrap.h"
#include "compiler/BacnetObjects.h"
#include "compiler/ParamBlockC.h"
#include "compiler/ProjectValues.h"
#include "core/TextRules.h"
#include "core/UComon.h"

#include <QFileInfo>

namespace compiler {

namespace {

constexpr int TablesOffset = 0x11000;

bool isWord(const QString &text, const char *word) { return core::upperAscii(text) == QLatin1String(word); }

// One byte per character, as the records store texts (fittedText refuses
// any character above U+00FF).
QByteArray lowBytes(const QString &text)
{
    return text.toLatin1();
}

// The address of a row: 0.0.0.0 when empty, else as Split_IP_Address reads it.
quint32 addressOf(const QString &text)
{
    Ipv4 address;
    if (!text.isEmpty())
        core::Split_IP_Address(text, address.b[0], address.b[1], address.b[2], address.b[3]);
    return address.number();
}

// Bits 0, 1 and 2 for On_Change, On_Command and On_Timer ticked.
quint8 triggerFlags(const core::XmlElement &row)
{
    quint8 flags = 0;
    const char *names[] = {"On_Change", "On_Command", "On_Timer"};
    for (int bit = 0; bit < 3; ++bit) {
        if (access::boxTicked(row.attribute(QLatin1String(names[bit]))))
            flags |= quint8(1u << bit);
    }
    return flags;
}

// One object of the agent's read or write table.
struct TrapRecord
{
    static constexpr int Size = 48;

    quint16 position = 0;
    quint16 bit = 0;
    quint16 size = 0;  // in bits
    quint8 flags = 0;  // 1 On_Change, 2 On_Command, 4 On_Timer, 8 INT
    quint32 time = 0;
    QByteArray community;
    QByteArray description;
    quint32 address = 0;

    void write(ByteImage &image, int offset) const
    {
        image.u16(offset, position);
        image.u16(offset + 2, bit);
        image.u16(offset + 4, size);
        image.u8(offset + 7, flags);
        image.u32(offset + 8, time);
        image.put(offset + 12, community);
        image.put(offset + 28, description);
        image.u32(offset + 44, address);
    }
};

TrapRecord trapRecord(const core::XmlElement &row, const RowPlace &place, bool read)
{
    const auto attr = [&row](const char *name) { return row.attribute(QLatin1String(name)); };
    const auto ranged = [&](const char *name, qint64 fallback, qint64 max) {
        return rangedAttribute(row, QLatin1String(name), place, fallback, 0, max);
    };
    TrapRecord r;
    r.community = lowBytes(fittedText(row, QStringLiteral("Community_Name"), place, access::SnmpTrap::TextField));
    const bool isInt = isWord(attr("Type"), "INT");
    if (isInt)
        r.flags |= 0x8;
    r.position = quint16(ranged("Position", 0, 0xFFFF));
    r.bit = quint16(ranged("Bit", 0, 0xFFFF));
    const qint64 bits = ranged("NumBits", 1, 0xFFFF) * (isInt ? 1 : 8);
    if (bits > 0xFFFF)
        throw CompileError(QStringLiteral("%1: attribute NumBits gives a size outside 0 to 65535 bits")
                               .arg(describePlace(place)));
    r.size = quint16(bits);
    r.description = lowBytes(fittedText(row, QStringLiteral("Description"), place, access::SnmpTrap::TextField));
    if (read) {
        r.flags |= triggerFlags(row);
        r.time = quint32(ranged("Time", 0, 0xFFFFFFFF));
        r.address = addressOf(attr("IP_Address"));
    }
    return r;
}

// Load_SNMP_Traps: the taken rows of both groups, as the editor saves them
// after its check, into the tables; their counts and addresses into block C.
void loadTraps(const CompileJob &job, RecordTable<TrapRecord> *tables[2], ParamBlockC &block)
{
    block.u32(blockC::ReadTrapTable, 0x68800);
    block.u32(blockC::WriteTrapTable, 0x6B800);
    const std::optional<core::XmlDocument> doc =
            checkedAccessDocument(access::SNMP_Trap_Desc({}), job.paths, job.productType, job.tableReadings());
    if (!doc)
        return;
    const QString file = QFileInfo(job.paths.File_SNMP_Trap).fileName();
    for (int g = 0; g < 2; ++g) {
        const auto group = access::SnmpTrap::Group(g);
        const std::vector<access::TakenRow> rows = access::takenTrapRows(*doc, group);
        const QString name = access::trapGroupName(group);
        tables[g]->requireRoom(int(rows.size()), QStringLiteral("%1, group %2").arg(file, name));
        for (const access::TakenRow &row : rows)
            tables[g]->add(trapRecord(*row.element, RowPlace{file, name, row.row}, g == 0), file);
    }
    block.u32(blockC::ReadTraps, quint32(tables[0]->count()));
    block.u32(blockC::WriteTraps, quint32(tables[1]->count()));
    job.holds(ProjectTable::SnmpTraps, tables[0]->count() + tables[1]->count());
}

// One request of the manager's table.
struct RequestRecord
{
    static constexpr int Size = 128;
    static constexpr int OidLength = 62;

    quint32 time = 0;
    quint32 address = 0;
    quint32 flags = 0;
    QByteArray name;     // community (versions 1 and 2) or user (version 3)
    QByteArray authPass;
    QByteArray privPass;
    quint16 position = 0;
    quint8 conversion = 0;
    quint8 mode = 0;
    quint8 numberBytes = 0;
    QByteArray oid;

    void write(ByteImage &image, int offset) const
    {
        image.u32(offset, time);
        image.u32(offset + 4, address);
        image.u32(offset + 8, flags);
        image.put(offset + 12, name);
        image.put(offset + 28, authPass);
        image.put(offset + 44, privPass);
        image.u16(offset + 60, position);
        image.u8(offset + 62, conversion);
        image.u8(offset + 63, mode);
        image.u8(offset + 64, numberBytes);
        image.put(offset + 66, oid);
    }
};

RequestRecord requestRecord(const core::XmlElement &row, const RowPlace &place)
{
    const auto attr = [&row](const char *name) { return row.attribute(QLatin1String(name)); };
    const auto text = [&](const char *name, int max) { return lowBytes(fittedText(row, QLatin1String(name), place, max)); };
    RequestRecord r;
    r.address = addressOf(attr("IP_Address"));
    const int version = attributeOr(row, QStringLiteral("Version"), 1);
    r.flags = version == 1 ? 0x10 : version == 2 ? 0x20 : 0x40;
    r.oid = text("OID", RequestRecord::OidLength);
    if (isWord(attr("Type"), "INT"))
        r.flags |= 0x8;
    r.mode = isWord(attr("Mode"), "GET") ? 0 : isWord(attr("Mode"), "SET") ? 1 : 2;
    r.flags |= triggerFlags(row);
    r.time = quint32(rangedAttribute(row, QStringLiteral("Time"), place, 1000, 0, 0xFFFFFFFF));
    r.position = quint16(rangedAttribute(row, QStringLiteral("Position"), place, 0, 0, 0xFFFF));
    r.numberBytes = quint8(rangedAttribute(row, QStringLiteral("Number_Bytes"), place, 1, 0, 0xFF));
    r.conversion = quint8(core::Str_To_Float_Conversion(attr("ConvertFrom")));
    if (!(r.flags & 0x40)) {
        r.name = text("Community_String", access::SnmpManager::TextField);
        return r;
    }
    // Version 3: the user in place of the community, both pass phrases
    // whatever the level, and the security bits.
    r.name = text("User", access::SnmpManager::TextField);
    r.authPass = text("Auth_Pass", access::SnmpManager::TextField);
    r.privPass = text("Priv_Pass", access::SnmpManager::TextField);
    const int level = core::Str_To_SNMP_Security_Bits(attr("Security_Level"));
    if (level > 0 && (level & 1))
        r.flags |= 0x1000 | (core::Str_To_SNMP_Auth(attr("Auth_Mode")) == 1 ? 0x4000 : 0x8000);
    if (level > 0 && (level & 2))
        r.flags |= 0x2000 | (core::Str_To_SNMP_Priv(attr("Priv_Mode")) == 1 ? 0x10000 : 0x20000);
    return r;
}

// Load_SNMP_Manager_Requests: the enabled rows, as the editor saves them
// after its check, into the table; the count and address into block C.
void loadRequests(const CompileJob &job, RecordTable<RequestRecord> &table, ParamBlockC &block)
{
    block.u32(blockC::ManagerTable, 0x68800);
    const std::optional<core::XmlDocument> doc =
            checkedAccessDocument(access::SNMP_Manager_Desc({}), job.paths, job.productType);
    if (!doc)
        return;
    const QString file = QFileInfo(job.paths.File_SNMP_Manager).fileName();
    std::vector<std::pair<int, const core::XmlElement *>> rows;
    int n = 0;
    for (const core::XmlElement &row : doc->root().children()) {
        ++n;
        if (access::boxTicked(row.attribute(QStringLiteral("Enable"))))
            rows.emplace_back(n, &row);
    }
    table.requireRoom(int(rows.size()), file);
    for (const auto &row : rows)
        table.add(requestRecord(*row.second, RowPlace{file, QString(), row.first}), file);
    block.u32(blockC::ManagerRequests, quint32(table.count()));
    job.holds(ProjectTable::SnmpRequests, table.count());
}

// The object table and block C of both SNMP paths, the block filled by the
// model's reader and the object counts.
struct SnmpCommon
{
    ParamBlockC block;
    ReaderState state;
    BacnetObjectTable objects;

    explicit SnmpCommon(const CompileJob &job)
        : state(readParGen(job.reader(0), job.parGenValues(), block)), objects(job.productType, state.longNames)
    {
        objects.load(job.paths, job.parGenValues());
        job.describe(ObjectImage::Main, objects.takeObjects());
        block.setObjectCounts(objects.counts());
    }

    // Object table, then block C; returns the offset after them.
    int writeHead(ByteImage &bank1) const
    {
        const int next = objects.write(bank1, 0);
        block.writeInto(bank1, next);
        return next + ParamBlock::Size;
    }
};

BankFile ownerOnlyBank(const ByteImage &bank1)
{
    BankFile file = bankFile(QStringLiteral("bank1.bin"), bank1);
    file.ownerOnly = true;
    return file;
}

} // namespace

std::vector<const ParamReader *> snmpAgentReaders(int, int) { return {&snmpAgentReader()}; }
std::vector<const ParamReader *> snmpManagerReaders(int, int) { return {&snmpManagerReader()}; }

std::vector<BankFile> Compile_SNMP(const CompileJob &job)
{
    SnmpCommon common(job);
    RecordTable<TrapRecord> readTable(256, QStringLiteral("enabled read rows"));
    RecordTable<TrapRecord> writeTable(256, QStringLiteral("enabled write rows"));
    RecordTable<TrapRecord> *tables[2] = {&readTable, &writeTable};
    loadTraps(job, tables, common.block);

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    const int next = common.writeHead(bank1);
    Q_ASSERT(next == TablesOffset);
    bank1.setLength(writeTable.write(bank1, readTable.write(bank1, next)));
    return {ownerOnlyBank(bank1)};
}

std::vector<BankFile> Compile_SNMP_Manager(const CompileJob &job)
{
    SnmpCommon common(job);
    RecordTable<RequestRecord> requests(access::SnmpManager::Rows, QStringLiteral("enabled requests"));
    loadRequests(job, requests, common.block);
    common.block.u32(blockC::LoadAddress, 0x57800);

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    // The last record's unused bytes belong to the image as well.
    bank1.setLength(requests.write(bank1, common.writeHead(bank1)));
    return {ownerOnlyBank(bank1)};
}

} // namespace compiler
