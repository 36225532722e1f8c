// The "Software Options" dialog: language pages and choice, the options
// stored by OK, the enabling rules and the manual new-version check.

#include "shell/ui/USoftOptions.h"

#include "core/AppContext.h"
#include "platform/ui/DialogService.h"
#include "shell/VersionTimer.h"
#include "shell/ui/LinkLabel.h"
#include "version_fixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using shell::ui::TFSoftOptions;

namespace {

// The file is closed, and so written out, when the QFile goes out of scope, before the caller
// reads it. A failed QVERIFY marks the test as failed but by default returns from this helper
// alone, so the calling test runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The tests recognise a flag by the size of its picture, so flags that must be told apart in one
// test need different sizes; the colour is the same for all.
void writeFlag(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "BMP"));
}

// A program directory with an empty "LANGUAGE" directory and a context whose
// table holds the English texts.
struct Fixture
{
    // Declared before the context and therefore destroyed after it, so the directory exists for as
    // long as the context does.
    QTemporaryDir root;
    std::unique_ptr<core::AppContext> ctx;
    QString languageDir;

    explicit Fixture(int productType = 12)
    {
        ctx = std::make_unique<core::AppContext>(productType);
        languageDir = root.path() + QStringLiteral("/LANGUAGE");
        QDir().mkpath(languageDir);
        ctx->paths.Language_Dir = languageDir;
        ctx->Language_Table.Load_English_Texts();
    }

    // The name includes the extension. The content has one "STRn = text" line for each entry,
    // where n is the number passed to lang().
    void addLanguage(const QString &name, const QByteArray &content = "STR0 = x\n")
    {
        writeFile(languageDir + QLatin1Char('/') + name, content);
    }
};

// Stops the whole run when the control is missing, with its name in the message, instead of
// handing a null pointer to the test. A control of that name but of another type than T counts as
// missing too.
template <typename T> T *child(QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

QLabel *slotLabel(QWidget &window, int k)
{
    // Slots are numbered from 1, "L_L1" onwards. The temporary byte array lives until the full
    // expression ends, so the pointer stays valid during the call.
    return child<QLabel>(window, ("L_L" + QByteArray::number(k)).constData());
}

// Uses isHidden because many tests call FormShow without showing the dialog. isVisible would then
// be false for every label, while isHidden tells whether the label itself has been hidden.
int shownSlots(QWidget &window)
{
    int shown = 0;
    for (int k = 1; k <= TFSoftOptions::Slots_Per_Page; ++k)
        shown += slotLabel(window, k)->isHidden() ? 0 : 1;
    return shown;
}

// Directs the version check to a server on this machine. Both time limits get the same value, so a
// test has one number that bounds how long a check can run.
shell::VersionServer local(quint16 port, int timeoutMs)
{
    shell::VersionServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = port;
    server.connectTimeoutMs = timeoutMs;
    server.totalTimeoutMs = timeoutMs;
    return server;
}

} // namespace

