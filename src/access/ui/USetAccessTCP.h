#pragma once
// "Set Access": the Modbus TCP master's request tables on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFSetAccessTCP : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSetAccessTCP(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG_Modbus_Read() const { return grid(0); }
    AccessGrid *ACG_Modbus_Write() const { return grid(1); }
};

} // namespace access
