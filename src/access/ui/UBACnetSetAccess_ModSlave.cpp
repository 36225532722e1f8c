#include "access/ui/UBACnetSetAccess_ModSlave.h"

#include "access/BACnetObjects.h"
#include "core/AppContext.h"

namespace access {

TFBACnetSetAccess_ModSlave::TFBACnetSetAccess_ModSlave(core::AppContext &ctx, QWidget *parent)
    : BACnetObjectEditor(ctx, BACnet_SetAccess_ModSlave_Desc(ctx.Product_Type), true, parent)
{
    setObjectName(QStringLiteral("FBACnetSetAccess_ModSlave"));
}

} // namespace access
