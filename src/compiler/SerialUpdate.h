#pragma once
// What the serial update hands the serial updater of the M-Bus / BACnet
// converters (models 1 and 20): the port, the option words, the serial
// firmware image and bank1.bin, as an argument list.

#include "compiler/EthernetUpdate.h"
#include "core/ProjectPaths.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace compiler {

// Where the serial updater lies: Exe_Dir/Ser_52311_Update.exe.
QString serialUpdaterProgram(const QString &exeDir);

// The serial firmware image: Master_Dir/sim52311_Ser.sim.
QString serialFirmwareImage(const core::ProjectPaths &paths);

// The serial updater's arguments: the port's device path, the four option
// words, Master_Dir/sim52311_Ser.sim and Project_Dir/bin/bank1.bin. Nothing
// for a model that is not updated over a serial port (only 1 and 20 are).
std::optional<QStringList> serialUpdaterArguments(int productType, const QString &portPath,
                                                  const UpdateOptions &options, const core::ProjectPaths &paths);

} // namespace compiler
