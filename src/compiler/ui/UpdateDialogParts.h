#pragma once
// Controls shared by the Ethernet and serial update dialogs: the header, the
// option boxes of stage 2 and the button panel, at the places both use.

#include "compiler/EthernetUpdate.h"
#include "platform/ProgramRunner.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace core {
struct AppContext;
} // namespace core

namespace platform {
class ButtonPanel;
class TitlePanel;
} // namespace platform

namespace compiler {

QLabel *updateLabel(QWidget *parent, const char *name, int x, int y, int w, int h);

// The header across the top of a 350-pixel wide dialog.
platform::TitlePanel *updateTitlePanel(QWidget *parent, const QString &productCode);

// L_Options and the four option boxes (checked when made) of stage 2. A
// read-back box follows the box of what it reads back: while that is
// unticked, the read-back box is unticked and disabled; ticked again, it
// gets back its own state.
struct UpdateOptionBoxes
{
    explicit UpdateOptionBoxes(QWidget *parent);

    UpdateOptions options() const;
    void setVisible(bool visible);

    QLabel *L_Options;
    QCheckBox *CB_Firmware;
    QCheckBox *CB_Read_Firm;
    QCheckBox *CB_Conf;
    QCheckBox *CB_Read_Conf;
};

// False, after saying so in an error box over parent, while an updater that
// outlived its wait still runs: one update at a time, and no bank file is
// replaced under it.
bool mayStartUpdate(QWidget *parent, const core::AppContext &ctx);

// P_Button: Cancel and Update on the left, Next on the right.
struct UpdateButtons
{
    explicit UpdateButtons(QWidget *parent);

    platform::ButtonPanel *P_Button;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Update;
    QPushButton *Btn_Next;
};

// M_Output: the updater's run in a read-only pane under the button panel.
// It stays hidden, the dialog at its given size, until an updater starts;
// then the dialog grows to show the updater's output as it arrives and,
// after it, a line saying how the updater ended.
struct UpdaterOutput
{
    UpdaterOutput(QDialog *dialog, core::AppContext &ctx);

    // Starts the updater and shows its run. While it runs the dialog's
    // buttons and boxes are disabled (and the wait drops any input). An
    // updater that cannot start, ends with an exit code other than 0, is
    // ended by a signal or still runs at the time-out is named in an error
    // box with that outcome; one still running is kept in the context's
    // Running_Updater.
    void run(const QString &program, const QStringList &arguments, const platform::RunnerLimits &limits);
    // mayStartUpdate over the dialog.
    bool mayStart() const;
    // Back to the dialog's given size, the pane hidden.
    void hide();

    QPlainTextEdit *M_Output;

private:
    void append(const QString &text);

    QDialog *m_dialog;
    core::AppContext &m_ctx;
    int m_run = 0;
};

} // namespace compiler
