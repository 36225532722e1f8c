#pragma once
// The mouse wheel changes a list (combo box) or a number box (spin box) only
// after the user gave that control the focus with a click or a key (Tab, a
// shortcut). Over any other such control the wheel goes on to what holds it,
// so that a scrolled window or a grid scrolls instead of changing the value
// under the pointer. One filter on the application serves every window,
// those made later included; the wheel no longer gives these controls the
// focus.

namespace platform {

// Installs the filter on the running application once; later calls do
// nothing. The program start calls it before the first window.
void installWheelGuard();

} // namespace platform
