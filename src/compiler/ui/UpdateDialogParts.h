#pragma once
// Controls shared by the Ethernet and serial update dialogs: the header, the
// option boxes of stage 2 and the button panel, at the places both use.

#include "compiler/EthernetUpdate.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class ButtonPanel;
class TitlePanel;
} // namespace platform

namespace compiler {

QLabel *updateLabel(QWidget *parent, const char *name, int x, int y, int w, int h);

// The header across the top of a 350-pixel wide dialog.
platform::TitlePanel *updateTitlePanel(QWidget *parent, const QString &productCode);

// L_Options and the four option boxes (checked when made) of stage 2.
struct UpdateOptionBoxes
{
    explicit UpdateOptionBoxes(QWidget *parent);

    UpdateOptions options() const;
    void setVisible(bool visible);

    QLabel *L_Options;
    QCheckBox *CB_Firmware;
    QCheckBox *CB_Read_Firm;
    QCheckBox *CB_Conf;
    QCheckBox *CB_Read_Conf;
};

// P_Button: Cancel and Update on the left, Next on the right.
struct UpdateButtons
{
    explicit UpdateButtons(QWidget *parent);

    platform::ButtonPanel *P_Button;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Update;
    QPushButton *Btn_Next;
};

} // namespace compiler
