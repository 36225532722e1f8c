#pragma once
// The DMX channel defaults (DMX_Default_Values.xml): one default value and
// one mnemonic per channel, as many channels as ParGen.xml gives.

#include "access/EditorDesc.h"

namespace access {

namespace DMX {
enum Column { Col_Channel = 0, Col_Default = 1, Col_Mnemonic = 2 };
constexpr int MaxChannels = 512;
}

// The editor's description (window, grid, file layout, version rule, check).
const EditorDesc &DMX_DefVal_Desc();

// The channel count: DMX_Num_Channels of ParGen.xml when it is a number in
// 24..512, else 512.
int DMX_Channel_Count(const QString &parGenPath);

// Every channel's default value must be a whole number 0..255.
std::optional<CheckError> Check_DMX_DefVal(const CheckInput &input);

} // namespace access
