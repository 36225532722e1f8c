#pragma once
// The UDP channel to the gateway: one socket, made on the worker thread,
// bound on all IPv4 addresses to the running machine's local port. Every
// command or frame is one datagram; every datagram from the gateway is read
// whole with its sender, and only those from the gateway's address and the
// port addressed are handed on. A datagram over MaxAnswerBytes is dropped.
// The socket is connected to its peer, so that the system reports a peer
// that refuses (nothing receives at its port): refused() then holds.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QUdpSocket;

namespace mbus {

class GatewayChannel : public QObject {
    Q_OBJECT
public:
    explicit GatewayChannel(QObject *parent = nullptr);
    ~GatewayChannel() override;

    // Binds anew to `localPort` (0: any free port); false with the reason,
    // and portInUse set when another program holds the port.
    bool open(quint16 localPort, QString *error, bool *portInUse = nullptr);
    void close();
    bool isOpen() const;
    quint16 localPort() const;
    void setPeer(const QHostAddress &address, quint16 port);
    void send(const QByteArray &bytes);
    // The peer refused a datagram since the channel was opened.
    bool refused() const { return m_refused; }
    // The first datagram from the peer that has arrived and is not read yet,
    // taken without the received signal; nothing when none has. Datagrams
    // left wake the socket again.
    std::optional<QByteArray> takeArrived();

signals:
    void received(const QByteArray &datagram);

private:
    void readPending();
    void noteRefusal();

    std::unique_ptr<QUdpSocket> m_socket;
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
    bool m_refused = false;
};

// A gateway address: four decimal numbers 0..255 separated by dots, nothing
// else (no name is resolved). Returns a null address for any other text.
QHostAddress Parse_Gateway_Address(const QString &text);

} // namespace mbus
