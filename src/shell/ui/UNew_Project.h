#pragma once
// The new-configuration dialog; in template mode (Type_Form 1) the name
// dialog of the template editor.

#include "core/AppContext.h"
#include "platform/ui/LazyDialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell::ui {

// Its controls are made on first show.
class TFNew_Project : public platform::LazyDialog
{
public:
    explicit TFNew_Project(core::AppContext &ctx, QWidget *parent = nullptr);

    int Type_Form = 0;          // 0 new configuration, 1 new template name
    QString Template_Name;      // full path of the new template after OK in template mode

    void Set_Lang();
    void FormShow();
    void Btn_OKClick();

    // Shows the dialog in template mode (Type_Form 1, back to 0 in every
    // case): Template_Name after OK, nothing after Cancel.
    std::optional<QString> askTemplateName();

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;

private:
    core::AppContext &m_ctx;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace shell::ui
