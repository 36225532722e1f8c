// Creating and opening configurations, the template name rules and the
// project file paths.

#include "platform/ui/DialogService.h"
#include "shell/Projects.h"
#include "shell/ui/UNew_Project.h"
#include "shell/ui/UOpenConf.h"
#include "shell_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "../platform/window_fixtures.h"

using shell_fixtures::Program;
using window_fixtures::reshowFromWindowSystem;

// Follows a configuration name from being typed or picked to being the open project. The name
// rules and list functions are first called directly, with a table of inputs for each rule, and
// then reached through the New and Open dialogs, in some tests from the buttons of the main
// window. Success and refusal are read from the context: Project_Dir, Project_Name and the File_
// paths change together on success and stay empty or unchanged otherwise. Where ScriptedDialogs is
// used, its onExec plays the person at the dialog, and the messages it records are compared as
// whole texts.
class TestProjects : public QObject
{
    Q_OBJECT

private slots:
    void createProject_data();
    void createProject();
    void uncreatableProjectSaysWhy();
    void badNameSaysWhy();
    void newConfigurationDialog();
    void templateName_data();
    void templateName();
    void templateFolderNotReached();
    void configurationList();
    void preselect_data();
    void preselect();
    void openDialog();
    void openWithoutConfigurations();
    void restoredDialogsKeepInput();
    void openByDoubleClickOrEnter();
    void setFiles();
};

void TestProjects::createProject_data()
{
    // The error column is the number createProject returns: 0 for success, otherwise the language
    // table entry of the message. newConfigurationDialog relies on the same link when it expects
    // lang(32) for an empty name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("plain") << "Plant A" << 0;
    // Configuration names are taken as typed, so the directory must end in the blank too. Template
    // names differ: templateName expects them trimmed.
    QTest::newRow("blank at the end kept") << "Plant B " << 0;
    QTest::newRow("non-ASCII") << "Anlage Süd" << 0;
    QTest::newRow("empty") << "" << 32;
    QTest::newRow("exists") << "Existing" << 31;
    QTest::newRow("parent") << ".." << 30;
    QTest::newRow("dot") << "." << 30;
    QTest::newRow("up and out") << "../x" << 30;
    QTest::newRow("sub-directory") << "a/b" << 30;
    QTest::newRow("backslash") << "a\\b" << 30;
    // configurationList expects names that begin with a dot to be left out, so a configuration
    // created under such a name could not be opened again from the list.
    QTest::newRow("hidden, never listed") << ".plant" << 30;
    // Blanks are not trimmed away before the check, so this name breaks the name rule (30) and
    // does not count as empty (32).
    QTest::newRow("blanks only") << "   " << 30;
    QTest::newRow("dot inside") << "Plant.2" << 0;
}

