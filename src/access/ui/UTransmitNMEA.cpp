#include "access/ui/UTransmitNMEA.h"

#include "access/PGNTables.h"

namespace access {

TFTransmitNMEA::TFTransmitNMEA(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, PGN_Desc(PgnTable::TransmitNMEA), parent)
{
    setObjectName(QStringLiteral("FTransmitNMEA"));
}

} // namespace access
