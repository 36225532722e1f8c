#include "access/ui/UBACnetSetAccess.h"

#include "access/BACnetObjects.h"

namespace access {

TFBACnetSetAccess::TFBACnetSetAccess(core::AppContext &ctx, QWidget *parent)
    : BACnetObjectEditor(ctx, BACnet_SetAccess_ModbusM_Desc(), false, parent)
{
    setObjectName(QStringLiteral("FBACnetSetAccess"));
}

} // namespace access
