#include "access/ui/CanFrameEditor.h"

#include "access/TableFile.h"
#include "access/ui/AccessGrid.h"
#include "core/AppContext.h"
#include "core/SaveFile.h"
#include "core/XmlDocument.h"

namespace access {

CanFrameEditor::CanFrameEditor(core::AppContext &ctx, CanDirection direction, QWidget *parent)
    : TableEditor(ctx, CAN_Frames_Desc(direction), parent), m_direction(direction)
{
}

QString CanFrameEditor::infoPath() const
{
    return m_direction == CanDirection::Send ? m_ctx.paths.File_CAN_Send_Info : m_ctx.paths.File_CAN_Rec_Info;
}

void CanFrameEditor::afterLoad()
{
    m_moves.reset(sga()->tableModel()->gridRowCount());
    // A missing info file has nothing to move; one that cannot be read (not
    // well-formed, no regular file) is left as it is (the mapping window
    // names it).
    core::XmlDocument info;
    m_openedInfo.reset();
    if (core::XmlDocument::load(infoPath(), info, nullptr, core::XmlContent::Plain, canInfoGuard())
        == core::XmlDocument::LoadStatus::Ok)
        m_openedInfo = std::move(info);
}

void CanFrameEditor::rowDeleted(int, int row)
{
    m_moves.deleted(row);
}

void CanFrameEditor::rowInserted(int, int row)
{
    m_moves.inserted(row);
}

bool CanFrameEditor::writeFiles(QString *error)
{
    if (!m_moves.moved() || !m_openedInfo)
        return TableEditor::writeFiles(error);
    // Frames and mapping are replaced together or not at all.
    bool whole = true;
    bool infoWhole = true;
    const QByteArray frames = buildTableDocument(desc(), m_ctx.Product_Type, tables()).toBytes(&whole);
    const QByteArray moved = moveCanInfoRows(*m_openedInfo, m_moves).toBytes(&infoWhole);
    if (!whole || !infoWhole) {
        if (error)
            *error = QStringLiteral("%1: the data holds a character that cannot be stored in an XML file")
                         .arg(whole ? infoPath() : filePath());
        return false;
    }
    return core::saveFilesTogether({{infoPath(), moved, std::nullopt}, {filePath(), frames, std::nullopt}}, error);
}

} // namespace access
