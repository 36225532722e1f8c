#pragma once
// "BACnet Set Access": the BACnet object table editor of every model with a
// BACnet object table other than the Modbus masters.

#include "access/ui/BACnetObjectEditor.h"

namespace access {

class TFBACnetSetAccess_ModSlave : public BACnetObjectEditor
{
    Q_OBJECT
public:
    explicit TFBACnetSetAccess_ModSlave(core::AppContext &ctx, QWidget *parent = nullptr);
};

} // namespace access
