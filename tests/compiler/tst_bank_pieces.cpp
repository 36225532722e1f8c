// The shared pieces of every compile path: the bounds-checked image, the two
// address forms, the record table, the block checksum and the text stores.

#include "compiler/ByteImage.h"
#include "compiler/CompileError.h"
#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"
#include "compiler/ProjectValues.h"
#include "compiler/RecordTable.h"
#include "core/XmlDocument.h"
#include "compiler_fixtures.h"

#include <QtTest>

#include <map>

using namespace compiler;

namespace {

// A record whose cleared state is not all zero, as some tables have.
struct Marked
{
    static constexpr int Size = 3;
    quint8 value = 0xEE;
    void write(ByteImage &image, int offset) const
    {
        image.u16(offset, 0xFFFF);
        image.u8(offset + 2, value);
    }
};

} // namespace

class TestBankPieces : public QObject
{
    Q_OBJECT

private slots:
    void writesOutsideTheImageStop_data();
    void writesOutsideTheImageStop();
    void littleEndianAndAddressForms();
    void sparseWritesInALargeImage();
    void imagesAfterImagesStartClean();
    void recordTable();
    void blockChecksum();
    void objectCountsPerBlock_data();
    void objectCountsPerBlock();
    void textStoresSayWhy_data();
    void textStoresSayWhy();
};

void TestBankPieces::writesOutsideTheImageStop_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::newRow("u32 across the end") << 6 << 4;
    QTest::newRow("u16 at the end") << 8 << 2;
    QTest::newRow("negative offset") << -1 << 1;
    QTest::newRow("fill past the end") << 0 << 9;
}

void TestBankPieces::writesOutsideTheImageStop()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    ByteImage image(8, QStringLiteral("test image"));
    bool stopped = false;
    try {
        switch (width) {
        case 1: image.u8(offset, 1); break;
        case 2: image.u16(offset, 1); break;
        case 4: image.u32(offset, 1); break;
        default: image.fill(offset, width, 1); break;
        }
    } catch (const CompileError &e) {
        stopped = e.message().contains(QStringLiteral("test image"));
    }
    QVERIFY(stopped);
    QCOMPARE(image.bytes(), QByteArray(8, '\0'));
    QCOMPARE(image.length(), 0);
}

void TestBankPieces::littleEndianAndAddressForms()
{
    ByteImage image(16, QStringLiteral("image"));
    image.u32(0, 0x12345678);
    image.u16(4, 0xABCD);
    Ipv4 address;
    address.b[0] = 192; address.b[1] = 168; address.b[2] = 2; address.b[3] = 205;
    image.ipv4Bytes(6, address);
    image.ipv4Number(10, address);
    QCOMPARE(image.length(), 14);
    QCOMPARE(image.result().toHex(' '), QByteArray("78 56 34 12 cd ab c0 a8 02 cd cd 02 a8 c0"));
}

// A bank of megabytes written at a few places: 0 wherever nothing was
// written, and the result holds its whole length.
void TestBankPieces::sparseWritesInALargeImage()
{
    constexpr int Capacity = 0x300001;
    ByteImage image(Capacity, QStringLiteral("image"));
    image.u8(1, 0x11);
    image.u32(0x200000, 0x44332211);
    QCOMPARE(image.readU32(0x200000), 0x44332211u);
    QCOMPARE(image.at(0x100000), quint8(0));
    QCOMPARE(image.readU16(Capacity - 2), 0u);
    image.setLength(0x200008);
    const QByteArray bytes = image.result();
    QCOMPARE(bytes.size(), 0x200008);
    QCOMPARE(bytes.left(3).toHex(' '), QByteArray("00 11 00"));
    QCOMPARE(bytes.mid(0x1FFFFE).toHex(' '), QByteArray("00 00 11 22 33 44 00 00 00 00"));
    QCOMPARE(bytes.count('\0'), bytes.size() - 5);
    QCOMPARE(image.bytes().size(), Capacity);
    image.u8(Capacity - 1, 0x7F);
    QCOMPARE(image.bytes().right(2).toHex(' '), QByteArray("00 7f"));
}

// An image takes the memory an earlier one left: it starts with every byte 0
// all the same, and bytes a result still holds stay as they were.
void TestBankPieces::imagesAfterImagesStartClean()
{
    constexpr int Size = 200000;
    const auto build = [](bool reserve, int offset, quint8 value) {
        ByteImage image(Size, QStringLiteral("image"));
        if (reserve)
            image.reserve(Size);
        image.fill(offset, Size - offset, value);
        image.setLength(Size);
        return image.result();
    };
    const QByteArray held = build(true, 0, 0xAA);
    for (bool reserve : {true, false}) {
        QByteArray next = build(reserve, Size - 1, 0x55);
        QCOMPARE(next.count('\0'), Size - 1);
        QCOMPARE(quint8(next.back()), quint8(0x55));
        next = build(!reserve, Size / 2, 0x11);
        QCOMPARE(next.count('\0'), Size / 2);
        QCOMPARE(next.count('\x11'), Size / 2);
    }
    QCOMPARE(held.count('\xAA'), Size);
}

void TestBankPieces::recordTable()
{
    RecordTable<Marked> table(3, QStringLiteral("marks"));
    table.add(Marked{0x01}, QStringLiteral("file.xml"));
    ByteImage image(16, QStringLiteral("image"));
    QCOMPARE(table.write(image, 1), 10);
    QCOMPARE(image.result().toHex(' '), QByteArray("00 ff ff 01 ff ff ee ff ff ee"));

    table.add(Marked{}, QStringLiteral("file.xml"));
    table.add(Marked{}, QStringLiteral("file.xml"));
    try {
        table.add(Marked{}, QStringLiteral("file.xml"));
        QFAIL("a fourth record fitted into three places");
    } catch (const CompileError &e) {
        QCOMPARE(e.message(), QStringLiteral("file.xml holds 4 marks; the bank carries at most 3."));
    }
    QCOMPARE(table.count(), 3);
}

