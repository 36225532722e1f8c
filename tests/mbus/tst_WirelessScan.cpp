// The wireless listening against the fake gateway's two radio modules:
// configuration sequences, set-up failures, stop, key loading, and telegrams
// heard while listening; plus the key-table rules over a fake clock.
#include "decoder_fixtures.h"
#include "mbus/MBusFrames.h"
#include "mbus/MBusScanDecode.h"
#include "support_fake_gateway.h"

#include <QtTest>

using namespace mbus;
using fake::hex;

namespace {

constexpr int Patience = 30000;

const QByteArray Oms = hex("2E 44 93 15 78 56 34 12 33 03 7A 2A 00 20 25 59 23 C9 5A AA 26 D1 B2 E7 49 3B 01 "
                           "3E C4 A6 F6 D3 52 9B 52 0E DF F0 EA 6D EF C9 9D 6D 69 EB F3");

// The example telegram as the module delivers it once it holds the key.
QByteArray omsDecrypted()
{
    const decoder_fixtures::Aes128 aes(hex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 11"));
    QByteArray t = Oms;
    t.replace(15, 32, aes.decryptCbc(Oms.mid(15, 32), Oms.mid(2, 8) + QByteArray(8, char(0x2A))));
    return t;
}

// The example telegram from another meter: identification number changed.
QByteArray omsFrom(quint8 lowIdByte)
{
    QByteArray t = Oms;
    t[4] = char(lowIdByte);
    return t;
}

// A dummy key that no other byte sequence in the tests resembles.
const WirelessKey DummyKey{0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69, 0xF0, 0x0F,
                           0x81, 0x18, 0xE7, 0x7E, 0xB4, 0x4B, 0xD2, 0x2D};

QByteArray keyBytes()
{
    return QByteArray(reinterpret_cast<const char *>(DummyKey.data()), 16);
}

struct Harness {
    fake::FakeGateway gateway;
    ScanResults results;
    std::unique_ptr<TMBusScanDecode> worker;
    QList<WirelessRow> rows;
    bool finished = false;

    explicit Harness(fake::Module module, int stepMs = 1)
    {
        gateway.bus.module = module;
        ScanOptions options = fake::scanOptions(gateway);
        options.timings.stepMs = stepMs;
        worker = std::make_unique<TMBusScanDecode>(results, options);
        worker->Set_Window_Open(true);
        QObject::connect(worker.get(), &TMBusScanDecode::Scan_Finished, [this](int run, int) {
            finished = run == worker->Run();
        });
        QObject::connect(worker.get(), &TMBusScanDecode::Show_Wireless_Slave,
                         [this](int, const WirelessRow &row) { rows << row; });
    }

    bool start(int mode, int channel)
    {
        return worker->Start_Scan_Wireless(shEthernet, QStringLiteral("127.0.0.1"), gateway.port(), mode, channel);
    }
    bool waitEnd()
    {
        return QTest::qWaitFor([this] { return finished && !worker->InScan(); }, Patience);
    }
    bool waitReceived(const QByteArray &datagram, int times = 1)
    {
        return QTest::qWaitFor([&] { return gateway.received.count(datagram) >= times; }, Patience);
    }
    // Once the module listens (its last configuration datagram, "ATO" or
    // "X", has come and been answered), sends a telegram and waits until it
    // is taken.
    bool hear(const QByteArray &datagram)
    {
        const auto before = rows.size();
        if (!QTest::qWaitFor([&] { return gateway.received.contains("ATO\r") || gateway.received.contains("X"); },
                             Patience))
            return false;
        gateway.sendToWorker(datagram);
        return QTest::qWaitFor([&] { return rows.size() > before; }, Patience);
    }
    // The module's datagrams after the radio module's type was asked.
    QList<QByteArray> moduleDatagrams() const
    {
        const auto &r = gateway.received;
        QList<QByteArray> out = r.mid(r.indexOf(Cmd_Type_Radio_Module) + 1);
        out.removeAll(QByteArray(Cmd_Disable_Configuration));
        return out;
    }
};

QList<QByteArray> telitTexts(const QStringList &texts)
{
    QList<QByteArray> out;
    for (const QString &t : texts)
        out << (t.toLatin1() + (t == "+++" ? "" : "\r"));
    return out;
}

QList<QByteArray> radioCraftsConfiguration(quint8 modeValue)
{
    QList<QByteArray> out{hex("00"), "0", "M"};
    out << hex("03") + QByteArray(1, char(modeValue)) + hex("04 00 05 01 12 01 16 17 3A 01 3D 02 37 01");
    out << hex("FF") << "B";
    for (int p = 1; p <= 64; ++p)
        out << QByteArray(1, char(p)) << QByteArray(8, '\0');
    return out << "X";
}

} // namespace

class TestWirelessScan : public QObject {
    Q_OBJECT
private slots:
    void configuration_data();
    void configuration();
    void setupFailures_data();
    void setupFailures();
    void stopWhileListening();
    void telitKey();
    void radioCraftsKeys();
    void telegramDuringLoading_data();
    void telegramDuringLoading();
    void telegramRightAfterX();
    void keyTableRules();
    void publicExampleTelegram_data();
    void publicExampleTelegram();
};

void TestWirelessScan::configuration_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("Telit S channel 0")
            << int(fake::Module::Telit) << ModeS << 0
            << telitTexts({"+++", "ATR", "ATS400=1", "ATS401=0", "ATS402=191", "ATS420=0", "ATS421=0", "ATS422=3",
                           "ATS430=5", "ATS431=5", "ATS440=0", "ATS441=0", "ATS442=0", "ATS452=0", "ATS453=0",
                           "ATS454=0", "ATO"});
    QTest::newRow("Telit N2 channel 3")
            << int(fake::Module::Telit) << ModeN2 << 3
            << telitTexts({"+++", "ATR", "ATS400=17", "ATS401=0", "ATS402=191", "ATS420=3", "ATS422=3", "ATS430=5",
                           "ATS431=5", "ATS440=0", "ATS441=0", "ATS452=0", "ATS453=0", "ATO"});
    QTest::newRow("RadioCrafts T") << int(fake::Module::RadioCrafts) << ModeT << 5
                                   << radioCraftsConfiguration(0x01);
    QTest::newRow("RadioCrafts unknown mode") << int(fake::Module::RadioCrafts) << 99 << 0
                                              << radioCraftsConfiguration(0x03);
}

