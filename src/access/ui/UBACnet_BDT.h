#pragma once
// "Broadcast Distribution Table Access": the BACnet broadcast distribution
// table editor on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFBACnet_BDT : public TableEditor
{
    Q_OBJECT
public:
    explicit TFBACnet_BDT(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG() const { return grid(0); }
};

} // namespace access
