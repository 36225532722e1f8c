#include "platform/ui/DialogService.h"
#include "platform/ui/LazyDialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace platform {

namespace {

DialogService *installed = nullptr;

QString title() { return QApplication::applicationName(); }

// The window a box or file dialog opens over: the caller's window while it
// is shown. A window not shown yet (a message during the start) has no place
// on the screen, and a box over it would open at the top-left corner: the
// box then belongs to the active window, or opens in the middle of the screen.
QWidget *ownerWindow(QWidget *parent)
{
    QWidget *window = parent ? parent->window() : nullptr;
    if (window && window->isVisible())
        return window;
    QWidget *active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
}

QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def,
                                QMessageBox::StandardButton escape = QMessageBox::NoButton)
{
    QMessageBox box(icon, title(), text, buttons, ownerWindow(parent));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(def);
    if (escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

DialogService &DialogService::instance()
{
    static WidgetDialogService real;
    return installed ? *installed : real;
}

void DialogService::install(DialogService *service)
{
    installed = service;
}

void WidgetDialogService::error(QWidget *parent, const QString &text)
{
    ask(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogService::information(QWidget *parent, const QString &text)
{
    ask(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetDialogService::confirm(QWidget *parent, const QString &text)
{
    return ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

bool WidgetDialogService::confirmDrop(QWidget *parent, const QString &text)
{
    return ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
               QMessageBox::No)
           == QMessageBox::Yes;
}

DialogService::Answer WidgetDialogService::confirmYesNoCancel(QWidget *parent, const QString &text)
{
    switch (ask(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QString WidgetDialogService::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                          const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(ownerWindow(parent), caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString WidgetDialogService::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                          const QString &filter)
{
    return QFileDialog::getOpenFileName(ownerWindow(parent), caption, directory, filter);
}

QString WidgetDialogService::folderName(QWidget *parent, const QString &caption, const QString &directory)
{
    return QFileDialog::getExistingDirectory(ownerWindow(parent), caption, directory);
}

int WidgetDialogService::exec(QDialog *dialog)
{
    return dialog->exec();
}

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::install(nullptr);
}

QStringList ScriptedDialogs::texts(const QString &kind) const
{
    QStringList result;
    for (const Message &m : messages) {
        if (kind.isEmpty() || m.kind == kind)
            result.append(m.text);
    }
    return result;
}

DialogService::Answer ScriptedDialogs::nextAnswer()
{
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedDialogs::error(QWidget *, const QString &text)
{
    messages.push_back({QStringLiteral("error"), text});
}

void ScriptedDialogs::information(QWidget *, const QString &text)
{
    messages.push_back({QStringLiteral("information"), text});
}

bool ScriptedDialogs::confirm(QWidget *, const QString &text)
{
    messages.push_back({QStringLiteral("confirm"), text});
    return nextAnswer() == Answer::Yes;
}

bool ScriptedDialogs::confirmDrop(QWidget *, const QString &text)
{
    messages.push_back({QStringLiteral("confirm"), text, true});
    return nextAnswer() == Answer::Yes;
}

DialogService::Answer ScriptedDialogs::confirmYesNoCancel(QWidget *, const QString &text)
{
    messages.push_back({QStringLiteral("confirmYesNoCancel"), text});
    return nextAnswer();
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &, const QString &, const QString &,
                                      const QString &)
{
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString ScriptedDialogs::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                      const QString &filter)
{
    return saveFileName(parent, caption, directory, filter, QString());
}

QString ScriptedDialogs::folderName(QWidget *parent, const QString &caption, const QString &directory)
{
    folderCaptions << caption;
    return saveFileName(parent, caption, directory, QString(), QString());
}

int ScriptedDialogs::exec(QDialog *dialog)
{
    // A real exec shows the dialog, which builds a lazy one's controls.
    if (auto *lazy = dynamic_cast<LazyDialog *>(dialog))
        lazy->ensureBuilt();
    return onExec ? onExec(dialog) : int(QDialog::Rejected);
}

void guarded(QWidget *parent, const std::function<void()> &body)
{
    try {
        body();
    } catch (const std::exception &e) {
        DialogService::instance().error(parent, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        DialogService::instance().error(parent, QStringLiteral("Unexpected error"));
    }
}

} // namespace platform
