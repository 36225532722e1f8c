#include "platform/ProgramRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>

#include <memory>

#include <csignal>

namespace platform {

namespace {

// Hands what the program wrote to the receiver while it lives; once it is
// gone the output is still read, so that the program never blocks on a full
// pipe.
std::function<void()> forwardOutput(QProcess *process, const ProgramOutput &output)
{
    auto decoder = std::make_shared<QStringDecoder>(QStringDecoder::System);
    const auto read = [process, output, decoder] {
        const QString text = decoder->decode(process->readAllStandardOutput());
        if (output.receiver && !text.isEmpty())
            output.text(text);
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, read);
    return read;
}

} // namespace

RunOutcome Start_Program(const QString &NomeSW, const QStringList &arguments, int tipo,
                         const RunnerLimits &limits, const ProgramOutput &output)
{
    Q_UNUSED(tipo);
    // Owned by nobody while the program runs: destroying a QProcess kills its
    // child, and a program that outlives the wait must go on.
    auto *process = new QProcess;
    process->setProgram(NomeSW);
    process->setArguments(arguments);
    const bool captured = output.receiver && output.text;
    process->setProcessChannelMode(captured ? QProcess::MergedChannels : QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    const std::function<void()> readOutput = captured ? forwardOutput(process, output) : nullptr;
    // A captured program that outlives the wait writes into our pipe; when the
    // configurator quits first, a write must not end it by SIGPIPE (an updater
    // stopped halfway leaves the device half-written). It gets EPIPE instead.
    if (captured)
        process->setChildProcessModifier([] { std::signal(SIGPIPE, SIG_IGN); });
    // Without a receiver every channel is forwarded, so no pipe is opened;
    // starting NotOpen makes Qt warn of inconsistent channels at every start.
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return {};
    }

    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning) {
        if (clock.elapsed() >= limits.timeoutMs) {
            // Reap it once it ends, so it leaves no zombie behind.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            return {RunResult::StillRunning, false, 0};
        }
        process->waitForFinished(limits.pollMs);
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (readOutput)
        readOutput(); // what is left after the end
    const RunOutcome outcome{RunResult::Ended, process->exitStatus() == QProcess::CrashExit, process->exitCode()};
    delete process;
    return outcome;
}

} // namespace platform
