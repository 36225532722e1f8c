#include "decoder_fixtures.h"
#include "mbus/WirelessDecoder.h"

#include <QtTest>

using namespace mbus;
using namespace decoder_fixtures;

namespace {

// A datagram as the Telit module delivers it: L field, the telegram, and a
// two-byte trailer whose last byte is the signal level.
QByteArray telit(const QByteArray &afterL, quint8 signal = 0x50)
{
    QByteArray d;
    d.append(char(afterL.size()));
    d.append(afterL);
    d.append(char(0x00));
    d.append(char(signal));
    return d;
}

int realRecords(const TVariableList &list)
{
    int n = 0;
    for (const auto &r : list)
        n += r.Real_Wireless_Var ? 1 : 0;
    return n;
}

const char *const Link = "44 93 15 78 56 34 12 33 03 ";       // C, ELS, 12345678, version 0x33, gas
const char *const LongHeader = "21 43 65 87 42 04 01 07 ";     // 87654321, ABB, version 1, water

DecodeContext at(int hour)
{
    DecodeContext ctx = pinnedContext();
    ctx.now = QDateTime(QDate(2024, 3, 9), QTime(hour, 0));
    return ctx;
}

} // namespace

class TestWMBusDecoder : public QObject {
    Q_OBJECT

private slots:
    void layouts_data();
    void layouts();
    void rssi_data();
    void rssi();
    void sameMeterTwice();
    void longExtendedLinkWithOtherInnerCi();
    void repeatedLongHeaderTelegram();
    void shortDatagramsAndPrefixes();
    void publicEncryptedExample();
    void realMeterFrames_data();
    void realMeterFrames();
    void longExtendedLinkLayer_data();
    void longExtendedLinkLayer();
};

void TestWMBusDecoder::layouts_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("records");
    QTest::addColumn<qint32>("appAddress");
    QTest::addColumn<QString>("appManufacturer");

    const qint32 link = 0x12345678;
    const qint32 app = qint32(0x87654321u);
    auto row = [](const char *name, const QByteArray &tail, bool encrypted, int records, qint32 address,
                  const char *manufacturer) {
        QTest::newRow(name) << telit(hex(Link) + hex(tail)) << encrypted << records << address
                            << QString::fromLatin1(manufacturer);
    };
    const QByteArray lh = LongHeader;

    row("7A mode 0", "7A 2A 00 00 00 01 03 07", false, 1, link, "ELS");
    row("7A mode 5 with fillers", "7A 2A 00 00 05 2F 2F 01 03 07", false, 1, link, "ELS");
    row("7A mode 5 other data", "7A 2A 00 00 05 59 23 C9 5A", true, 0, link, "ELS");
    row("7A mode 7 with fillers", "7A 2A 00 00 07 2F 2F 01 03 07", true, 0, link, "ELS");
    row("7A mode 5 one data byte", "7A 2A 00 00 05 2F", true, 0, link, "ELS");
    row("72 mode 0", "72 " + lh + "2A 00 00 00 01 03 07", false, 1, app, "ABB");
    row("72 mode 5 with fillers", "72 " + lh + "2A 00 00 05 2F 2F 01 03 07", false, 1, app, "ABB");
    row("72 mode 5 other data", "72 " + lh + "2A 00 00 05 59 23 C9 5A", true, 0, app, "ABB");
    row("72 mode 7 with fillers", "72 " + lh + "2A 00 00 07 2F 2F 01 03 07", true, 0, app, "ABB");
    row("8C inner 78", "8C 20 2A 78 01 03 07", false, 1, link, "ELS");
    row("8C inner 7A mode 5 with fillers", "8C 20 2A 7A 2B 00 00 05 2F 2F 01 03 07", false, 1, link, "ELS");
    row("8C inner 7A mode 5 other data", "8C 20 2A 7A 2B 00 00 05 59 23 C9 5A", true, 0, link, "ELS");
    row("8C inner 72", "8C 20 2A 72 " + lh + "2B 00 00 00 01 03 07", false, 1, app, "ABB");
    row("8D inner 78", "8D 20 2A 11 22 33 04 55 66 78 01 03 07", false, 1, link, "ELS");
    row("8D inner 7A", "8D 20 2A 11 22 33 04 55 66 7A 2B 00 00 00 01 03 07", false, 1, link, "ELS");
    row("8D inner 72", "8D 20 2A 11 22 33 04 55 66 72 " + lh + "2B 00 00 00 01 03 07", false, 1, app, "ABB");
    row("8D inner 72 mode 5 other data", "8D 20 2A 11 22 33 04 55 66 72 " + lh + "2B 00 00 05 59 23", true, 0,
        app, "ABB");
    row("bare 78", "78 01 03 07", false, 1, link, "ELS");
    row("8E", "8E 20 2A 11 22 33 04 55 66 78 01 03 07", true, 0, link, "ELS");
    row("8F", "8F 20 2A 11 22 33 04 55 66 78 01 03 07", true, 0, link, "ELS");
    // A CI without a long header never turns its data bytes into a meter.
    row("unknown CI", "51 " + lh + "00 00", true, 0, link, "ELS");
    row("7A header cut short", "7A 2A 00", true, 0, link, "ELS");
    row("72 long header cut short", "72 21 43 65", true, 0, link, "ELS");
    row("8C inner 72 long header cut short", "8C 20 2A 72 21 43", true, 0, link, "ELS");
}

