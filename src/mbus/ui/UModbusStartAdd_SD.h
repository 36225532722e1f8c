#pragma once
// The Modbus start address of each slave saved, and whether each node gets
// a node-state and an identification-number register.

#include "core/AppContext.h"
#include "platform/ui/LazyDialog.h"

#include <QStringList>
#include <QVector>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace platform {
class TitlePanel;
}

namespace mbus {

class TFModbusStartAdd_SD : public platform::LazyDialog
{
    Q_OBJECT

public:
    explicit TFModbusStartAdd_SD(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    // Checks every row's start address; the first failing row shows its error.
    void Check_Data();

    // One row per slave: its identification in "M-Bus ID", "1" as its start.
    void setSlaves(const QStringList &ids);
    // The start address of every row; 1 where the text is no whole number.
    QVector<qint32> startAddresses() const;
    bool nodeState() const;
    bool identNum() const;

protected:
    void buildControls() override;

private:
    core::AppContext &m_ctx;
    platform::TitlePanel *P_Title = nullptr;
    QCheckBox *CB_En_NodeState = nullptr;
    QCheckBox *CB_En_IndNum = nullptr;
    QTableWidget *sga = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace mbus
