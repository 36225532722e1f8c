#pragma once
// The first Modbus register of slaves added to an existing network.

#include "core/AppContext.h"
#include "platform/ui/LazyDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class TitlePanel;
}

namespace mbus {

class TFScanModbusStart : public platform::LazyDialog
{
    Q_OBJECT

public:
    explicit TFScanModbusStart(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    // Takes a whole number 1..65535 into StartModAdd and closes with OK.
    void Btn_OKClick();

    qint32 StartModAdd = 1; // the number accepted at the last OK

protected:
    void buildControls() override;

private:
    core::AppContext &m_ctx;
    platform::TitlePanel *P_Title = nullptr;
    QLabel *L_Prompt = nullptr;
    QLineEdit *E_StartModAdd = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace mbus