void TestWMBusDecoder::layouts()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, encrypted);
    QFETCH(int, records);
    QFETCH(qint32, appAddress);
    QFETCH(QString, appManufacturer);

    TSlaveWList list;
    const WirelessOutcome out = Decode_wMBus_Telegram(list, datagram, rmTelit, pinnedContext());
    QCOMPARE(out.index, 0);
    QVERIFY(out.isNew);
    QVERIFY(out.refreshed);
    QCOMPARE(list.size(), 1);
    const TSlave_wMBus &s = list.at(0);
    QCOMPARE(s.Cripted, encrypted);
    QCOMPARE(realRecords(s.List_Var), records);
    if (records)
        QCOMPARE(summary(s.List_Var.last()), QStringLiteral("0 0 Energy Wh = 7"));
    QCOMPARE(s.ALA_Address, appAddress);
    QCOMPARE(s.ALA_Manu_str, appManufacturer);
    QCOMPARE(s.LLA_Address, 0x12345678);
    QCOMPARE(s.LLA_Manu_str, QStringLiteral("ELS"));
    QCOMPARE(s.LLA_Version, quint8(0x33));
    QCOMPARE(s.LLA_DeviceType, quint8(0x03));
    QCOMPARE(s.Message_Type, quint8(0x44));
    QCOMPARE(s.RSSI, qint8(-82));
    QCOMPARE(s.DateTime, pinnedContext().now);
    QCOMPARE(s.RadioCrafts_Ind_Tab_Decript, -1);
    QVERIFY(s.Enable);
    QVERIFY(!s.Enable_Key);
    QCOMPARE(Find_wSlave(list, s.ALA_Manufacturer, s.ALA_Address, s.ALA_Version, s.ALA_DeviceType), 0);
}

void TestWMBusDecoder::rssi_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("expected");

    QTest::newRow("Telit 0x50") << 0x50 << int(rmTelit) << -82;
    QTest::newRow("Telit 0x00") << 0x00 << int(rmTelit) << -2;
    QTest::newRow("Telit 0xFE wraps") << 0xFE << int(rmTelit) << 0;
    QTest::newRow("Telit 0xFF wraps") << 0xFF << int(rmTelit) << -1;
    QTest::newRow("RadioCrafts 0xA0") << 0xA0 << int(rmRadioCrafts) << -47;
    QTest::newRow("RadioCrafts 0xFF rounds toward zero") << 0xFF << int(rmRadioCrafts) << 1;
    QTest::newRow("RadioCrafts 0x7F") << 0x7F << int(rmRadioCrafts) << 64;
    QTest::newRow("RadioCrafts 0x80") << 0x80 << int(rmRadioCrafts) << -63;
}

void TestWMBusDecoder::rssi()
{
    QFETCH(int, signal);
    QFETCH(int, module);
    QFETCH(int, expected);
    QCOMPARE(int(wMBus_RSSI(quint8(signal), TRadioModule(module))), expected);

    // The decoder takes it from the datagram's last byte.
    TSlaveWList list;
    Decode_wMBus_Telegram(list, telit(hex(Link) + hex("7A 2A 00 00 00 01 03 07"), quint8(signal)),
                          TRadioModule(module), pinnedContext());
    QCOMPARE(int(list.at(0).RSSI), expected);
}

