#pragma once
// The register map of the M-Bus gateway edition's PROFINET (model 1002) and
// Modbus TCP (model 1003) converters: for every configured device, which
// bytes or registers carry its Node State, its Identification Number and
// each data point that takes output bytes.

#include "export/ExportRegistry.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace exports {

// The map's text of the project's devices; false with the device reader's
// message when the device list or a template cannot be read.
bool Register_Map_Text(const core::AppContext &ctx, QByteArray &text, QString *error);
bool Register_Map_Text(const ExportJob &job, QByteArray &text, QString *error);
// How many rows the map has of that compile.
std::size_t Register_Map_Count(const compiler::CompileResult &compiled, int productType);

// Writes the map to the job's file, replacing it whole; on failure the old
// file stays as it was.
bool Write_Register_Map(const ExportJob &job, QString *error);

} // namespace exports
