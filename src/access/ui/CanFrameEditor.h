#pragma once
// The frame-table editor of one CAN direction on the common table frame. Its
// byte mapping (the info file) binds to the frames by position, so Delete Row
// and Insert Row are noted, and OK moves the info rows as read at opening
// with their frames, so that an OK after a failed one moves them once.

#include "access/CANInfo.h"
#include "access/ui/TableEditor.h"
#include "core/XmlDocument.h"

#include <optional>

namespace access {

class CanFrameEditor : public TableEditor
{
    Q_OBJECT
public:
    CanFrameEditor(core::AppContext &ctx, CanDirection direction, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }

protected:
    void afterLoad() override;
    void rowDeleted(int gridIndex, int row) override;
    void rowInserted(int gridIndex, int row) override;
    bool writeFiles(QString *error) override;

private:
    QString infoPath() const;

    const CanDirection m_direction;
    CanRowMoves m_moves;
    // The info file as read at opening; nothing when missing or unreadable.
    std::optional<core::XmlDocument> m_openedInfo;
};

} // namespace access
