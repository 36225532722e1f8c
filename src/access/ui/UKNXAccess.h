#pragma once
// "KNX Set Access": the KNX telegram table editor on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFKNXAccess : public TableEditor
{
    Q_OBJECT
public:
    explicit TFKNXAccess(core::AppContext &ctx, QWidget *parent = nullptr);

    // The frame's texts, then the fixed captions of Copy Row and Paste Row.
    void Set_Lang();

    AccessGrid *ACG_KNX_in_Write() const { return grid(0); }

protected:
    void afterBuild() override;

private:
    void setRowButtonTexts();
};

} // namespace access
