#pragma once
// "Send CAN Frames": the CAN frame table of model 7 on the common table frame; its
// byte mapping moves with the frames (CanFrameEditor).

#include "access/ui/CanFrameEditor.h"

namespace access {

class TFCAN_Send_Frame : public CanFrameEditor
{
    Q_OBJECT
public:
    explicit TFCAN_Send_Frame(core::AppContext &ctx, QWidget *parent = nullptr);
};

} // namespace access
