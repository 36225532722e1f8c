#pragma once
// The open-configuration dialog: lists the configurations under
// Projects_Dir and returns the chosen name in Name_Conf.

#include "core/AppContext.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace shell::ui {

class TFOpenConf : public QDialog
{
public:
    explicit TFOpenConf(core::AppContext &ctx, QWidget *parent = nullptr);

    QStringList SL;     // configuration names found at the last showing
    QString Name_Conf;  // the chosen configuration

    void Set_Lang();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();

    core::AppContext &m_ctx;
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};

} // namespace shell::ui
