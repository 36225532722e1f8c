#include "access/ui/UBACnet_BDT.h"

#include "access/BACnetBDT.h"

namespace access {

TFBACnet_BDT::TFBACnet_BDT(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, BACnet_BDT_Desc(), parent)
{
    setObjectName(QStringLiteral("FBACnet_BDT"));
}

} // namespace access
