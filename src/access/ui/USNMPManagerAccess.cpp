#include "access/ui/USNMPManagerAccess.h"

#include "access/SNMPManager.h"
#include "access/ui/AccessGrid.h"
#include "access/ui/GridRows.h"
#include "core/AppContext.h"

namespace access {

TFSNMPManagerAccess::TFSNMPManagerAccess(core::AppContext &ctx, QWidget *parent)
    : TableEditor(ctx, SNMP_Manager_Desc(ctx.settings.SNMP_Community_Words), parent)
{
    setObjectName(QStringLiteral("FSNMPManagerAccess"));
}

void TFSNMPManagerAccess::afterLoad()
{
    normaliseCheckBoxes(*ACG_SNMP());
    ACG_SNMP()->setFocus();
}

} // namespace access
