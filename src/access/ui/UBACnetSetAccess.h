#pragma once
// "BACnet Set Access" of the Modbus master models 0 and 3.

#include "access/ui/BACnetObjectEditor.h"

namespace access {

class TFBACnetSetAccess : public BACnetObjectEditor
{
    Q_OBJECT
public:
    explicit TFBACnetSetAccess(core::AppContext &ctx, QWidget *parent = nullptr);
};

} // namespace access