void TestWMBusDecoder::sameMeterTwice()
{
    TSlaveWList list;
    const QByteArray first = telit(hex(Link) + hex("7A 2A 00 00 00 01 03 07 01 03 08"), 0x50);
    QByteArray second = telit(hex(Link) + hex("7A 2B 00 00 00 01 03 09"), 0x40);
    second[1] = char(0x46); // another C field

    WirelessOutcome out = Decode_wMBus_Telegram(list, first, rmTelit, at(10));
    QVERIFY(out.isNew);
    out = Decode_wMBus_Telegram(list, second, rmTelit, at(11));
    QCOMPARE(out.index, 0);
    QVERIFY(!out.isNew);
    QVERIFY(out.refreshed);
    QCOMPARE(list.size(), 1);
    QCOMPARE(summaries(list[0].List_Var), QStringList({"0 0 Energy Wh = 9"}));
    QCOMPARE(list[0].DateTime, at(11).now);
    QCOMPARE(list[0].RSSI, qint8(-66));
    QCOMPARE(list[0].Message_Type, quint8(0x44));
}

// A known meter's telegram with a long extended link layer whose inner CI is
// none of 72, 78, 7A leaves its records and time alone; the caller still
// reports the meter.
void TestWMBusDecoder::longExtendedLinkWithOtherInnerCi()
{
    TSlaveWList list;
    Decode_wMBus_Telegram(list, telit(hex(Link) + hex("8D 20 2A 11 22 33 04 55 66 78 01 03 07")), rmTelit, at(10));
    QCOMPARE(realRecords(list[0].List_Var), 1);

    for (const char *ci : {"8D", "8F"}) {
        const QByteArray other = telit(hex(Link) + hex(ci) + hex("20 2A 11 22 33 04 55 66 90 01 03 08"), 0x40);
        const WirelessOutcome out = Decode_wMBus_Telegram(list, other, rmTelit, at(12));
        QCOMPARE(out.index, 0);
        QVERIFY(!out.isNew);
        QVERIFY(!out.refreshed);
        QCOMPARE(summaries(list[0].List_Var), QStringList({"0 0 Energy Wh = 7"}));
        QCOMPARE(list[0].DateTime, at(10).now);
        QCOMPARE(list[0].RSSI, qint8(-82));
        QVERIFY(!list[0].Cripted);
    }

    // A link layer whose session number marks encryption hides its inner CI:
    // the known meter is refreshed and flagged.
    const WirelessOutcome hidden = Decode_wMBus_Telegram(
            list, telit(hex(Link) + hex("8D 20 2A 11 22 33 24 55 66 90 01 03 08")), rmTelit, at(13));
    QVERIFY(hidden.refreshed);
    QVERIFY(list[0].Cripted);
    QVERIFY(list[0].List_Var.isEmpty());
    QCOMPARE(list[0].DateTime, at(13).now);

    // A meter heard first that way is listed, as encrypted.
    TSlaveWList fresh;
    const WirelessOutcome out =
            Decode_wMBus_Telegram(fresh, telit(hex(Link) + hex("8D 20 2A 11 22 33 04 55 66 90 01 03 08")),
                                  rmTelit, at(12));
    QVERIFY(out.isNew && out.refreshed);
    QVERIFY(fresh[0].Cripted);
}

// The same long-header telegram relayed by two repeaters (two link-layer
// addresses) updates one meter.
void TestWMBusDecoder::repeatedLongHeaderTelegram()
{
    TSlaveWList list;
    Decode_wMBus_Telegram(list, telit(hex(Link) + hex("72") + hex(LongHeader) + hex("2A 00 00 00 01 03 07")),
                          rmTelit, at(10));
    const WirelessOutcome out = Decode_wMBus_Telegram(
            list, telit(hex("44 A5 11 99 99 99 99 01 31 72") + hex(LongHeader) + hex("2A 00 00 00 01 03 08")),
            rmTelit, at(11));
    QCOMPARE(list.size(), 1);
    QCOMPARE(out.index, 0);
    QVERIFY(!out.isNew);
    QCOMPARE(list[0].LLA_Address, 0x12345678);
    QCOMPARE(summaries(list[0].List_Var), QStringList({"0 0 Energy Wh = 8"}));
}

