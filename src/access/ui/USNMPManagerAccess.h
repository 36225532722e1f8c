#pragma once
// "Set SNMP Manager Access": the SNMP manager's request table on the common
// table frame; Enter and double clicks keep the grid's own behaviour.

#include "access/ui/TableEditor.h"

namespace access {

class TFSNMPManagerAccess : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSNMPManagerAccess(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG_SNMP() const { return grid(0); }

protected:
    void afterLoad() override;
};

} // namespace access
