#include "access/ui/USet_SDO_Server_Access.h"

#include "access/CANopenAccess.h"

namespace access {

TFSet_SDO_Server_Access::TFSet_SDO_Server_Access(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, CANopen_Desc(CANopen::Table::SdoServer), parent)
{
    setObjectName(QStringLiteral("FSet_SDO_Server_Access"));
}

} // namespace access
