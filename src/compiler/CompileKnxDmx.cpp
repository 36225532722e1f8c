/*
 * Builds the single bank1.bin image of two compile paths, one for KNX telegrams and one for DMX
 * channel defaults. Both first read ParGen.xml into a parameter block, because the long-name
 * setting it returns is needed to construct the BACnet object table. They then load the objects
 * and the protocol's own table, enter the counts in the block, and write everything at fixed
 * places in the image. Table loading goes through the checked access readers, and a value that
 * cannot be encoded stops the compile with a CompileError naming the row.
 */
#include "compiler/CompileKnxDmx.h"

#include "access/CheckedTables.h"
#include "access/DMXDefVal.h"
#include "access/KNXAccess.h"
#include "access/TableData.h"
#include "compiler/BacnetObjects.h"
#include "compiler/ParamBlockB.h"
#include "compiler/ProjectValues.h"
#include "compiler/RecordTable.h"
#include "core/TextRules.h"
#include "core/UComon.h"

#include <QFileInfo>

namespace compiler {

namespace {

constexpr int ObjectsOffset = 0;
constexpr int KnxTableOffset = 0x10800;
constexpr int KnxBlockOffset = 0x13000;
constexpr int KnxLength = 79872;
constexpr int DmxBlockOffset = 0x10800;
constexpr int DmxDefaultsOffset = 0x11000;
// 0x11000 plus 512 one-byte defaults is 0x11200, or 70144, so the image ends right after the last
// channel.
constexpr int DmxLength = 70144;
// 512 records of 20 bytes take 0x2800 bytes, so a table starting at 0x10800 ends exactly where the
// parameter block begins, at 0x13000. Raising this number needs a new layout.
constexpr int KnxRecords = 512;
constexpr int DmxChannels = 512;

const QString kKnxGroup = QStringLiteral("KNX_in_Write");

// One telegram as stored in the image. The fields are packed by explicit offsets in write, so Size
// must be kept in step with them by hand; bytes 4 to 7 are written as zero.
struct KnxRecord
{
    static constexpr int Size = 20;

    quint32 pollTime = 0;
    quint8 priority = 0;
    quint8 length = 0;
    quint16 flags = 0;
    quint16 apci = 0;
    quint16 source = 0;
    quint16 destination = 0;
    quint16 position = 0;

