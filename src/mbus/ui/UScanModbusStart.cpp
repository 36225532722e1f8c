#include "mbus/ui/UScanModbusStart.h"

#include "core/TextRules.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"
#include "platform/ui/PlainLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mbus {

namespace {
constexpr int ClientWidth = 331;
constexpr int ClientHeight = 162;
} // namespace

TFScanModbusStart::TFScanModbusStart(core::AppContext &ctx, QWidget *parent)
    : LazyDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(m_ctx.lang(1800));
}

void TFScanModbusStart::buildControls()
{
    P_Title = new platform::TitlePanel(QString(), this, 56);
    P_Title->setGeometry(0, 0, ClientWidth, 56);
    L_Prompt = new QLabel(this);
    L_Prompt->setObjectName(QStringLiteral("L_Prompt"));
    L_Prompt->setGeometry(12, 66, 307, 20);
    E_StartModAdd = new QLineEdit(this);
    E_StartModAdd->setObjectName(QStringLiteral("E_StartModAdd"));
    E_StartModAdd->setGeometry(12, 90, 120, 22);
    auto *buttons = new platform::ButtonPanel(this);
    buttons->setGeometry(0, ClientHeight - 40, ClientWidth, 40);
    Btn_OK = buttons->addButton("Btn_OK");
    Btn_Cancel = buttons->addButton("Btn_Cancel");
    // Enter in the register edit acts as OK (Escape as Cancel).
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFScanModbusStart::Set_Lang()
{
    setWindowTitle(m_ctx.lang(1800));
    if (!isBuilt())
        return;
    platform::setLabelText(P_Title->L_SW_Code, m_ctx.lang(1801));
    P_Title->setDescription(m_ctx.lang(1802));
    platform::setLabelText(L_Prompt, m_ctx.lang(1803));
    Btn_OK->setText(m_ctx.lang(1804));
    Btn_Cancel->setText(m_ctx.lang(1805));
}

void TFScanModbusStart::Btn_OKClick()
{
    ensureBuilt();
    const auto value = core::tryParseInt(E_StartModAdd->text());
    if (!value || *value < 1 || *value > 65535) {
        platform::DialogService::instance().error(this, m_ctx.lang(1806));
        return;
    }
    StartModAdd = *value;
    accept();
}

} // namespace mbus
