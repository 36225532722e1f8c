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
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::EchoOutcome;

namespace {

// Set once the test runs in a namespace whose loopback ignores echo requests.
bool s_quietLoopback = false;

// An ICMP message of that type with its checksum, to 127.0.0.1 through a raw socket.
bool sendIcmp(int fd, quint8 type, quint16 identifier, quint16 sequence, const QByteArray &data)
{
    QByteArray packet = platform::IcmpEchoProber::echoRequest(identifier, sequence, data);
    packet[0] = char(type);
    packet[2] = packet[3] = 0;
    const quint16 sum = platform::IcmpEchoProber::checksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                    sizeof to) == packet.size();
}

// Empties the raw socket's queue (it also holds what we forged before).
void drain(int fd)
{
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
    }
}

// Reads the raw socket until an echo request carrying the marker passes;
// gives its identifier and sequence number as they went on the wire.
bool sniffRequest(int fd, const QByteArray &marker, quint16 &identifier, quint16 &sequence)
{
    char buffer[65536];
    for (int tries = 0; tries < 50; ++tries) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 20)
            continue;
        const int at = (quint8(buffer[0]) & 0x0F) * 4;
        if (n - at < 8 + marker.size() || quint8(buffer[at]) != 8)
            continue;
        if (QByteArray(buffer + at + 8, int(marker.size())) != marker)
            continue;
        identifier = quint16((quint8(buffer[at + 4]) << 8) | quint8(buffer[at + 5]));
        sequence = quint16((quint8(buffer[at + 6]) << 8) | quint8(buffer[at + 7]));
        return true;
    }
    return false;
}

} // namespace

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
    // In that namespace: forged replies that are not ours do not count.
    void onlyOurReplyCounts();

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
        if (outcome.status == EchoOutcome::NoSocket)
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
    if (outcome.status == EchoOutcome::NoSocket)
        QSKIP(qPrintable(outcome.reason));
    QCOMPARE(outcome.status, EchoOutcome::TimedOut);
    QVERIFY(clock.elapsed() >= 390);
    s_quietLoopback = true;
}

void TestIcmpEcho::onlyOurReplyCounts()
{
    if (!s_quietLoopback)
        QSKIP("no namespace whose loopback ignores echo requests");
    const int sniffer = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (sniffer < 0)
        QSKIP("no raw ICMP socket for forging replies");
    const auto closeSniffer = qScopeGuard([sniffer] { ::close(sniffer); });

    platform::IcmpEchoProber prober;
    const QByteArray marker("forged-reply-test");
    for (const bool withData : {true, false}) {
        QSignalSpy spy(&prober, &platform::EchoProber::finished);
        drain(sniffer);
        prober.request(QStringLiteral("127.0.0.1"), marker, 3000);
        quint16 id = 0, seq = 0;
        QVERIFY(sniffRequest(sniffer, marker, id, seq));

        // Replies of another identifier or sequence, and a request carrying
        // ours, are not the answer.
        QVERIFY(sendIcmp(sniffer, 0, quint16(id + 1), seq, marker));
        QVERIFY(sendIcmp(sniffer, 0, id, quint16(seq - 1), marker));
        QVERIFY(sendIcmp(sniffer, 8, id, seq, marker));
        QTest::qWait(150);
        QCOMPARE(spy.count(), 0);

        QVERIFY(sendIcmp(sniffer, 0, id, seq, withData ? marker : QByteArray()));
        QVERIFY(spy.wait(2000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<EchoOutcome>().status,
                 withData ? EchoOutcome::Answered : EchoOutcome::NoData);
    }
}

QTEST_GUILESS_MAIN(TestIcmpEcho)
#include "tst_icmp_echo.moc"
