#include "compiler/CanFrameTable.h"

#include "access/CANFrames.h"
#include "access/CANInfo.h"
#include "access/CheckedTables.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"

#include <QFileInfo>

namespace compiler {

namespace {

using access::CanDirection;
namespace CAN = access::CAN;

// A number of a row that the frame check accepted.
quint32 number(const access::TableData &rows, int row, int col)
{
    return quint32(core::parseInt(rows.cell(row, col), 0));
}

// The frames of one direction as the editor saves them, checked as its OK checks them.
access::TableData frameRows(const core::ProjectPaths &paths, CanDirection direction, int productType)
{
    return checkedAccessTables(access::CAN_Frames_Desc(direction), paths, productType).tables.value(0);
}

std::vector<CanFrameRecord> frameRecords(const access::TableData &rows, CanDirection direction)
{
    std::vector<CanFrameRecord> frames;
    for (int r = 1; r <= rows.rowCount(); ++r) {
        CanFrameRecord f;
        f.identifier = number(rows, r, CAN::Col_Cob_Id);
        if (access::canIdKind(rows.cell(r, CAN::Col_Type)) == access::CanIdKind::Extended)
            f.identifier |= CanFrameRecord::Extended;
        f.length = quint8(number(rows, r, CAN::Col_Dimension));
        if (direction == CanDirection::Send) {
            f.direction = 1;
            if (access::canSendKind(rows.cell(r, CAN::Col_Send_Type)) == access::CanSendKind::OnTimer)
                f.period = number(rows, r, CAN::Col_Timer_Send);
        } else {
            f.timeOut = number(rows, r, CAN::Col_TimeOut);
        }
        frames.push_back(f);
    }
    return frames;
}

// The position of byte n of a frame as the mapping window takes it; a
// missing one, or one the window shows as none though it is stored, stops.
quint16 bytePosition(const access::CanInfoRow &info, int n, const RowPlace &place, const QString &cobId)
{
    const std::optional<QString> &text = info.bytes[size_t(n - 1)];
    if (const std::optional<quint16> p = access::canStoredPosition(text))
        return *p;
    const QString where = QStringLiteral("%1, attribute %2: byte %3 of frame %4")
                              .arg(describePlace(place), access::canByteAttribute(n)).arg(n).arg(cobId);
    if (!text)
        throw CompileError(where + QStringLiteral(" has no position"));
    throw CompileError(QStringLiteral("%1 lies at %2, which the mapping window shows as none: a position is 0 to %3, or %4 for none")
                           .arg(where, core::quotedValue(*text))
                           .arg(access::CANInfo::Num_Byte_Max - 1)
                           .arg(access::CANInfo::None));
}

// The data-byte positions of the frames from the direction's info file,
// read and checked as the mapping window reads and checks them.
void readPositions(std::vector<CanFrameRecord> &frames, const access::TableData &rows, CanDirection direction,
                   const QString &infoPath)
{
    // Without frames the info file binds nothing and is not read, as in the mapping windows.
    if (frames.empty())
        return;
    const access::CanInfoRead info = access::readCanInfo(infoPath);
    if (info.status != core::XmlDocument::LoadStatus::Ok) {
        if (info.status == core::XmlDocument::LoadStatus::Missing)
            return;
        throw CompileError(core::rowFileMessage(info.status, infoPath, info.error));
    }
    const QVector<access::CanInfoRow> &infoRows = info.rows;
    const QString infoName = QFileInfo(infoPath).fileName();
    QVector<access::CanFrameInfo> shown;
    for (int i = 0; i < int(frames.size()); ++i) {
        CanFrameRecord &f = frames[size_t(i)];
        access::CanFrameInfo frame;
        frame.cobId = rows.cell(i + 1, CAN::Col_Cob_Id);
        frame.Dim = f.length;
        // Only the bytes within the data length are read; frames beyond the info rows map none.
        if (i < infoRows.size()) {
            for (int n = 1; n <= f.length; ++n)
                frame.pos[size_t(n - 1)] = f.positions[size_t(n - 1)] =
                    bytePosition(infoRows[i], n, RowPlace{infoName, QString(), i + 1}, frame.cobId);
        }
        shown.append(frame);
    }
    // The receive window's OK refuses a position that two bytes take.
    if (direction == CanDirection::Receive) {
        if (const std::optional<access::CanOverlap> overlap = access::findCanOverlap(shown))
            throw CompileError(infoName + QStringLiteral(": ")
                               + access::canOverlapMessage(access::builtInTexts(), shown, *overlap));
    }
}

} // namespace

void CanFrameRecord::write(ByteImage &image, int offset) const
{
    image.u32(offset, identifier);
    image.u32(offset + 4, period);
    image.u32(offset + 8, timeOut);
    image.u8(offset + 12, 0);
    image.u8(offset + 13, direction);
    image.u8(offset + 14, length);
    image.u8(offset + 15, 0);
    for (int n = 0; n < 8; ++n)
        image.u16(offset + 16 + 2 * n, positions[size_t(n)]);
}

void CanFrameTable::load(const core::ProjectPaths &paths, int productType)
{
    const access::TableData receive = frameRows(paths, CanDirection::Receive, productType);
    const access::TableData send = frameRows(paths, CanDirection::Send, productType);
    m_table.requireRoom(receive.rowCount() + send.rowCount(),
                        QStringLiteral("%1 with %2").arg(QFileInfo(paths.File_CAN_Rec_Frames).fileName(),
                                                         QFileInfo(paths.File_CAN_Send_Frames).fileName()));
    const QString source = QStringLiteral("CAN frame files");
    const std::pair<const access::TableData *, CanDirection> directions[] = {{&receive, CanDirection::Receive},
                                                                             {&send, CanDirection::Send}};
    for (const auto &[rows, direction] : directions) {
        std::vector<CanFrameRecord> frames = frameRecords(*rows, direction);
        readPositions(frames, *rows, direction,
                      direction == CanDirection::Send ? paths.File_CAN_Send_Info : paths.File_CAN_Rec_Info);
        for (const CanFrameRecord &f : frames)
            m_table.add(f, source);
        if (direction == CanDirection::Receive)
            m_received = m_table.count();
    }
}

} // namespace compiler
