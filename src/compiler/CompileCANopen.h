#pragma once
// The compile path of the CANopen converter (model 8): the BACnet object
// table, the SDO server's read and write entries, parameter block A, the
// SDO client's read and write requests and the receive and transmit PDOs,
// each table of 32-byte records.

#include "compiler/CompilePath.h"

namespace compiler {

// Image size of model 8's bank1.bin.
constexpr int CANopenImageSize = 126976;

std::vector<BankFile> Compile_CANopen(const CompileJob &job); // model 8

} // namespace compiler
