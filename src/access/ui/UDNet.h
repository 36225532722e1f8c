#pragma once
// "DeviceNet Network": the DeviceNet slave table on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFDNet : public TableEditor
{
    Q_OBJECT
public:
    explicit TFDNet(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ASG() const { return grid(0); }
    // The table's check at OK, spelled as this window names it.
    bool controllo_dati() { return Controllo_dati(); }
};

} // namespace access
