#pragma once
// "Transmit NMEA 2000 Frames": a PGN table on the common table frame.

#include "access/ui/TableEditor.h"

namespace access {

class TFTransmitNMEA : public TableEditor
{
    Q_OBJECT
public:
    explicit TFTransmitNMEA(core::AppContext &ctx, QWidget *parent = nullptr);

    AccessGrid *sga() const { return grid(0); }
};

} // namespace access
