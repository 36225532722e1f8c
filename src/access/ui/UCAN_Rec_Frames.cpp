#include "access/ui/UCAN_Rec_Frames.h"

namespace access {

TFCAN_Rec_Frames::TFCAN_Rec_Frames(core::AppContext &ctx, QWidget *parent)
    : CanFrameEditor(ctx, CanDirection::Receive, parent)
{
    setObjectName(QStringLiteral("FCAN_Rec_Frames"));
}

} // namespace access