void TestWirelessScan::configuration()
{
    QFETCH(int, module);
    QFETCH(int, mode);
    QFETCH(int, channel);
    QFETCH(QList<QByteArray>, expected);
    Harness h{fake::Module(module)};
    QVERIFY(h.start(mode, channel));
    QVERIFY(h.hear(module == int(fake::Module::Telit) ? fake::telitDatagram(Oms) : fake::radioCraftsDatagram(Oms)));
    QCOMPARE(h.gateway.received.first(), QByteArray(Cmd_Enable_Configuration));
    QCOMPARE(h.moduleDatagrams(), expected);
    QVERIFY(h.worker->InScan());
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

void TestWirelessScan::setupFailures_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("fault");
    QTest::newRow("configuration mode not confirmed") << int(fake::Module::Telit) << 0;
    QTest::newRow("unknown module") << int(fake::Module::Telit) << 1;
    QTest::newRow("OK without CR") << int(fake::Module::Telit) << 2;
    QTest::newRow("256-byte dump") << int(fake::Module::RadioCrafts) << 3;
}

void TestWirelessScan::setupFailures()
{
    QFETCH(int, module);
    QFETCH(int, fault);
    Harness h{fake::Module(module)};
    auto &bus = h.gateway.bus;
    switch (fault) {
    case 0: bus.configurationConfirmed = false; break;
    case 1: bus.moduleName = "CC1101"; break;
    case 2: bus.telitOk = "OK"; break;
    case 3: bus.dumpSize = 256; break;
    }
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.waitEnd());
    QCOMPARE(h.worker->Result(), int(ResultNoGateway));
    QCOMPARE(h.gateway.received.last(), QByteArray(Cmd_Disable_Configuration));
    QCOMPARE(h.gateway.received.count(Cmd_Disable_Configuration), 1);
    QVERIFY(!h.gateway.received.contains("ATO\r") && !h.gateway.received.contains("X"));
}

