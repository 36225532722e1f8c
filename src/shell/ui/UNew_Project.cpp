#include "shell/ui/UNew_Project.h"

#include "platform/ui/DialogService.h"
#include "shell/Projects.h"
#include "shell/ui/Widgets.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace shell::ui {

TFNew_Project::TFNew_Project(core::AppContext &ctx, QWidget *parent) : LazyDialog(parent), m_ctx(ctx)
{
    setFixedSize(331, 162);
    Set_Lang();
}

void TFNew_Project::buildControls()
{
    const DialogHeader header = makeDialogHeader(this, 331, m_ctx.Product_Code());
    L_SW_Code = header.L_SW_Code;
    L_SW_Desc = header.L_SW_Desc;
    Label1 = makeLabel(this, "Label1", 16, 68);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 86, 299, 22);
    Btn_OK = makeButton(this, "Btn_OK", 64, 120, 96, 30);
    Btn_Cancel = makeButton(this, "Btn_Cancel", 172, 120, 96, 30);

    connect(E_New_Proj, &QLineEdit::returnPressed, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { platform::guarded(this, [this] { Btn_OKClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    const bool tmpl = Type_Form == 1;
    setWindowTitle(m_ctx.lang(tmpl ? 1600 : 25));
    if (!isBuilt())
        return;
    setLabel(L_SW_Desc, m_ctx.lang(tmpl ? 1601 : 26));
    setLabel(Label1, m_ctx.lang(tmpl ? 1602 : 27));
    Btn_OK->setText(m_ctx.lang(tmpl ? 1603 : 28));
    Btn_Cancel->setText(m_ctx.lang(tmpl ? 1604 : 29));
}

void TFNew_Project::FormShow()
{
    ensureBuilt();
    Set_Lang();
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show from the window system (restoring a minimised window) keeps
    // what was typed.
    if (!event->spontaneous())
        platform::guarded(this, [this] { FormShow(); });
}

std::optional<QString> TFNew_Project::askTemplateName()
{
    Type_Form = 1;
    const auto back = qScopeGuard([this] { Type_Form = 0; });
    if (platform::DialogService::instance().exec(this) != QDialog::Accepted)
        return std::nullopt;
    return Template_Name;
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = E_New_Proj->text();
    if (Type_Form == 1) {
        const TemplateName result = checkTemplateName(m_ctx.paths.Template_Dir, name);
        if (result.errorEntry < 0) {
            platform::DialogService::instance().error(
                    this, m_ctx.Language_Table.textOr(1725, QStringLiteral("Error! The template folder cannot be reached:"))
                                  + QLatin1Char('\n') + result.failure);
            return;
        }
        if (result.errorEntry != 0) {
            platform::DialogService::instance().error(this, createProjectMessage(m_ctx, result.errorEntry));
            return;
        }
        Template_Name = result.path;
        accept();
        return;
    }
    QString failure;
    const int error = createProject(m_ctx, name, &failure);
    if (error != 0) {
        platform::DialogService::instance().error(this, error < 0 ? failure : createProjectMessage(m_ctx, error));
        return;
    }
    accept();
}

} // namespace shell::ui
