#include "platform/ProgramRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// What the user does: pointer, keys, shortcuts, context menus and input
// methods, and the window system's close request.
bool isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event.spontaneous(); // the close box; a close by the program passes
    default:
        return false;
    }
}

// While it lives, the user's input to any window of this thread is taken
// and dropped. Processing events with ExcludeUserInputEvents instead would
// only hold the input back, to be replayed once the wait is over.
class InputDrop : public QObject
{
public:
    InputDrop()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return isUserInput(*event) || QObject::eventFilter(watched, event);
    }
};

// Handles what is pending, the user's input dropped.
void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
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

    const InputDrop inputDrop;
    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning) {
        if (clock.elapsed() >= limits.timeoutMs) {
            const RunOutcome goingOn{RunResult::StillRunning, false, 0, process};
            // Reap it once it ends, so it leaves no zombie behind.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            processPendingEvents();
            return goingOn;
        }
        process->waitForFinished(limits.pollMs);
        processPendingEvents();
    }
    processPendingEvents(); // input made up to the end goes too
    if (readOutput)
        readOutput(); // what is left after the end
    const RunOutcome outcome{RunResult::Ended, process->exitStatus() == QProcess::CrashExit, process->exitCode(), {}};
    delete process;
    return outcome;
}

} // namespace platform
