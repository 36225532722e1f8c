#pragma once
// Parameter block D of the combined M-Bus and wireless M-Bus image: the
// BACnet and line parameters, the radio settings, the object counts.

#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"

namespace compiler {

namespace blockD {
constexpr int AnsweringAddress = 40; // the interface the converter answers at
constexpr int WirelessDevices = 564;
} // namespace blockD

class ParamBlockD : public ParamBlock
{
public:
    // Init_Param_Block_D: every field at its initial value.
    ParamBlockD();

    void setObjectCounts(const ObjectCounts &counts) { ParamBlock::setObjectCounts(BlockDCounts, counts); }
};

// Read_ParGen_Block_D of a model (1, 20 or 21) as a parameter reader.
const ParamReader &blockDReader(int productType);

} // namespace compiler
