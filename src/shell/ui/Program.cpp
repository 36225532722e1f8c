#include "shell/ui/Program.h"

namespace shell::ui {

std::unique_ptr<TFMelvastrineFirmWare> startProgram(core::AppContext &ctx, const QString &exeDir)
{
    auto main = std::make_unique<TFMelvastrineFirmWare>(ctx, exeDir);
    main->createWindows();
    return main;
}

} // namespace shell::ui
