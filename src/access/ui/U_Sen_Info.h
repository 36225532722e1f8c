#pragma once
// "Send CAN Frames Info": the byte mapping of the CAN frames of this direction.

#include "access/ui/CanInfoWindow.h"

namespace access {

class TF_Sen_Info : public CanInfoWindow
{
    Q_OBJECT
public:
    explicit TF_Sen_Info(core::AppContext &ctx, QWidget *parent = nullptr)
        : CanInfoWindow(ctx, CanDirection::Send, parent)
    {
        setObjectName(QStringLiteral("F_Sen_Info"));
    }
};

} // namespace access
