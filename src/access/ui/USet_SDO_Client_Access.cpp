#include "access/ui/USet_SDO_Client_Access.h"

#include "access/CANopenAccess.h"

namespace access {

TFSet_SDO_Client_Access::TFSet_SDO_Client_Access(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, CANopen_Desc(CANopen::Table::SdoClient), parent)
{
    setObjectName(QStringLiteral("FSet_SDO_Client_Access"));
}

} // namespace access
