#pragma once
// Starts an external program (an updater) and waits for it a limited time.

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

struct RunnerLimits
{
    int timeoutMs = 150000; // the wait ends after this, the program goes on
    int pollMs = 10;        // pause between two looks at the program
};

enum class RunResult { NotStarted, Ended, StillRunning };

// How the wait for a program ended.
struct RunOutcome
{
    RunResult result = RunResult::NotStarted;
    bool crashed = false; // ended by a signal
    int exitCode = 0;     // the exit code, or the signal that ended it
    // StillRunning: the program going on alone; null once it has ended.
    QPointer<QProcess> goingOn;
};

// Takes the program's standard output and error, merged, as they arrive,
// also after the time-out as long as `receiver` lives.
struct ProgramOutput
{
    QPointer<QObject> receiver;
    std::function<void(const QString &text)> text;
};

// Starts the program from an argument list, never through a shell, and waits
// until it ends or the time-out passes. While waiting, pending events are
// processed, so windows keep painting, and the user's input (pointer, keys,
// shortcuts, the close box) is dropped: nothing done during the wait acts,
// then or afterwards.
// A program still running at the time-out goes on alone and is reaped when
// it ends. Without an output receiver the program writes to this program's
// own standard output and error. `tipo` 0 shows the program normally; on
// this platform a program decides itself whether it shows a window, so the
// value is kept only for the callers' sake.
RunOutcome Start_Program(const QString &NomeSW, const QStringList &arguments, int tipo = 0,
                         const RunnerLimits &limits = RunnerLimits(), const ProgramOutput &output = {});

} // namespace platform
