#include "access/ui/UReceiveJ1939.h"

#include "access/PGNTables.h"

namespace access {

TFReceiveJ1939::TFReceiveJ1939(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, PGN_Desc(PgnTable::ReceiveJ1939), parent)
{
    setObjectName(QStringLiteral("FReceiveJ1939"));
}

} // namespace access
