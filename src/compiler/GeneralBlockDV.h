#pragma once
// The general block of the M-Bus gateway edition (models 1001 to 1003): the
// first 2048 bytes of bank3.bin, holding the Ethernet and M-Bus settings, the
// object counts and the addresses of the tables behind it, closed by the
// 32-bit sum of its first 2044 bytes.

#include "compiler/ParamBlock.h"
#include "compiler/ParamRules.h"

#include <array>

namespace core {
class Object_Type_Counters;
}

namespace compiler {

// Field offsets of the general block that the compile path fills.
namespace generalDV {
constexpr int AnsweringAddress = 40;  // the Ethernet interface the converter answers at
constexpr int ProfinetLength = 116;   // model 1002: PROFINET_NB_OUT, the length of either area
constexpr int ProfinetInLength = 120; // model 1002: the same length for the other direction
constexpr int ObjectCounts = 132;
constexpr int DeviceInstance = 192;
constexpr int NodeTableAddress = 248;
constexpr int ObjectTableAddress = 252;
constexpr int NodeCount = 264;
constexpr int BdtAddress = 280;
} // namespace generalDV

// The object types the gateway counts, in the order of the block's counts
// and of the object table's groups.
inline constexpr std::array<int, 15> GatewayObjectTypes = {0, 1, 3, 4, 46, 44, 48, 40, 45, 13, 14, 19, 2, 5, 23};

class GeneralBlockDV : public ParamBlock
{
public:
    GeneralBlockDV() : ParamBlock(QStringLiteral("general block")) {}

    // The counts in GatewayObjectTypes order, u32 each.
    void setObjectCounts(const core::Object_Type_Counters &counters);
};

// The model's reader: the initial values, then the model's keys of ParGen.xml.
const ParamReader &generalBlockReader(int productType);

} // namespace compiler
