// The scan worker end to end: wired scans against the fake gateway on
// loopback, with the machine's timings scaled down, and the channel's
// handling of faults (wrong senders, oversized datagrams, busy port, bad
// addresses, abort, program end).
#include "decoder_fixtures.h"
#include "mbus/MBusFrames.h"
#include "mbus/MBusScanDecode.h"
#include "support_fake_gateway.h"

#include <QMutex>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace mbus;
using fake::hex;

namespace {

constexpr int Patience = 30000; // generous: the machine is shared with other builds

// A wired scan to run: what Start_Scan is given, and the address at which the test ends it early.
struct Scan {
    WiredScanConfig config;
    // The default -1 matches no address, so the scan runs to its own end. Stopping is an orderly
    // end with an end report, unlike an abort.
    int stopAfterId = -1; // primary scan: stop once this address is reported
};

// One worker wired to its own fake gateway, recording all it reports. Tests build a new one for
// each scan, so the counts and reports start empty.
struct Harness {
    fake::FakeGateway gateway;
    ScanResults results;
    // Declared after the gateway and the results, so it is destroyed before both: it still talks
    // to the one and fills the other while it closes.
    std::unique_ptr<TMBusScanDecode> worker;
    QList<WiredReport> reports;
    bool finished = false;

    // adjust: changes to the test options before the worker is made.
    explicit Harness(const std::function<void(ScanOptions &)> &adjust = {})
    {
        ScanOptions options = fake::scanOptions(gateway);
        if (adjust)
            adjust(options);
        worker = std::make_unique<TMBusScanDecode>(results, options);
        // Set_Window_Open(false) ends a running scan like an abort, so the worker is told that the
        // window is open before any start.
        worker->Set_Window_Open(true);
        QObject::connect(worker.get(), &TMBusScanDecode::Scan_Finished, [this](int run, int) {
            // Only the end of the current run counts; the end of another run leaves the flag
            // false.
            finished = run == worker->Run();
        });
    }

    // Records each report and starts the scan. Call it once per harness: each call adds another
    // connection, and every report would then be appended twice. Returns what Start_Scan returns,
    // which is true even for an address that later proves unusable.
    bool start(const Scan &scan, const QString &address = QStringLiteral("127.0.0.1"))
    {
        const auto &c = scan.config;
        // Connected before the start, so that the opening report of kind 1 is not missed.
        QObject::connect(worker.get(), &TMBusScanDecode::Update_Slave_List,
                         [this, stop = scan.stopAfterId](int, int kind, quint32 id, int found, int scanKind) {
                             reports.append({kind, id, found, scanKind});
                             // Kind 2 is the report on one address, kind 1 the start of the scan
                             // and kind 3 its end. Only kind 2 may stop the scan, since the start
                             // and end reports carry id 0 and would match a stop at address 0.
                             if (kind == 2 && int(id) == stop)
                                 worker->Stop_Scan();
                         });
        return worker->Start_Scan(c.ScanType, shEthernet, address, c.Baudrate, 1, c.App_Reset, c.SND_NKE,
                                  c.Cut_After, c.Fix_C_Field, c.Fix_C_Field_Value);
    }

    // Waits for both the finish signal and InScan() turning false, so that results and datagrams
    // are read only after the closing states. Returns false when Patience runs out.
    bool waitEnd()
    {
        return QTest::qWaitFor([this] { return finished && !worker->InScan(); }, Patience);
    }

    // Counts exact matches of the whole datagram; one that merely contains the bytes is not
    // counted.
    int count(const QByteArray &datagram) const { return int(gateway.received.count(datagram)); }
    // Counts the datagrams meant for the bus, leaving out the commands to the gateway itself,
    // which begin with this prefix.
    int frames() const
    {
        int n = 0;
        for (const QByteArray &d : gateway.received)
            n += !d.startsWith("Kavrel_");
        return n;
    }
};

// Volume: the BCD bytes 27 04 85 02 read backwards give 02850427, in hundredths 28504.27 m3. The
// closing 1F says that more records follow in another telegram, which makes the worker ask again.
QByteArray records1() { return hex("0C 14 27 04 85 02 1F"); }
// Date and time: 32 is minute 50, the low five bits of 37 are hour 23, those of 1F day 31, and 15
// holds month 5 and the year bits for 08. No 1F follows, so this telegram is the last.
QByteArray records2() { return hex("04 6D 32 37 1F 15"); }

// A slave with one telegram for each entry of records. The id is BCD: 0x12345678 is the meter
// number 12345678. A negative primary goes into the telegram as address 0, since the cast alone
// would turn -1 into 255.
fake::Slave slaveAt(int primary, quint32 id, QList<QByteArray> records)
{
    fake::Slave s;
    s.primary = primary;
    s.idBcd = id;
    for (const QByteArray &r : records)
        s.telegrams << fake::telegram(quint8(primary < 0 ? 0 : primary), id, 0x1593, 0x33, 3, r);
    return s;
}

} // namespace

