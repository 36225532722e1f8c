#pragma once
// The CANopen converter's three access tables, each with a read and a write
// grid: the SDO server entries (SDO_Server_CANopen.xml), the SDO client
// requests (SDO_Client_CANopen.xml) and the PDOs (PDO_CANopen.xml). One
// description maker and one check serve all three; the file reader that the
// compiler and the EDS export share is in access/CANopenFiles.h.

#include "access/EditorDesc.h"

namespace access {

namespace CANopen {
enum class Table { SdoServer, SdoClient, Pdo };
constexpr int ByteArea = 6000; // positions 0..5999 in both directions, every model
}

// The editor's description of a table (window, grids, file layout, check).
const EditorDesc &CANopen_Desc(CANopen::Table table);

// Both grids, the read grid first, each up to its first blank key: the first
// failing rule in column order.
std::optional<CheckError> Check_CANopen(CANopen::Table table, const CheckInput &input);

} // namespace access
