#pragma once
// Parameter block A: the general and communication parameters of most
// images and the object counts of the BACnet object table.

#include "compiler/CompiledObjects.h"
#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"

#include <optional>

namespace compiler {

// Field offsets of block A that other code names.
namespace blockA {
constexpr int CanBitRate = 0;
constexpr int Serial1Rate = 12;
constexpr int Serial1Parity = 18;
constexpr int ModbusSlaveAddress = 24;
constexpr int AnsweringAddress = 40;  // the interface the converter answers at
constexpr int OtherPort = 54;
constexpr int SecondPort = 56;
constexpr int Serial2Rate = 60;
constexpr int Serial2Parity = 66;
constexpr int ModbusRequests = 72;
constexpr int DeviceName = 80;
constexpr int ModelCode = 96;
constexpr int BacnetPort = 104;
constexpr int CanFrames = 112;
constexpr int InputSize = 116;
constexpr int OutputSize = 120;
constexpr int CountsOfTypes0To8 = 132;
constexpr int DeviceInstance = 168;
constexpr int SdoTimeOut = 172;
constexpr int CANopenCounts = 204;  // six record counts, in table order
constexpr int CANopenNodeId = 228;
constexpr int CANopenFlags = 232;
constexpr int CANopenTables = 264;  // six device addresses, in table order
constexpr int CANopenDelay = 324;
constexpr int CanFrameTable = 240;
constexpr int CountsOfTypes9To17 = 288;
constexpr int SecondAddress = 372;
constexpr int ProfinetName = 588;
constexpr int BdtFlags = 0x25C;
constexpr int BdtAddress = 608;
constexpr int CountOfType18 = 612;
constexpr int SlavesPresentPosition = 616;
} // namespace blockA

class ParamBlockA : public ParamBlock
{
public:
    // Init_Param_Block_A: every field at its initial value for the model.
    explicit ParamBlockA(int productType);

    // The object counts of the 19 object types.
    void setObjectCounts(const ObjectCounts &counts) { ParamBlock::setObjectCounts(BlockACounts, counts); }
};

// The parameter reader of a model that writes block A (the shared BACnet
// section followed by the model's own keys).
using BlockAReader = ParamReader;

// The reader of a model, null for a model without one.
const BlockAReader *blockAReader(int productType);

// The NB_IN and NB_OUT values the model's reader wrote into the block; none
// for a model whose block holds no such area.
std::optional<DataAreas> dataAreasOf(int productType, const ParamBlockA &block);

} // namespace compiler
