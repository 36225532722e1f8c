#include "mbus/ui/UNewIDNode.h"

#include "core/AppContext.h"
#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/NamedControls.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace mbus {

namespace {

constexpr int ClientWidth = 265;
constexpr int ClientHeight = 195;

using platform::named;

} // namespace

TFNewIDNode::TFNewIDNode(core::AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("FNewIDNode"));
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(m_ctx.lang(277));
}

void TFNewIDNode::ensureControls() const
{
    if (!m_built)
        const_cast<TFNewIDNode *>(this)->buildControls();
}

void TFNewIDNode::setVisible(bool visible)
{
    if (visible)
        ensureControls();
    QDialog::setVisible(visible);
}

QWidget *TFNewIDNode::control(const QString &name) const
{
    ensureControls();
    return findChild<QWidget *>(name);
}

void TFNewIDNode::buildControls()
{
    m_built = true;
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this, 56);
    P_Title->setGeometry(0, 0, ClientWidth, 56);
    L_Prompt = platform::plainLabel(this, "L_Prompt", 12, 62, 241, 20);
    // The radios hold their texts whole; an edit still shows eight digits.
    RB_Primary = named<QRadioButton>(this, "RB_Primary", 12, 88, 152, 22);
    E_Primary = named<QLineEdit>(this, "E_Primary", 168, 88, 85, 22);
    RB_Secondary = named<QRadioButton>(this, "RB_Secondary", 12, 116, 152, 22);
    E_Secondary = named<QLineEdit>(this, "E_Secondary", 168, 116, 85, 22);
    // The wireless address stands where the wired fields stand.
    L_wMBus_Add = platform::plainLabel(this, "L_wMBus_Add", 12, 88, 241, 20);
    E_wMBus_Add = named<QLineEdit>(this, "E_wMBus_Add", 12, 112, 241, 22);
    RB_Primary->setChecked(true);
    for (QLineEdit *edit : {E_Primary, E_Secondary, E_wMBus_Add})
        edit->setText(QStringLiteral("1"));

    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, ClientHeight - 40, ClientWidth, 40);
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    // Enter, also in an address edit, acts as OK (Escape as Cancel).
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNewIDNode::Set_Lang()
{
    setWindowTitle(m_ctx.lang(277));
    if (!m_built)
        return;
    P_Title->setDescription(m_ctx.lang(278));
    platform::setLabelText(L_Prompt, m_ctx.lang(281));
    RB_Primary->setText(m_ctx.lang(282));
    RB_Secondary->setText(m_ctx.lang(283));
    platform::setLabelText(L_wMBus_Add, m_ctx.lang(1229));
    Btn_OK->setText(m_ctx.lang(279));
    Btn_Cancel->setText(m_ctx.lang(280));
}

void TFNewIDNode::FormShow()
{
    ensureControls();
    const bool wired = Form_Type == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{RB_Primary, RB_Secondary, E_Primary, E_Secondary})
        w->setVisible(wired);
    L_wMBus_Add->setVisible(!wired);
    E_wMBus_Add->setVisible(!wired);
}

void TFNewIDNode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

void TFNewIDNode::error(int entry)
{
    platform::DialogService::instance().error(this, m_ctx.lang(entry));
}

void TFNewIDNode::Btn_OKClick()
{
    ensureControls();
    if (Form_Type == 1) {
        const bool secondary = RB_Secondary->isChecked();
        const auto id = core::tryParseInt64(secondary ? E_Secondary->text() : E_Primary->text());
        if (!id || *id < 0 || *id > (secondary ? 99999999 : 255)) {
            error(secondary ? 285 : 284);
            return;
        }
    } else if (Form_Type == 2) {
        const auto address = core::tryParseInt64(E_wMBus_Add->text());
        if (!address || *address < 0 || *address > 0xFFFFFFFFLL) {
            error(1230);
            return;
        }
    } else {
        accept();
        return;
    }
    // The pasted node may not read the meter of a node already there.
    if (Network) {
        int conflict = -1;
        if (const auto used = Check_Node_ID2(m_ctx.Product_Type, pastedNode(), *Network, &conflict)) {
            platform::DialogService::instance().error(
                this, nodeConflictMessage(m_ctx.Language_Table, *used, m_ctx.Product_Type, *Network, conflict));
            return;
        }
    }
    accept();
}

TNodo TFNewIDNode::pastedNode() const
{
    ensureControls();
    TNodo copy;
    if (Copy) {
        copy = *Copy;
    } else {
        copy.MBus_Type = Form_Type == 2 ? 0 : 1;
    }
    return mbus::pastedNode(copy, Form_Type == 2, RB_Secondary->isChecked(), E_Primary->text(), E_Secondary->text(),
                            E_wMBus_Add->text());
}

bool TFNewIDNode::secondaryChosen() const
{
    ensureControls();
    return RB_Secondary->isChecked();
}

void TFNewIDNode::setSecondaryChosen(bool secondary)
{
    ensureControls();
    (secondary ? RB_Secondary : RB_Primary)->setChecked(true);
}

QString TFNewIDNode::primaryText() const
{
    ensureControls();
    return E_Primary->text();
}

QString TFNewIDNode::secondaryText() const
{
    ensureControls();
    return E_Secondary->text();
}

QString TFNewIDNode::wirelessText() const
{
    ensureControls();
    return E_wMBus_Add->text();
}

void TFNewIDNode::setTexts(const QString &primary, const QString &secondary)
{
    ensureControls();
    E_Primary->setText(primary);
    E_Secondary->setText(secondary);
}

void TFNewIDNode::setWirelessText(const QString &address)
{
    ensureControls();
    E_wMBus_Add->setText(address);
}

} // namespace mbus
