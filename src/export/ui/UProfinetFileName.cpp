/*
 * Asks for the middle part of a file name and hands back the composed whole. The constructor works
 * out the two fixed ends, buildControls shows them beside the edit field, and OK joins the three.
 * Only a name that passes the check reaches Name_File_XML and closes the window, so a caller reads
 * that field after acceptance.
 */
#include "export/ui/UProfinetFileName.h"

#include "core/TextRules.h"
#include "export/ProfinetFileName.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/NamedControls.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace exports {

namespace {

constexpr int ClientWidth = 560;
constexpr int ClientHeight = 210;

using platform::named;
using platform::plainLabel;

} // namespace

TFProfinetFileName::TFProfinetFileName(core::AppContext &ctx, QWidget *parent, const Clock &clock)
    : LazyDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx),
      m_fixedStart(profinetFixedStart(ctx.Product_Type)),
      m_fixedEnd(profinetDateSuffix(clock().date()))
{
    setObjectName(QStringLiteral("FProfinetFileName"));
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(m_ctx.lang(782));
}

void TFProfinetFileName::buildControls()
{
    P_Title = new platform::TitlePanel(m_ctx.Product_Code(), this);
    P_Title->setGeometry(0, 0, ClientWidth, 69);
    Label1 = plainLabel(this, "Label1", 12, 80, 536, 20);
    // Three columns: fixed start, user part, fixed end with the date.
    Label2 = plainLabel(this, "Label2", 12, 110, 210, 20);
    L_XML_Fix1 = plainLabel(this, "L_XML_Fix1", 12, 132, 210, 22);
    // Right alignment puts the fixed start against the typed part, so the row reads as one name.
    L_XML_Fix1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_XML_Fix1->setText(m_fixedStart);
    // Columns are 6 pixels apart and end level with Label1: 12 + 210 + 6 = 228, 228 + 200 + 6 =
    // 434, and 434 + 114 = 548 = 12 + 536.
    Label4 = plainLabel(this, "Label4", 228, 110, 200, 20);
    E_XML_User = named<QLineEdit>(this, "E_XML_User", 228, 132, 200, 22);
    Label5 = plainLabel(this, "Label5", 434, 110, 114, 20);
    L_XML_Fix2 = plainLabel(this, "L_XML_Fix2", 434, 132, 114, 22);
    L_XML_Fix2->setText(m_fixedEnd);

    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, ClientHeight - 40, ClientWidth, 40);
    buttons->addStretch();
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    // Enter, also in the name field, acts as OK (Escape as Cancel).
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFProfinetFileName::Set_Lang()
{
    setWindowTitle(m_ctx.lang(782));
    // The control pointers below are null until buildControls has made them; it calls this method
    // at its end.
    if (!isBuilt())
        return;
    P_Title->setDescription(m_ctx.lang(783));
    platform::setLabelText(Label1, m_ctx.lang(786));
    platform::setLabelText(Label2, m_ctx.lang(787));
    platform::setLabelText(Label4, m_ctx.lang(788));
    platform::setLabelText(Label5, m_ctx.lang(789));
    Btn_OK->setText(m_ctx.lang(784));
    Btn_Cancel->setText(m_ctx.lang(785));
}

void TFProfinetFileName::Btn_OKClick()
{
    // This method is public and reads E_XML_User, which is null until the controls are built.
    ensureBuilt();
    const QString name = composeProfinetFileName(m_fixedStart, E_XML_User->text(), m_fixedEnd);
    // The name becomes a file in the chosen folder: it must not lead elsewhere.
    if (!core::isPlainName(name)) {
        platform::DialogService::instance().error(this, m_ctx.lang(1509));
        return;
    }
    // Set before accept, so whoever reacts to the acceptance finds the new name; a refusal or
    // Cancel leaves the earlier one.
    Name_File_XML = name;
    accept();
}

} // namespace exports
