#pragma once
// Mapping of an M-Bus variable's type of data to a BACnet engineering unit.

namespace core {

// Type of data 19 is decided by the VIFE item; unknown types give 95.
int Found_BACnet_EngUnits(int typeOfData, int vifeItem);

} // namespace core