// Datagrams too short to hold a link-layer address and CI field are ignored;
// every longer prefix of a telegram gives one meter whose records are a
// prefix of the whole telegram's.
void TestWMBusDecoder::shortDatagramsAndPrefixes()
{
    const QByteArray whole =
            telit(hex(Link) + hex("8D 20 2A 11 22 33 04 55 66 72") + hex(LongHeader)
                  + hex("2B 00 00 00 04 13 39 30 00 00 0D FC 02 4B 5A 80 03 03 41 42 43 02 FD C8 FC 01 01 09 2F 2F"));
    TSlaveWList full;
    Decode_wMBus_Telegram(full, whole, rmTelit, pinnedContext());
    const QStringList fullRecords = summaries(full[0].List_Var);
    QCOMPARE(fullRecords.size(), 5);

    for (int len = 0; len < whole.size(); ++len) {
        TSlaveWList list;
        const WirelessOutcome out =
                Decode_wMBus_Telegram(list, QByteArrayView(whole.constData(), len), rmTelit, pinnedContext());
        if (len < 13) {
            QCOMPARE(out.index, -1);
            QVERIFY(list.isEmpty());
            continue;
        }
        QCOMPARE(list.size(), 1);
        const QStringList got = summaries(list[0].List_Var);
        QCOMPARE(got, fullRecords.mid(0, got.size()));
    }
}

