#pragma once
// The About box: the model's description, software code, version and
// document code, and the link to the maker's product page.

#include "core/AppContext.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell::ui {

class ClickLabel;

class TFAbout : public QDialog
{
public:
    explicit TFAbout(core::AppContext &ctx, QWidget *parent = nullptr);

    void FormShow();
    void Label4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    core::AppContext &m_ctx;
    ClickLabel *Image2;
    ClickLabel *I_Pralvo;
    QLabel *Label2;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label12;
    ClickLabel *Label4;
    QPushButton *LbButton1;
};

// The logos of the maker and of the OEM firm, drawn at run time.
QPixmap makerLogo(int size);
QPixmap oemLogo(int width, int height);

} // namespace shell::ui
