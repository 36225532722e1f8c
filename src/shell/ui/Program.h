#pragma once
// Program start: the main window first, then, once it is on screen, every other window.

#include "core/AppContext.h"
#include "platform/TerminationSignals.h"
#include "shell/ui/UMelvastrineFirmWare.h"

#include <memory>

namespace shell::ui {

// Ignores the file-size limit's signal (a write past the limit fails with
// its error), installs the wheel guard (platform/ui/WheelGuard.h), then creates the main window for the directory of the program
// file. The caller shows the main window; once it is painted, it gets its
// header's icons and creates windows 2 to 41 (or earlier, on a first need).
std::unique_ptr<TFMelvastrineFirmWare> startProgram(core::AppContext &ctx, const QString &exeDir);

// Ends the program by SIGTERM or SIGHUP as the main window's endBySignal
// does (its settings written), and writes changed settings when the session
// asks before a logout. Lives while the returned object does.
std::unique_ptr<platform::TerminationSignals> endBySignals(TFMelvastrineFirmWare &main);

} // namespace shell::ui
