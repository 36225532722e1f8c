#pragma once
// "Receive CAN Frames Info": the byte mapping of the CAN frames of this direction.

#include "access/ui/CanInfoWindow.h"

namespace access {

class TF_Rec_Info : public CanInfoWindow
{
    Q_OBJECT
public:
    explicit TF_Rec_Info(core::AppContext &ctx, QWidget *parent = nullptr)
        : CanInfoWindow(ctx, CanDirection::Receive, parent)
    {
        setObjectName(QStringLiteral("F_Rec_Info"));
    }
};

} // namespace access
