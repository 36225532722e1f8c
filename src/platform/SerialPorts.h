#pragma once
// The serial ports that can be opened.

#include <QStringList>

namespace platform {

// Device paths ("/dev/ttyUSB0", ...) of the ports that open for reading and
// writing or that exist but are held by another program, in the order of the
// candidates. Without candidates, the ports the system lists are tried.
// Callers show the device's file name and open its path.
QStringList Enum_COM_Ports(const QStringList &candidates = QStringList());

} // namespace platform
