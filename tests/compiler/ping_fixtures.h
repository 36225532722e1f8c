#pragma once
// A clock and an echo prober that answer from a script, for the ping check
// and the Ethernet update dialog.

#include "platform/IcmpEcho.h"

#include <QStringList>
#include <QTimer>

#include <deque>

namespace compiler_test {

class FakeClock : public platform::Clock
{
public:
    qint64 now = 1000;
    qint64 nowMs() const override { return now; }
};

// Each request takes the next step of the script: its outcome and the time
// it takes. Without steps left, requests time out after their time-out.
class FakeProber : public platform::EchoProber
{
public:
    struct Step
    {
        platform::EchoOutcome::Status status;
        int ms;
    };

    explicit FakeProber(FakeClock &clock) : m_clock(clock) {}

    std::deque<Step> script;
    QStringList addresses;
    int dataSize = -1;

    void request(const QString &address, const QByteArray &data, int timeoutMs) override
    {
        addresses << address;
        dataSize = int(data.size());
        Step step{platform::EchoOutcome::TimedOut, timeoutMs};
        if (!script.empty()) {
            step = script.front();
            script.pop_front();
        }
        QTimer::singleShot(0, this, [this, step] {
            m_clock.now += step.ms;
            platform::EchoOutcome outcome;
            outcome.status = step.status;
            if (step.status == platform::EchoOutcome::Failed)
                outcome.reason = QStringLiteral("no ICMP socket");
            if (step.status == platform::EchoOutcome::NoSocket)
                outcome.reason = QStringLiteral("No ICMP socket (Permission denied): allow this user's group in "
                                                "net.ipv4.ping_group_range");
            emit finished(outcome);
        });
    }

private:
    FakeClock &m_clock;
};

} // namespace compiler_test
