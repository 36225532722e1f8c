#include "access/ui/UDNet.h"

#include "access/DNet.h"

namespace access {

TFDNet::TFDNet(core::AppContext &ctx, QWidget *parent) : TableEditor(ctx, DNet_Desc(), parent)
{
    setObjectName(QStringLiteral("FDNet"));
}

} // namespace access
