// Rules of the wired scan machine, stepped over a fake clock against the
// fake bus: time-outs, an answer against an expired time-out, and how many
// telegrams are read from one slave.
#include "decoder_fixtures.h"
#include "mbus/MBusFrames.h"
#include "mbus/WiredScan.h"
#include "support_fake_gateway.h"

#include <QtTest>

using namespace mbus;

namespace {

struct Outcome {
    QList<QByteArray> sent;
    QList<WiredReport> reports;
    int result = 0;
};

// Steps the machine to its end; an answer comes 1 ms after its request.
Outcome drive(Scan_Decode &m, fake::FakeBus &bus)
{
    Outcome o;
    qint64 now = 0;
    std::optional<QByteArray> answer;
    for (int i = 0; i < 200000; ++i) {
        const StepOutput out = m.step(now, answer);
        answer.reset();
        o.reports += m.takeReports();
        if (!out.send.isEmpty()) {
            o.sent << out.send;
            answer = bus.answer(out.send);
        }
        if (out.finished)
            break;
        now = answer ? now + 1 : out.wakeAt >= 0 ? out.wakeAt : now + 40;
    }
    o.result = m.result();
    return o;
}

WiredScanConfig primary(int cutAfter = 0)
{
    WiredScanConfig c;
    c.Cut_After = cutAfter;
    return c;
}

} // namespace

class TestWiredScan : public QObject {
    Q_OBJECT
private slots:
    void timeouts_data();
    void timeouts();
    void answerWinsOverExpiredTimeout();
    void cutAfter_data();
    void cutAfter();
};

void TestWiredScan::timeouts_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("shortMs");
    QTest::addColumn<int>("longMs");
    QTest::newRow("2400") << 2400 << 587 << 1802;
    QTest::newRow("300") << 300 << 1550 << 11266;
    QTest::newRow("0 counts as 2400") << 0 << 587 << 1802;
    QTest::newRow("negative counts as 2400") << -300 << 587 << 1802;
}

void TestWiredScan::timeouts()
{
    QFETCH(int, baud);
    QFETCH(int, shortMs);
    QFETCH(int, longMs);
    ScanResults results;
    WiredScanConfig c;
    c.Baudrate = baud;
    const Scan_Decode m(c, ScanTimings(), results, decoder_fixtures::pinnedContext);
    QCOMPARE(m.shortTimeout(), shortMs);
    QCOMPARE(m.longTimeout(), longMs);
}

// In the opening, reading and closing states, an answer that has arrived
// decides even when the step comes after the time-out.
void TestWiredScan::answerWinsOverExpiredTimeout()
{
    ScanResults results;
    Scan_Decode m(primary(3), ScanTimings(), results, decoder_fixtures::pinnedContext);
    const QByteArray slave = fake::telegram(0, 0x11, 0x1593, 1, 3, fake::hex("0C 14 27 04 85 02 1F"));
    m.step(0, std::nullopt);
    m.step(5000, Gateway_Reply(Reply_Analyzer_Enabled));
    QCOMPARE(m.result(), int(ResultOk));
    qint64 now = 5000;
    while (m.state() != 10)
        m.step(now += 600, std::nullopt);
    m.takeReports();
    m.step(now += 10000, slave);
    QCOMPARE(m.state(), 9); // on to the next telegram, not "not found"
    QVERIFY(m.takeReports().isEmpty());
    QCOMPARE(results.wiredCopy().size(), 1);

    m.requestAbort();
    m.step(now += 20000, std::nullopt); // 200..201: the first disable command
    m.step(now += 20000, Gateway_Reply(Reply_Analyzer_Disabled));
    QCOMPARE(m.state(), 203);
}

void TestWiredScan::cutAfter_data()
{
    QTest::addColumn<int>("cutAfter");
    QTest::addColumn<int>("requests");
    QTest::newRow("0 reads one") << 0 << 1;
    QTest::newRow("1 reads one") << 1 << 1;
    QTest::newRow("3 reads three") << 3 << 3;
}

// A slave whose every telegram says more follow: the cut decides.
void TestWiredScan::cutAfter()
{
    QFETCH(int, cutAfter);
    QFETCH(int, requests);
    fake::FakeBus bus;
    fake::Slave s;
    s.primary = 7;
    for (int i = 0; i < 4; ++i)
        s.telegrams << fake::telegram(7, 0x100 + quint32(i), 0x1593, 1, 3, fake::hex("01 FD 17 00 1F"));
    bus.slaves << s;
    ScanResults results;
    Scan_Decode m(primary(cutAfter), ScanTimings(), results, decoder_fixtures::pinnedContext);
    const Outcome o = drive(m, bus);

    int reads = 0;
    for (const QByteArray &f : o.sent)
        reads += f.size() == 5 && quint8(f[0]) == 0x10 && quint8(f[2]) == 7 && (quint8(f[1]) & 0x4F) == 0x4B;
    QCOMPARE(reads, requests);
    const TSlaveList list = results.wiredCopy();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].List_Var.size(), requests);
    QCOMPARE(list[0].Secondary_Addresss, QStringLiteral("100")); // header from the first telegram
    QVERIFY(o.reports.contains(WiredReport{2, 7, 1, 1}));
    QCOMPARE(o.reports.constLast(), (WiredReport{3, 0, 0, 1}));
    QCOMPARE(o.result, int(ResultOk));
}

QTEST_GUILESS_MAIN(TestWiredScan)
#include "tst_WiredScan.moc"
