#pragma once
// Fields of a window that code of another subsystem sets before showing it or
// reads after it closes (the main window's links to the update dialogs, the
// scan window, the PROFINET file-name dialog). A window declares each such
// field as a Q_PROPERTY. A field that the window does not declare is refused
// rather than dropped silently, and the start-up test checks every link.

#include <QVariant>

class QObject;

namespace platform {

bool declaresField(const QObject *window, const char *name);
// False, with a warning, when the window does not declare the field.
bool setField(QObject *window, const char *name, const QVariant &value);
// Invalid when the window does not declare the field.
QVariant field(const QObject *window, const char *name);

} // namespace platform
