#include "platform/ProgramRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

namespace platform {

RunResult Start_Program(const QString &NomeSW, const QStringList &arguments, int tipo,
                        const RunnerLimits &limits)
{
    Q_UNUSED(tipo);
    // Owned by nobody while the program runs: destroying a QProcess kills its
    // child, and a program that outlives the wait must go on.
    auto *process = new QProcess;
    process->setProgram(NomeSW);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // Every channel is forwarded, so no pipe is opened; starting NotOpen
    // makes Qt warn of inconsistent channels at every start.
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return RunResult::NotStarted;
    }

    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning) {
        if (clock.elapsed() >= limits.timeoutMs) {
            // Reap it once it ends, so it leaves no zombie behind.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            return RunResult::StillRunning;
        }
        process->waitForFinished(limits.pollMs);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    delete process;
    return RunResult::Ended;
}

} // namespace platform
