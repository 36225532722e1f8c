#include "mbus/GatewayChannel.h"

#include "mbus/MBusFrames.h"

#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

namespace mbus {

GatewayChannel::GatewayChannel(QObject *parent) : QObject(parent) {}

GatewayChannel::~GatewayChannel() = default;

bool GatewayChannel::open(quint16 localPort, QString *error, bool *portInUse)
{
    close();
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
}

void GatewayChannel::send(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->writeDatagram(bytes, m_peer, m_peerPort);
}

void GatewayChannel::readPending()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        if (m_socket->pendingDatagramSize() > MaxAnswerBytes) {
            m_socket->readDatagram(nullptr, 0);
            continue;
        }
        const QNetworkDatagram d = m_socket->receiveDatagram();
        if (d.senderPort() != m_peerPort || !m_peer.isEqual(d.senderAddress(), QHostAddress::ConvertV4MappedToIPv4))
            continue;
        emit received(d.data());
    }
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
