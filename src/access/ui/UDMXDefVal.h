#pragma once
// "DMX Default Value": the DMX channel defaults editor on the common table
// frame. Its texts are set once, when its controls are built.

#include "access/ui/TableEditor.h"

namespace access {

class TFDMXDefVal : public TableEditor
{
    Q_OBJECT
public:
    explicit TFDMXDefVal(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *ACG_DMX_Def_Val() const { return grid(0); }
};

} // namespace access
