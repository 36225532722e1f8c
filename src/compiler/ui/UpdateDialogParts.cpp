#include "compiler/ui/UpdateDialogParts.h"

#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace compiler {

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, int x, int y)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, 270, 21);
    c->setChecked(true);
    return c;
}

} // namespace

QLabel *updateLabel(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, w, h);
    return l;
}

platform::TitlePanel *updateTitlePanel(QWidget *parent, const QString &productCode)
{
    auto *title = new platform::TitlePanel(productCode, parent, 50);
    title->setGeometry(0, 0, 350, 50);
    title->setFrameShape(QFrame::NoFrame);
    title->layout()->setContentsMargins(8, 4, 8, 4);
    title->layout()->setSpacing(4);
    title->L_SW_Code->setFont(title->L_SW_Desc->font());
    return title;
}

UpdateOptionBoxes::UpdateOptionBoxes(QWidget *parent)
    : L_Options(updateLabel(parent, "L_Options", 16, 75, 320, 18)),
      CB_Firmware(checkBox(parent, "CB_Firmware", 36, 96)),
      CB_Read_Firm(checkBox(parent, "CB_Read_Firm", 56, 119)),
      CB_Conf(checkBox(parent, "CB_Conf", 36, 142)),
      CB_Read_Conf(checkBox(parent, "CB_Read_Conf", 56, 165))
{
}

UpdateOptions UpdateOptionBoxes::options() const
{
    UpdateOptions o;
    o.firmware = CB_Firmware->isChecked();
    o.readFirmware = CB_Read_Firm->isChecked();
    o.configuration = CB_Conf->isChecked();
    o.readConfiguration = CB_Read_Conf->isChecked();
    return o;
}

void UpdateOptionBoxes::setVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        w->setVisible(visible);
}

UpdateButtons::UpdateButtons(QWidget *parent) : P_Button(new platform::ButtonPanel(parent))
{
    // The first stage shows Cancel and Next, the second only Update.
    P_Button->setGeometry(0, 193, 350, 40);
    P_Button->layout()->setContentsMargins(16, 8, 16, 7);
    Btn_Cancel = P_Button->addButton("Btn_Cancel", QSize(100, 25));
    Btn_Update = P_Button->addButton("Btn_Update", QSize(318, 25));
    P_Button->addStretch();
    Btn_Next = P_Button->addButton("Btn_Next", QSize(100, 25));
}

} // namespace compiler
