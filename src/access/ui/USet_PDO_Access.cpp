#include "access/ui/USet_PDO_Access.h"

#include "access/CANopenAccess.h"

namespace access {

TFSet_PDO_Access::TFSet_PDO_Access(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, CANopen_Desc(CANopen::Table::Pdo), parent)
{
    setObjectName(QStringLiteral("FSet_PDO_Access"));
}

} // namespace access
