#include "shell/ui/Program.h"

#include "platform/ui/WheelGuard.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <csignal>

namespace shell::ui {

std::unique_ptr<TFMelvastrineFirmWare> startProgram(core::AppContext &ctx, const QString &exeDir)
{
    // A write past the file-size limit then fails with EFBIG and its save
    // says so, instead of the signal ending the program with the work of
    // every open window.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the first window: the wheel scrolls every window made from now
    // on, and turns a list or number only after the user chose it.
    platform::installWheelGuard();
    // Windows 2 to 41 follow the main window's first paint (or a first need).
    return std::make_unique<TFMelvastrineFirmWare>(ctx, exeDir);
}

std::unique_ptr<platform::TerminationSignals> endBySignals(TFMelvastrineFirmWare &main)
{
    auto ends = std::make_unique<platform::TerminationSignals>();
    QObject::connect(ends.get(), &platform::TerminationSignals::received, &main, [&main] { main.endBySignal(); });
    // The session's save requests at a logout: a box there would hold the
    // logout up, or be lost with the session.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, &main,
                         [&main](QSessionManager &) { main.saveSettingsUnattended(); });
        QObject::connect(app, &QGuiApplication::saveStateRequest, &main,
                         [&main](QSessionManager &) { main.saveSettingsUnattended(); });
    }
    return ends;
}

} // namespace shell::ui
