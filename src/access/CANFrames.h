#pragma once
// The CAN frame tables of model 7: "Receive CAN Frames" (CAN_Rec_Frames.xml)
// and "Send CAN Frames" (CAN_Send_Frames.xml). One description maker serves
// both; the send table adds the send type and period. The byte-mapping
// windows read the files through readCanFrames, the compiler through the
// checked reader (access/CheckedTables.h), both after this description.

#include "access/EditorDesc.h"
#include "access/TableData.h"
#include "access/TableFile.h"

namespace access {

enum class CanDirection { Receive, Send };

namespace CAN {
enum Column { Col_N = 0, Col_Cob_Id = 1, Col_Type = 2, Col_Dimension = 3 };
constexpr int Col_TimeOut = 4;    // receive table
constexpr int Col_Send_Type = 4;  // send table
constexpr int Col_Timer_Send = 5; // send table
constexpr int Rows = 500;
constexpr int MaxDimension = 8;
constexpr qint64 MaxTime = 10000000;
extern const QString Type11;     // "2.0A (11 bits)"
extern const QString Type29;     // "2.0B (29 bits)"
extern const QString OnDataChange;
extern const QString OnTimer;
} // namespace CAN

// How a frame's Type text is taken: the exact 29-bit text is an extended
// frame; the 11-bit text, trimmed and in any case, a standard frame.
enum class CanIdKind { Standard, Extended, Invalid };
CanIdKind canIdKind(const QString &type);
// The largest identifier of a kind (Invalid: none, -1).
qint64 canIdMax(CanIdKind kind);

// How a send frame's Send Frame Type is taken: its text in ASCII upper case
// is one of the two list items; any other text, the empty one included, is
// no send type (the check refuses it, the compile stops on it).
enum class CanSendKind { OnDataChange, OnTimer, Invalid };
CanSendKind canSendKind(const QString &sendType);

// TFCAN_Rec_Frames and TFCAN_Send_Frame.
const EditorDesc &CAN_Frames_Desc(CanDirection direction);

// Rows up to the first empty Cob-ID: Type, Cob-ID in the Type's range,
// Dimension 1..8, a send type (send), TimeOut (receive) or Timer Send (send)
// 0..10000000, and a Cob-ID that no earlier row of the table has with the
// same Type (the later row is named, with the earlier one).
std::optional<CheckError> Check_CAN_Frames(CanDirection direction, const CheckInput &input);

// The rows of the direction's group in a frame file, in file order, as the
// editor's columns, up to the table's rows (those beyond are counted, as
// the editor counts them); a missing file or group gives no rows, a missing
// attribute an empty cell. read: how the file was read (readTableFile); a
// file that cannot be read gives no rows.
TableData readCanFrames(const QString &path, CanDirection direction, TableReadResult *read = nullptr);

} // namespace access