// The public example of a wireless meter (security mode 5) and the wired
// frame of the same meter.
void TestWMBusDecoder::publicEncryptedExample()
{
    const QByteArray telegram = hex("2E 44 93 15 78 56 34 12 33 03 7A 2A 00 20 25 59 23 C9 5A AA 26 D1 B2 E7 49 3B 01 "
                                    "3E C4 A6 F6 D3 52 9B 52 0E DF F0 EA 6D EF C9 9D 6D 69 EB F3");
    QCOMPARE(telegram.size(), 0x2E + 1);
    QByteArray datagram = telegram + hex("00 50");

    TSlaveWList list;
    WirelessOutcome out = Decode_wMBus_Telegram(list, datagram, rmTelit, at(10));
    QCOMPARE(out.index, 0);
    QCOMPARE(list[0].ALA_Manu_str, QStringLiteral("ELS"));
    QCOMPARE(list[0].ALA_Address, 0x12345678);
    QCOMPARE(QString::number(list[0].ALA_Address, 16), QStringLiteral("12345678"));
    QVERIFY(list[0].Cripted);
    QVERIFY(list[0].List_Var.isEmpty());

    // The radio module, given the key, delivers the payload decrypted.
    const Aes128 aes(hex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 11"));
    QCOMPARE(Aes128(hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"))
                     .decryptBlockForTest(hex("69 C4 E0 D8 6A 7B 04 30 D8 CD B7 80 70 B4 C5 5A")),
             hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"));
    const QByteArray iv = telegram.mid(2, 8) + QByteArray(8, char(0x2A));
    const QByteArray plain = aes.decryptCbc(telegram.mid(15, 32), iv);
    QCOMPARE(plain.left(2), hex("2F 2F"));
    datagram.replace(15, 32, plain);

    out = Decode_wMBus_Telegram(list, datagram, rmTelit, at(11));
    QCOMPARE(out.index, 0);
    QVERIFY(!out.isNew);
    QVERIFY(!list[0].Cripted);
    QStringList real;
    for (const auto &r : list[0].List_Var)
        if (r.Real_Wireless_Var)
            real << summary(r);
    QCOMPARE(real, QStringList({"2 0 Volume m3 = 28504.27", "20 0 Time Point Date and Time (Type F) = 31/05/08 23:50",
                                "19 18 Error Flag (Binary) = 0"}));
    QVERIFY(list[0].List_Var.size() > 3); // the idle fillers are listed too
}

namespace {

// Columns and rows of the frame tables below.
void frameColumns()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("manufacturer");
}

void frameRow(const char *name, const char *link, const QByteArray &tail, bool encrypted, const QStringList &records,
              const char *manufacturer = "ELS")
{
    QTest::newRow(name) << telit(hex(link) + hex(tail)) << encrypted << records << QString::fromLatin1(manufacturer);
}

} // namespace

// Hand-made frames of faults seen on real meters: each row decoded as the
// telegram's own headers and the record layout say.
void TestWMBusDecoder::realMeterFrames_data()
{
    frameColumns();
    const QStringList energy{"0 0 Energy Wh = 7"};
    // A 16- and a 32-byte binary value; the bytes after the length byte
    // would read as a phantom flow temperature if they were taken as records.
    const QByteArray phantom = "01 5B 05 ";
    frameRow("LVAR 0xF0: 16 bytes", Link, "78 0D 13 F0 " + phantom + "00 00 00 00 00 00 00 00 00 00 00 00 00 01 03 07", false,
        {"2 0 Volume m3 = 0", "0 0 Energy Wh = 7"});
    frameRow("LVAR 0xF4: 32 bytes", Link, "78 0D 13 F4 " + phantom + "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 03 07", false,
        {"2 0 Volume m3 = 0", "0 0 Energy Wh = 7"});
    frameRow("LVAR 0xF5: 48 bytes", Link, "78 0D 13 F5 " + phantom + QByteArray("00 ").repeated(45) + "01 03 07",
        false, {"2 0 Volume m3 = 0", "0 0 Energy Wh = 7"});
    frameRow("LVAR 0xF6: 64 bytes", Link, "78 0D 13 F6 " + phantom + QByteArray("00 ").repeated(61) + "01 03 07",
        false, {"2 0 Volume m3 = 0", "0 0 Energy Wh = 7"});
    // Text arrives last character first.
    frameRow("ASCII under an energy VIF", Link, "78 0D 03 04 32 2E 31 56", false, {"0 0 Energy Wh = V1.2"});
    frameRow("manufacturer code with bit 15", "44 14 86 78 56 34 12 33 03 ", "78 01 03 07", false, energy, "APT");
    frameRow("CI 78 has no header to encrypt", Link, "78 01 03 07", false, energy);
    frameRow("7A mode in bit 12", Link, "7A 2A 00 00 10 01 03 07", true, {});
}

// A long extended link layer whose session number marks encryption is clear
// exactly when its payload CRC (low byte first, over the inner CI to the end)
// verifies: the radio module decrypted it.
void TestWMBusDecoder::longExtendedLinkLayer_data()
{
    frameColumns();
    const QStringList energy{"0 0 Energy Wh = 7"};
    frameRow("session encrypted, CRC verifies", Link, "8D 20 2A 11 22 33 24 01 D9 78 01 03 07", false, energy);
    frameRow("session encrypted, one payload byte changed", Link, "8D 20 2A 11 22 33 24 01 D9 78 01 03 08", true, {});
    frameRow("session encrypted, CRC high byte first", Link, "8D 20 2A 11 22 33 24 D9 01 78 01 03 07", true, {});
    frameRow("session encrypted, CRC verifies, inner 7A mode 5 other data", Link,
        "8D 20 2A 11 22 33 E0 15 67 7A 2B 00 00 05 59 23", true, {});
    frameRow("session encrypted, CRC verifies, inner 72", Link,
        "8D 20 2A 11 22 33 40 91 94 72 " + QByteArray(LongHeader) + "2B 00 00 00 01 03 07", false, energy, "ABB");
    frameRow("8D session marks encryption", Link, "8D 20 2A 11 22 33 20 55 66 78 01 03 07", true, {});
    frameRow("8D session marks clear", Link, "8D 20 2A 11 22 33 1F 55 66 78 01 03 07", false, energy);
    frameRow("8D inner 7A mode in bit 12", Link, "8D 20 2A 11 22 33 04 55 66 7A 2B 00 00 10 01 03 07", true, {});
}

void TestWMBusDecoder::realMeterFrames()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, encrypted);
    QFETCH(QStringList, records);
    QFETCH(QString, manufacturer);

    TSlaveWList list;
    QCOMPARE(Decode_wMBus_Telegram(list, datagram, rmTelit, pinnedContext()).index, 0);
    QCOMPARE(list[0].Cripted, encrypted);
    QCOMPARE(summaries(list[0].List_Var), records);
    QCOMPARE(list[0].ALA_Manu_str, manufacturer);
}

void TestWMBusDecoder::longExtendedLinkLayer()
{
    QCOMPARE(Crc16_EN13757("123456789"), quint16(0xC2B7)); // the CRC's check value
    realMeterFrames();
}

QTEST_GUILESS_MAIN(TestWMBusDecoder)
#include "tst_WMBusDecoder.moc"
