// The ping check: how many requests it makes and what it concludes, over a
// scripted prober and clock.

#include "compiler/PingCheck.h"
#include "ping_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace compiler_test;
using Status = platform::EchoOutcome::Status;
using Result = compiler::PingCheck::Result;

Q_DECLARE_METATYPE(std::vector<FakeProber::Step>)

class TestPingCheck : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void requestData();
};

void TestPingCheck::check_data()
{
    QTest::addColumn<std::vector<FakeProber::Step>>("steps"); // then time-outs of 400 ms
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("requests");

    const FakeProber::Step hit{Status::Answered, 2};
    const FakeProber::Step miss{Status::TimedOut, 400};
    const FakeProber::Step empty{Status::NoData, 3};
    QTest::newRow("answers every request") << std::vector<FakeProber::Step>{hit, hit} << int(Result::Found) << 2;
    QTest::newRow("misses the first, answers two")
        << std::vector<FakeProber::Step>{miss, hit, hit} << int(Result::Found) << 3;
    QTest::newRow("answers alternately")
        << std::vector<FakeProber::Step>{miss, hit, miss, hit} << int(Result::Found) << 4;
    // 2 ms, then time-outs: 2 + 400 k > 10000 first for k = 25.
    QTest::newRow("answers once, then never") << std::vector<FakeProber::Step>{hit} << int(Result::NotFound) << 26;
    // 400 k > 10000 first for k = 26.
    QTest::newRow("never answers") << std::vector<FakeProber::Step>{} << int(Result::NotFound) << 26;
    QTest::newRow("replies without data do not count")
        << std::vector<FakeProber::Step>{empty, hit, empty, hit} << int(Result::Found) << 4;
    QTest::newRow("the last answer decides")
        << std::vector<FakeProber::Step>{hit, {Status::TimedOut, 9997}, {Status::NoData, 2}}
        << int(Result::NotFound) << 3;
    QTest::newRow("a request ending at exactly 10 s is followed by one more")
        << std::vector<FakeProber::Step>{{Status::TimedOut, 10000}, hit, hit} << int(Result::Found) << 2;
    QTest::newRow("request failed") << std::vector<FakeProber::Step>{{Status::Failed, 0}} << int(Result::Error) << 1;
    QTest::newRow("no socket") << std::vector<FakeProber::Step>{{Status::NoSocket, 0}} << int(Result::NoSocket) << 1;
}

void TestPingCheck::check()
{
    QFETCH(std::vector<FakeProber::Step>, steps);
    QFETCH(int, result);
    QFETCH(int, requests);

    FakeClock clock;
    FakeProber prober(clock);
    prober.script.assign(steps.begin(), steps.end());
    compiler::PingCheck check(prober, clock);
    QSignalSpy done(&check, &compiler::PingCheck::finished);

    check.start(QStringLiteral("127.0.0.1"));
    QVERIFY(check.isRunning());
    check.start(QStringLiteral("127.0.0.2")); // ignored while running
    QVERIFY(done.wait(5000));
    QCOMPARE(done.count(), 1);
    QCOMPARE(int(done.at(0).at(0).value<Result>()), result);
    if (result == int(Result::Error))
        QCOMPARE(done.at(0).at(1).toString(), QStringLiteral("no ICMP socket"));
    QCOMPARE(check.requests(), requests);
    QCOMPARE(prober.addresses.count(), requests);
    QCOMPARE(prober.addresses.count(QStringLiteral("127.0.0.1")), requests);
    QCOMPARE(check.ping_(), result == int(Result::Found) ? 1 : 2);
    QVERIFY(!check.isRunning());
}

void TestPingCheck::requestData()
{
    const QByteArray data = compiler::PingCheck::requestData(QStringLiteral("127.0.0.1"));
    QCOMPARE(data.size(), compiler::PingCheck::PacketSize - 8);
    QVERIFY(data.startsWith("127.0.0.1"));
    QCOMPARE(data.at(9), '\0');
}

QTEST_GUILESS_MAIN(TestPingCheck)
#include "tst_ping_check.moc"
