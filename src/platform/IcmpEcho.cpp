#include "platform/IcmpEcho.h"

#include "core/TextRules.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint8 EchoReplyType = 0;
constexpr quint8 EchoRequestType = 8;
constexpr int IcmpHeader = 8;

quint16 be16(const char *p) { return quint16((quint8(p[0]) << 8) | quint8(p[1])); }

} // namespace

IcmpEchoProber::IcmpEchoProber(QObject *parent) : EchoProber(parent)
{
    qRegisterMetaType<platform::EchoOutcome>();
    m_identifier = quint16(QRandomGenerator::global()->bounded(1, 0xFFFF));
    m_sequence = quint16(QRandomGenerator::global()->bounded(0, 0x8000));
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] { finish(EchoOutcome::TimedOut); });
}

IcmpEchoProber::~IcmpEchoProber()
{
    closeSocket();
}

quint16 IcmpEchoProber::checksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const int n = int(bytes.size());
    for (int i = 0; i + 1 < n; i += 2)
        sum += be16(bytes.constData() + i);
    if (n % 2)
        sum += quint32(quint8(bytes.at(n - 1))) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum & 0xFFFF);
}

QByteArray IcmpEchoProber::echoRequest(quint16 identifier, quint16 sequence, const QByteArray &data)
{
    QByteArray packet(IcmpHeader, '\0');
    packet[0] = char(EchoRequestType);
    packet[4] = char(identifier >> 8);
    packet[5] = char(identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet += data;
    const quint16 sum = checksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);
    return packet;
}

bool IcmpEchoProber::openSocket(QString *reason)
{
    if (m_fd >= 0)
        return true;
    // A datagram socket needs no privilege where the system allows it; the
    // kernel then sets the identifier itself and hands us only our replies.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    bool raw = false;
    QString datagramError;
    if (fd < 0) {
        datagramError = QString::fromLocal8Bit(std::strerror(errno));
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0) {
        // Unprivileged users get datagram sockets only where the system allows it.
        *reason = QStringLiteral("No ICMP socket (%1): allow this user's group in net.ipv4.ping_group_range")
                      .arg(datagramError);
        return false;
    }
    if (!raw) {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0)
            m_identifier = ntohs(local.sin_port);
    }
    m_fd = fd;
    m_raw = raw;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readReplies(); });
    return true;
}

void IcmpEchoProber::closeSocket()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void IcmpEchoProber::failLater(const QString &reason, EchoOutcome::Status status)
{
    m_pending = true;
    QTimer::singleShot(0, this, [this, reason, status] { finish(status, reason); });
}

void IcmpEchoProber::request(const QString &address, const QByteArray &data, int timeoutMs)
{
    // Four dotted decimal parts only; no host names, no short forms.
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1) {
        failLater(QStringLiteral("%1 is no IPv4 address").arg(core::quotedValue(address)));
        return;
    }
    QString reason;
    if (!openSocket(&reason)) {
        failLater(reason, EchoOutcome::NoSocket);
        return;
    }
    m_target = ntohl(parsed.s_addr);
    ++m_sequence;
    const QByteArray packet = echoRequest(m_identifier, m_sequence, data);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(m_target);
    const ssize_t sent = ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent != packet.size()) {
        failLater(QStringLiteral("the echo request cannot be sent: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(sent < 0 ? errno : EMSGSIZE))));
        return;
    }
    if (!m_raw) {
        // The kernel chose the identifier on sending; replies carry it.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &length) == 0)
            m_identifier = ntohs(local.sin_port);
    }
    m_pending = true;
    m_timer->start(timeoutMs);
}

void IcmpEchoProber::readReplies()
{
    char buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (n < 0)
            return; // nothing more to read (or an error the time-out will report)
        if (!m_pending || ntohl(from.sin_addr.s_addr) != m_target)
            continue;
        int at = 0;
        if (m_raw) {
            // A raw socket hands over the IP header too.
            if (n < 20)
                continue;
            at = (quint8(buffer[0]) & 0x0F) * 4;
        }
        if (n - at < IcmpHeader)
            continue;
        const char *icmp = buffer + at;
        if (quint8(icmp[0]) != EchoReplyType || quint8(icmp[1]) != 0)
            continue;
        if (be16(icmp + 4) != m_identifier || be16(icmp + 6) != m_sequence)
            continue;
        finish(n - at > IcmpHeader ? EchoOutcome::Answered : EchoOutcome::NoData);
    }
}

void IcmpEchoProber::finish(EchoOutcome::Status status, const QString &reason)
{
    if (!m_pending)
        return;
    m_pending = false;
    m_timer->stop();
    EchoOutcome outcome;
    outcome.status = status;
    outcome.reason = reason;
    emit finished(outcome);
}

} // namespace platform
