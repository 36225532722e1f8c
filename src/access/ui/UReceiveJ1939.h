#pragma once
// "Receive J1939 Frames": a PGN table on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFReceiveJ1939 : public TableEditor
{
    Q_OBJECT
public:
    explicit TFReceiveJ1939(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }
};

} // namespace access
