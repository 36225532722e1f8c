#include "access/ui/UCAN_Send_Frame.h"

namespace access {

TFCAN_Send_Frame::TFCAN_Send_Frame(core::AppContext &ctx, QWidget *parent)
    : CanFrameEditor(ctx, CanDirection::Send, parent)
{
    setObjectName(QStringLiteral("FCAN_Send_Frame"));
}

} // namespace access
