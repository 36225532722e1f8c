#include "shell/VersionTimer.h"

#include "core/Settings.h"

namespace shell {

VersionTimer::VersionTimer(int productType, std::function<void(bool)> showLink, QObject *parent)
    : QObject(parent), m_productType(productType), m_showLink(std::move(showLink)), m_check(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(First_Interval_Ms);
    connect(&m_timer, &QTimer::timeout, this, &VersionTimer::Timer_UpdateTimer);
}

void VersionTimer::Update(const core::Settings &settings)
{
    setEnabled(settings.Enable_Internet && settings.Enable_Update);
}

void VersionTimer::setEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        m_timer.stop();
    else if (!m_timer.isActive() && !m_check.isRunning())
        m_timer.start();
}

void VersionTimer::setIntervals(int firstMs, int laterMs)
{
    m_firstMs = firstMs;
    m_laterMs = laterMs;
    m_timer.setInterval(m_ticked ? m_laterMs : m_firstMs);
    if (m_timer.isActive())
        m_timer.start();
}

void VersionTimer::Timer_UpdateTimer()
{
    m_timer.stop();
    m_check.Check_Version(m_productType, [this](bool newer) {
        if (m_showLink)
            m_showLink(newer);
        m_ticked = true;
        m_timer.setInterval(m_laterMs);
        if (m_enabled)
            m_timer.start();
    });
}

} // namespace shell
