#pragma once
// The key of an enciphered wireless meter: 32 hexadecimal characters, typed
// in upper case. The key is shown only while it is typed, handed on at OK
// and cleared at every show, OK and Cancel, so the dialog keeps none.

#include "core/AppContext.h"
#include "mbus/WirelessScan.h"
#include "platform/ui/LazyDialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mbus {

class TFInsertKeyWireless : public platform::LazyDialog
{
    Q_OBJECT

public:
    explicit TFInsertKeyWireless(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    // Checks the key and hands its 16 bytes to OnKey; closes with OK when
    // OnKey took it, else says why not and stays open.
    void Check_Data();
    // Receives the accepted key (byte i from characters 2i+1 and 2i+2) and
    // tells whether the scan took it (a stopped scan, a key still loading,
    // the table full refuse it).
    std::function<KeyRefusal(const WirelessKey &)> OnKey;

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    core::AppContext &m_ctx;
    QLabel *L_Key = nullptr;
    QLineEdit *E_Key = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace mbus
