#pragma once
// A stand-in for the M-Bus gateway in the tests: FakeBus answers requests
// the way the gateway and its slaves do (pure, usable over a fake clock);
// FakeGateway puts it behind a UDP socket on 127.0.0.1 with an ephemeral
// port, records every datagram and has fault knobs.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class QUdpSocket;

namespace fake {

QByteArray hex(QByteArray text);
// A valid response telegram: header of a slave, then the record bytes.
QByteArray telegram(quint8 primary, quint32 idBcd, quint16 manufacturer, quint8 version, quint8 medium,
                    const QByteArray &records);

struct Slave {
    int primary = -1;            // -1: reachable by secondary address only
    quint32 idBcd = 0;           // identification number as 8 BCD digits
    QList<QByteArray> telegrams; // sent in turn as the frame count bit toggles
    int next = 0;
    int lastFcb = -1;
};

enum class SelectAnswer { Normal, AlwaysE5, AlwaysCollision };

class FakeBus {
public:
    QList<Slave> slaves;
    SelectAnswer selectAnswer = SelectAnswer::Normal;
    bool gatewayAnswers = true;     // false: silent to the gateway's commands
    QByteArray enableReply;         // replaces the analyzer confirmation when not empty

    // The gateway's and the bus's answer to one datagram; nullopt: silence.
    std::optional<QByteArray> answer(const QByteArray &request);

private:
    std::optional<QByteArray> toSlave(quint8 c, quint8 address);
    std::optional<QByteArray> select(const QByteArray &request);
    Slave *m_selected = nullptr;
};

enum class ReplyFrom { Gateway, OtherAddress, OtherPort };

class FakeGateway : public QObject {
    Q_OBJECT
public:
    FakeGateway();
    ~FakeGateway() override;

    quint16 port() const;
    FakeBus bus;
    QList<QByteArray> received; // every datagram, in order
    ReplyFrom replyFrom = ReplyFrom::Gateway;
    QByteArray junkBefore;      // sent from the gateway before each answer

    void sendTo(const QByteArray &bytes, const QHostAddress &to, quint16 port);

private:
    void readPending();
    std::unique_ptr<QUdpSocket> m_socket, m_otherAddress, m_otherPort;
};

} // namespace fake
