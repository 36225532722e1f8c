#pragma once
// "New Node ID": asks the address of a pasted node. Mode 1 (a wired node):
// the address type and the primary or secondary address; mode 2 (a wireless
// node of model 21): the wireless address; any other mode accepts at once.
// The edits keep their texts from one use to the next.

#include "mbus/MBusNetwork.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace core {
struct AppContext;
}
namespace platform {
class TitlePanel;
}

namespace mbus {

class TFNewIDNode : public QDialog
{
    Q_OBJECT

public:
    explicit TFNewIDNode(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    void Btn_OKClick();

    // A named control (built first).
    QWidget *control(const QString &name) const;

    // Set by the caller before each show.
    int Form_Type = 1;
    // The network the duplicate test looks at; none: no test.
    const MBusNetwork *Network = nullptr;
    // The copied node being pasted; without one the dialog tests the chosen
    // wired address alone.
    const TNodo *Copy = nullptr;
    // The node the paste makes: the copy with the dialog's addresses.
    TNodo pastedNode() const;

    // What the dialog holds, as the caller reads and sets it.
    bool secondaryChosen() const;
    void setSecondaryChosen(bool secondary);
    QString primaryText() const;
    QString secondaryText() const;
    QString wirelessText() const;
    void setTexts(const QString &primary, const QString &secondary);
    void setWirelessText(const QString &address);

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;

private:
    void ensureControls() const;
    void buildControls();
    void error(int entry);

    core::AppContext &m_ctx;
    bool m_built = false;
    platform::TitlePanel *P_Title = nullptr;
    QLabel *L_Prompt = nullptr;
    QRadioButton *RB_Primary = nullptr;
    QRadioButton *RB_Secondary = nullptr;
    QLineEdit *E_Primary = nullptr;
    QLineEdit *E_Secondary = nullptr;
    QLabel *L_wMBus_Add = nullptr;
    QLineEdit *E_wMBus_Add = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace mbus
