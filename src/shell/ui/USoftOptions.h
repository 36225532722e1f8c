#pragma once
// The "Software Options" dialog: the interface language, the internet
// options with the manual new-version check, and the grid options.

#include "shell/VersionCheck.h"

#include "platform/ui/LazyDialog.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace core {
struct AppContext;
}

namespace shell {
class VersionTimer;
}

namespace shell::ui {

class TFSoftOptions : public platform::LazyDialog
{
    Q_OBJECT
public:
    static constexpr int Slots_Per_Page = 6;

    explicit TFSoftOptions(core::AppContext &ctx, QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();

    // The main window's Change_Language, run after a language was chosen; it
    // re-applies the texts of the open windows, this one included. Without
    // it the dialog re-applies only its own texts.
    void setChangeLanguage(std::function<void()> changeLanguage);
    // The main window's Timer_Update, switched by OK from the two options.
    void setTimerUpdate(VersionTimer *timer) { m_timerUpdate = timer; }
    // The manual check (tests point it at their own server).
    VersionCheck &versionCheck() { return m_versionCheck; }

    int Show_Page = 1;
    QStringList SL_Languages;
    QString Language_In_Use;

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();
    // A click on the picture or the label of slot 1..6 of the page shown.
    void Choose_Language(int slot);
    void Btn_Check_UpdateClick();

protected:
    void buildControls() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // There is always a page 1, since English is always offered.
    int pageCount() const
    {
        return std::max(1, int((SL_Languages.size() + Slots_Per_Page - 1) / Slots_Per_Page));
    }
    void setPageLabel(int page, int pages);
    void Btn_PrevNextClick(bool next);
    void Btn_OKClick();

    core::AppContext &m_ctx;
    std::function<void()> m_changeLanguage;
    VersionTimer *m_timerUpdate = nullptr;
    VersionCheck m_versionCheck;
    bool m_pageShown = false;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    std::array<QLabel *, Slots_Per_Page> I_L {};
    std::array<QLabel *, Slots_Per_Page> L_L {};
    QPushButton *Btn_Prev = nullptr;
    QLabel *L_Page_Lang = nullptr;
    QPushButton *Btn_Next = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
};

} // namespace shell::ui
