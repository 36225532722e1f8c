#pragma once
// The Modbus request tables of the master models: "Modbus Read" (answers
// stored in the exchange memory) and "Modbus Write" (data taken from it).
// The serial master (model 0) and the TCP master (model 3) share the layout;
// the TCP tables put the slave's IP address and port in front.

#include "access/EditorDesc.h"

namespace access {

namespace ModbusReq {
enum Grid { Read = 0, Write = 1 };
constexpr int Rows = 2000;
constexpr int Area = 1439; // bytes of the exchange memory in each direction

// The columns of one grid of one editor; -1 where the grid has none.
struct Columns
{
    int ipAddress = -1, port = -1;
    int slaveId, type, address, nPoint, pollTime;
    int onChange = -1;
    int maxError, position, bit, floatConv, endian, operation, sign, swapWords;
    int forceF16 = -1;
    int mnemonic;
};
Columns columns(bool tcp, Grid grid);
} // namespace ModbusReq

// TFSetAccess (ModbusM_SetAccess.xml) and TFSetAccessTCP (ModbusTCPM_SetAccess.xml).
const EditorDesc &SetAccess_Desc();
const EditorDesc &SetAccessTCP_Desc();

// Both tables of an editor; the first bad cell, or more requests than the
// converter takes.
std::optional<CheckError> Check_SetAccess(const CheckInput &input);
std::optional<CheckError> Check_SetAccessTCP(const CheckInput &input);

} // namespace access
