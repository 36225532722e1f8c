// The ICMP echo prober against the loopback address, and a time-out inside a
// network namespace of the test's own whose loopback ignores echo requests.
// Nothing is ever sent beyond 127.0.0.0/8.

#include "platform/IcmpEcho.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::EchoOutcome;

class TestIcmpEcho : public QObject
{
    Q_OBJECT

private slots:
    void requestPacket();
    void refusesWhatIsNoIpv4Address_data();
    void refusesWhatIsNoIpv4Address();
    void loopbackAnswers();
    // Last: it moves the whole test process into a network namespace of its own.
    void timesOutWhereEchoIsIgnored();

private:
    static EchoOutcome probe(platform::IcmpEchoProber &prober, const QString &address, int timeoutMs);
};

EchoOutcome TestIcmpEcho::probe(platform::IcmpEchoProber &prober, const QString &address, int timeoutMs)
{
    QSignalSpy spy(&prober, &platform::EchoProber::finished);
    prober.request(address, QByteArray(1016, 'x'), timeoutMs);
    // Never reported from inside request().
    if (spy.count() != 0)
        return EchoOutcome{EchoOutcome::Failed, QStringLiteral("reported synchronously")};
    if (!spy.wait(timeoutMs + 2000))
        return EchoOutcome{EchoOutcome::Failed, QStringLiteral("no outcome reported")};
    return spy.at(0).at(0).value<EchoOutcome>();
}

void TestIcmpEcho::requestPacket()
{
    const QByteArray packet = platform::IcmpEchoProber::echoRequest(0x1234, 0x0102, QByteArray("abcde"));
    QCOMPARE(packet.size(), 13);
    QCOMPARE(packet.left(2).toHex(), QByteArray("0800"));
    QCOMPARE(packet.mid(4, 4).toHex(), QByteArray("12340102"));
    // A packet with its checksum in place sums to zero.
    QCOMPARE(platform::IcmpEchoProber::checksum(packet), quint16(0));
}

void TestIcmpEcho::refusesWhatIsNoIpv4Address_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("three parts") << QStringLiteral("127.0.0");
    QTest::newRow("IPv6") << QStringLiteral("::1");
    QTest::newRow("a name") << QStringLiteral("localhost");
}

void TestIcmpEcho::refusesWhatIsNoIpv4Address()
{
    QFETCH(QString, address);
    platform::IcmpEchoProber prober;
    const EchoOutcome outcome = probe(prober, address, 400);
    QCOMPARE(outcome.status, EchoOutcome::Failed);
    QVERIFY(outcome.reason.contains(address));
}

void TestIcmpEcho::loopbackAnswers()
{
    platform::IcmpEchoProber prober;
    for (int i = 0; i < 3; ++i) {
        const EchoOutcome outcome = probe(prober, QStringLiteral("127.0.0.1"), 400);
        if (outcome.status == EchoOutcome::Failed && outcome.reason.contains(QLatin1String("socket")))
            QSKIP(qPrintable(outcome.reason));
        QCOMPARE(outcome.status, EchoOutcome::Answered);
    }
}

void TestIcmpEcho::timesOutWhereEchoIsIgnored()
{
    if (::unshare(CLONE_NEWNET) != 0)
        QSKIP(qPrintable(QStringLiteral("no network namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // Loopback up, echo requests ignored, in this namespace only.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(fd >= 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    QVERIFY(::ioctl(fd, SIOCGIFFLAGS, &request) == 0);
    request.ifr_flags |= IFF_UP;
    const bool up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    QVERIFY(up);
    QFile ignore(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    if (!ignore.open(QIODevice::WriteOnly) || ignore.write("1\n") != 2)
        QSKIP("echo requests cannot be ignored in the namespace");
    ignore.close();

    platform::IcmpEchoProber prober;
    QElapsedTimer clock;
    clock.start();
    const EchoOutcome outcome = probe(prober, QStringLiteral("127.0.0.1"), 400);
    if (outcome.status == EchoOutcome::Failed && outcome.reason.contains(QLatin1String("socket")))
        QSKIP(qPrintable(outcome.reason));
    QCOMPARE(outcome.status, EchoOutcome::TimedOut);
    QVERIFY(clock.elapsed() >= 390);
}

QTEST_GUILESS_MAIN(TestIcmpEcho)
#include "tst_icmp_echo.moc"
