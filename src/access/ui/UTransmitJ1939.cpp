#include "access/ui/UTransmitJ1939.h"

#include "access/PGNTables.h"

namespace access {

TFTransmitJ1939::TFTransmitJ1939(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, PGN_Desc(PgnTable::TransmitJ1939), parent)
{
    setObjectName(QStringLiteral("FTransmitJ1939"));
}

} // namespace access
