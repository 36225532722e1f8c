#include "compiler/PingCheck.h"

namespace compiler {

PingCheck::PingCheck(platform::EchoProber &prober, const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_prober(prober), m_clock(clock)
{
    connect(&m_prober, &platform::EchoProber::finished, this, &PingCheck::onOutcome);
}

QByteArray PingCheck::requestData(const QString &address)
{
    QByteArray data = address.toLatin1().left(PacketSize - 8);
    data.append(QByteArray(PacketSize - 8 - data.size(), '\0'));
    return data;
}

void PingCheck::start(const QString &address)
{
    if (m_running)
        return;
    m_running = true;
    m_address = address;
    m_ping = 0;
    m_good = 0;
    m_requests = 0;
    m_start = m_clock.nowMs();
    sendNext();
}

void PingCheck::sendNext()
{
    ++m_requests;
    m_prober.request(m_address, requestData(m_address), ReplyTimeoutMs);
}

void PingCheck::onOutcome(const platform::EchoOutcome &outcome)
{
    if (!m_running)
        return;
    if (outcome.status == platform::EchoOutcome::Failed || outcome.status == platform::EchoOutcome::NoSocket) {
        m_running = false;
        m_ping = 2;
        emit finished(outcome.status == platform::EchoOutcome::NoSocket ? Result::NoSocket : Result::Error,
                      outcome.reason);
        return;
    }
    m_ping = outcome.status == platform::EchoOutcome::Answered ? 1 : 2;
    if (m_ping == 1)
        ++m_good;
    if (m_good < GoodRepliesWanted && m_clock.nowMs() - m_start <= TotalTimeMs) {
        sendNext();
        return;
    }
    m_running = false;
    emit finished(m_ping == 1 ? Result::Found : Result::NotFound, QString());
}

} // namespace compiler