void TestWirelessScan::stopWhileListening()
{
    Harness h(fake::Module::Telit);
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.hear(fake::telitDatagram(Oms)));
    h.worker->Stop_Scan();
    QVERIFY(h.waitEnd());
    QCOMPARE(h.gateway.received.count(Cmd_Disable_Configuration), 1);
    QVERIFY(!h.worker->InScan());
    QCOMPARE(h.worker->Result(), int(ResultOk));
    QCOMPARE(h.results.wirelessCopy().size(), 1); // the meters heard stay
}

namespace {
QStringList g_messages;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}
} // namespace

void TestWirelessScan::telitKey()
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    Harness h(fake::Module::Telit);
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.hear(fake::telitDatagram(Oms)));
    const auto before = h.gateway.received.size();
    QCOMPARE(h.worker->Insert_Wireless_Key(0, DummyKey), KeyRefusal::None);
    QVERIFY(h.waitReceived("ATO\r", 2));

    QStringList texts{"+++", "ATS461=147", "ATS462=21", "ATS463=120", "ATS464=86", "ATS465=52", "ATS466=18",
                      "ATS467=51", "ATS468=3"};
    for (int i = 0; i < 16; ++i)
        texts << QStringLiteral("ATS%1=%2").arg(470 + i).arg(DummyKey[size_t(i)]);
    texts << "ATS460=5" << "ATO";
    QCOMPARE(h.gateway.received.mid(before), telitTexts(texts));
    QVERIFY(h.hear(fake::telitDatagram(omsDecrypted()))); // listening again
    const TSlaveWList list = h.results.wirelessCopy();
    QVERIFY(list[0].Enable_Key);
    QVERIFY(list[0].Key == DummyKey);
    QVERIFY(!list[0].Cripted);

    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
    h.worker.reset();
    qInstallMessageHandler(previous);
    const QString keyHex = QString::fromLatin1(keyBytes().toHex());
    for (const QString &m : std::as_const(g_messages))
        QVERIFY2(!m.contains(keyHex, Qt::CaseInsensitive) && !m.contains(QString::fromLatin1(keyBytes())),
                 "a message holds the key");
}

void TestWirelessScan::radioCraftsKeys()
{
    Harness h(fake::Module::RadioCrafts);
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.hear(fake::radioCraftsDatagram(omsFrom(0x78))));
    QVERIFY(h.hear(fake::radioCraftsDatagram(omsFrom(0x79))));
    for (int index : {0, 1}) {
        const auto before = h.gateway.received.size();
        // The scan listens again a step after it sent "X": until then a key
        // is refused (and takes no position).
        QVERIFY(QTest::qWaitFor(
                [&] { return h.worker->Insert_Wireless_Key(index, DummyKey) == KeyRefusal::None; }, Patience));
        QVERIFY(h.waitReceived("X", 2 + index));
        const QByteArray p(1, char(index + 1));
        const QByteArray header = hex(index == 0 ? "78 56 34 12 93 15 33 03" : "79 56 34 12 93 15 33 03");
        QCOMPARE(h.gateway.received.mid(before),
                 (QList<QByteArray>{hex("00"), "B", p, header, "K", p, keyBytes(), "A", p, hex("00 40"), "X"}));
    }
    const TSlaveWList list = h.results.wirelessCopy();
    QCOMPARE(list[0].RadioCrafts_Ind_Tab_Decript, 1);
    QCOMPARE(list[1].RadioCrafts_Ind_Tab_Decript, 2);
    QCOMPARE(h.worker->Insert_Wireless_Key(2, DummyKey), KeyRefusal::NoMeter);
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

