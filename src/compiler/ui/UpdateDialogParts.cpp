#include "compiler/ui/UpdateDialogParts.h"

#include "core/AppContext.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/Panels.h"

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace compiler {

namespace {

constexpr int kDialogWidth = 350;
constexpr int kDialogHeight = 233; // the given size; the button panel ends there
constexpr int kOutputHeight = 150;

QCheckBox *checkBox(QWidget *parent, const char *name, int x, int y)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, 270, 21);
    c->setChecked(true);
    return c;
}

// Reading back follows writing: the read-back box keeps its own state while
// the write box is unticked, and gets it back when it is ticked again.
void readBackFollows(QCheckBox *write, QCheckBox *readBack)
{
    auto kept = std::make_shared<bool>(readBack->isChecked());
    QObject::connect(write, &QCheckBox::toggled, readBack, [readBack, kept](bool on) {
        if (!on)
            *kept = readBack->isChecked();
        readBack->setEnabled(on);
        readBack->setChecked(on && *kept);
    });
}

// Disables the dialog's enabled buttons and boxes for as long as it lives.
class ControlsHeld
{
public:
    explicit ControlsHeld(QDialog *dialog)
    {
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
            if (b->isEnabled()) {
                b->setEnabled(false);
                m_held.append(b);
            }
        }
    }
    ~ControlsHeld()
    {
        for (const QPointer<QAbstractButton> &b : m_held) {
            if (b)
                b->setEnabled(true);
        }
    }
    ControlsHeld(const ControlsHeld &) = delete;
    ControlsHeld &operator=(const ControlsHeld &) = delete;

private:
    QList<QPointer<QAbstractButton>> m_held;
};

} // namespace

QLabel *updateLabel(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, w, h);
    return l;
}

platform::TitlePanel *updateTitlePanel(QWidget *parent, const QString &productCode)
{
    auto *title = new platform::TitlePanel(productCode, parent, 50);
    title->setGeometry(0, 0, 350, 50);
    title->setFrameShape(QFrame::NoFrame);
    title->layout()->setContentsMargins(8, 4, 8, 4);
    title->layout()->setSpacing(4);
    title->L_SW_Code->setFont(title->L_SW_Desc->font());
    return title;
}

UpdateOptionBoxes::UpdateOptionBoxes(QWidget *parent)
    : L_Options(updateLabel(parent, "L_Options", 16, 75, 320, 18)),
      CB_Firmware(checkBox(parent, "CB_Firmware", 36, 96)),
      CB_Read_Firm(checkBox(parent, "CB_Read_Firm", 56, 119)),
      CB_Conf(checkBox(parent, "CB_Conf", 36, 142)),
      CB_Read_Conf(checkBox(parent, "CB_Read_Conf", 56, 165))
{
    readBackFollows(CB_Firmware, CB_Read_Firm);
    readBackFollows(CB_Conf, CB_Read_Conf);
}

UpdateOptions UpdateOptionBoxes::options() const
{
    UpdateOptions o;
    o.firmware = CB_Firmware->isChecked();
    o.readFirmware = CB_Read_Firm->isChecked();
    o.configuration = CB_Conf->isChecked();
    o.readConfiguration = CB_Read_Conf->isChecked();
    return o;
}

void UpdateOptionBoxes::setVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        w->setVisible(visible);
}

UpdateButtons::UpdateButtons(QWidget *parent) : P_Button(new platform::ButtonPanel(parent))
{
    // The first stage shows Cancel and Next, the second only Update.
    P_Button->setGeometry(0, kDialogHeight - 40, kDialogWidth, 40);
    P_Button->layout()->setContentsMargins(16, 8, 16, 7);
    Btn_Cancel = P_Button->addButton("Btn_Cancel", QSize(100, 25));
    Btn_Update = P_Button->addButton("Btn_Update", QSize(318, 25));
    P_Button->addStretch();
    Btn_Next = P_Button->addButton("Btn_Next", QSize(100, 25));
}

bool mayStartUpdate(QWidget *parent, const core::AppContext &ctx)
{
    if (!ctx.Running_Updater)
        return true;
    platform::DialogService::instance().error(parent, ctx.lang(1579));
    return false;
}

UpdaterOutput::UpdaterOutput(QDialog *dialog, core::AppContext &ctx)
    : M_Output(new QPlainTextEdit(dialog)), m_dialog(dialog), m_ctx(ctx)
{
    M_Output->setObjectName(QStringLiteral("M_Output"));
    M_Output->setReadOnly(true);
    M_Output->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    M_Output->setGeometry(16, kDialogHeight, kDialogWidth - 32, kOutputHeight - 8);
    M_Output->hide();
}

void UpdaterOutput::hide()
{
    ++m_run; // output still arriving from an earlier updater is no longer shown
    M_Output->hide();
    M_Output->clear();
    m_dialog->setFixedSize(kDialogWidth, kDialogHeight);
}

void UpdaterOutput::append(const QString &text)
{
    QTextCursor end = M_Output->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    M_Output->verticalScrollBar()->setValue(M_Output->verticalScrollBar()->maximum());
}

bool UpdaterOutput::mayStart() const
{
    return mayStartUpdate(m_dialog, m_ctx);
}

void UpdaterOutput::run(const QString &program, const QStringList &arguments, const platform::RunnerLimits &limits)
{
    hide();
    const int run = m_run;
    m_dialog->setFixedSize(kDialogWidth, kDialogHeight + kOutputHeight);
    M_Output->show();
    append(m_ctx.lang(1533) + program + QLatin1Char('\n'));
    const platform::ProgramOutput output{M_Output, [this, run](const QString &text) {
                                             if (run == m_run)
                                                 append(text);
                                         }};
    platform::RunOutcome outcome;
    {
        const ControlsHeld held(m_dialog);
        outcome = platform::Start_Program(program, arguments, 0, limits, output);
    }
    QString line;
    switch (outcome.result) {
    case platform::RunResult::NotStarted:
        hide();
        platform::DialogService::instance().error(m_dialog, m_ctx.lang(1578) + QLatin1Char('\n') + program);
        return;
    case platform::RunResult::Ended:
        line = m_ctx.lang(outcome.crashed ? 1531 : 1530) + QString::number(outcome.exitCode);
        break;
    case platform::RunResult::StillRunning:
        line = m_ctx.lang(1532);
        m_ctx.Running_Updater = outcome.goingOn;
        break;
    }
    if (!M_Output->toPlainText().endsWith(QLatin1Char('\n')))
        append(QStringLiteral("\n"));
    append(line + QLatin1Char('\n'));
    const bool succeeded = outcome.result == platform::RunResult::Ended && !outcome.crashed && outcome.exitCode == 0;
    if (!succeeded)
        platform::DialogService::instance().error(m_dialog, m_ctx.lang(1576) + QLatin1Char('\n') + line);
}

} // namespace compiler