class TestScanWorker : public QObject {
    Q_OBJECT
private slots:
    void primaryTwoTelegrams();
    void fixCWithReset();
    void broadcastNke();
    void emptyBusBySecondaryAddress();
    void twoSlavesDifferingInLastDigit();
    void leadingZerosInId();
    void lateAnswerIsNotTakenForTheNextAddress();
    void answerAtItsTimeOutTakenInOneStep();
    void gatewayFaults_data();
    void gatewayFaults();
    void badAddresses_data();
    void badAddresses();
    void startWhileRunningAndBusyPort();
    void abortMidScan();
    void programEndMidScan();
    void publicExampleFrame();
};

// The 1F at the end of the first telegram brings a second request with the frame count bit
// toggled, 7B and then 5B, and the records of both telegrams land in one slave entry. The fourth
// byte is the checksum: 7B + 05 = 80 and 5B + 05 = 60.
void TestScanWorker::primaryTwoTelegrams()
{
    Harness h;
    h.gateway.bus.slaves << slaveAt(5, 0x12345678, {records1(), records2()});
    Scan scan;
    scan.config.Cut_After = 3;
    scan.stopAfterId = 5;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());

    QCOMPARE(h.count(hex("10 7B 05 80 16")), 1);
    QCOMPARE(h.count(hex("10 5B 05 60 16")), 1);
    QVERIFY(h.gateway.received.indexOf(hex("10 7B 05 80 16")) < h.gateway.received.indexOf(hex("10 5B 05 60 16")));
    const TSlaveList list = h.results.wiredCopy();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].Primary_Addresss, quint16(5));
    QCOMPARE(list[0].Secondary_Addresss, QStringLiteral("12345678"));
    QCOMPARE(decoder_fixtures::summaries(list[0].List_Var),
             QStringList({"2 0 Volume m3 = 28504.27", "20 0 Time Point Date and Time (Type F) = 31/05/08 23:50"}));
    QVERIFY(h.reports.contains(WiredReport{2, 5, 1, 1}));
    // Addresses passed on the way are reported too, with found 0.
    QVERIFY(h.reports.contains(WiredReport{2, 4, 0, 1}));
    QCOMPARE(h.reports.first(), (WiredReport{1, 0, 0, 1}));
    QCOMPARE(h.reports.last(), (WiredReport{3, 0, 0, 1}));
    QCOMPARE(h.worker->Result(), int(ResultOk));
    // The last datagram of a run takes the gateway out of analyzer mode.
    QCOMPARE(h.gateway.received.last(), QByteArray(Cmd_Disable_Analyzer));
}

// With the C field fixed the count bit never toggles, so the slave never moves on to its second
// telegram. Each answer ends in 1F again, and it is Cut_After that ends the exchange after three
// requests.
void TestScanWorker::fixCWithReset()
{
    Harness h;
    h.gateway.bus.slaves << slaveAt(5, 0x12345678, {records1(), records2()});
    Scan scan;
    scan.config.App_Reset = true;
    scan.config.Fix_C_Field = true;
    scan.config.Fix_C_Field_Value = 0;
    scan.config.Cut_After = 3;
    scan.stopAfterId = 5;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    // The application reset for address 5, sent once; its checksum is 53 + 05 + 50 = A8.
    QCOMPARE(h.count(hex("68 03 03 68 53 05 50 A8 16")), 1);
    QCOMPARE(h.count(hex("10 5B 05 60 16")), 3); // always 5B: the slave repeats its first telegram
    QCOMPARE(h.count(hex("10 7B 05 80 16")), 0);
}

// The bus is reset once for all slaves before the first request. The checksum keeps the low byte
// only: 40 + FF = 13F gives 3F.
void TestScanWorker::broadcastNke()
{
    Harness h;
    Scan scan;
    scan.stopAfterId = 0;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    // Entry 0 is the command that opens analyzer mode. value() gives an empty array when the entry
    // is absent, so the comparison fails instead of reading past the end.
    QCOMPARE(h.gateway.received.value(1), hex("10 40 FF 3F 16"));
}

