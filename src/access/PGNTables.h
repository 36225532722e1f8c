#pragma once
// The PGN tables of the J1939 (model 13) and NMEA 2000 (model 14) converters:
// the parameter groups received from and transmitted on the CAN side. Four
// windows, one description maker and one check: the NMEA 2000 tables drop the
// Data Page and add a Fast Packet flag; the transmit tables add Priority,
// transmission type and timer. Up to 512 data bytes per table.

#include "access/EditorDesc.h"

namespace access {

enum class PgnTable { ReceiveJ1939, TransmitJ1939, ReceiveNMEA, TransmitNMEA };

namespace Pgn {
constexpr int Rows = 62;
constexpr int ByteBudget = 512;   // data bytes of all rows of one table
constexpr int TpMaxBytes = 1785;  // a multi-packet message
constexpr int FpMaxBytes = 223;   // a fast-packet message
constexpr int FrameBytes = 8;     // a row without either flag

// What a column holds; a table has a subset, in its own order.
enum Field { Priority, DataPage, PGN, SourceAddress, TP, FP, StartByte, NumByte, TransmitType, SendTimer,
             Delete, Mnemonic };
// The column of a field in a table's grid; -1 when the table has none.
int column(PgnTable table, Field field);
} // namespace Pgn

const EditorDesc &PGN_Desc(PgnTable table);

// Rows from 1 up to the table's end (the first empty PGN when receiving, the
// first empty Priority when transmitting, the same row the writer stops at):
// the first row that fails a rule, or the first row at which the data bytes
// counted so far exceed the budget.
std::optional<CheckError> Check_PGN(PgnTable table, const CheckInput &input);

} // namespace access
