#include "shell/ui/Program.h"

#include <csignal>

namespace shell::ui {

std::unique_ptr<TFMelvastrineFirmWare> startProgram(core::AppContext &ctx, const QString &exeDir)
{
    // A write past the file-size limit then fails with EFBIG and its save
    // says so, instead of the signal ending the program with the work of
    // every open window.
    std::signal(SIGXFSZ, SIG_IGN);
    auto main = std::make_unique<TFMelvastrineFirmWare>(ctx, exeDir);
    main->createWindows();
    return main;
}

} // namespace shell::ui
