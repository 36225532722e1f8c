#pragma once
// Parameter block B: the general and communication parameters of the KNX
// converters (models 16 and 2016) and of the DMX converter (model 18), with
// the object counts of the BACnet object table.

#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"

namespace compiler {

// Field offsets of block B that the compile paths name.
namespace blockB {
constexpr int AnsweringAddress = 40; // the BACnet/IP interface, where the converter answers
constexpr int KnxAlwaysZero = 452;
constexpr int KnxRecordCount = 456;
constexpr int KnxDeviceAddress = 462;
constexpr int CountOfType18 = 1792;
} // namespace blockB

class ParamBlockB : public ParamBlock
{
public:
    // Init_Param_Block_B: every field at its initial value.
    ParamBlockB();

    void setObjectCounts(const ObjectCounts &counts) { ParamBlock::setObjectCounts(BlockBCounts, counts); }
};

// Read_ParGen_KNX and Read_ParGen_DMX.
const ParamReader &knxBlockBReader();
const ParamReader &dmxBlockBReader();

} // namespace compiler
