#pragma once
// Compile path of the M-Bus gateway edition (models 1001 to 1003): bank3.bin
// holds the general block and the packed node, M-Bus variable, write
// variable and request tables (model 1001 also the object table and the
// broadcast distribution table); bank4.bin (model 1001) the objects' names.

#include "compiler/CompilePath.h"

namespace compiler {

// Capacities of the gateway's two images.
constexpr int GatewayBank3Capacity = 2097152;
constexpr int GatewayBank4Capacity = 4194304;

// The edition's parameter reader: the model's general block reader.
std::vector<const ParamReader *> gatewayReaders(int productType, int bacnetType);

std::vector<BankFile> Compile_Banks_DV(const CompileJob &job);

} // namespace compiler
