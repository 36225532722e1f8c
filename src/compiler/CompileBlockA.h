#pragma once
// Compile paths of the models whose bank carries parameter block A behind
// the BACnet object table.

#include "compiler/CompilePath.h"

namespace compiler {

std::vector<BankFile> Compile_PROFIBUSs(const CompileJob &job);   // model 6
std::vector<BankFile> Compile_EtherNetIP(const CompileJob &job);  // model 12

} // namespace compiler
