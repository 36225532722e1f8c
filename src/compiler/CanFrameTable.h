#pragma once
// The CAN frame table of model 7: 1024 records of 32 bytes, the receive
// frames first, then the send frames, each with the exchange-memory
// positions of its data bytes from the direction's info file.

#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"

#include <array>

namespace core {
struct ProjectPaths;
}

namespace compiler {

struct CanFrameRecord
{
    static constexpr int Size = 32;
    static constexpr quint32 Extended = 0x80000000; // identifier flag of a 29-bit frame

    quint32 identifier = 0; // with Extended for a 29-bit frame
    quint32 period = 0;     // send frames: the send period, 0 on data change
    quint32 timeOut = 0;    // receive frames
    quint8 direction = 0;   // 0 receive, 1 send
    quint8 length = 0;      // data bytes
    std::array<quint16, 8> positions; // 0xFFFF: not mapped

    // The cleared record: 16 zero bytes, then eight 0xFFFF.
    CanFrameRecord() { positions.fill(0xFFFF); }
    void write(ByteImage &image, int offset) const;
};

class CanFrameTable
{
public:
    static constexpr int Capacity = 1024;

    // Clear_CAN_Frames.
    CanFrameTable() : m_table(Capacity, QStringLiteral("CAN frames")) {}

    // Load_CAN_Frames: the frames of CAN_Rec_Frames.xml and then of
    // CAN_Send_Frames.xml, as their editors save them, info row i giving the
    // positions of frame i of its direction. A missing file or group holds no
    // rows. A frame file its editor would not save as it stands (the editor's
    // check, a row after the table's end), a position of a byte within the
    // frame's length that the mapping window does not take (missing, no
    // number 0..5999 or 65535), or a receive position taken twice, stop the
    // compile.
    void load(const core::ProjectPaths &paths, int productType);

    int count() const { return m_table.count(); }
    // The first of them, those of CAN_Rec_Frames.xml.
    int received() const { return m_received; }
    // All 1024 records at offset; returns offset + 32,768.
    int write(ByteImage &image, int offset) const { return m_table.write(image, offset); }

private:
    RecordTable<CanFrameRecord> m_table;
    int m_received = 0;
};

} // namespace compiler
