#pragma once
// The compile an export describes: the one that "Update Device" runs, so a
// description file lists exactly the objects of the images the device gets.

#include "compiler/CompileBanks.h"
#include "compiler/ReadFiles.h"
#include "core/AppContext.h"
#include "export/ExportRegistry.h"

#include <QString>

namespace exports {

// Compiles the open project as "Update Device" does. False with the
// compile's own message when the compile refuses the project; the export
// then writes nothing.
// inputs: the files the export read already, which the compile does not
// read again.
bool compileProject(const core::AppContext &ctx, const compiler::ReadFiles &inputs,
                    compiler::CompileResult &result, QString *error);
// The job's compile when the command ran it already, else as above.
bool compileProject(const ExportJob &job, const compiler::ReadFiles &inputs, compiler::CompileResult &result,
                    QString *error);

// The objects of an image of that compile; an empty list when no image
// carries objects (a model without a compile path).
const std::vector<compiler::CompiledObject> &objectsOf(const compiler::CompileResult &result,
                                                       compiler::ObjectImage image);

} // namespace exports
