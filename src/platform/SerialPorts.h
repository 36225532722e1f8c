#pragma once
// The serial ports that can be opened.

#include <QStringList>

namespace platform {

// Device paths ("/dev/ttyUSB0", ...) of the ports that open for reading and
// writing or that exist but are held by another program, in ascending order
// of the number that ends the name (ttyUSB2 before ttyUSB10). Without
// candidates, the ports the system lists are tried.
// Callers show the device's file name and open its path.
QStringList Enum_COM_Ports(const QStringList &candidates = QStringList());

} // namespace platform