// Drives the dialog as a user would, on a context and a language folder made afresh by Fixture for
// each run. FormShow loads languages, flags and stored options into the controls; clicks then
// change the controls, and OK alone writes them to the settings. A chosen language is the
// exception, since its texts replace those in the context at once and remain after Cancel, while
// the stored name waits for OK. The version check runs against a local fake server and reports
// through the event loop, so those tests wait for the label or the button to change.
class TestSoftOptions : public QObject
{
    Q_OBJECT

private slots:
    void languagePages_data()
    {
        // The second pair of columns is what the dialog shows after a click on Next. With a single
        // page it repeats the first pair, because clicking the hidden button must not leave the
        // page.
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("page1");
        QTest::addColumn<int>("slots1");
        QTest::addColumn<bool>("next1");
        QTest::addColumn<QString>("page2");
        QTest::addColumn<int>("slots2");
        // English is always offered, with or without a file.
        QTest::newRow("no language file: English alone") << 0 << "Page 1 / 1" << 1 << false << "Page 1 / 1" << 1;
        QTest::newRow("five files and English, one page") << 5 << "Page 1 / 1" << 6 << false << "Page 1 / 1" << 6;
        QTest::newRow("six files and English, two pages") << 6 << "Page 1 / 2" << 6 << true << "Page 2 / 2" << 1;
        // Twelve files and English make 13 entries, 6 + 6 + 1, so the second page is full and a
        // third one is needed.
        QTest::newRow("twelve files and English, three pages")
            << 12 << "Page 1 / 3" << 6 << true << "Page 2 / 3" << 6;
    }
    void languagePages()
    {
        QFETCH(int, files);
        QFETCH(QString, page1);
        QFETCH(int, slots1);
        QFETCH(bool, next1);
        QFETCH(QString, page2);
        QFETCH(int, slots2);
        Fixture f;
        // The number is padded to two digits, L01 to L12, so that the order of the names is the
        // order of the numbers.
        for (int i = 1; i <= files; ++i)
            f.addLanguage(QStringLiteral("L%1.lng").arg(i, 2, 10, QLatin1Char('0')));
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        auto *pageLabel = child<QLabel>(dialog, "L_Page_Lang");
        auto *prev = child<QPushButton>(dialog, "Btn_Prev");
        auto *next = child<QPushButton>(dialog, "Btn_Next");
        QCOMPARE(pageLabel->text(), page1);
        QCOMPARE(shownSlots(dialog), slots1);
        QVERIFY(prev->isHidden());
        QCOMPARE(!next->isHidden(), next1);

        next->click();
        QCOMPARE(pageLabel->text(), page2);
        QCOMPARE(shownSlots(dialog), slots2);
        if (files >= 6) {
            QVERIFY(!prev->isHidden());
            // "English" sorts before the L names and takes slot 1, L01 to L05 fill slots 2 to 6,
            // and the second page starts with L06.
            QCOMPARE(slotLabel(dialog, 1)->text(), QStringLiteral("L06"));
            prev->click();
            QCOMPARE(pageLabel->text(), page1);
            QCOMPARE(slotLabel(dialog, 1)->text(), QStringLiteral("English"));
        }
    }

