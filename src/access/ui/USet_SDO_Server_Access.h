#pragma once
// "Set SDO Server Access": the CANopen SDO server read and write tables on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFSet_SDO_Server_Access : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSet_SDO_Server_Access(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }
    AccessGrid *sgb() const { return grid(1); }
};

} // namespace access
