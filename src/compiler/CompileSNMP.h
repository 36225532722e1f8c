#pragma once
// Compile paths of the SNMP converters: the BACnet object table, parameter
// block C and the model's SNMP table. Their bank files hold community names
// and pass phrases and are written owner-only.

#include "compiler/CompilePath.h"

namespace compiler {

// Their parameter readers: block C's agent or manager reader.
std::vector<const ParamReader *> snmpAgentReaders(int productType, int bacnetType);
std::vector<const ParamReader *> snmpManagerReaders(int productType, int bacnetType);

std::vector<BankFile> Compile_SNMP(const CompileJob &job);         // model 17, SNMP agent
std::vector<BankFile> Compile_SNMP_Manager(const CompileJob &job); // model 19, SNMP manager

} // namespace compiler
