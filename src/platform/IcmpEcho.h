#pragma once
// ICMP echo ("ping") for the connection check before an Ethernet update.
// A prober sends one echo request at a time and reports its outcome later
// through a signal, never from inside request(); nothing blocks or spins.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace platform {

// Milliseconds since an arbitrary start; tests put in a clock of their own.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock : public Clock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

struct EchoOutcome
{
    enum Status {
        Answered,  // an echo reply with data
        NoData,    // an echo reply without data
        TimedOut,  // no reply within the time-out
        Failed,    // the request could not be made (see reason)
        NoSocket,  // no ICMP socket may be opened (reason names the system setting)
    };
    Status status = TimedOut;
    QString reason;
};

class EchoProber : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Sends one echo request with that data to a dotted IPv4 address and
    // reports it through finished() once: on the reply or after timeoutMs.
    virtual void request(const QString &address, const QByteArray &data, int timeoutMs) = 0;

signals:
    void finished(const platform::EchoOutcome &outcome);
};

// The real prober: an ICMP datagram socket where the system allows one, a
// raw socket otherwise. Only echo replies from the addressed host with our
// identifier and the current sequence number count; anything else the socket
// sees (on loopback a raw socket first gets our own request) is ignored.
class IcmpEchoProber : public EchoProber
{
    Q_OBJECT
public:
    explicit IcmpEchoProber(QObject *parent = nullptr);
    ~IcmpEchoProber() override;

    void request(const QString &address, const QByteArray &data, int timeoutMs) override;

    // Builds an echo request (type 8) with its checksum; exposed for tests.
    static QByteArray echoRequest(quint16 identifier, quint16 sequence, const QByteArray &data);
    // The Internet checksum of the bytes.
    static quint16 checksum(const QByteArray &bytes);

private:
    bool openSocket(QString *reason);
    void closeSocket();
    void readReplies();
    void finish(EchoOutcome::Status status, const QString &reason = QString());
    void failLater(const QString &reason, EchoOutcome::Status status = EchoOutcome::Failed);

    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    quint16 m_sequence = 0;
    quint32 m_target = 0;   // host byte order
    bool m_pending = false;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::EchoOutcome)