// A meter that sends while a key is loaded: before every reply of the module
// a telegram arrives; it is decoded as a telegram, never taken for the reply,
// and the loading and the listening go on.
void TestWirelessScan::telegramDuringLoading_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QByteArray>("heard");
    QTest::addColumn<QByteArray>("during");
    QTest::addColumn<QByteArray>("listeningAgain");
    QTest::newRow("Telit") << int(fake::Module::Telit) << fake::telitDatagram(omsFrom(0x78))
                           << fake::telitDatagram(omsFrom(0x79)) << QByteArray("ATO\r");
    QTest::newRow("RadioCrafts") << int(fake::Module::RadioCrafts) << fake::radioCraftsDatagram(omsFrom(0x78))
                                 << fake::radioCraftsDatagram(omsFrom(0x79)) << QByteArray("X");
}

void TestWirelessScan::telegramDuringLoading()
{
    QFETCH(int, module);
    QFETCH(QByteArray, heard);
    QFETCH(QByteArray, during);
    QFETCH(QByteArray, listeningAgain);
    Harness h{fake::Module(module)};
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.hear(heard));
    h.gateway.junkBefore = during;
    QCOMPARE(h.worker->Insert_Wireless_Key(0, DummyKey), KeyRefusal::None);
    QVERIFY(h.waitReceived(listeningAgain, 2));
    h.gateway.junkBefore.clear();
    QVERIFY(h.worker->InScan());
    QCOMPARE(h.worker->Result(), int(ResultOk));
    const TSlaveWList list = h.results.wirelessCopy();
    QCOMPARE(list.size(), 2);
    QVERIFY(list[0].Enable_Key);
    QCOMPARE(quint32(list[1].ALA_Address), quint32(0x12345679));
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