// The search tries the ten leading digits with F as wildcard in the other seven places. Nobody
// answers, so it goes no deeper.
void TestScanWorker::emptyBusBySecondaryAddress()
{
    Harness h;
    Scan scan;
    scan.config.ScanType = saSecondaryAddress;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    QList<QByteArray> selections;
    for (const QByteArray &d : h.gateway.received)
        if (d.size() == 17)
            selections << d;
    QCOMPARE(selections.size(), 10);
    // The number travels lowest byte first, so 0F in the fourth byte is leading digit 0 with the
    // second digit open; the last selection has 9F there.
    QCOMPARE(selections.first(), hex("68 0B 0B 68 73 FD 52 FF FF FF 0F FF FF FF FF CA 16"));
    QCOMPARE(selections.last(), hex("68 0B 0B 68 73 FD 52 FF FF FF 9F FF FF FF FF 5A 16"));
    // This scan reports only slaves found, so an empty bus leaves just the start and end reports,
    // whereas a primary scan reports each address tried.
    QCOMPARE(h.reports, (QList<WiredReport>{{1, 0, 0, 2}, {3, 0, 0, 2}}));
}

// Both meters answer every selection until the eighth digit is fixed, so the search has to go down
// to the last level to tell them apart.
void TestScanWorker::twoSlavesDifferingInLastDigit()
{
    Harness h;
    h.gateway.bus.slaves << slaveAt(-1, 0x12345670, {hex("0C 14 27 04 85 02")})
                         << slaveAt(-1, 0x12345671, {hex("0C 14 28 04 85 02")});
    Scan scan;
    scan.config.ScanType = saSecondaryAddress;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    // Level H: the selection 12345670 itself.
    QCOMPARE(h.count(hex("68 0B 0B 68 73 FD 52 70 56 34 12 FF FF FF FF CA 16")), 1);
    QVERIFY(h.reports.contains(WiredReport{2, 0x12345670, 1, 2}));
    QVERIFY(h.reports.contains(WiredReport{2, 0x12345671, 1, 2}));
    QCOMPARE(h.results.wiredCopy().size(), 2);
}

// The text form drops leading zeros, while the report keeps the BCD value: 0x1234, not decimal
// 1234.
void TestScanWorker::leadingZerosInId()
{
    Harness h;
    h.gateway.bus.slaves << slaveAt(-1, 0x00001234, {hex("0C 14 27 04 85 02")});
    Scan scan;
    scan.config.ScanType = saSecondaryAddress;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    QCOMPARE(h.results.wiredCopy().value(0).Secondary_Addresss, QStringLiteral("1234"));
    QVERIFY(h.reports.contains(WiredReport{2, 0x1234, 1, 2}));
}

// The gateway's answer comes just as the worker wakes for its time-out and
// waits in the socket: that wake-up steps the machine once, with the answer,
// and no step follows at an earlier time without it.
void TestScanWorker::answerAtItsTimeOutTakenInOneStep()
{
    struct Step {
        qint64 time;
        bool answered;
    };
    // The step hook and this thread share the list under this lock. Both are declared before the
    // harness, so they outlive the worker that calls the hook.
    QMutex lock;
    QList<Step> steps;
    int commandMs = 0;
    Harness h([&](ScanOptions &o) {
        // The harness runs this function inside its constructor, so commandMs holds the real
        // time-out when the late answer is set up below.
        commandMs = o.timings.commandMs;
        o.stepped = [&](qint64 time, bool answered) {
            QMutexLocker locker(&lock);
            steps.append({time, answered});
        };
    });
    // One past the time-out, so the answer arrives while the worker is already waking for it.
    h.gateway.answerLate(Cmd_Enable_Analyzer, commandMs + 1);
    Scan scan;
    scan.stopAfterId = 0;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    QVERIFY(h.gateway.lateAnswerSentAt() >= 0);
    QCOMPARE(h.worker->Result(), int(ResultOk)); // the answer decided, not the time-out
    QCOMPARE(h.count(hex("10 40 FF 3F 16")), 1);
    QMutexLocker locker(&lock);
    const auto answered = std::find_if(steps.cbegin(), steps.cend(), [](const Step &s) { return s.answered; });
    // Ends the test before the iterator is used when no step carried an answer.
    QVERIFY(answered != steps.cend());
    QVERIFY(answered->time >= h.gateway.lateAnswerSentAt());
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY2(steps[i].time >= steps[i - 1].time, qPrintable(QStringLiteral("step %1 at %2 after %3")
                                                                     .arg(i)
                                                                     .arg(steps[i].time)
                                                                     .arg(steps[i - 1].time)));
}

