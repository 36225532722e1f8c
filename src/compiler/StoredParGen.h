#pragma once
// Every ParGen.xml value a model's compile stores for a BACnet type, taken
// from the rule tables of the readers the compile registry names for the
// model (parGenReaders, which its path runs), each with what its field in
// the bank holds: the communication editor's check must refuse any other
// value, so a key a reader gains is held to its field without a list of its own.

#include "compiler/ParamRules.h"

#include <vector>

namespace compiler {

// The fields the model's readers store for the BACnet type index; empty for
// a model without a compile path.
std::vector<StoredField> storedParGenFields(int productType, int bacnetType);

} // namespace compiler
