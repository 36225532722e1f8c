#include "access/ui/UDMXDefVal.h"

#include "access/DMXDefVal.h"

namespace access {

TFDMXDefVal::TFDMXDefVal(core::AppContext &ctx, QWidget *parent) : TableEditor(ctx, DMX_DefVal_Desc(), parent)
{
    setObjectName(QStringLiteral("FDMXDefVal"));
}

} // namespace access