// The RadioCrafts module leaves its configuration on "X" without a word: a
// telegram that comes at once, before the scan's next step, is a telegram,
// not an answer to "X" that is dropped.
void TestWirelessScan::telegramRightAfterX()
{
    Harness h(fake::Module::RadioCrafts, 20);
    h.gateway.junkBefore = fake::radioCraftsDatagram(Oms);
    h.gateway.junkBeforeAnswerTo = "X";
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(QTest::qWaitFor([&] { return !h.rows.isEmpty(); }, Patience));
    QCOMPARE(h.gateway.received.count("X"), 1);
    QCOMPARE(QString::number(h.rows.constFirst().ALA_Address, 16), QStringLiteral("12345678"));
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

// Over a fake clock: a position is given only with a key the module takes,
// never twice, and not past 64. A key refused before the module listens or
// while it loads the previous key takes none; one given to a run told to
// stop is refused as such, since it would never be sent.
void TestWirelessScan::keyTableRules()
{
    ScanResults results;
    {
        QMutexLocker locker(&results.Lock);
        for (int i = 0; i < 66; ++i)
            results.List_Slave_wMBus << TSlave_wMBus();
    }
    fake::FakeBus bus;
    bus.module = fake::Module::RadioCrafts;
    Scan_Decode_Wireless m(ModeT, 0, ScanTimings(), results);
    qint64 now = 0;
    std::optional<QByteArray> answer;
    auto runUntil = [&](int state) {
        for (int i = 0; i < 10000 && m.state() != state; ++i) {
            const StepOutput out = m.step(now, answer);
            answer = out.send.isEmpty() ? std::nullopt : bus.answer(out.send);
            now = answer ? now + 1 : out.wakeAt >= 0 ? out.wakeAt : now + 40;
        }
        return m.state() == state;
    };
    const auto position = [&](int index) { return results.wirelessCopy().at(index).RadioCrafts_Ind_Tab_Decript; };
    QVERIFY(runUntil(300));
    QCOMPARE(m.insertKey(0, DummyKey), KeyRefusal::Busy); // not listening yet
    QCOMPARE(position(0), -1);
    QVERIFY(runUntil(320));
    QCOMPARE(m.insertKey(0, DummyKey), KeyRefusal::None);
    QCOMPARE(position(0), 1);
    for (int refused = 1; refused <= 3; ++refused) // still loading the first key
        QCOMPARE(m.insertKey(refused, DummyKey), KeyRefusal::Busy);
    QVERIFY(runUntil(320));
    for (int i = 1; i < 64; ++i) {
        QCOMPARE(m.insertKey(i, DummyKey), KeyRefusal::None);
        QVERIFY(runUntil(320));
    }
    QCOMPARE(m.insertKey(64, DummyKey), KeyRefusal::TableFull);
    QCOMPARE(m.insertKey(66, DummyKey), KeyRefusal::NoMeter);
    const TSlaveWList list = results.wirelessCopy();
    QCOMPARE(list[1].RadioCrafts_Ind_Tab_Decript, 2);
    QCOMPARE(list[63].RadioCrafts_Ind_Tab_Decript, 64);
    QCOMPARE(list[64].RadioCrafts_Ind_Tab_Decript, -1);
    QVERIFY(!list[64].Enable_Key);
    QCOMPARE(m.result(), int(ResultOk));
    // Told to stop, the run ends at its next step: a key would never be sent.
    m.requestStop();
    QCOMPARE(m.insertKey(1, DummyKey), KeyRefusal::ScanStopped);
    QCOMPARE(m.state(), 320);
}

void TestWirelessScan::publicExampleTelegram_data()
{
    QTest::addColumn<int>("module");
    QTest::newRow("Telit") << int(fake::Module::Telit);
    QTest::newRow("RadioCrafts") << int(fake::Module::RadioCrafts);
}

void TestWirelessScan::publicExampleTelegram()
{
    QFETCH(int, module);
    const auto datagram = [&](const QByteArray &t) {
        return module == int(fake::Module::Telit) ? fake::telitDatagram(t) : fake::radioCraftsDatagram(t);
    };
    Harness h{fake::Module(module)};
    QVERIFY(h.start(ModeT, 0));
    QVERIFY(h.hear(datagram(Oms)));
    WirelessRow row = h.rows.constLast();
    QCOMPARE(row.Index, 0);
    QCOMPARE(row.ALA_Manu_str, QStringLiteral("ELS"));
    QCOMPARE(QString::number(row.ALA_Address, 16), QStringLiteral("12345678"));
    QVERIFY(row.Cripted);
    QVERIFY(h.results.wirelessCopy()[0].List_Var.isEmpty());

    QVERIFY(h.hear(datagram(omsDecrypted())));
    QVERIFY(!h.rows.constLast().Cripted);
    QStringList real;
    const TSlaveWList decoded = h.results.wirelessCopy();
    for (const auto &r : decoded[0].List_Var)
        if (r.Real_Wireless_Var)
            real << decoder_fixtures::summary(r);
    QCOMPARE(real, QStringList({"2 0 Volume m3 = 28504.27", "20 0 Time Point Date and Time (Type F) = 31/05/08 23:50",
                                "19 18 Error Flag (Binary) = 0"}));

    // A wrong length, or another sender, adds nothing.
    const auto rowsBefore = h.rows.size();
    h.gateway.sendToWorker(datagram(omsFrom(0x11)) + "x");
    h.gateway.replyFrom = fake::ReplyFrom::OtherAddress;
    h.gateway.sendToWorker(datagram(omsFrom(0x12)));
    h.gateway.replyFrom = fake::ReplyFrom::Gateway;
    QVERIFY(h.hear(datagram(Oms))); // later datagrams are still taken
    QCOMPARE(h.rows.size(), rowsBefore + 1);
    QCOMPARE(h.results.wirelessCopy().size(), 1);
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

QTEST_GUILESS_MAIN(TestWirelessScan)
#include "tst_WirelessScan.moc"
