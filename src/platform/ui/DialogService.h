#pragma once
// Every message box, question, file dialog and modal exec() of the program
// goes through one service, so that tests script the answers instead of
// blocking on a window.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

class DialogService
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~DialogService() = default;

    // Error box: error icon, one OK button, plain text.
    virtual void error(QWidget *parent, const QString &text) = 0;
    virtual void information(QWidget *parent, const QString &text) = 0;
    // Confirmation with Yes and No; true only for Yes.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // A question whose Yes drops work (typed edits, rows, a table): No, which
    // keeps working, is the default button and Escape's answer, so that a
    // habitual Return or Escape never drops anything. True only for Yes.
    virtual bool confirmDrop(QWidget *parent, const QString &text) = 0;
    // Confirmation with Yes, No and Cancel.
    virtual Answer confirmYesNoCancel(QWidget *parent, const QString &text) = 0;
    // File dialogs; an empty text when the user cancels. The save dialog asks
    // no overwrite question of its own.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter, const QString &defaultSuffix = QString()) = 0;
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                 const QString &filter) = 0;
    // Folder dialog for a file whose name is fixed: the caption names it. An
    // empty text when the user cancels.
    virtual QString folderName(QWidget *parent, const QString &caption, const QString &directory) = 0;
    // Shows a dialog modally and returns its result code.
    virtual int exec(QDialog *dialog) = 0;

    // The service in use; the real one unless a test installed another.
    static DialogService &instance();
    // Installs a service (not owned); null restores the real one.
    static void install(DialogService *service);
};

// The real service over QMessageBox and QFileDialog.
class WidgetDialogService : public DialogService
{
public:
    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    bool confirmDrop(QWidget *parent, const QString &text) override;
    Answer confirmYesNoCancel(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    QString folderName(QWidget *parent, const QString &caption, const QString &directory) override;
    int exec(QDialog *dialog) override;
};

// A service for tests: records every message and answers from queues.
// Installs itself on construction and restores the real one on destruction.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    struct Message
    {
        QString kind; // "error", "information", "confirm", "confirmYesNoCancel"
        QString text;
        bool dropsWork = false; // a confirm asked as confirmDrop
    };
    std::vector<Message> messages;
    std::deque<Answer> answers;          // for confirm and confirmYesNoCancel; Yes when empty
    std::deque<QString> fileNames;       // for the file dialogs; empty text when exhausted
    // Called for exec(); returns the dialog's result. Default: QDialog::Rejected
    // without showing the dialog.
    std::function<int(QDialog *)> onExec;

    QStringList texts(const QString &kind = QString()) const;

    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    bool confirm(QWidget *parent, const QString &text) override;
    bool confirmDrop(QWidget *parent, const QString &text) override;
    Answer confirmYesNoCancel(QWidget *parent, const QString &text) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter, const QString &defaultSuffix) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                         const QString &filter) override;
    // Answers from fileNames, as the file dialogs; records its caption.
    QString folderName(QWidget *parent, const QString &caption, const QString &directory) override;
    QStringList folderCaptions;
    int exec(QDialog *dialog) override;

private:
    Answer nextAnswer();
};

// Runs an event handler's body; an exception becomes the error box the user
// would have seen, so none crosses the event loop.
void guarded(QWidget *parent, const std::function<void()> &body);

} // namespace platform
