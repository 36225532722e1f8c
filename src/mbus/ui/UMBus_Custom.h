#pragma once
// "M-Bus Network" of custom devices: a form created with the other windows
// and never shown. It holds the custom device lists, which stay empty, since
// nothing calls their import (mbus/MBusCustom).

#include "mbus/MBusCustom.h"
#include "platform/ui/LazyDialog.h"

#include <QVector>
#include <optional>

class QTableWidget;

namespace core { struct AppContext; }

namespace mbus {

class TFMBus_Custom : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFMBus_Custom(core::AppContext &ctx, QWidget *parent = nullptr);

    QVector<TDevice_MBus> AvailableDevices;
    QVector<TDevice_MBus> Devices_List;

    // The grid's last two columns share the room left by the first three when
    // it is more than 164 pixels: each gets half of it less 4, rounded down.
    // Nothing when there is too little room.
    static std::optional<int> descriptionColumnWidth(int col0, int col1, int col2, int clientWidth);

protected:
    void buildControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    core::AppContext &m_ctx;
    QTableWidget *Grid = nullptr;
};

} // namespace mbus
