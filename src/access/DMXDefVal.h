#pragma once
// The DMX channel defaults (DMX_Default_Values.xml): one default value and
// one mnemonic per channel, as many channels as ParGen.xml gives.

#include "access/EditorDesc.h"
#include "core/ParGenView.h"

namespace access {

namespace DMX {
enum Column { Col_Channel = 0, Col_Default = 1, Col_Mnemonic = 2 };
constexpr int MaxChannels = 512;
}

// The editor's description (window, grid, file layout, version rule, check).
const EditorDesc &DMX_DefVal_Desc();

// The channel count: DMX_Num_Channels of ParGen.xml as the one reader of
// that file gives it (a missing key: the editor's default, 512); a value the
// editor's check refuses (no number, or outside 24..512) counts as 512.
int DMX_Channel_Count(const core::ParGenView &parGen);

// Every channel's default value must be a whole number 0..255.
std::optional<CheckError> Check_DMX_DefVal(const CheckInput &input);

} // namespace access