// Address 3 answers after its time-out, just before address 4 answers: the
// late telegram is not taken for address 4.
void TestScanWorker::lateAnswerIsNotTakenForTheNextAddress()
{
    Harness h;
    h.gateway.bus.slaves << slaveAt(4, 0x44444444, {hex("0C 14 27 04 85 02")});
    // Sent with the answer to address 4 itself: set once the request to 3
    // was seen, it could come too late on a loaded machine.
    h.gateway.junkBefore = fake::telegram(3, 0x33333333, 0x1593, 0x33, 3, hex("0C 14 28 04 85 02"));
    h.gateway.junkBeforeAnswerTo = hex("10 7B 04 7F 16");
    Scan scan;
    scan.stopAfterId = 4;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    QCOMPARE(h.count(hex("10 7B 04 7F 16")), 1);

    const TSlaveList list = h.results.wiredCopy();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].Primary_Addresss, quint16(4));
    QCOMPARE(list[0].Secondary_Addresss, QStringLiteral("44444444"));
    QCOMPARE(decoder_fixtures::summaries(list[0].List_Var), QStringList({"2 0 Volume m3 = 28504.27"}));
    QVERIFY(h.reports.contains(WiredReport{2, 3, 0, 1}));
    QVERIFY(h.reports.contains(WiredReport{2, 4, 1, 1}));
}

// The opening command under faults: only a whole, matching reply from the
// gateway's own address and port confirms it.
void TestScanWorker::gatewayFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("result");
    QTest::newRow("silent") << 0 << int(ResultNoGateway);
    QTest::newRow("wrong reply") << 1 << int(ResultNoGateway);
    QTest::newRow("reply from 127.0.0.2") << 2 << int(ResultNoGateway);
    QTest::newRow("reply from another port") << 3 << int(ResultNoGateway);
    QTest::newRow("3000 bytes before the reply are dropped") << 4 << int(ResultOk);
}

// A failed opening must put nothing on the bus and report nothing, yet still run the closing.
void TestScanWorker::gatewayFaults()
{
    QFETCH(int, fault);
    QFETCH(int, result);
    Harness h;
    auto &g = h.gateway;
    switch (fault) {
    case 0: g.bus.gatewayAnswers = false; break;
    case 1: g.bus.enableReply = Gateway_Reply("Analyzer_Mode Enabled?"); break;
    case 2: g.replyFrom = fake::ReplyFrom::OtherAddress; break;
    case 3: g.replyFrom = fake::ReplyFrom::OtherPort; break;
    // The oversized datagram begins with the right reply, so accepting it by its beginning would
    // confirm the opening too early. The real reply comes after it.
    case 4: g.junkBefore = Gateway_Reply(Reply_Analyzer_Enabled) + QByteArray(3000, 'x'); break;
    }
    Scan scan;
    // On an empty bus this scan needs ten selections instead of a try at every primary address.
    scan.config.ScanType = saSecondaryAddress;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    QCOMPARE(h.worker->Result(), result);
    if (result == ResultNoGateway) {
        QCOMPARE(h.frames(), 0);
        QVERIFY(h.reports.isEmpty());
        // The closing is repeated up to three times until confirmed. Only the enable reply is
        // falsified in fault 1, so there the first disable is confirmed; in the other failing
        // cases no valid reply ever comes.
        QCOMPARE(h.count(Cmd_Disable_Analyzer), fault == 1 ? 1 : 3);
    } else {
        QCOMPARE(h.reports.last(), (WiredReport{3, 0, 0, 2}));
    }
}

void TestScanWorker::badAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("host name") << "localhost";
    QTest::newRow("number over 255") << "127.0.0.256";
    QTest::newRow("three numbers") << "127.0.1";
    QTest::newRow("blank") << " 127.0.0.1";
    QTest::newRow("sign") << "127.0.0.+1";
    QTest::newRow("outside loopback") << "10.0.0.1";
}

// A bad address does not make the start fail: the run begins, then ends with ResultNoGateway.
void TestScanWorker::badAddresses()
{
    QFETCH(QString, address);
    Harness h;
    QVERIFY(h.start(Scan(), address));
    QVERIFY(h.waitEnd());
    QCOMPARE(h.worker->Result(), int(ResultNoGateway));
    // Gives a datagram sent by mistake time to arrive before the list is checked for being empty.
    QTest::qWait(50);
    QVERIFY(h.gateway.received.isEmpty());
}

