#include "access/ui/USNMP_Trap_Access.h"

#include "access/SNMPTrap.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/GridRows.h"
#include "core/AppContext.h"

namespace access {

TFSNMP_Trap_Access::TFSNMP_Trap_Access(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, SNMP_Trap_Desc(ctx.settings.SNMP_Community_Words), parent)
{
    setObjectName(QStringLiteral("FSNMP_Trap_Access"));
}

void TFSNMP_Trap_Access::afterLoad()
{
    for (AccessGrid *g : {ACG_SNMP_Read(), ACG_SNMP_Write()}) {
        normaliseCheckBoxes(*g);
        Index_Row_Build(g);
    }
}

void TFSNMP_Trap_Access::cellChanged(int gridIndex, int, int col)
{
    if (col == SnmpTrap::R_Enable)
        Index_Row_Build(grid(gridIndex));
}

void TFSNMP_Trap_Access::Index_Row_Build(AccessGrid *app_SGA)
{
    access::Index_Row_Build(app_SGA->tableModel()->table());
    app_SGA->tableModel()->tableChanged();
}

} // namespace access
