#pragma once
// "Set PDO Access": the CANopen receive and transmit PDO tables on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFSet_PDO_Access : public TableEditor
{
    Q_OBJECT
public:
    explicit TFSet_PDO_Access(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }
    AccessGrid *sgb() const { return grid(1); }
};

} // namespace access
