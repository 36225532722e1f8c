#pragma once
// The KNX telegram table (KNX_SetAccess.xml): up to 512 telegrams, each with
// source and destination address, APCI, priority, data format, sending
// options and its place in the converter's exchange memory.

#include "access/EditorDesc.h"

namespace access {

namespace KNX {
enum Column { Col_N = 0, Col_Enable, Col_Source, Col_Dest, Col_APCI, Col_Priority, Col_Format, Col_Extended,
              Col_ReTest, Col_OnCMD, Col_OnChange, Col_OnTimer, Col_PollTime, Col_Position, Col_BitMode,
              Col_Length, Col_Mnemonic };
constexpr int Rows = 512;
constexpr int LastPosition = 1438;
}

// The editor's description (window, grid, file layout, version rule, check).
const EditorDesc &KNX_Access_Desc();

// Every enabled row up to the first row without a source address must
// compile to the values it shows: valid addresses, APCI Read, Write or
// 0..1023, a listed priority and format, a poll time with OnTimer, and a
// data span that fits positions 0..1438.
std::optional<CheckError> Check_KNX_Access(const CheckInput &input);

// After reading (the grid's afterRead): a priority that is a list item but for case becomes that
// item, and a ticked check box reads "Y".
void normaliseKnxRows(TableData &table);

} // namespace access
