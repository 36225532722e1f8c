#include "access/ui/USetAccess.h"

#include "access/ModbusRequests.h"

namespace access {

TFSetAccess::TFSetAccess(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, SetAccess_Desc(), parent)
{
    setObjectName(QStringLiteral("FSetAccess"));
}

} // namespace access
