#include "access/ui/UBACnet_Eng_Unit.h"

#include "access/BACnetEngUnits.h"
#include "access/EditorDesc.h"
#include "core/AppContext.h"
#include "core/TextRules.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/LazyDialog.h"
#include "platform/ui/NamedControls.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace access {

namespace {

using platform::named;
using platform::plainLabel;

} // namespace

TFBACnet_Eng_Unit::TFBACnet_Eng_Unit(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("FBACnet_Eng_Unit"));
    setFixedSize(548, 306);
    Set_Lang();
}

void TFBACnet_Eng_Unit::buildControls()
{
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    P_Title->setGeometry(0, 0, 548, 69);

    // Label5 holds "-> " and the longest unit name in full.
    Label1 = plainLabel(this, "Label1", 16, 84, 204, 20);
    E_Selected_EU = named<QLineEdit>(this, "E_Selected_EU", 224, 82, 64, 24);
    Label5 = plainLabel(this, "Label5", 296, 84, 248, 20);
    Label2 = plainLabel(this, "Label2", 16, 124, 400, 20);
    Label3 = plainLabel(this, "Label3", 16, 154, 120, 20);
    CB_Select_Type = named<QComboBox>(this, "CB_Select_Type", 140, 150, 220, 24);
    Label4 = plainLabel(this, "Label4", 16, 188, 120, 20);
    CB_Select_Unit = named<QComboBox>(this, "CB_Select_Unit", 140, 184, 240, 24);
    Btn_Select_Eng_Unit = named<QPushButton>(this, "Btn_Select_Eng_Unit", 388, 184, 152, 26);
    Btn_OK = named<QPushButton>(this, "Btn_OK", 8, 268, 110, 28);
    Btn_Cancel = named<QPushButton>(this, "Btn_Cancel", 124, 268, 110, 28);
    for (QPushButton *b : {Btn_Select_Eng_Unit, Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    for (const UnitCategory &category : Unit_Categories())
        CB_Select_Type->addItem(category.name);
    CB_Select_Type->setCurrentIndex(0);

    connect(CB_Select_Type, qOverload<int>(&QComboBox::activated), this,
            [this] { platform::guarded(this, [this] { CB_Select_TypeSelect(); }); });
    connect(Btn_Select_Eng_Unit, &QPushButton::clicked, this,
            [this] { platform::guarded(this, [this] { Btn_Select_Eng_UnitClick(); }); });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The unit's name follows the code, typed or picked.
    connect(E_Selected_EU, &QLineEdit::textChanged, this, &TFBACnet_Eng_Unit::showUnitName);

    Set_Lang();
}

void TFBACnet_Eng_Unit::Set_Lang()
{
    setWindowTitle(m_ctx.lang(268));
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(269));
    Btn_OK->setText(m_ctx.lang(270));
    Btn_Cancel->setText(m_ctx.lang(271));
    platform::setLabelText(Label1, m_ctx.lang(272));
    platform::setLabelText(Label2, m_ctx.lang(273));
    platform::setLabelText(Label3, m_ctx.lang(274));
    platform::setLabelText(Label4, m_ctx.lang(275));
    Btn_Select_Eng_Unit->setText(m_ctx.lang(276));
}

void TFBACnet_Eng_Unit::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFBACnet_Eng_Unit::FormShow()
{
    CB_Select_TypeSelect();
}

void TFBACnet_Eng_Unit::CB_Select_TypeSelect()
{
    ensureBuilt();
    CB_Select_Unit->clear();
    const int category = CB_Select_Type->currentIndex();
    if (category < 0 || category >= Unit_Categories().size())
        return;
    for (int unit : Unit_Categories().at(category).units)
        CB_Select_Unit->addItem(Unit_Item_Text(unit));
    CB_Select_Unit->setCurrentIndex(0);
}

void TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick()
{
    ensureBuilt();
    const int category = CB_Select_Type->currentIndex();
    const int item = CB_Select_Unit->currentIndex();
    if (category < 0 || category >= Unit_Categories().size())
        return;
    const QVector<int> &units = Unit_Categories().at(category).units;
    if (item < 0 || item >= units.size())
        return;
    const int unit = units.at(item);
    E_Selected_EU->setText(QString::number(unit));
}

void TFBACnet_Eng_Unit::showUnitName()
{
    Label5->setText(QStringLiteral("-> ") + Desc_Unit(core::parseInt(E_Selected_EU->text(), -1)));
}

void TFBACnet_Eng_Unit::setUnitText(const QString &text)
{
    ensureBuilt();
    m_handedIn = text;
    E_Selected_EU->setText(text);
    showUnitName();
}

QString TFBACnet_Eng_Unit::unitText() const
{
    return isBuilt() ? E_Selected_EU->text() : m_handedIn;
}

void TFBACnet_Eng_Unit::reject()
{
    if (platform::mayDropEdits(this, [this] { return unitText() != m_handedIn; },
                               frameText(m_ctx.Language_Table, FrameText::DiscardEdits)))
        QDialog::reject();
}

QString TFBACnet_Eng_Unit::pick(TFBACnet_Eng_Unit &picker, const QString &current)
{
    picker.setUnitText(current);
    if (platform::DialogService::instance().exec(&picker) == QDialog::Accepted)
        return picker.unitText();
    return current;
}

} // namespace access
