#include "access/ui/USetAccessTCP.h"

#include "access/ModbusRequests.h"

namespace access {

TFSetAccessTCP::TFSetAccessTCP(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, SetAccessTCP_Desc(), parent)
{
    setObjectName(QStringLiteral("FSetAccessTCP"));
}

} // namespace access