// Three refusals come straight from Start_Scan as false: a local port already held, a serial
// connection, and a start during a run, which must leave that run untouched.
void TestScanWorker::startWhileRunningAndBusyPort()
{
    QUdpSocket holder;
    // Port 0 lets the system choose a free port, which stays taken for the whole test.
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
    Harness h;
    ScanOptions busy = fake::scanOptions(h.gateway.port());
    busy.ports.wiredLocal = holder.localPort();
    ScanResults results;
    TMBusScanDecode other(results, busy);
    QVERIFY(!other.Start_Scan(saPrimaryAddress, shEthernet, "127.0.0.1", 2400, 1, false, false, 0, false, 0));
    QVERIFY(!other.Last_Error().isEmpty());
    QVERIFY(!other.InScan());
    QVERIFY(!other.Start_Scan(saPrimaryAddress, shSerial, "/dev/ttyUSB0", 2400, 1, false, false, 0, false, 0));

    QVERIFY(h.start(Scan()));
    QVERIFY(h.worker->InScan());
    QVERIFY(!h.worker->Start_Scan(saSecondaryAddress, shEthernet, "127.0.0.1", 2400, 1, false, false, 0, false, 0));
    // The first report is the start and the second is address 0, so from here the scan is on the
    // bus.
    QVERIFY(QTest::qWaitFor([&] { return h.reports.size() >= 2; }, Patience));
    QCOMPARE(h.reports.value(1), (WiredReport{2, 0, 0, 1})); // still the primary scan
    h.worker->Abort_Scan();
    QVERIFY(h.waitEnd());
}

// An abort, also by closing the window, runs the closing states to their end
// and makes no end report.
void TestScanWorker::abortMidScan()
{
    for (bool byClosing : {false, true}) {
        Harness h;
        QVERIFY(h.start(Scan()));
        QVERIFY(QTest::qWaitFor([&] { return h.reports.size() >= 2; }, Patience));
        if (byClosing)
            h.worker->Set_Window_Open(false);
        else
            h.worker->Abort_Scan();
        QVERIFY(h.waitEnd());
        QCOMPARE(h.gateway.received.last(), QByteArray(Cmd_Disable_Analyzer));
        // The gateway confirms the first disable command, so it is not repeated.
        QCOMPARE(h.count(Cmd_Disable_Analyzer), 1);
        QVERIFY(!h.reports.contains(WiredReport{3, 0, 0, 1}));
    }
}

// Destroying the worker during a scan must wait until its closing has run, even when the gateway
// no longer answers.
void TestScanWorker::programEndMidScan()
{
    Harness h;
    h.gateway.bus.gatewayAnswers = true;
    QVERIFY(h.start(Scan()));
    QVERIFY(QTest::qWaitFor([&] { return h.reports.size() >= 2; }, Patience));
    h.gateway.bus.gatewayAnswers = false; // the closing runs its three attempts
    h.gateway.holdTime(false);            // while this thread waits for the worker's end
    h.worker.reset();
    // The worker is gone: every datagram it sent waits in the gateway's socket.
    QVERIFY(QTest::qWaitFor([&] { return h.count(Cmd_Disable_Analyzer) >= 3; }, Patience));
    // The wait accepts three or more; this check fails if a fourth attempt was received.
    QCOMPARE(h.count(Cmd_Disable_Analyzer), 3);
}

// The public example frame of a wired meter, from a slave at address 1.
void TestScanWorker::publicExampleFrame()
{
    Harness h;
    fake::Slave s;
    s.primary = 1;
    s.telegrams << hex("68 20 20 68 08 01 72 78 56 34 12 93 15 33 03 2A 00 00 00 0C 14 27 04 85 02 "
                       "04 6D 32 37 1F 15 02 FD 17 00 00 8D 16");
    h.gateway.bus.slaves << s;
    Scan scan;
    scan.stopAfterId = 1;
    QVERIFY(h.start(scan));
    QVERIFY(h.waitEnd());
    const TSlaveList list = h.results.wiredCopy();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].descManufacture, QStringLiteral("ELS"));
    QCOMPARE(list[0].Secondary_Addresss, QStringLiteral("12345678"));
    QCOMPARE(list[0].descmedium, QStringLiteral("Gas"));
    QCOMPARE(decoder_fixtures::summaries(list[0].List_Var),
             QStringList({"2 0 Volume m3 = 28504.27", "20 0 Time Point Date and Time (Type F) = 31/05/08 23:50",
                          "19 18 Error Flag (Binary) = 0"}));
}

// No window is needed, but the waits and sockets need the event loop of a core application.
QTEST_GUILESS_MAIN(TestScanWorker)
#include "tst_ScanWorker.moc"