    void languageListLeavesOutAndSorts()
    {
        Fixture f;
        f.addLanguage(QStringLiteral(".hidden.lng"));
        f.addLanguage(QStringLiteral("Francais.lng"));
        f.addLanguage(QStringLiteral("deutsch.lng"));
        f.addLanguage(QStringLiteral("English.lng"));
        f.addLanguage(QStringLiteral("Zulu.lng"));
        f.addLanguage(QStringLiteral("notes.txt"));
        // The next entries carry the right extension but are no readable language files: a folder,
        // a link without a target, a pipe and a link to that pipe.
        QVERIFY(QDir(f.languageDir).mkdir(QStringLiteral("Folder.lng")));
        QVERIFY(QFile::link(f.languageDir + QStringLiteral("/Gone.txt"), f.languageDir + QStringLiteral("/Gone.lng")));
        // Opening a pipe for reading blocks until something writes to it, so the dialog would hang
        // if it tried to load this entry. It has to be recognised by its type, also through the
        // link made next.
        QCOMPARE(::mkfifo(QFile::encodeName(f.languageDir + QStringLiteral("/Pipe.lng")).constData(), 0644), 0);
        QVERIFY(QFile::link(f.languageDir + QStringLiteral("/Pipe.lng"), f.languageDir + QStringLiteral("/ToPipe.lng")));
        // A read-only file and a link to a language file are offered, as
        // files of a shared installation or of a package often are.
        f.addLanguage(QStringLiteral("Kiswahili.lng"), "STR38 = Chaguo\n");
        QVERIFY(QFile::link(f.languageDir + QStringLiteral("/Kiswahili.lng"), f.languageDir + QStringLiteral("/Link.lng")));
        const QString zulu = f.languageDir + QStringLiteral("/Zulu.lng");
        QVERIFY(QFile::setPermissions(zulu, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        platform::ScriptedDialogs dialogs;
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        // The order ignores case: compared by character code, "deutsch" would come after "Zulu".
        // English has a file here and is still listed once.
        QCOMPARE(dialog.SL_Languages, (QStringList{"deutsch.lng", "English.lng", "Francais.lng", "Kiswahili.lng",
                                                   "Link.lng", "Zulu.lng"}));
        QCOMPARE(slotLabel(dialog, 1)->text(), QStringLiteral("deutsch"));
        // The link loads the file it names.
        dialog.Choose_Language(5);
        QCOMPARE(f.ctx->lang(38), QStringLiteral("Chaguo"));
    }

    void languagesBesideTheProgram()
    {
        // The files of the folder beside the program are offered too; on a
        // name clash the user's file is the one offered, flagged and loaded.
        Fixture f;
        const QString shipped = f.root.path() + QStringLiteral("/program/LANGUAGE");
        QVERIFY(QDir().mkpath(shipped));
        // This second folder is set by hand; the context now has the user's folder and the one
        // beside the program.
        f.ctx->paths.Program_Language_Dir = shipped;
        f.addLanguage(QStringLiteral("Francais.lng"), "STR38 = Options (user)\n");
        writeFile(shipped + QStringLiteral("/Francais.lng"), "STR38 = Options (shipped)\n");
        writeFile(shipped + QStringLiteral("/Italiano.lng"), "STR38 = Opzioni\n");
        writeFlag(shipped + QStringLiteral("/Italiano.bmp"), 20, 10);
        // The user's folder has Francais.lng but no flag for it, so the picture comes from the
        // folder beside the program while the texts come from the user's file. The 30 x 15 size is
        // looked for in slot 2 below.
        writeFlag(shipped + QStringLiteral("/Francais.bmp"), 30, 15);
        platform::ScriptedDialogs dialogs;
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        QCOMPARE(dialog.SL_Languages, (QStringList{"English.lng", "Francais.lng", "Italiano.lng"}));
        QCOMPARE(child<QLabel>(dialog, "I_L2")->pixmap().size(), QSize(30, 15));
        QCOMPARE(child<QLabel>(dialog, "I_L3")->pixmap().size(), QSize(20, 10));

        // The two Francais files hold different texts for entry 38, which shows which of them was
        // loaded.
        dialog.Choose_Language(2);
        QCOMPARE(f.ctx->lang(38), QStringLiteral("Options (user)"));
        dialog.Choose_Language(3);
        QCOMPARE(f.ctx->lang(38), QStringLiteral("Opzioni"));
        // English, offered without a file, brings the built-in texts back.
        dialog.Choose_Language(1);
        QCOMPARE(f.ctx->lang(38), QStringLiteral("Software Options"));
        QCOMPARE(dialog.Language_In_Use, QStringLiteral("English"));
    }

    void flagPictures()
    {
        Fixture f;
        f.addLanguage(QStringLiteral("A.lng"));
        f.addLanguage(QStringLiteral("B.lng"));
        writeFlag(f.languageDir + QStringLiteral("/A.bmp"), 20, 10);
        // Language A has a picture of its own and B has none, so B must take DefaultFlag.bmp,
        // recognised by its size.
        writeFlag(f.languageDir + QStringLiteral("/DefaultFlag.bmp"), 30, 15);
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        auto *own = child<QLabel>(dialog, "I_L1");
        auto *fallback = child<QLabel>(dialog, "I_L2");
        QVERIFY(!own->isHidden());
        QCOMPARE(own->pixmap().size(), QSize(20, 10));
        QVERIFY(!fallback->isHidden());
        QCOMPARE(fallback->pixmap().size(), QSize(30, 15));

        QVERIFY(QFile::remove(f.languageDir + QStringLiteral("/DefaultFlag.bmp")));
        // FormShow looks for the pictures again. With neither an own nor a default flag the
        // picture is hidden, but the name stays so that the language can still be chosen.
        dialog.FormShow();
        QVERIFY(fallback->isHidden());
        QVERIFY(!slotLabel(dialog, 2)->isHidden());
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("ok");
        // The title column is the expected text both after the question and after the dialog has
        // closed; the stored column is the language name in the settings at the end.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes, then OK") << true << true << "Software-Optionen" << "Deutsch";
        QTest::newRow("yes, then Cancel: screen keeps the new language")
            << true << false << "Software-Optionen" << "English";
        QTest::newRow("no") << false << true << "Software Options" << "English";
    }
    void chooseLanguage()
    {
        QFETCH(bool, yes);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(QString, stored);
        Fixture f;
        // The bytes C2 B6 are the pilcrow sign in UTF-8. A pair of them encloses a text whose
        // outer blanks count: the signs are removed and the blank after "Sprache:" stays, which
        // gives "Sprache: Deutsch" below.
        f.addLanguage(QStringLiteral("Deutsch.lng"),
                      "STR38 = Software-Optionen\nSTR42 = \xC2\xB6Sprache: \xC2\xB6\nSTR50 = Gut\n");
        f.addLanguage(QStringLiteral("English.lng"), "");
        platform::ScriptedDialogs dialogs;
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        dialogs.answers.push_back(yes ? platform::DialogService::Answer::Yes
                                      : platform::DialogService::Answer::No);
        TFSoftOptions dialog(*f.ctx);
        int changes = 0;
        // Stands for the owner of the dialog, which is told of a new language. The counter shows
        // one call after Yes and none after No.
        dialog.setChangeLanguage([&] {
            ++changes;
            dialog.Set_Lang();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(slotLabel(dialog, 1)->text(), QStringLiteral("Deutsch"));

        // The language name is a label and not a button, so the choice is made with a real mouse
        // event on a shown window.
        QTest::mouseClick(slotLabel(dialog, 1), Qt::LeftButton);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{"Do you want to change the Language from English to Deutsch?"});
        QCOMPARE(changes, yes ? 1 : 0);
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(f.ctx->lang(38), title);
        // Even after Yes the settings keep the old name; only OK stores the new one.
        QCOMPARE(f.ctx->settings.Language_Name, QStringLiteral("English"));
        if (yes) {
            QCOMPARE(child<QLabel>(dialog, "L_Sel_Lang")->text(), QStringLiteral("Sprache: Deutsch"));
            QCOMPARE(child<QPushButton>(dialog, "Btn_OK")->text(), QStringLiteral("Gut"));
        }

        child<QPushButton>(dialog, ok ? "Btn_OK" : "Btn_Cancel")->click();
        QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(f.ctx->settings.Language_Name, stored);
        QCOMPARE(f.ctx->lang(38), title);
    }

    void chooseSameLanguageStillAsks()
    {
        Fixture f;
        // The file's text differs from the built-in "Software Options", so the checks can tell
        // that the file was loaded although the name of the language does not change.
        f.addLanguage(QStringLiteral("English.lng"), "STR38 = Options (English file)\n");
        platform::ScriptedDialogs dialogs;
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        dialog.Choose_Language(1);
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 QStringList{"Do you want to change the Language from English to English?"});
        QCOMPARE(f.ctx->lang(38), QStringLiteral("Options (English file)"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Options (English file)"));
    }

    void okStoresOptions_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("jump");
        QTest::addColumn<bool>("autoSize");
        QTest::newRow("OK, all on") << true << true << true << true << true;
        // Without the internet option the update box is disabled, but its tick is still stored, so
        // it is there again when the connection is allowed later. The timer must stay off
        // meanwhile.
        QTest::newRow("OK, update kept while its box is disabled") << true << false << true << false << true;
        QTest::newRow("OK, all off") << true << false << false << false << false;
        QTest::newRow("Cancel") << false << true << true << true << true;
    }
    void okStoresOptions()
    {
        QFETCH(bool, ok);
        QFETCH(bool, internet);
        QFETCH(bool, update);
        QFETCH(bool, jump);
        QFETCH(bool, autoSize);
        Fixture f;
        core::Settings &settings = f.ctx->settings;
        // Start from the opposite of every value the test sets.
        settings.Enable_Internet = !internet;
        settings.Enable_Update = !update;
        settings.Enable_Jump_Field_Tables = !jump;
        settings.Double_Click_Auto_Size = !autoSize;
        // A copy, since settings refers to the object the dialog writes to. After Cancel each
        // option must equal this copy.
        const core::Settings before = settings;
        shell::VersionTimer timer(12, {});
        // Puts the timer in the state that fits the opposite options. In the row "OK, all off"
        // both options start on, so OK has to stop the timer; in "OK, all on" it has to start it.
        timer.Update(settings);
        const bool timerBefore = timer.isEnabled();

        TFSoftOptions dialog(*f.ctx);
        dialog.setTimerUpdate(&timer);
        dialog.FormShow();
        child<QCheckBox>(dialog, "CB_En_Con")->setChecked(internet);
        child<QCheckBox>(dialog, "CB_Update")->setChecked(update);
        child<QCheckBox>(dialog, "CB_Soft_Set_Jump_Table")->setChecked(jump);
        child<QCheckBox>(dialog, "CB_DoubleClick_Auto_Size")->setChecked(autoSize);
        child<QPushButton>(dialog, ok ? "Btn_OK" : "Btn_Cancel")->click();

        core::Settings expected = before;
        if (ok) {
            expected.Enable_Internet = internet;
            expected.Enable_Update = update;
            expected.Enable_Jump_Field_Tables = jump;
            expected.Double_Click_Auto_Size = autoSize;
        }
        QCOMPARE(settings.Enable_Internet, expected.Enable_Internet);
        QCOMPARE(settings.Enable_Update, expected.Enable_Update);
        QCOMPARE(settings.Enable_Jump_Field_Tables, expected.Enable_Jump_Field_Tables);
        QCOMPARE(settings.Double_Click_Auto_Size, expected.Double_Click_Auto_Size);
        // OK brings the timer into line with the new options, and it runs only with both of them
        // on. Cancel leaves it as it was.
        QCOMPARE(timer.isEnabled(), ok ? internet && update : timerBefore);
    }

    void checkBoxesEnableEachOther_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        // The update box depends on the internet box alone, the check button on both being ticked.
        QTest::addColumn<bool>("updateEnabled");
        QTest::addColumn<bool>("checkEnabled");
        QTest::newRow("both off") << false << false << false << false;
        QTest::newRow("update only") << false << true << false << false;
        QTest::newRow("internet only") << true << false << true << false;
        QTest::newRow("both on") << true << true << true << true;
    }
    void checkBoxesEnableEachOther()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        QFETCH(bool, updateEnabled);
        QFETCH(bool, checkEnabled);
        Fixture f;
        // Starting from the opposite values makes each setChecked below a real change. Qt emits
        // toggled only when the state changes, so the enabling rule would otherwise not run.
        f.ctx->settings.Enable_Internet = !internet;
        f.ctx->settings.Enable_Update = !update;
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        auto *en = child<QCheckBox>(dialog, "CB_En_Con");
        auto *up = child<QCheckBox>(dialog, "CB_Update");
        en->setChecked(internet);
        up->setChecked(update);
        QCOMPARE(up->isEnabled(), updateEnabled);
        QCOMPARE(up->isChecked(), update); // disabling keeps the state
        QCOMPARE(child<QPushButton>(dialog, "Btn_Check_Update")->isEnabled(), checkEnabled);

        // The options as stored set the same states when the dialog opens.
        f.ctx->settings.Enable_Internet = internet;
        f.ctx->settings.Enable_Update = update;
        // A second dialog, in which no box is touched, shows that the rule is also applied while
        // the stored options are loaded.
        TFSoftOptions fresh(*f.ctx);
        fresh.FormShow();
        QCOMPARE(child<QCheckBox>(fresh, "CB_Update")->isEnabled(), updateEnabled);
        QCOMPARE(child<QPushButton>(fresh, "Btn_Check_Update")->isEnabled(), checkEnabled);
    }

    void manualCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("link");
        QTest::newRow("newer version") << okReply("VER. 1.005") << true;
        // An equal version number is not newer, so this row must end with the plain message and
        // without a link.
        QTest::newRow("same version") << okReply("VER. 1.004") << false;
    }
    void manualCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, link);
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = reply;
        Fixture f;
        f.ctx->settings.Enable_Internet = true;
        f.ctx->settings.Enable_Update = true;
        // A language text cannot turn the link into another one.
        const QString tricky = QStringLiteral("<a href=\"file:///etc/passwd\">New</a> & more");
        f.ctx->Language_Table.setText(52, tricky);
        TFSoftOptions dialog(*f.ctx);
        // Must be set before the button is clicked. The 5000 ms are an upper limit; the fake
        // server answers without using them up.
        dialog.versionCheck().setServer(local(fake.port(), 5000));
        dialog.FormShow();
        auto *label = child<QLabel>(dialog, "LL_Check_Update");
        auto *button = child<QPushButton>(dialog, "Btn_Check_Update");
        QVERIFY(label->isHidden());

        button->click();
        // The button is disabled for as long as the check runs, so that a second one cannot be
        // started beside it. No event has been processed since the click, so the reply cannot have
        // arrived yet.
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(!label->isHidden());
        QVERIFY(button->isEnabled());
        if (link) {
            QCOMPARE(label->textFormat(), Qt::RichText);
            QCOMPARE(label->text(), shell::linkMarkup(shell::downloadPageUrl(12), tricky));
            // The quotes in the language text must be escaped. If the text were inserted as it is,
            // its own href would appear in the label and the link would lead to a local file.
            QVERIFY(!label->text().contains(QLatin1String("href=\"file")));
        } else {
            // The message without a link is shown as plain text, so any markup in a translated
            // text would appear as characters.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), QStringLiteral("No Update Available"));
        }

        // Each opening hides the result again.
        dialog.FormShow();
        QVERIFY(label->isHidden());
    }

    void manualCheckWaitsForSilentServer()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.silent = true;
        Fixture f;
        f.ctx->settings.Enable_Internet = true;
        f.ctx->settings.Enable_Update = true;
        TFSoftOptions dialog(*f.ctx);
        // The server never replies, so the check can end only by its time limit, here 300 ms to
        // keep the test short.
        dialog.versionCheck().setServer(local(fake.port(), 300));
        dialog.FormShow();
        auto *button = child<QPushButton>(dialog, "Btn_Check_Update");
        button->click();
        // Ticking the boxes while the check runs does not enable the button again.
        child<QCheckBox>(dialog, "CB_Soft_Set_Jump_Table")->setChecked(true);
        // Both options are on, so the enabling rule by itself would allow the button. A running
        // check has to outweigh it.
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(button->isEnabled());
        // A check that got no answer ends with the same message as one that found no newer
        // version.
        QCOMPARE(child<QLabel>(dialog, "LL_Check_Update")->text(), QStringLiteral("No Update Available"));
    }

    void closingDropsRunningCheck()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.silent = true;
        Fixture f;
        f.ctx->settings.Enable_Internet = true;
        f.ctx->settings.Enable_Update = true;
        TFSoftOptions dialog(*f.ctx);
        dialog.versionCheck().setServer(local(fake.port(), 200));
        dialog.show();
        auto *button = child<QPushButton>(dialog, "Btn_Check_Update");
        button->click();
        QVERIFY(dialog.versionCheck().isRunning());
        // Closing has to end the check at once, not let it run out: the next lines look before any
        // further event is processed. The button is enabled again for the next opening.
        child<QPushButton>(dialog, "Btn_Cancel")->click();
        QVERIFY(!dialog.versionCheck().isRunning());
        QVERIFY(button->isEnabled());
        // Twice the time limit of 200 ms, so a check that was still running would have reported by
        // now and shown the label. isHidden reads the label's own state, so it is meaningful
        // although the dialog is closed.
        QTest::qWait(400);
        QVERIFY(child<QLabel>(dialog, "LL_Check_Update")->isHidden());
    }

    void newVersionLinkShowsAndHides()
    {
        QLabel label;
        // The text has angle brackets and an ampersand, which must reach the label as &lt;, &gt;
        // and &amp; inside the link.
        shell::ui::showNewVersionLink(&label, 20, QStringLiteral("New <version> & more"), true);
        QVERIFY(!label.isHidden());
        QCOMPARE(label.text(), shell::linkMarkup(shell::downloadPageUrl(20), QStringLiteral("New <version> & more")));
        QVERIFY(label.text().contains(QLatin1String("#QH52322\">New &lt;version&gt; &amp; more</a>")));
        // With false the label is hidden again, whatever it showed before.
        shell::ui::showNewVersionLink(&label, 20, QStringLiteral("New"), false);
        QVERIFY(label.isHidden());
    }

    // With the built-in English texts, each control shows its own entry; the
    // third page has fixed English texts.
    void texts()
    {
        Fixture f;
        TFSoftOptions dialog(*f.ctx);
        dialog.ensureBuilt(); // the controls are made on first need
        const std::pair<const char *, const char *> expected[] = {
            {"L_SW_Desc", "Software Options"},
            {"L_Sel_Lang", "Selected Language : "},
            {"L_Page_Lang", "Page 1 / 1"},
            {"Btn_Prev", "Previous"},
            {"Btn_Next", "Next"},
            {"CB_En_Con", "Enable Internet Connection"},
            {"CB_Update", "Check Software Update at Start of Program"},
            {"Btn_Check_Update", "Check Available Update"},
            {"Btn_OK", "OK"},
            {"Btn_Cancel", "Cancel"},
            {"CB_Soft_Set_Jump_Table", "Jump into next field in the tables by pressing the Enter Key"},
            {"CB_DoubleClick_Auto_Size", "Enable Auto Size of Table Columns by Double Click"},
        };
        // The text is read as a Qt property, which labels, buttons and check boxes all have, so
        // one loop serves the three types.
        for (const auto &[name, text] : expected)
            QCOMPARE(child<QWidget>(dialog, name)->property("text").toString(), QString::fromLatin1(text));
        auto *pages = child<QTabWidget>(dialog, "PC_Options");
        QCOMPARE(pages->tabText(0), QStringLiteral("Language"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Connection Options"));
        QCOMPARE(pages->tabText(2), QStringLiteral("Software Settings"));
        QCOMPARE(dialog.size(), QSize(509, 373));
    }

    void connectionPageByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("visible");
        QTest::newRow("model 12") << 12 << true;
        QTest::newRow("model 1003") << 1003 << true;
        QTest::newRow("model 2016") << 2016 << false;
    }
    void connectionPageByModel()
    {
        QFETCH(int, model);
        QFETCH(bool, visible);
        Fixture f(model);
        f.addLanguage(QStringLiteral("English.lng"));
        TFSoftOptions dialog(*f.ctx);
        dialog.FormShow();
        auto *pages = child<QTabWidget>(dialog, "PC_Options");
        // The tab is hidden and not removed, so indexOf still finds the page for model 2016 and
        // the indexes of the other pages do not shift.
        QCOMPARE(pages->isTabVisible(pages->indexOf(child<QWidget>(dialog, "TS_Con_Options"))), visible);
        QCOMPARE(pages->currentWidget(), child<QWidget>(dialog, "TS_Language"));
        QCOMPARE(child<QLabel>(dialog, "L_SW_Code")->text(), f.ctx->Product_Code());
        // English has a file here as well as its built-in entry, and the two must take one slot
        // together.
        QCOMPARE(shownSlots(dialog), 1);
    }
};

QTEST_MAIN(TestSoftOptions)
#include "tst_softoptions.moc"