    void write(ByteImage &image, int offset) const
    {
        image.u32(offset, pollTime);
        image.u32(offset + 4, 0);
        image.u8(offset + 8, priority);
        image.u8(offset + 9, length);
        image.u16(offset + 10, flags);
        image.u16(offset + 12, apci);
        image.u16(offset + 14, source);
        image.u16(offset + 16, destination);
        image.u16(offset + 18, position);
    }
};

struct ChannelDefault
{
    static constexpr int Size = 1;
    quint8 value = 0;
    void write(ByteImage &image, int offset) const { image.u8(offset, value); }
};

// Bits of KnxRecord::flags. The swap code of the Format attribute is ORed into the same word, so a
// new flag must not overlap its bits.
enum KnxFlag : quint16 {
    OnChange = 0x0001,
    ReTest = 0x0002,
    OnCommand = 0x0008,
    Extended = 0x0010,
    GroupDestination = 0x0020,
    BitMode = 0x0040,
};

// An attribute with a default for a missing or non-numeric text; a number
// outside [min, max] stops the compile instead of being cut to its field.
qint64 rangedOr(const core::XmlElement &row, const QString &attribute, const RowPlace &place, qint64 fallback,
                qint64 min, qint64 max)
{
    // The first parse only decides between fallback and number; strictAttribute then reads the
    // attribute again to enforce the range and name the place.
    const std::optional<QString> text = row.findAttribute(attribute);
    const std::optional<qint64> n = text ? core::tryParseInt64(*text) : std::nullopt;
    if (!n)
        return fallback;
    return strictAttribute(row, attribute, place, min, max);
}

bool isY(const core::XmlElement &row, const char *attribute)
{
    return access::boxTicked(row.attribute(QLatin1String(attribute)));
}

// An address the editor's check accepts, else the compile stops.
quint16 knxAddress(const core::XmlElement &row, const char *attribute, bool group, const RowPlace &place)
{
    const QString text = core::trimText(row.attribute(QLatin1String(attribute)));
    // The check has to come before the conversion, since Str_To_KNX_Address masks oversized parts
    // to their bit width instead of refusing them.
    if (core::Check_KNX_Address(text, group, true) != 0)
        throw CompileError(QStringLiteral("%1: attribute %2 %3 is no valid KNX %4 address")
                               .arg(describePlace(place), QLatin1String(attribute), core::quotedValue(text),
                                    group ? QStringLiteral("group") : QStringLiteral("individual")));
    return Str_To_KNX_Address(text, group);
}

KnxRecord knxRecord(const core::XmlElement &row, const RowPlace &place)
{
    KnxRecord r;
    const QString apci = row.attribute(QStringLiteral("APCI"));
    const QString apciWord = core::upperAscii(apci);
    // The words WRITE and READ, in either letter case, are translated; other text is taken as a
    // number from 0 to 65535, or 0 if it is not numeric.
    r.apci = apciWord == QLatin1String("WRITE") || apciWord == QLatin1String("READ")
        ? quint16(core::Str_To_ReadWrite(apci))
        : quint16(rangedOr(row, QStringLiteral("APCI"), place, 0, 0, 65535));
    r.priority = quint8(core::Str_To_KNX_Priority(row.attribute(QStringLiteral("Priority"))));
    const QString destination = row.attribute(QStringLiteral("Destination_Address"));
    // The form of the destination decides both the flag and the rules by which the address is
    // checked and encoded below, so the two cannot disagree. The source is always handled as an
    // individual address.
    const bool group = core::Is_KNX_Group_Address(destination);
    r.flags = (isY(row, "Extended") ? Extended : 0) | (group ? GroupDestination : 0) | (isY(row, "ReTest") ? ReTest : 0)
        | (isY(row, "On_Command") ? OnCommand : 0) | (isY(row, "On_Change") ? OnChange : 0);
    r.source = knxAddress(row, "Source_Address", false, place);
    r.destination = knxAddress(row, "Destination_Address", group, place);
    // Without On_Timer the poll time stays 0, even if the row carries a Poll_Time; with it, a
    // missing or non-numeric time becomes 1000.
    if (isY(row, "On_Timer"))
        r.pollTime = quint32(rangedOr(row, QStringLiteral("Poll_Time"), place, 1000, 0, 0xFFFFFFFFLL));
    r.flags |= quint16(core::Str_To_Swap_Code(row.attribute(QStringLiteral("Format"))));

    const QString bitMode = row.attribute(QStringLiteral("Bit_Mode"));
    // Only the text NO selects a plain position. Other text is taken as a start bit and switches
    // the record to bit mode.
    if (core::upperAscii(bitMode) == QLatin1String("NO")) {
        r.position = quint16(rangedOr(row, QStringLiteral("Position"), place, 0, 0, 65535));
    } else {
        r.flags |= BitMode;
        // Position and start bit merge into one bit index: position 2 with bit 3 gives 2 * 8 + 3 =
        // 19. The sum is made in 64 bits so that the range test sees the true value; position 8191
        // with bit 7 gives 65535, the last one that fits.
        const qint64 position = core::parseInt(row.attribute(QStringLiteral("Position")), 0);
        const qint64 bit = core::parseInt(bitMode, 0);
        const qint64 bitPosition = position * 8 + bit;
        if (bitPosition < 0 || bitPosition > 65535)
            throw CompileError(QStringLiteral("%1: Position %2 with start bit %3 gives bit %4, outside 0 to 65535")
                                   .arg(describePlace(place)).arg(position).arg(bit).arg(bitPosition));
        r.position = quint16(bitPosition);
    }
    r.length = quint8(rangedOr(row, QStringLiteral("Length"), place, 1, 0, 255));
    return r;
}

// Load_KNX_Table: the enabled rows of the group KNX_in_Write, as the editor
// saves them after its check.
void loadKnxTable(const CompileJob &job, RecordTable<KnxRecord> &table)
{
    const auto document = checkedAccessDocument(access::KNX_Access_Desc(), job.paths, job.productType);
    if (!document)
        return;
    const core::XmlElement *group = document->root().child(kKnxGroup);
    if (!group)
        return;
    const QString fileName = QFileInfo(job.paths.File_KNX_SetAccess).fileName();
    const auto enabled = [](const core::XmlElement &row) { return isY(row, "Enable"); };
    // The enabled rows are counted first, so a table that is too long is reported with its full
    // total before a row is converted.
    int total = 0;
    for (const core::XmlElement &row : group->children())
        total += enabled(row) ? 1 : 0;
    table.requireRoom(total, fileName);
    int index = 0;
    for (const core::XmlElement &row : group->children()) {
        // Counts disabled rows too, so the row number in a message matches the row's place in the
        // file's group.
        ++index;
        if (enabled(row))
            table.add(knxRecord(row, RowPlace{fileName, kKnxGroup, index}), fileName);
    }
}

// Load_DMX_Defaults: one value per channel, as the editor saves them after
// its check, with the channel count of this compile's ParGen.xml.
void loadDmxDefaults(const CompileJob &job, RecordTable<ChannelDefault> &table)
{
    const access::CheckedTables file =
            checkedAccessTables(access::DMX_DefVal_Desc(), job.paths, job.parGenValues(), job.productType);
    // With no file the table stays empty, and the compile goes on with a count of 0.
    if (!file.exists)
        return;
    const access::TableData &values = file.tables.at(0);
    const QString fileName = QFileInfo(job.paths.File_DMX_Default_Values).fileName();
    table.requireRoom(values.rowCount(), fileName);
    for (int r = 1; r <= values.rowCount(); ++r)
        table.add(ChannelDefault{quint8(core::parseInt(values.cell(r, access::DMX::Col_Default), 0))}, fileName);
}

} // namespace

// Packs the address into 16 bits. Group 1/2/3 gives 1 * 2048 + 2 * 256 + 3 = 2563, the two-part
// group 1/5 gives 2053, and individual 1.2.3 gives 4096 + 512 + 3 = 4611. Parts beyond the third
// are ignored.
quint16 Str_To_KNX_Address(const QString &text, bool group)
{
    const QChar separator = group ? QLatin1Char('/') : QLatin1Char('.');
    const QStringList parts = core::trimText(text).split(separator);
    QVector<qint32> n;
    for (const QString &p : parts)
        n.append(core::parseInt(core::trimText(p), 0));
    // A text without separators is taken as the already encoded number. Splitting yields at least
    // one part even for empty text, so n[0] exists.
    if (n.size() == 1)
        return quint16(n[0]);
    const qint32 a = n[0];
    const qint32 last = n.size() == 2 ? n[1] : n[2];
    // A two-part address has no middle: for a group the second part fills all 11 low bits, for an
    // individual address the middle counts as 0.
    const qint32 middle = n.size() == 2 ? 0 : n[1];
    if (group)
        return quint16(n.size() == 2 ? (a & 31) * 2048 + (last & 2047) : (a & 31) * 2048 + (middle & 7) * 256 + (last & 255));
    return quint16((a & 15) * 4096 + (middle & 15) * 256 + (last & 255));
}

// Each list holds a single reader, the one the matching compile function fetches with
// job.reader(0).
std::vector<const ParamReader *> knxReaders(int, int) { return {&knxBlockBReader()}; }
std::vector<const ParamReader *> dmxReaders(int, int) { return {&dmxBlockBReader()}; }

std::vector<BankFile> Compile_KNX(const CompileJob &job)
{
    ParamBlockB block;
    const ReaderState state = readParGen(job.reader(0), job.parGenValues(), block);
    BacnetObjectTable objects(job.productType, state.longNames);
    objects.load(job.paths, job.parGenValues());
    job.describe(ObjectImage::Main, objects.takeObjects());
    block.setObjectCounts(objects.counts());

    RecordTable<KnxRecord> knx(KnxRecords, QStringLiteral("enabled KNX telegrams"));
    loadKnxTable(job, knx);
    block.u32(blockB::KnxAlwaysZero, 0);
    block.u32(blockB::KnxRecordCount, quint32(knx.count()));
    job.holds(ProjectTable::KnxTelegrams, knx.count());

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    // The telegram records start at the offset that writing the objects returns, so the objects
    // must be written first.
    knx.write(bank1, objects.write(bank1, ObjectsOffset));
    block.writeInto(bank1, KnxBlockOffset);
    // The image is created at full bank capacity and gets its fixed final length only after the
    // tables and the block are in place.
    bank1.setLength(KnxLength);
    return {bankFile(QStringLiteral("bank1.bin"), bank1)};
}

std::vector<BankFile> Compile_DMX(const CompileJob &job)
{
    ParamBlockB block;
    const ReaderState state = readParGen(job.reader(0), job.parGenValues(), block);
    BacnetObjectTable objects(job.productType, state.longNames);
    objects.load(job.paths, job.parGenValues());
    job.describe(ObjectImage::Main, objects.takeObjects());
    RecordTable<ChannelDefault> defaults(DmxChannels, QStringLiteral("DMX channels"));
    loadDmxDefaults(job, defaults);
    job.holds(ProjectTable::DmxDefaults, defaults.count());
    block.setObjectCounts(objects.counts());
    // Comes after setObjectCounts so that this count ends as 0 whatever the object counts put
    // there.
    block.u32(blockB::CountOfType18, 0);

    ByteImage bank1(Bank1Capacity, QStringLiteral("bank1.bin"));
    objects.write(bank1, ObjectsOffset);
    block.writeInto(bank1, DmxBlockOffset);
    defaults.write(bank1, DmxDefaultsOffset);
    bank1.setLength(DmxLength);
    return {bankFile(QStringLiteral("bank1.bin"), bank1)};
}

} // namespace compiler
