#pragma once
// "Set SNMP Access": the SNMP agent's read and write object tables on the
// common table frame, with the enabled rows numbered in column 0.

#include "access/ui/TableEditor.h"

namespace access {

class TFSNMP_Trap_Access : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSNMP_Trap_Access(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG_SNMP_Read() const { return grid(0); }
    AccessGrid *ACG_SNMP_Write() const { return grid(1); }

protected:
    void afterLoad() override;
    void cellChanged(int gridIndex, int row, int col) override;

private:
    void Index_Row_Build(AccessGrid *app_SGA);
};

} // namespace access