void TestBankPieces::blockChecksum()
{
    ParamBlock block(QStringLiteral("block"));
    block.u32(0, 0xFFFFFFFF);
    block.fill(100, 1944, 0xFF);
    block.text(2040, 4, QStringLiteral("\u0141xyz")); // only the low byte of a character is kept
    const QByteArray sealed = block.sealed();
    QCOMPARE(sealed.size(), 2048);
    QVERIFY(compiler_test::blockSumHolds(sealed));
    QCOMPARE(quint8(sealed.at(2040)), quint8(0x41));
    // The block itself is not changed by sealing; the sum covers bytes 0..2043 only.
    QCOMPARE(block.readU32(2044), 0u);
    ParamBlock again(QStringLiteral("block"));
    again.u32(ParamBlock::ChecksumOffset, 0x01020304);
    QCOMPARE(again.sealed().right(4), QByteArray(4, '\0'));
}

void TestBankPieces::objectCountsPerBlock_data()
{
    QTest::addColumn<char>("block");
    QTest::addColumn<QString>("expected"); // offset=count, count t+1 for type t

    // Types 0..18 carry counts 1..19; each block keeps them in its own order.
    QTest::newRow("A") << 'A' << QStringLiteral("132=01000000 164=09000000 288=0a000000 320=12000000 612=13000000");
    QTest::newRow("B") << 'B' << QStringLiteral("312=01000000 316=02000000 320=0d000000 324=03000000 "
                                               "332=0e000000 364=0c000000 380=12000000 1792=13000000");
    QTest::newRow("C") << 'C' << QStringLiteral("268=01000000 284=08000000 288=07000000 292=05000000 "
                                               "372=0d000000 380=09000000 408=12000000 576=13000000");
    QTest::newRow("D keeps no octet-string count")
        << 'D' << QStringLiteral("640=01000000 660=06000000 684=0c000000 708=12000000 712=00000000");
}

void TestBankPieces::objectCountsPerBlock()
{
    QFETCH(char, block);
    QFETCH(QString, expected);

    const std::map<char, const CountOffsets *> layouts = {
        {'A', &BlockACounts}, {'B', &BlockBCounts}, {'C', &BlockCCounts}, {'D', &BlockDCounts}};
    ObjectCounts counts{};
    for (std::size_t t = 0; t < counts.size(); ++t)
        counts[t] = quint32(t + 1);
    ParamBlock b(QStringLiteral("block"));
    b.setObjectCounts(*layouts.at(block), counts);
    compiler_test::checkBytes(b.bytes(), expected);
    // Each count is written once: the block's bytes add up to the counts kept.
    quint32 kept = 0;
    for (std::size_t t = 0; t < counts.size(); ++t)
        kept += (*layouts.at(block))[t] >= 0 ? counts[t] : 0;
    QCOMPARE(byteSum(b.bytes().constData(), ParamBlock::Size), kept);
}

void TestBankPieces::textStoresSayWhy_data()
{
    // Both stores of a text field one byte a character: a parameter (the
    // SNMPv3 user, 20 characters) and a record attribute (15 characters).
    QTest::addColumn<bool>("parameter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why"); // empty: stored
    const QString wide = QStringLiteral("\U0001F600");
    for (const bool parameter : {true, false}) {
        const int width = parameter ? 20 : 15;
        const char *name = parameter ? "parameter" : "record";
        QTest::addRow("%s, full width", name) << parameter << QString(width, 'u') << QString();
        QTest::addRow("%s, one character more", name) << parameter << QString(width + 1, 'u')
                                                      << QStringLiteral("is longer than the %1 characters its field holds").arg(width);
        QTest::addRow("%s, a character above U+00FF", name)
            << parameter << QStringLiteral("u\u20ACu")
            << QStringLiteral("holds a character above U+00FF, which its field cannot carry");
        // One character above U+FFFF is one character, held by no byte.
        QTest::addRow("%s, full width ending above U+FFFF", name)
            << parameter << QString(width - 1, 'u') + wide
            << QStringLiteral("holds a character above U+00FF, which its field cannot carry");
    }
}

void TestBankPieces::textStoresSayWhy()
{
    QFETCH(bool, parameter);
    QFETCH(QString, text);
    QFETCH(QString, why);
    ParamBlock block(QStringLiteral("block"));
    core::XmlElement row(QStringLiteral("row"));
    row.setAttribute(QStringLiteral("User"), text);
    QString stopped;
    try {
        if (parameter)
            storeText(block, 488, QStringLiteral("SNMP_VER3_USER"), text);
        else
            fittedText(row, QStringLiteral("User"), RowPlace{QStringLiteral("SNMP_Manager.xml"), QString(), 1}, 15);
    } catch (const CompileError &e) {
        stopped = e.message();
    }
    if (why.isEmpty()) {
        QCOMPARE(stopped, QString());
        if (parameter)
            QCOMPARE(block.bytes().mid(488, 20), text.toLatin1());
        return;
    }
    QCOMPARE(stopped, parameter ? QStringLiteral("ParGen.xml, SNMP_VER3_USER: the text ") + why
                                : QStringLiteral("SNMP_Manager.xml, row 1: attribute User ") + why);
    QCOMPARE(block.bytes(), QByteArray(ParamBlock::Size, '\0'));
}

QTEST_GUILESS_MAIN(TestBankPieces)
#include "tst_bank_pieces.moc"
