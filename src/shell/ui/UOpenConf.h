#pragma once
// The open-configuration dialog: lists the configurations under
// Projects_Dir and returns the chosen name in Name_Conf.

#include "core/AppContext.h"
#include "platform/ui/LazyDialog.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace shell::ui {

// Its controls are made on first show.
class TFOpenConf : public platform::LazyDialog
{
public:
    explicit TFOpenConf(core::AppContext &ctx, QWidget *parent = nullptr);

    QStringList SL;     // configuration names found at the last showing
    QString Name_Conf;  // the chosen configuration

    void Set_Lang();
    void FormShow();

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();

    core::AppContext &m_ctx;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

} // namespace shell::ui
