#include "access/ui/UCAN_Rec_Frames.h"

#include "access/CANFrames.h"

namespace access {

TFCAN_Rec_Frames::TFCAN_Rec_Frames(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, CAN_Frames_Desc(CanDirection::Receive), parent)
{
    setObjectName(QStringLiteral("FCAN_Rec_Frames"));
}

} // namespace access
