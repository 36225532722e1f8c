#pragma once
// The About box: the model's description, software code, version and
// document code, and the link to the maker's product page.

#include "core/AppContext.h"
#include "platform/ui/LazyDialog.h"

class QLabel;
class QPushButton;

namespace shell::ui {

class ClickLabel;

// Its controls and logos are made on first show.
class TFAbout : public platform::LazyDialog
{
public:
    explicit TFAbout(core::AppContext &ctx, QWidget *parent = nullptr);

    void FormShow();
    void Label4Click();

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;

private:
    core::AppContext &m_ctx;
    ClickLabel *Image2 = nullptr;
    ClickLabel *I_Pralvo = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    ClickLabel *Label4 = nullptr;
    QPushButton *LbButton1 = nullptr;
};

// The logos of the maker and of the OEM firm, drawn at run time.
QPixmap makerLogo(int size);
QPixmap oemLogo(int width, int height);

} // namespace shell::ui
