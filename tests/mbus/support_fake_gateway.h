#pragma once
// A stand-in for the M-Bus gateway in the tests: FakeBus answers requests
// the way the gateway and its slaves do (pure, usable over a fake clock);
// FakeGateway puts it behind a UDP socket on 127.0.0.1 with an ephemeral
// port, records every datagram and has fault knobs.

#include "mbus/MBusScanDecode.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;

namespace fake {

QByteArray hex(QByteArray text);
// Worker options for the tests: timings scaled down, ephemeral local ports,
// loopback gateways only, a pinned locale and clock.
mbus::ScanOptions scanOptions(quint16 wiredGatewayPort);
class FakeGateway;
// The same for a worker that talks to this gateway, on its clock.
mbus::ScanOptions scanOptions(FakeGateway &gateway);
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
enum class Module { None, Telit, RadioCrafts };

// A wireless telegram (L field first) as each radio module delivers it:
// Telit adds a two-byte trailer; RadioCrafts counts its two bytes in L.
QByteArray telitDatagram(const QByteArray &telegram);
QByteArray radioCraftsDatagram(const QByteArray &telegram);

class FakeBus {
public:
    QList<Slave> slaves;
    SelectAnswer selectAnswer = SelectAnswer::Normal;
    bool gatewayAnswers = true;     // false: silent to the gateway's commands
    QByteArray enableReply;         // replaces the analyzer confirmation when not empty
    // The radio module and its knobs.
    Module module = Module::None;
    bool configurationConfirmed = true;
    QByteArray moduleName;          // replaces the module's name when not empty
    QByteArray telitOk = "OK\r";
    int dumpSize = 257;             // RadioCrafts configuration memory and prompt
    QByteArray stallOn;             // the module does not answer this datagram

    // The gateway's and the bus's answer to one datagram; nullopt: silence.
    std::optional<QByteArray> answer(const QByteArray &request);

private:
    std::optional<QByteArray> toSlave(quint8 c, quint8 address);
    std::optional<QByteArray> select(const QByteArray &request);
    std::optional<QByteArray> toModule(const QByteArray &request);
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
    QByteArray junkBeforeAnswerTo; // when not empty: junkBefore only before the answer to this datagram

    void sendTo(const QByteArray &bytes, const QHostAddress &to, quint16 port);
    // Sends to the worker, as the last datagram's sender.
    void sendToWorker(const QByteArray &bytes);

    // A worker's clock that stands still while a datagram waits for this
    // gateway or is being answered: a time-out runs out only once the
    // gateway has had its say, however long the process or this thread was
    // held up. A test that blocks this thread while a worker waits (ending
    // the worker mid-run) lets the time run with holdTime(false).
    std::function<qint64()> clock() const;
    void holdTime(bool hold);
    // The answer to `request` is held back until the worker's clock reads
    // delayMs past the time the request came: that read sends it, so that
    // it waits in the worker's socket when the worker wakes for its
    // time-out, and the clock then moves on by a millisecond.
    void answerLate(const QByteArray &request, int delayMs);
    // The time that read returned; -1 before.
    qint64 lateAnswerSentAt() const;

private:
    void readPending();
    struct Clock;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<QUdpSocket> m_socket, m_otherAddress, m_otherPort;
    QHostAddress m_worker;
    quint16 m_workerPort = 0;
    QByteArray m_lateRequest;
    int m_lateDelayMs = 0;
};

} // namespace fake
