#pragma once
// The BACnet broadcast distribution table (BACnet_BDT.xml): up to 10 peer
// broadcast-management devices, each with IP address, mask and UDP port.

#include "access/EditorDesc.h"

namespace access {

namespace BDT {
enum Column { Col_N = 0, Col_Enable = 1, Col_IP_Address = 2, Col_SubNet_Mask = 3, Col_Port = 4,
              Col_Mnemonic = 5 };
constexpr int Rows = 10;
}

// The editor's description (window, grid, file layout, version rule, check).
const EditorDesc &BACnet_BDT_Desc();

// Every row with an IP address and Enable "Y" (any case): the address and the
// mask must be dotted IPv4 addresses, the port 0 to 65535.
std::optional<CheckError> Check_BACnet_BDT(const CheckInput &input);

} // namespace access
