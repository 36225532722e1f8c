#pragma once
// The main step window: header, the model's column of numbered steps with
// their buttons, and the program's other windows, which it creates and owns.

#include "compiler/CompileBanks.h"
#include "core/AppContext.h"
#include "mbus/ScanResults.h"
#include "export/ui/ExportCommands.h"
#include "shell/ui/Windows.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace shell {
struct MainLayout;
class VersionTimer;
}

namespace shell::ui {

class ClickLabel;

class TFMelvastrineFirmWare : public QWidget
{
public:
    // Runs the start-up steps: layout for the model, directories beside
    // exeDir, settings, language, the last configuration, the file paths.
    TFMelvastrineFirmWare(core::AppContext &ctx, const QString &exeDir, QWidget *parent = nullptr);

    core::AppContext &context() { return m_ctx; }
    // Windows 2 to 41, created in order at the first call: right after the
    // main window's first paint, or earlier when something needs one.
    Windows &windows();
    bool windowsCreated() const { return m_windowsCreated; }
    // The header or step button of that name; a step button the model does
    // not show is made, hidden and captioned, at the first call for it.
    QPushButton *button(const QString &name);

    void Set_Lang();
    void Change_Language();
    void Set_Files();
    void Create_New_Project();
    void Open_Project();
    // Writes the settings file. A failure is told in an error box once for
    // the values it could not write: later writes of the same values (the
    // next command, the close) try again without a box.
    bool Save_Setting();
    // Writes the settings file when the values differ from what it holds
    // (as read at start or last written): the main window's commands call it
    // as they end, so that a setting changed by a command (the configuration
    // opened or created, an address used) is kept even when the program is
    // ended without closing. A file that could not be read, or is missing,
    // is left as it is while nothing changed.
    void saveChangedSettings();
    // The end by a signal of the system or the session: changed settings
    // are written, then every event loop ends. Nothing waits for the user:
    // a failed write is told on the standard error.
    void endBySignal();
    // Changed settings written while nobody may be there to answer (the
    // session's save request at a logout, the end by a signal): a failed
    // write is told on the standard error, never in a window.
    void saveSettingsUnattended();
    // Runs or stops the new-version timer after the internet options.
    void Apply_Update_Timer();
    // The commands of the export buttons.
    exports::ExportCommands &exportCommands() { return m_exports; }

    void Btn_Click(QPushButton *sender);
    // Compiles the open project, writes its bank files and opens the model's
    // update dialog; a compile or a write that fails stops it with a message.
    // A model without a compile path is told that only firmware is sent.
    void Update_Device();
    void Scan_Decode();
    // Runs the export command of that name.
    void runExport(const QString &command);

    // The compile and write steps of Update_Device; tests put fakes here.
    struct BankSteps
    {
        std::function<compiler::CompileResult(int, const QString &, const QString &)> compile = compiler::Compile_Banks;
        std::function<QStringList(const QString &, const std::vector<compiler::BankFile> &)> save =
            compiler::Save_Banks;
    };
    BankSteps bankSteps;
    void L_KavrelClick();
    void Timer_UpdateTimer();

    shell::VersionTimer *Timer_Update;
    // List_Slave_MBus and List_Slave_wMBus, kept for the whole run.
    mbus::ScanResults Scan_Results;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildCommonLayout(const MainLayout &layout);
    void createWindows();
    // What the first frame does without: the header's icons and the other windows.
    void finishStart();
    void setHeaderIcons();
    void applyModelLayout(const MainLayout &layout);
    void showConfigurationLabels();
    QPushButton *addButton(const char *name, int left, int top, int width, int height);
    // A step button, hidden at its first place; Set_Lang captions it.
    QPushButton *addStepButton(const char *name);
    void setStepCaption(QPushButton *button);

    core::AppContext &m_ctx;
    Windows m_windows;
    exports::ExportCommands m_exports;
    QHash<QString, QPushButton *> m_buttons;
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *L_Begin;
    QFrame *Shape2;
    QLabel *L_Name_Conf;
    QLabel *L_Name_Conf_L2;
    QLabel *LL_Update;
    QLabel *L_Step[8];
    ClickLabel *L_Kavrel;
    QLabel *I_Pralvo;
    QFrame *Shape1;
    bool m_centred = false;
    bool m_painted = false;
    bool m_windowsCreated = false;
    // The values the settings file holds as far as the program knows: as
    // read at start (the defaults when it is missing or could not be read)
    // or as last written.
    core::Settings m_fileValues;
    // The file could not be read at start and was not written since: it is
    // kept as it is until a setting changes.
    bool m_fileUnreadable = false;
    // The values whose write failed and was told; none once a write succeeds.
    std::optional<core::Settings> m_toldUnwritten;
    bool m_ending = false;
    // Writes the settings file and notes what it then holds.
    bool writeSettings(QString *error);
};

} // namespace shell::ui
