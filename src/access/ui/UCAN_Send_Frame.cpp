#include "access/ui/UCAN_Send_Frame.h"

#include "access/CANFrames.h"

namespace access {

TFCAN_Send_Frame::TFCAN_Send_Frame(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, CAN_Frames_Desc(CanDirection::Send), parent)
{
    setObjectName(QStringLiteral("FCAN_Send_Frame"));
}

} // namespace access
