#include "mbus/GatewayChannel.h"

#include "mbus/MBusFrames.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace mbus {

GatewayChannel::GatewayChannel(QObject *parent) : QObject(parent) {}

GatewayChannel::~GatewayChannel() = default;

bool GatewayChannel::open(quint16 localPort, QString *error, bool *portInUse)
{
    close();
    m_refused = false;
    m_socket = std::make_unique<QUdpSocket>();
    if (!m_socket->bind(QHostAddress::AnyIPv4, localPort)) {
        if (error)
            *error = m_socket->errorString();
        if (portInUse)
            *portInUse = m_socket->error() == QAbstractSocket::AddressInUseError;
        m_socket.reset();
        return false;
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &GatewayChannel::readPending);
    return true;
}

void GatewayChannel::close()
{
    m_socket.reset();
}

bool GatewayChannel::isOpen() const
{
    return m_socket != nullptr;
}

quint16 GatewayChannel::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void GatewayChannel::setPeer(const QHostAddress &address, quint16 port)
{
    m_peer = address;
    m_peerPort = port;
    // Connected, the socket hears of the peer's refusal (an ICMP "port
    // unreachable" becomes ECONNREFUSED); it takes datagrams from the peer
    // only, as readPending does. A peer it cannot connect to (a broadcast
    // address) is sent to all the same, without that report.
    if (!m_socket || address.protocol() != QAbstractSocket::IPv4Protocol)
        return;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address.toIPv4Address());
    ::connect(int(m_socket->socketDescriptor()), reinterpret_cast<const sockaddr *>(&peer), sizeof peer);
}

void GatewayChannel::send(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->writeDatagram(bytes, m_peer, m_peerPort);
}

void GatewayChannel::noteRefusal()
{
    // A refusal wakes the socket like a datagram; it is read (and cleared)
    // before the datagrams, whose look would clear it unseen.
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_ERROR, &pending, &size) == 0
        && pending == ECONNREFUSED)
        m_refused = true;
}

std::optional<QByteArray> GatewayChannel::takeArrived()
{
    if (!m_socket)
        return std::nullopt;
    noteRefusal();
    while (m_socket->hasPendingDatagrams()) {
        if (m_socket->pendingDatagramSize() > MaxAnswerBytes) {
            m_socket->readDatagram(nullptr, 0);
            continue;
        }
        const QNetworkDatagram d = m_socket->receiveDatagram();
        if (d.senderPort() == m_peerPort && m_peer.isEqual(d.senderAddress(), QHostAddress::ConvertV4MappedToIPv4))
            return d.data();
    }
    return std::nullopt;
}

void GatewayChannel::readPending()
{
    if (!m_socket)
        return;
    noteRefusal();
    if (!m_socket->hasPendingDatagrams()) {
        // A wake-up without a datagram: a read turns the wake-ups on again.
        m_socket->readDatagram(nullptr, 0);
        return;
    }
    // A datagram handed on may end the run and close the socket.
    while (const std::optional<QByteArray> datagram = takeArrived())
        emit received(*datagram);
}

QHostAddress Parse_Gateway_Address(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    quint32 ip = 0;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return {};
        int v = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            v = v * 10 + (c.unicode() - '0');
        }
        if (v > 255)
            return {};
        ip = ip << 8 | quint32(v);
    }
    return QHostAddress(ip);
}

} // namespace mbus
