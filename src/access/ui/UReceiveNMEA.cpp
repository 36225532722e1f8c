#include "access/ui/UReceiveNMEA.h"

#include "access/PGNTables.h"

namespace access {

TFReceiveNMEA::TFReceiveNMEA(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, PGN_Desc(PgnTable::ReceiveNMEA), parent)
{
    setObjectName(QStringLiteral("FReceiveNMEA"));
}

} // namespace access