void TestProjects::createProject()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    core::AppContext ctx(12);
    ctx.paths.setExeDir(dir.path(), 12);
    // Serves the "exists" row, and also gives the refused rows a known content: afterwards the
    // projects folder must still hold this one entry.
    QVERIFY(QDir().mkpath(ctx.paths.Projects_Dir + "/Existing"));
    // Taken one level above the projects folder, because "../x" would land there and a listing of
    // the projects folder alone would not show it.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QCOMPARE(shell::createProject(ctx, name), error);
    if (error == 0) {
        const QString projectDir = ctx.paths.Projects_Dir + "/" + name;
        QVERIFY(QFileInfo(projectDir + "/bin").isDir());
        QCOMPARE(ctx.paths.Project_Dir, projectDir);
        QCOMPARE(ctx.settings.Project_Name, name);
        QCOMPARE(ctx.paths.File_ParGen, projectDir + "/ParGen.xml");
        // The bin directory is the one thing made on disk. File_ParGen already has its path at
        // this point, but no such file is written yet.
        QCOMPARE(QDir(projectDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bin"});
    } else {
        QVERIFY(!ctx.paths.isProjectOpen());
        QVERIFY(ctx.settings.Project_Name.isEmpty());
        QCOMPARE(QDir(ctx.paths.Projects_Dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"Existing"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

// A failure of the system has no language entry of its own number, so createProject returns -1 and
// puts the reason into the string passed as third argument. The dialog must then show exactly that
// string.
void TestProjects::uncreatableProjectSaysWhy()
{
    QTemporaryDir dir;
    core::AppContext ctx(12);
    ctx.Language_Table.Load_English_Texts();
    ctx.paths.setExeDir(dir.path(), 12);
    // A file in the way stands for any folder the system refuses.
    QFile blocker(ctx.paths.Projects_Dir);
    // Opening for writing creates an ordinary file at the path where the projects folder belongs.
    // Making a directory below it then fails with the system's "Not a directory", whatever rights
    // the test runs with, which removing permissions would not achieve for root.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString failure;
    QCOMPARE(shell::createProject(ctx, "Plant", &failure), -1);
    QVERIFY2(failure.contains(ctx.paths.Projects_Dir + " cannot be created"), qPrintable(failure));
    QVERIFY(failure.contains("Not a directory"));
    QVERIFY(!ctx.paths.isProjectOpen());

    platform::ScriptedDialogs dialogs;
    shell::ui::TFNew_Project dialog(ctx);
    // The dialog is not shown in this test, so its controls have to be built before findChild can
    // return them.
    dialog.ensureBuilt();
    dialog.findChild<QLineEdit *>("E_New_Proj")->setText("Plant");
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    QCOMPARE(dialogs.texts("error"), QStringList{failure});
}

void TestProjects::badNameSaysWhy()
{
    // A name refused as no plain name is told the rule, not only that it is not valid.
    QTemporaryDir dir;
    core::AppContext ctx(12);
    ctx.Language_Table.Load_English_Texts();
    ctx.paths.setExeDir(dir.path(), 12);
    platform::ScriptedDialogs dialogs;
    shell::ui::TFNew_Project dialog(ctx);
    dialog.ensureBuilt();
    const QString told = QStringLiteral("Error! Name project is not valid: it must not be blank or begin with \".\", "
                                        "nor hold \"/\", \"\\\" or control characters");
    // One name for each way of breaking the rule that can be typed plainly: a leading dot, nothing
    // but blanks, and a separator.
    for (const char *name : {".", "   ", "a/b"}) {
        dialog.findChild<QLineEdit *>("E_New_Proj")->setText(QString::fromLatin1(name));
        dialog.findChild<QPushButton *>("Btn_OK")->click();
    }
    QCOMPARE(dialogs.texts("error"), QStringList(3, told));
    QVERIFY(!ctx.paths.isProjectOpen());

    // An empty name, and a template name the same rule refuses, are told it too.
    dialogs.messages.clear();
    // The empty name has a message of its own, "Name Project" against "Name project" above, but
    // the rule that follows is the same text.
    dialog.findChild<QLineEdit *>("E_New_Proj")->setText(QString());
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    ctx.paths.Template_Dir = dir.filePath("TEMPLATE");
    // Type_Form 1 switches the dialog to asking for a template name. The same edit field and OK
    // button then go through the template check, which needs Template_Dir to be set first.
    dialog.Type_Form = 1;
    dialog.findChild<QLineEdit *>("E_New_Proj")->setText(QStringLiteral(".hidden"));
    dialog.findChild<QPushButton *>("Btn_OK")->click();
    // Cuts the expected message at its colon, which leaves ": it must not be blank or begin with
    // ..." to be appended to the two other opening sentences.
    const QString rule = told.mid(told.indexOf(QLatin1Char(':')));
    QCOMPARE(dialogs.texts("error"), (QStringList{QStringLiteral("Error! Name Project is not valid") + rule,
                                                 QStringLiteral("Error! Template Name is not valid") + rule}));
    QVERIFY(dialog.Template_Name.isEmpty());
}

void TestProjects::newConfigurationDialog()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    // One entry is taken for each showing of the dialog, so the list must hold as many names as
    // Btn_New is clicked; takeFirst on an empty list is an error in Qt.
    QStringList typed{"", "Plant A"};
    // Collected here and checked after the clicks, because QVERIFY contains a plain return and
    // cannot be used in a lambda that returns int.
    bool fieldEmptied = true;
    dialogs.onExec = [&](QDialog *d) -> int {
        auto *dialog = dynamic_cast<shell::ui::TFNew_Project *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The script replaces the showing of the dialog, so the preparation done on opening is
        // called by hand before the field is read.
        dialog->FormShow();
        auto *edit = dialog->findChild<QLineEdit *>("E_New_Proj");
        fieldEmptied = fieldEmptied && edit->text().isEmpty();
        edit->setText(typed.takeFirst());
        dialog->findChild<QPushButton *>("Btn_OK")->click();
        return dialog->result();
    };

    // An empty name is refused, told the rule, and nothing changes.
    w.button("Btn_New")->click();
    // The message is made of two entries, the sentence for an empty name (32) followed by the rule
    // (1621).
    QCOMPARE(dialogs.texts("error"), QStringList{program.ctx.lang(32) + program.ctx.lang(1621)});
    QVERIFY(!program.ctx.paths.isProjectOpen());

    w.button("Btn_New")->click();
    QCOMPARE(dialogs.texts("error").size(), 1);
    QCOMPARE(program.ctx.paths.Project_Dir, program.path("PROJECTS/Plant A"));
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf")->text(), program.ctx.lang(11));
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf_L2")->text(), QStringLiteral("Plant A"));
    QVERIFY(fieldEmptied);

    // Enter in the name field runs OK; in template mode the texts change.
    auto *dialog = w.windows().get<shell::ui::TFNew_Project>("TFNew_Project");
    dialog->FormShow();
    auto *edit = dialog->findChild<QLineEdit *>("E_New_Proj");
    edit->setText("Plant C");
    // The click before left the result at Accepted. Without this reset the check after the Enter
    // key would pass even if the key did nothing.
    dialog->setResult(QDialog::Rejected);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(program.ctx.paths.Project_Dir, program.path("PROJECTS/Plant C"));

    // Made-up texts show that FormShow reads the entries each time, 1600 for a template and 25 for
    // a configuration. Going back to Type_Form 0 shows that the title is switched in both
    // directions.
    program.ctx.Language_Table.setText(1600, "Template?");
    program.ctx.Language_Table.setText(25, "Configuration?");
    dialog->Type_Form = 1;
    dialog->FormShow();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Template?"));
    dialog->Type_Form = 0;
    dialog->FormShow();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Configuration?"));
}

void TestProjects::templateName_data()
{
    QTest::addColumn<QString>("typed");
    // The numbers are language entries again: 1605 for a name already there, 1606 for an extension
    // other than xml in any case, 1607 for a name that is empty or breaks the name rule.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("file");
    QTest::newRow("no extension") << "Meter" << 0 << "Meter.xml";
    QTest::newRow("trimmed") << "  Meter \t" << 0 << "Meter.xml";
    QTest::newRow("upper-case extension kept") << "Meter.XML" << 0 << "Meter.XML";
    QTest::newRow("mixed-case extension") << "Meter.Xml" << 0 << "Meter.Xml";
    QTest::newRow("other extension") << "Meter.txt" << 1606 << "";
    // A dot with nothing after it counts as a wrong extension, not as a missing one, so ".xml" is
    // not appended to give "Meter..xml" or "Meter.xml".
    QTest::newRow("dot at the end") << "Meter." << 1606 << "";
    QTest::newRow("empty") << "   " << 1607 << "";
    QTest::newRow("path") << "../Meter" << 1607 << "";
    QTest::newRow("parent") << ".." << 1607 << "";
    QTest::newRow("hidden") << ".meter" << 1607 << "";
    // The leading dot is judged before the extension, so this gives 1607 although the extension
    // itself would be accepted.
    QTest::newRow("extension only") << ".xml" << 1607 << "";
    QTest::newRow("exists") << "Old" << 1605 << "";
    QTest::newRow("exists with extension") << "Old.xml" << 1605 << "";
    // Never written through, as the template list and the loader see it.
    QTest::newRow("link whose target is missing") << "Dangling" << 1605 << "";
}

void TestProjects::templateName()
{
    QFETCH(QString, typed);
    QFETCH(int, error);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QFile old(dir.filePath("Old.xml"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // QFile::exists follows links and reports false for this one, so a check resting on it alone
    // would accept "Dangling", and writing the template would create Gone.xml through the link.
    QVERIFY(QFile::link(dir.filePath("Gone.xml"), dir.filePath("Dangling.xml")));
    const shell::TemplateName result = shell::checkTemplateName(dir.path(), typed);
    QCOMPARE(result.errorEntry, error);
    // A path is given for an accepted name alone; with an error it stays empty, so a caller has no
    // path to write to by mistake.
    QCOMPARE(result.path, file.isEmpty() ? QString() : dir.filePath(file));
}

// A template folder that is a link leading nowhere holds no template of
// any name: the name is refused naming the folder and why, not taken for one
// that exists nor accepted.
void TestProjects::templateFolderNotReached()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("TEMPLATE");
    QVERIFY(QFile::link(dir.filePath("gone"), folder));
    const shell::TemplateName result = shell::checkTemplateName(folder, "Meter");
    // As in createProject, -1 means that the reason is in the failure text and not in a language
    // entry. The text names the wanted file first, then the folder that could not be reached, then
    // the cause.
    QCOMPARE(result.errorEntry, -1);
    QCOMPARE(result.failure, folder + "/Meter.xml: " + folder + ": a link whose target is missing");
    QVERIFY(result.path.isEmpty());
}

void TestProjects::configurationList()
{
    QTemporaryDir dir;
    // "beta" and "Beta" are two directories here, so the test needs a file system that tells upper
    // and lower case apart; elsewhere the second mkdir fails.
    for (const char *name : {"beta", "Alpha", "gamma", ".hidden", "Beta", "   "})
        QVERIFY(QDir(dir.path()).mkdir(name));
    QFile file(dir.filePath("afile"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Left out are the hidden directory, the one named with blanks alone and the plain file. A
    // folder that does not exist gives an empty list and no error.
    QCOMPARE(shell::listConfigurations(dir.path()), (QStringList{"Alpha", "Beta", "beta", "gamma"}));
    QCOMPARE(shell::listConfigurations(dir.filePath("missing")), QStringList());
}

void TestProjects::preselect_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("index");
    const QStringList names{"Alpha", "PLANT", "Plant", "Zeta"};
    QTest::newRow("exact before other case") << names << "Plant" << 2;
    // Both "PLANT" (1) and "Plant" (2) match when case is ignored, and the first one wins. In the
    // row above, the exact match at 2 is preferred to the earlier "PLANT".
    QTest::newRow("other case") << names << "plant" << 1;
    QTest::newRow("not found") << names << "Other" << 0;
    QTest::newRow("none open") << names << "" << 0;
    // Without entries there is no row 0 to fall back to; -1 is the row Qt's lists use for no
    // selection.
    QTest::newRow("empty list") << QStringList() << "Plant" << -1;
}

void TestProjects::preselect()
{
    QFETCH(QStringList, names);
    QFETCH(QString, open);
    QFETCH(int, index);
    QCOMPARE(shell::preselectIndex(names, open), index);
}

void TestProjects::openDialog()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    for (const char *name : {"Zeta", "Alpha", "Plant"})
        QVERIFY(QDir().mkpath(program.path(QStringLiteral("PROJECTS/") + name)));
    // Has to be on disk before start() for the program to know "Plant" as its configuration.
    // "Plant" is row 1 of the sorted list, so a preselection that fell back to row 0 would open
    // "Alpha" and be noticed.
    program.writeSettings(shell_fixtures::settingsXml("Plant"));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    auto *open = w.windows().get<shell::ui::TFOpenConf>("TFOpenConf");

    // The open configuration is preselected; a click chooses another.
    int pick = -1;
    int answer = QDialog::Accepted;
    QStringList listed;
    dialogs.onExec = [&](QDialog *d) -> int {
        if (d != open)
            return int(QDialog::Rejected);
        open->FormShow();
        auto *list = open->findChild<QListWidget *>("ListBox1");
        listed.clear();
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        if (pick >= 0)
            list->setCurrentRow(pick);
        return answer;
    };
    w.button("Btn_Open")->click();
    QCOMPARE(listed, (QStringList{"Alpha", "Plant", "Zeta"}));
    QCOMPARE(open->Name_Conf, QStringLiteral("Plant"));
    QCOMPARE(program.ctx.paths.Project_Dir, program.path("PROJECTS/Plant"));

    // Row 2 is "Zeta". Selecting it and leaving with Rejected must keep "Plant" open; the same
    // choice is then accepted below.
    pick = 2;
    answer = QDialog::Rejected;
    w.button("Btn_Open")->click();
    QCOMPARE(program.ctx.paths.Project_Dir, program.path("PROJECTS/Plant"));

    answer = QDialog::Accepted;
    w.button("Btn_Open")->click();
    QCOMPARE(program.ctx.settings.Project_Name, QStringLiteral("Zeta"));
    QCOMPARE(program.ctx.paths.File_BACnet_SetAccess,
             program.path("PROJECTS/Zeta/EtherNetIP_BACnet_SetAccess.xml"));
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf_L2")->text(), QStringLiteral("Zeta"));
    QVERIFY(dialogs.messages.empty());
}

void TestProjects::restoredDialogsKeepInput()
{
    Program program(12);
    for (const char *name : {"Alpha", "Beta"})
        QVERIFY(QDir().mkpath(program.path(QStringLiteral("PROJECTS/") + name)));
    shell::ui::TFMelvastrineFirmWare &w = program.start();

    auto *create = w.windows().get<shell::ui::TFNew_Project>("TFNew_Project");
    create->ensureBuilt();
    auto *edit = create->findChild<QLineEdit *>("E_New_Proj");
    create->show();
    edit->setText("Plant B");
    // A show event that comes from the window system, as when a window is restored, must not run
    // the preparation of a fresh opening, which would empty the field.
    reshowFromWindowSystem(create);
    QCOMPARE(edit->text(), QStringLiteral("Plant B"));
    // Opened again by the program, the dialog starts afresh.
    create->hide();
    create->show();
    QVERIFY(edit->text().isEmpty());
    create->hide();

    auto *open = w.windows().get<shell::ui::TFOpenConf>("TFOpenConf");
    open->ensureBuilt();
    auto *list = open->findChild<QListWidget *>("ListBox1");
    open->show();
    // No configuration is open, so a fresh opening would select row 0, "Alpha". Row 1 makes a lost
    // selection visible.
    list->setCurrentRow(1);
    reshowFromWindowSystem(open);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(open->Name_Conf, QStringLiteral("Beta"));
    open->hide();
}

void TestProjects::openByDoubleClickOrEnter()
{
    Program program(12);
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        QVERIFY(QDir().mkpath(program.path(QStringLiteral("PROJECTS/") + name)));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    auto *open = w.windows().get<shell::ui::TFOpenConf>("TFOpenConf");
    open->ensureBuilt();
    auto *list = open->findChild<QListWidget *>("ListBox1");

    open->show();
    // The item's rectangle is used for the mouse position, so the list must be laid out on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(open));
    const QRect beta = list->visualItemRect(list->item(1));
    // As the window system delivers it: press, double click, release.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, beta.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, beta.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, beta.center());
    QCOMPARE(open->result(), int(QDialog::Accepted));
    QCOMPARE(open->Name_Conf, QStringLiteral("Beta"));

    // Clears the Accepted left by the double click, so that the second half proves the Enter key
    // by itself.
    open->setResult(QDialog::Rejected);
    open->show();
    QApplication::setActiveWindow(open);
    // A widget gets the keyboard focus only in the active window, so setFocus below depends on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(open));
    list->setFocus();
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(open->result(), int(QDialog::Accepted));
    QCOMPARE(open->Name_Conf, QStringLiteral("Gamma"));
}

void TestProjects::openWithoutConfigurations()
{
    // With nothing to select, OK leaves no configuration open, even after an
    // earlier showing chose one whose directory is gone since.
    platform::ScriptedDialogs dialogs;
    Program program(12);
    QVERIFY(QDir().mkpath(program.path("PROJECTS/Old")));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    auto *open = w.windows().get<shell::ui::TFOpenConf>("TFOpenConf");
    dialogs.onExec = [&](QDialog *) -> int {
        open->FormShow();
        open->findChild<QPushButton *>("Btn_OK")->click();
        return open->result();
    };
    w.button("Btn_Open")->click();
    QCOMPARE(program.ctx.settings.Project_Name, QStringLiteral("Old"));
    // The directory vanishes while the program still holds "Old" as its open configuration, so the
    // next opening of the dialog finds an empty list.
    QVERIFY(QDir(program.path("PROJECTS/Old")).removeRecursively());

    w.button("Btn_Open")->click();
    // OK with nothing selected closes the former configuration: directory, name and file paths are
    // all cleared, and the main window goes back to its texts for no configuration, entries 9 and
    // 10.
    QVERIFY(!program.ctx.paths.isProjectOpen());
    QVERIFY(program.ctx.settings.Project_Name.isEmpty());
    QVERIFY(program.ctx.paths.File_ParGen.isEmpty());
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf")->text(), program.ctx.lang(9));
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf_L2")->text(), program.ctx.lang(10));
}

void TestProjects::setFiles()
{
    core::ProjectPaths paths;
    paths.Project_Dir = "/p";

    // The argument is the model number, which decides both the files a project has and the prefix
    // of the access file: CAN for 7, SNMP for 18.
    paths.Set_Files(7);
    QCOMPARE(paths.File_CAN_Rec_Frames, QStringLiteral("/p/CAN_Rec_Frames.xml"));
    QCOMPARE(paths.File_CAN_Send_Info, QStringLiteral("/p/CAN_Send_Info.xml"));
    QCOMPARE(paths.File_BACnet_SetAccess, QStringLiteral("/p/CAN_BACnet_SetAccess.xml"));
    QCOMPARE(paths.File_BACnet_SetAccess_2, paths.File_BACnet_SetAccess);
    QCOMPARE(paths.File_BACnet_BDT, QStringLiteral("/p/BACnet_BDT.xml"));
    QVERIFY(paths.File_M_Bus.isEmpty());
    QVERIFY(paths.File_SDO_Server.isEmpty());

    // The same object is used on purpose. Paths set for model 7 that model 1002 does not have must
    // be emptied, or the files of one model would remain in use for another.
    paths.Set_Files(1002);
    QCOMPARE(paths.File_ParGen, QStringLiteral("/p/ParGen.xml"));
    QCOMPARE(paths.File_M_Bus_Custom_DV, QStringLiteral("/p/M_Bus_Custom_DV.xml"));
    QVERIFY(paths.File_BACnet_SetAccess.isEmpty());
    QVERIFY(paths.File_BACnet_SetAccess_2.isEmpty());
    QVERIFY(paths.File_CAN_Rec_Frames.isEmpty());
    QVERIFY(paths.File_M_Bus.isEmpty());

    paths.Set_Files(18);
    QCOMPARE(paths.File_BACnet_SetAccess, QStringLiteral("/p/SNMP_BACnet_SetAccess.xml"));
    QCOMPARE(paths.File_DMX_Default_Values, QStringLiteral("/p/DMX_Default_Values.xml"));

    // Without a project directory the paths must become empty, not "/ParGen.xml" in the root of
    // the file system.
    paths.Project_Dir.clear();
    paths.Set_Files(18);
    QVERIFY(paths.File_ParGen.isEmpty());
    QVERIFY(paths.File_BACnet_SetAccess.isEmpty());
}

QTEST_MAIN(TestProjects)
#include "tst_projects.moc"
