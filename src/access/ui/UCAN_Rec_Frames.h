#pragma once
// "Receive CAN Frames": the CAN frame table of model 7 on the common table frame; its
// byte mapping moves with the frames (CanFrameEditor).

#include "access/ui/CanFrameEditor.h"

namespace access {

class TFCAN_Rec_Frames : public CanFrameEditor
{
    Q_OBJECT
public:
    explicit TFCAN_Rec_Frames(core::AppContext &ctx, QWidget *parent = nullptr);
};

} // namespace access
