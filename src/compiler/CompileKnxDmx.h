#pragma once
// Compile paths of the KNX converters (models 16 and 2016) and the DMX
// converter (model 18): the BACnet object table, parameter block B and the
// model's own table (KNX telegrams or DMX channel defaults).

#include "compiler/CompilePath.h"

namespace compiler {

// Their parameter readers: block B's KNX or DMX reader.
std::vector<const ParamReader *> knxReaders(int productType, int bacnetType);
std::vector<const ParamReader *> dmxReaders(int productType, int bacnetType);

std::vector<BankFile> Compile_KNX(const CompileJob &job);  // models 16 and 2016
std::vector<BankFile> Compile_DMX(const CompileJob &job);  // model 18

// A KNX address as the converter stores it: a group address "a/b/c" as
// a x 2048 + b x 256 + c, "a/b" as a x 2048 + b; an individual address
// "a.b.c" as a x 4096 + b x 256 + c, "a.b" as a x 4096 + b; a text without
// separator as a number. Parts are trimmed; one that is no number counts 0.
quint16 Str_To_KNX_Address(const QString &text, bool group);

} // namespace compiler
