#pragma once
// "Receive CAN Frames": the CAN frame table of model 7 on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFCAN_Rec_Frames : public TableEditor
{
    Q_OBJECT
public:
    explicit TFCAN_Rec_Frames(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }
};

} // namespace access
