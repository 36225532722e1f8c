#pragma once
// The engineering-unit picker: pick() hands it the unit text, shows it
// modally and on OK takes the text of E_Selected_EU. Its controls are built
// when it is first shown or handed a unit.

#include "platform/ui/LazyDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class TitlePanel;
}

namespace core {
struct AppContext;
}

namespace access {

class TFBACnet_Eng_Unit : public platform::LazyDialog
{
    Q_OBJECT
public:
    explicit TFBACnet_Eng_Unit(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    void CB_Select_TypeSelect();
    void Btn_Select_Eng_UnitClick();

    // Steps 1 and 2 of the picker protocol: the unit text handed in and its name.
    void setUnitText(const QString &text);
    QString unitText() const;

    // The whole protocol: returns the new unit text on OK, the old one otherwise.
    static QString pick(TFBACnet_Eng_Unit &picker, const QString &current);

    // Cancel, Escape and the close box: asks before a unit picked or typed
    // since the text was handed in is dropped.
    void reject() override;

    QLineEdit *E_Selected_EU = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *CB_Select_Type = nullptr;
    QComboBox *CB_Select_Unit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void buildControls() override;

private:
    // Label5: the name of the code E_Selected_EU holds.
    void showUnitName();

    core::AppContext &m_ctx;
    platform::TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Btn_Select_Eng_Unit = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QString m_handedIn; // the unit text as setUnitText gave it
};

} // namespace access
