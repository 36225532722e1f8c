#pragma once
// Timer_Update: the main window's periodic new-version check. It runs only
// while both options "Enable Internet Connection" and "Check Software Update
// at Start of Program" are on; the first tick comes one minute after it was
// switched on, every later one two hours after the previous check ended.

#include "shell/VersionCheck.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace core {
struct Settings;
}

namespace shell {

class VersionTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int First_Interval_Ms = 60000;
    static constexpr int Later_Interval_Ms = 7200000;

    // showLink(newer) runs after every check: show the new-version link when
    // newer is true, hide it otherwise.
    VersionTimer(int productType, std::function<void(bool newer)> showLink, QObject *parent = nullptr);

    // Switches the timer on exactly when both options are on. Switching on
    // a timer that already runs keeps its countdown.
    void Update(const core::Settings &settings);
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // The interval of the next countdown: one minute until the first tick.
    int interval() const { return m_timer.interval(); }
    // For tests: shorter intervals, and the check's server.
    void setIntervals(int firstMs, int laterMs);
    VersionCheck &versionCheck() { return m_check; }

    // Timer_UpdateTimer: stops the countdown, checks, reports, counts down again.
    void Timer_UpdateTimer();

private:
    const int m_productType;
    std::function<void(bool)> m_showLink;
    VersionCheck m_check;
    QTimer m_timer;
    int m_firstMs = First_Interval_Ms;
    int m_laterMs = Later_Interval_Ms;
    bool m_ticked = false;  // from the first tick on, the interval stays two hours
    bool m_enabled = false;
};

} // namespace shell
