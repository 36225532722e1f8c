#pragma once
// "Set Access": the Modbus serial master's request tables on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFSetAccess : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSetAccess(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG_Modbus_Read() const { return grid(0); }
    AccessGrid *ACG_Modbus_Write() const { return grid(1); }
};

} // namespace access
