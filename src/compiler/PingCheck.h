#pragma once
// The connection check before an Ethernet update: echo requests one after
// the other (400 ms time-out each, 1024-byte packets) until two were
// answered or 10 s have passed; the device counts as found when the last
// request was answered. Runs on the event loop, driven by the prober's
// replies; no waiting loop.

#include "platform/IcmpEcho.h"

#include <QObject>
#include <QString>

namespace compiler {

class PingCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReplyTimeoutMs = 400;
    static constexpr int PacketSize = 1024;     // ICMP header and data
    static constexpr int GoodRepliesWanted = 2;
    static constexpr int TotalTimeMs = 10000;

    enum class Result { Found, NotFound, Error, NoSocket };

    // Neither is owned; both must outlive the check.
    PingCheck(platform::EchoProber &prober, const platform::Clock &clock, QObject *parent = nullptr);

    // Starts a check of the dotted address; finished() follows once.
    // Ignored while a check runs.
    void start(const QString &address);
    bool isRunning() const { return m_running; }

    // Outcome of the latest request: 0 none yet, 1 answered with data,
    // 2 answered without data or timed out.
    int ping_() const { return m_ping; }
    int requests() const { return m_requests; }

    // The request data: the address text, padded with zeros to the packet size.
    static QByteArray requestData(const QString &address);

signals:
    // reason: why the check could not be made (Error only).
    void finished(compiler::PingCheck::Result result, const QString &reason);

private:
    void sendNext();
    void onOutcome(const platform::EchoOutcome &outcome);

    platform::EchoProber &m_prober;
    const platform::Clock &m_clock;
    QString m_address;
    bool m_running = false;
    int m_ping = 0;
    int m_good = 0;
    int m_requests = 0;
    qint64 m_start = 0;
};

} // namespace compiler
