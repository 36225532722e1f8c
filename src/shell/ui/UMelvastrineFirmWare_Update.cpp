// The main window's part of the new-version check: the timer's tick and the
// click on the new-version link.

#include "shell/ui/UMelvastrineFirmWare.h"

namespace shell::ui {

void TFMelvastrineFirmWare::Timer_UpdateTimer()
{
}

void TFMelvastrineFirmWare::LL_UpdateLinkClick()
{
}

} // namespace shell::ui
