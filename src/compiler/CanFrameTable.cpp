#include "compiler/CanFrameTable.h"

#include "access/CANFrames.h"
#include "access/CANInfo.h"
#include "compiler/CompileError.h"
#include "compiler/ProjectValues.h"
#include "core/ProjectPaths.h"

#include <QFileInfo>

namespace compiler {

namespace {

using access::CanDirection;
namespace CAN = access::CAN;

// The frame rows of a file; none when it does not exist.
access::TableData frameRows(const QString &path, CanDirection direction)
{
    const auto document = loadProjectFile(path);
    return document ? access::readCanFrames(*document, direction) : access::TableData();
}

qint64 strictCell(const access::TableData &t, int row, int col, const char *attribute, const RowPlace &place,
                  qint64 min, qint64 max)
{
    return strictValue(t.cell(row, col), QLatin1String(attribute), place, min, max);
}

// The frames of one direction, their data-byte positions from the info file.
std::vector<CanFrameRecord> directionFrames(const access::TableData &rows, CanDirection direction,
                                            const QString &framePath, const QString &infoPath)
{
    const bool send = direction == CanDirection::Send;
    const RowPlace fileOf{QFileInfo(framePath).fileName(),
                          send ? QStringLiteral("Send_Frames") : QStringLiteral("Receive_Frames"), 0};
    std::vector<CanFrameRecord> frames;
    for (int r = 1; r <= rows.rowCount(); ++r) {
        RowPlace place = fileOf;
        place.row = r;
        CanFrameRecord f;
        // Only the exact 29-bit text makes an extended frame; any other is 11 bits.
        const bool extended = rows.cell(r, CAN::Col_Type) == CAN::Type29;
        const qint64 idMax = access::canIdMax(extended ? access::CanIdKind::Extended : access::CanIdKind::Standard);
        f.identifier = quint32(strictCell(rows, r, CAN::Col_Cob_Id, "Cob_Id", place, 0, idMax));
        if (extended)
            f.identifier |= CanFrameRecord::Extended;
        f.length = quint8(strictCell(rows, r, CAN::Col_Dimension, "Dimension", place, 0, CAN::MaxDimension));
        if (send) {
            f.direction = 1;
            const access::CanSendKind sendKind = access::canSendKind(rows.cell(r, CAN::Col_Send_Type));
            if (sendKind == access::CanSendKind::Invalid)
                throw CompileError(QStringLiteral("%1: attribute Send_Type is neither \"%2\" nor \"%3\"")
                                       .arg(core::describePlace(place), CAN::OnDataChange, CAN::OnTimer));
            f.period = quint32(strictCell(rows, r, CAN::Col_Timer_Send, "Timer_Send", place, 0, 0xFFFFFFFF));
            if (sendKind == access::CanSendKind::OnDataChange)
                f.period = 0;
        } else {
            f.timeOut = quint32(strictCell(rows, r, CAN::Col_TimeOut, "TimeOut", place, 0, 0xFFFFFFFF));
        }
        frames.push_back(f);
    }

    // Without frames the info file binds nothing and is not read, as in the mapping windows.
    const auto info = frames.empty() ? std::nullopt : loadProjectFile(infoPath);
    if (!info)
        return frames;
    const QVector<access::CanInfoRow> infoRows = access::readCanInfo(*info);
    const QString infoName = QFileInfo(infoPath).fileName();
    for (int i = 0; i < infoRows.size() && i < int(frames.size()); ++i) {
        CanFrameRecord &f = frames[size_t(i)];
        // Only the bytes within the data length are read.
        for (int n = 1; n <= f.length; ++n)
            f.positions[size_t(n - 1)] = quint16(strictValue(infoRows[i].bytes[size_t(n - 1)],
                                                             access::canByteAttribute(n),
                                                             RowPlace{infoName, QString(), i + 1}, 0, 0xFFFF));
    }
    return frames;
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

void CanFrameTable::load(const core::ProjectPaths &paths)
{
    const access::TableData receive = frameRows(paths.File_CAN_Rec_Frames, CanDirection::Receive);
    const access::TableData send = frameRows(paths.File_CAN_Send_Frames, CanDirection::Send);
    m_table.requireRoom(receive.rowCount() + send.rowCount(),
                        QStringLiteral("%1 with %2").arg(QFileInfo(paths.File_CAN_Rec_Frames).fileName(),
                                                         QFileInfo(paths.File_CAN_Send_Frames).fileName()));
    const QString source = QStringLiteral("CAN frame files");
    for (const CanFrameRecord &f :
         directionFrames(receive, CanDirection::Receive, paths.File_CAN_Rec_Frames, paths.File_CAN_Rec_Info))
        m_table.add(f, source);
    for (const CanFrameRecord &f :
         directionFrames(send, CanDirection::Send, paths.File_CAN_Send_Frames, paths.File_CAN_Send_Info))
        m_table.add(f, source);
}

} // namespace compiler
