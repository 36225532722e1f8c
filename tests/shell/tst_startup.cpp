// Program start in an empty program directory, the settings it reads and
// writes, the windows it creates and the language change.

#include "core/XmlDocument.h"
#include "platform/ui/DeclaredFields.h"
#include "platform/ui/DialogService.h"
#include "shell/Projects.h"
#include "shell/Startup.h"
#include "shell/ui/UOpenConf.h"
#include "shell/VersionTimer.h"
#include "shell/ui/ExternalCommands.h"
#include "shell_fixtures.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <QtGui/private/qguiapplication_p.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using shell_fixtures::Program;
using shell_fixtures::settingsXml;

// Three tests call only core::Settings. The others make a Program fixture, prepare files and
// folders, call start() and then check the context, the windows and the settings on disk, so
// whatever start() has to see must be in place before that call. ScriptedDialogs records messages
// and answers dialogs in place of a user. Qt Test runs the private slots in declaration order; for
// a slot with a partner ending in _data it calls the partner first, then the test once for each
// row. The class has no data members, so no test leaves anything in the object for the next.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStart_data();
    void firstStart();
    void settingsDefaults_data();
    void settingsDefaults();
    void optionIsOnOnlyForOne_data();
    void optionIsOnOnlyForOne();
    void settingsRoundTrip();
    void timerFollowsInternetOptions_data();
    void timerFollowsInternetOptions();
    void reopensLastConfiguration_data();
    void reopensLastConfiguration();
    void languageAtStart_data();
    void languageAtStart();
    void closeWritesSettings();
    void settingsSurviveEndWithoutClose();
    void unwritableSettingsReportedAndCloses();
    void unwritableSettingsToldOnce_data();
    void unwritableSettingsToldOnce();
    void unreadableSettingsReportedAndKept_data();
    void unreadableSettingsReportedAndKept();
    void userDataOutsideProgramFolder();
    void modelsKeepApart();
    void sharedFolderToldOnce();
    void uncreatableFoldersReportedOnce();
    void changeLanguageRelabels();
    void windowsCheapToCreate();
    void windowsAfterFirstPaint();
    void headerIconsAreTheProgramsOwn();
    void windowsOnNeed();
    void externalFieldsDeclared();
};

// The rows are model numbers. Model 1003 is the one row that expects a TEMPLATE directory; the
// other four must start without it.
void TestStartup::firstStart_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("templates");
    QTest::newRow("12") << 12 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("21") << 21 << false;
    QTest::newRow("1003") << 1003 << true;
    QTest::newRow("2016") << 2016 << false;
}

// Starts a model with no settings file and no configuration, then checks in turn the folders made,
// the default settings, the header texts and the forty windows with their order, owner and names.
void TestStartup::firstStart()
{
    QFETCH(int, model);
    QFETCH(bool, templates);
    platform::ScriptedDialogs dialogs;
    Program program(model);
    shell::ui::TFMelvastrineFirmWare &w = program.start();

    // MASTER and PROJECTS are looked up under the program directory, LANGUAGE under the user's
    // data. The checks ask for directories, so a plain file of the same name would fail them.
    for (const QString &dir : {program.path("MASTER"), program.path("PROJECTS"), program.userPath("LANGUAGE")})
        QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
    // The folder on disk and the path in the context have to agree: a model without templates has
    // neither the directory nor a Template_Dir.
    QCOMPARE(QFileInfo(program.path("TEMPLATE")).isDir(), templates);
    QCOMPARE(program.ctx.paths.Template_Dir.isEmpty(), !templates);
    QCOMPARE(program.ctx.paths.Exe_Dir, program.dir.path());

    // With no file to read, these are the built-in values. settingsDefaults expects the same
    // address and language when a file is missing or cannot be parsed.
    const core::Settings &s = program.ctx.settings;
    QCOMPARE(s.Project_Name, QString());
    QCOMPARE(s.Last_IP_Address, QStringLiteral("192.168.2.205"));
    QCOMPARE(s.Language_Name, QStringLiteral("English"));
    QVERIFY(!s.Enable_Internet && !s.Enable_Update && !s.Enable_Jump_Field_Tables && !s.Double_Click_Auto_Size);
    // No remembered name means that no configuration is open, so the path of its parameter file is
    // empty too, and the update timer is off because both of its options are.
    QVERIFY(!program.ctx.paths.isProjectOpen());
    QVERIFY(program.ctx.paths.File_ParGen.isEmpty());
    QVERIFY(!w.Timer_Update->isEnabled());
    QVERIFY(dialogs.messages.empty());

    const core::ModelInfo &info = program.ctx.modelInfo();
    QCOMPARE(w.windowTitle(), info.windowTitle);
    QCOMPARE(w.findChild<QLabel *>("L_SW_Code")->text(), info.softwareCode);
    QCOMPARE(w.findChild<QLabel *>("L_SW_Desc")->text(), info.description);
    // The trailing blank belongs to the built-in text, and the comparison is exact.
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf")->text(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(w.findChild<QLabel *>("L_Name_Conf_L2")->text(),
             QStringLiteral("Use Step1 to open or create new configuration"));

    // The main window and then forty windows, in order, each owned by it.
    const std::vector<shell::ui::WindowEntry> &windows = w.windows().entries();
    // The main window is never shown here, so the call to windows() is what makes the windows. The
    // size is checked first because the indexes used below need that many entries.
    QCOMPARE(int(windows.size()), 40);
    // A few fixed positions are compared one by one before the full list, so a shift in the order
    // is narrowed down early: index 27 is the 28th window created.
    QCOMPARE(windows.front().className, QStringLiteral("TFNew_Project"));
    QCOMPARE(windows[2].className, QStringLiteral("TFAbout"));
    QCOMPARE(windows[27].className, QStringLiteral("TFSoftOptions"));
    QCOMPARE(windows[29].className, QStringLiteral("TFMBus_Custom"));
    QCOMPARE(windows.back().className, QStringLiteral("TFModbusStartAdd_SD"));
    const QStringList creationOrder{
        "TFNew_Project", "TFOpenConf", "TFAbout", "TFBootTCP", "TFParGen", "TFMeter_Bus", "TFNewIDNode",
        "TFBACnet_Eng_Unit", "TFSetAccess", "TFBACnetSetAccess", "TFBACnetSetAccess_ModSlave", "TFSetAccessTCP",
        "TF_Rec_Info", "TF_Sen_Info", "TFCAN_Rec_Frames", "TFCAN_Send_Frame", "TFSet_PDO_Access",
        "TFSet_SDO_Client_Access", "TFSet_SDO_Server_Access", "TFDefOffset", "TFDNet", "TFReceiveJ1939",
        "TFTransmitJ1939", "TFReceiveNMEA", "TFTransmitNMEA", "TFBootSer", "TFProfinetFileName", "TFSoftOptions",
        "TFKNXAccess", "TFMBus_Custom", "TFDMXDefVal", "TFSNMPManagerAccess", "TFConf_BAC_MBus_Dorvento",
        "TFScanDecode", "TFTemplate_Creation", "TFInsertKeyWireless", "TFScanModbusStart", "TFSNMP_Trap_Access",
        "TFBACnet_BDT", "TFModbusStartAdd_SD"};
    // The complete order is compared as one list. It is the order of creation, which differs from
    // the order in which a language change visits the windows, as changeLanguageRelabels shows.
    QStringList created;
    for (const shell::ui::WindowEntry &e : windows)
        created.append(e.className);
    QCOMPARE(created, creationOrder);
    QSet<QString> names;
    for (const shell::ui::WindowEntry &e : windows) {
        // The pointer is checked first because the following lines dereference it.
        QVERIFY(e.dialog);
        QCOMPARE(e.dialog->parent(), &w);
        QCOMPARE(e.dialog->objectName(), e.instanceName);
        // The instance name is the class name without its first letter: "TFAbout" gives "FAbout".
        // The object name is the same text, and windowsOnNeed recognises a dialog by it.
        QCOMPARE(e.instanceName, e.className.mid(1));
        QVERIFY(!e.dialog->isVisible());
        names.insert(e.className);
    }
    // A set drops duplicates, so forty names left from forty entries prove that no class was
    // created twice.
    QCOMPARE(names.size(), 40);
}

// Two halves of one rule: a window that exists but was not shown has no child widgets at any
// depth, and showing it builds them. Code that looks up a control in a window not yet shown cannot
// count on finding it.
void TestStartup::windowsCheapToCreate()
{
    // No window has controls until it is shown (or handed what it shows),
    // and building on show gives it its controls.
    Program program(12);
    const auto &windows = program.start().windows().entries();
    for (const shell::ui::WindowEntry &e : windows)
        QVERIFY2(e.dialog->findChildren<QWidget *>().isEmpty(), qPrintable(e.className));
    for (const char *name : {"TFDNet", "TFBACnet_Eng_Unit"}) {
        // The lookup goes by class name, as for the entries, not by the shorter object name.
        QDialog *window = program.main->windows().dialog(QLatin1String(name));
        window->show();
        // A child is visible only while its window is, so the button is checked between show() and
        // hide().
        QVERIFY2(window->findChild<QWidget *>(QStringLiteral("Btn_Cancel"))->isVisible(), name);
        window->hide();
    }
}

// Checks the state before the first paint, waits for the paint, and then checks that the icons and
// the windows have arrived exactly once.
void TestStartup::windowsAfterFirstPaint()
{
    // The first frame shows the main window alone; the header's icons and
    // the other windows follow it.
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    // The state is read through windowsCreated() and the child list. Asking windows() here would
    // itself create the windows and defeat the check.
    QVERIFY(!w.windowsCreated());
    QVERIFY(w.button(QStringLiteral("Btn_Info"))->icon().isNull());
    QVERIFY(w.findChildren<QDialog *>().isEmpty());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The windows come from the event loop after the frame, not inside show(), so the condition is
    // polled while events are processed.
    QTRY_VERIFY(w.windowsCreated());
    for (const char *name : {"Btn_Info", "Btn_Opz", "Btn_Close"})
        QVERIFY2(!w.button(QLatin1String(name))->icon().isNull(), name);
    // Only direct children are counted, so a dialog nested in another window would not add to the
    // forty.
    QCOMPARE(int(w.findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size()), 40);
    // Made once: a later need finds the same windows.
    QDialog *about = w.windows().dialog(QStringLiteral("TFAbout"));
    // Looking a window up twice returns the same pointer and leaves the count at forty, so the
    // creation after the paint and the creation on need do not both take place.
    QCOMPARE(w.windows().dialog(QStringLiteral("TFAbout")), about);
    QCOMPARE(int(w.findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size()), 40);
    QVERIFY(dialogs.messages.empty());
}

// Installs a made-up icon theme, starts the program under it and searches the pixels of the
// header's icons for the theme's colour. One pixel of pure green is enough to fail.
void TestStartup::headerIconsAreTheProgramsOwn()
{
    // An icon theme that has an icon of every name a style could ask for
    // the header's three: each a square of one green. The header shows the
    // program's own images whatever theme is installed.
    const QColor themeGreen(0, 255, 0);
    // Declared before the restoring guard and so destroyed after it: the theme settings are back
    // to their old values before the directory disappears.
    QTemporaryDir themes;
    QVERIFY(QDir(themes.path()).mkpath(QStringLiteral("fixture/32x32")));
    // Qt recognises a directory as an icon theme by its index.theme file, which also names the
    // subdirectories to search.
    QFile index(themes.filePath(QStringLiteral("fixture/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=fixture\nDirectories=32x32\n\n[32x32]\nSize=32\nType=Fixed\n");
    index.close();
    // The size matches the Size=32 entry of the index and the 32 by 32 pixmap asked for later, so
    // no scaling can blend the green with other colours.
    QImage green(32, 32, QImage::Format_ARGB32);
    green.fill(themeGreen);
    for (const char *name : {"dialog-information", "view-list-details", "window-close", "view-list-text"})
        QVERIFY(green.save(themes.filePath(QStringLiteral("fixture/32x32/%1.png").arg(QLatin1String(name)))));
    // Search paths and theme name hold for the whole process, so the old values are kept to be put
    // back for the tests that run later.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("fixture"));
    // A failing QVERIFY returns from the function at once. The guard restores the theme on that
    // way out as well as at the normal end.
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
    });
    // Proves that the fixture theme is really in use. Without this check the test would also pass
    // if Qt had not found the theme at all.
    QVERIFY(!QIcon::fromTheme(QStringLiteral("dialog-information")).isNull());

    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The header has no icons before the windows are created, so they cannot be examined earlier.
    QTRY_VERIFY(w.windowsCreated());
    for (const char *name : {"Btn_Info", "Btn_Opz", "Btn_Close"}) {
        const QImage image = w.button(QLatin1String(name))->icon().pixmap(32, 32).toImage();
        QVERIFY2(!image.isNull(), name);
        // Counts the pixels equal to the theme's green: an icon taken from the theme would give 32
        // * 32 = 1024, the program's own image must give 0.
        int themed = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                themed += image.pixelColor(x, y) == themeGreen;
        }
        QVERIFY2(themed == 0, name);
    }
}

// Clicks the information button without ever showing the main window, so the windows can come only
// from the command itself.
void TestStartup::windowsOnNeed()
{
    // A command that needs a window before the first paint makes them then.
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QVERIFY(!w.windowsCreated());
    QStringList shown;
    // Takes the place of a modal dialog: it notes which dialog was executed and answers at once
    // with Rejected, so the click returns.
    dialogs.onExec = [&](QDialog *d) {
        shown << d->objectName();
        return int(QDialog::Rejected);
    };
    w.button(QStringLiteral("Btn_Info"))->click();
    // Exactly one dialog ran, and the list holds its object name, not its class name. All forty
    // windows exist afterwards, not just the one needed.
    QCOMPARE(shown, QStringList{QStringLiteral("FAbout")});
    QVERIFY(w.windowsCreated());
    QCOMPARE(int(w.windows().entries().size()), 40);
}

// The fields are addressed by window and field name as text, so a misspelt name is not caught when
// the code is built. This test compares the whole table with the windows that are really created.
void TestStartup::externalFieldsDeclared()
{
    // Every field that the main window sets on or reads from another
    // subsystem's window is declared by the window created for it.
    Program program(12);
    const shell::ui::Windows &windows = program.start().windows();
    for (const shell::ui::ExternalField &f : shell::ui::externalFields()) {
        QVERIFY2(platform::declaresField(windows.dialog(QLatin1String(f.window)), f.field),
                 qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(f.window), QLatin1String(f.field))));
    }
    // The opposite case: a field the window does not declare must be denied. Otherwise the loop
    // above would prove nothing, as a function returning true for everything would pass it.
    QVERIFY(!platform::declaresField(windows.dialog(QStringLiteral("TFKNXAccess")), "BACnetType"));
    // Has to be registered before the call that logs the warning. Qt Test also fails the test if
    // the expected message does not appear.
    QTest::ignoreMessage(QtWarningMsg, "FKNXAccess declares no field BACnetType");
    // Setting an undeclared field logs the warning above and returns false, so a caller can notice
    // it.
    QVERIFY(!platform::setField(windows.dialog(QStringLiteral("TFKNXAccess")), "BACnetType", 1));
}

// Rows for files that are absent, broken or incomplete. A value that cannot be read falls back to
// its own default without affecting the others.
void TestStartup::settingsDefaults_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: no file
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("internet");
    QTest::newRow("missing") << QByteArray() << "" << "192.168.2.205" << false;
    // The file breaks off inside an element, so nothing in it is used and the result is the same
    // as for a missing file.
    QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << "" << "192.168.2.205" << false;
    QTest::newRow("not XML") << QByteArray("\x01\x02garbage") << "" << "192.168.2.205" << false;
    // The root is called x here, not Conf_Settings, and its groups are still read. Without a
    // lastinternet group the options are off.
    QTest::newRow("no option group")
        << QByteArray("<x><lastproj><projectname>P</projectname></lastproj>"
                      "<lastipadd><ipaddress>127.0.0.9</ipaddress></lastipadd></x>")
        << "P" << "127.0.0.9" << false;
    // The address group exists but has no ipaddress in it, so the default address stands, while
    // the option in the next group is still taken as on.
    QTest::newRow("group without key")
        << QByteArray("<Conf_Settings><lastipadd/><lastinternet><enable_internet>1</enable_internet>"
                      "</lastinternet></Conf_Settings>")
        << "" << "192.168.2.205" << true;
    // The blanks around the name are part of it: " P " is not trimmed to "P".
    QTest::newRow("texts as they stand")
        << QByteArray("<Conf_Settings><lastproj><projectname> P </projectname></lastproj></Conf_Settings>")
        << " P " << "192.168.2.205" << false;
}

// Reads the row's file with core::Settings alone, without starting a program. No row names a
// language or switches updates on, so English and off are expected throughout.
void TestStartup::settingsDefaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, project);
    QFETCH(QString, ip);
    QFETCH(bool, internet);
    QTemporaryDir dir;
    const QString path = dir.filePath("Melvastrin.xml");
    if (!content.isEmpty()) {
        // The file object lives only in this block. Its destructor closes the file and so flushes
        // the bytes before read() opens the same path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const core::Settings s = core::Settings::read(path);
    QCOMPARE(s.Project_Name, project);
    QCOMPARE(s.Last_IP_Address, ip);
    QCOMPARE(s.Language_Name, QStringLiteral("English"));
    QCOMPARE(s.Enable_Internet, internet);
    QVERIFY(!s.Enable_Update);
}

// An option is on for the exact text "1" alone. Blanks are not trimmed and the text is not
// converted to a number, so "01" and " 1" count as off.
void TestStartup::optionIsOnOnlyForOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank before") << " 1" << false;
    QTest::newRow("blank after") << "1 " << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow("word") << "true" << false;
}

// Puts the same text into all four options of one file, so that each of them is held to the same
// rule.
void TestStartup::optionIsOnOnlyForOne()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QTemporaryDir dir;
    const QString path = dir.filePath("Melvastrin.xml");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QString body = "<Conf_Settings><lastinternet><enable_internet>%1</enable_internet><enable_update>%1"
                         "</enable_update><enable_jump_field_tables>%1</enable_jump_field_tables>"
                         "<Double_Click_Auto_Size>%1</Double_Click_Auto_Size></lastinternet></Conf_Settings>";
    // One call of arg() replaces every %1 in the text, so a single value fills the four elements.
    // The file is closed before it is read back, as the bytes may still be buffered.
    f.write(body.arg(text).toUtf8());
    f.close();
    const core::Settings s = core::Settings::read(path);
    QCOMPARE(s.Enable_Internet, on);
    QCOMPARE(s.Enable_Update, on);
    QCOMPARE(s.Enable_Jump_Field_Tables, on);
    QCOMPARE(s.Double_Click_Auto_Size, on);
}

// Writes settings, reads them back, and then looks at the file itself for its permissions and the
// order of its elements.
void TestStartup::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Melvastrin.xml");
    core::Settings s;
    // The name needs care at several points: letters outside ASCII must survive the encoding, and
    // & and < must be escaped or the file would no longer be well-formed.
    s.Project_Name = QStringLiteral("Anlage Süd – 北 & <1>");
    s.Last_IP_Address = QStringLiteral("127.0.0.7");
    s.Language_Name = QStringLiteral("Deutsch");
    // Two options are set and two left off in alternation, so a value stored under its neighbour's
    // name would show up in the comparison.
    s.Enable_Update = true;
    s.Double_Click_Auto_Size = true;
    QVERIFY(s.write(path));
    // The community words are secrets: nobody but the owner reads the file.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const core::Settings back = core::Settings::read(path);
    QCOMPARE(back.Project_Name, s.Project_Name);
    QCOMPARE(back.Last_IP_Address, s.Last_IP_Address);
    QCOMPARE(back.Language_Name, s.Language_Name);
    QCOMPARE(back.Enable_Internet, false);
    QCOMPARE(back.Enable_Update, true);
    QCOMPARE(back.Enable_Jump_Field_Tables, false);
    QCOMPARE(back.Double_Click_Auto_Size, true);

    // The elements in the order written, under the root only.
    core::XmlDocument doc;
    // The file is loaded again as a plain document, because read() would not reveal a wrong order
    // or a group in the wrong place.
    QCOMPARE(core::XmlDocument::load(path, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().name(), QStringLiteral("Conf_Settings"));
    QStringList groups;
    for (const core::XmlElement &g : doc.root().children())
        groups.append(g.name());
    QCOMPARE(groups, (QStringList{"lastproj", "lastipadd", "lastlang", "lastinternet", "lastsnmp"}));
    QStringList options;
    // Switched-off options are written as 0 and not left out, so the group has four entries
    // whatever the values are.
    for (const core::XmlElement &o : doc.root().child("lastinternet")->children())
        options.append(o.name() + "=" + o.text());
    QCOMPARE(options, (QStringList{"enable_internet=0", "enable_update=1", "enable_jump_field_tables=0",
                                   "Double_Click_Auto_Size=1"}));
}

// Both options are needed for the timer. The case with both off is covered by firstStart, where
// the defaults leave it disabled.
void TestStartup::timerFollowsInternetOptions_data()
{
    QTest::addColumn<QByteArray>("internet");
    QTest::addColumn<QByteArray>("update");
    QTest::addColumn<bool>("running");
    QTest::newRow("both on") << QByteArray("1") << QByteArray("1") << true;
    QTest::newRow("update off") << QByteArray("1") << QByteArray("0") << false;
    QTest::newRow("internet off") << QByteArray("0") << QByteArray("1") << false;
}

void TestStartup::timerFollowsInternetOptions()
{
    QFETCH(QByteArray, internet);
    QFETCH(QByteArray, update);
    QFETCH(bool, running);
    platform::ScriptedDialogs dialogs;
    Program program(12);
    // The options are read during start(), so the file has to be written before it.
    program.writeSettings(settingsXml("", internet, update));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QCOMPARE(w.Timer_Update->isEnabled(), running);
    // The interval matters only while the timer runs, so the rows with the timer off say nothing
    // about it.
    if (running)
        QCOMPARE(w.Timer_Update->interval(), 60000);
}

// A remembered name is opened only if it names a directory directly under PROJECTS, spelled
// exactly as on disk. "PROJECTS/.." is the program directory itself, which exists, so for that row
// existence alone cannot be the test.
void TestStartup::reopensLastConfiguration_data()
{
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<QString>("existing");     // directory made under PROJECTS first
    QTest::addColumn<bool>("open");
    QTest::newRow("exists") << QByteArray("Plant A") << "Plant A" << true;
    QTest::newRow("deleted") << QByteArray("Gone") << "" << false;
    QTest::newRow("other letter case") << QByteArray("plant a") << "Plant A" << false;
    QTest::newRow("parent directory") << QByteArray("..") << "" << false;
    QTest::newRow("path outside") << QByteArray("../MASTER") << "" << false;
    QTest::newRow("empty") << QByteArray("") << "" << false;
}

// Makes the directory if the row asks for one, starts with the remembered name, and checks that
// the paths and the two header labels tell the same story.
void TestStartup::reopensLastConfiguration()
{
    QFETCH(QByteArray, remembered);
    QFETCH(QString, existing);
    QFETCH(bool, open);
    platform::ScriptedDialogs dialogs;
    Program program(12);
    if (!existing.isEmpty())
        QVERIFY(QDir().mkpath(program.path("PROJECTS/" + existing)));
    program.writeSettings(settingsXml(remembered));
    shell::ui::TFMelvastrineFirmWare &w = program.start();

    const core::AppContext &ctx = program.ctx;
    // The name stays in the settings even when nothing is opened. closeWritesSettings relies on
    // this when it expects the old name in the file.
    QCOMPARE(ctx.settings.Project_Name, QString::fromUtf8(remembered));
    QCOMPARE(ctx.paths.isProjectOpen(), open);
    auto *l1 = w.findChild<QLabel *>("L_Name_Conf");
    auto *l2 = w.findChild<QLabel *>("L_Name_Conf_L2");
    if (open) {
        // The open directory and its ParGen.xml follow from the name: "Plant A" gives
        // PROJECTS/Plant A/ParGen.xml under the program directory.
        QCOMPARE(ctx.paths.Project_Dir, program.path("PROJECTS/" + existing));
        QCOMPARE(ctx.paths.File_ParGen, program.path("PROJECTS/" + existing + "/ParGen.xml"));
        QCOMPARE(l1->text(), ctx.lang(11));
        QCOMPARE(l2->text(), QString::fromUtf8(remembered));
    } else {
        // If the name is refused, both paths stay empty and the labels show the texts for no
        // configuration, numbers 9 and 10 instead of 11 and the name.
        QVERIFY(ctx.paths.Project_Dir.isEmpty());
        QVERIFY(ctx.paths.File_ParGen.isEmpty());
        QCOMPARE(l1->text(), ctx.lang(9));
        QCOMPARE(l2->text(), ctx.lang(10));
    }
}

// The columns separate the language in force from the text shown. A missing file changes the
// language back to English silently; an empty file keeps the choice, shows the built-in English
// texts and reports an error.
void TestStartup::languageAtStart_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("told"); // the reason the error names; empty: none
    QTest::newRow("file present") << QByteArray("Italiano") << "Italiano" << "Inizio" << "";
    QTest::newRow("file missing") << QByteArray("Klingon") << "English" << "Begin" << "";
    QTest::newRow("empty") << QByteArray("") << "English" << "Begin" << "";
    // Followed as a path, this name would lead to the existing Italiano.lng. English must be in
    // force all the same, because a language is a plain name and not a path.
    QTest::newRow("not a plain name") << QByteArray("../LANGUAGE/Italiano") << "English" << "Begin" << "";
    // An empty file is named as one that cannot be read; the choice stays.
    QTest::newRow("empty file") << QByteArray("Vuoto") << "Vuoto" << "Begin" << "Vuoto.lng: the file is empty";
}

// Provides one usable and one empty language file for every row, so the row's language name alone
// decides the outcome.
void TestStartup::languageAtStart()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, inForce);
    QFETCH(QString, begin);
    platform::ScriptedDialogs dialogs;
    Program program(12);
    QVERIFY(QDir().mkpath(program.userPath("LANGUAGE")));
    QFile lng(program.userPath("LANGUAGE/Italiano.lng"));
    QVERIFY(lng.open(QIODevice::WriteOnly));
    // Two texts are enough: number 0 is the L_Begin label and number 17 the Btn_CreateBin button.
    // The lines end in CR LF, which must not become part of the text.
    lng.write("STR0 = Inizio\r\nSTR17 = Aggiorna\r\n");
    lng.close();
    QFile empty(program.userPath("LANGUAGE/Vuoto.lng"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QByteArray xml = settingsXml("");
    // Works by replacing the element the fixture writes for English. If that text in the fixture
    // changes, the replacement does nothing and the rows would start in English.
    xml.replace("<language>English</language>", "<language>" + language + "</language>");
    program.writeSettings(xml);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QCOMPARE(program.ctx.settings.Language_Name, inForce);
    QCOMPARE(w.findChild<QLabel *>("L_Begin")->text(), begin);
    // The expected button text is derived from the label: both come from the language file or both
    // are built in, never a mixture.
    QCOMPARE(w.button("Btn_CreateBin")->text(), QString(begin == "Begin" ? "Update Device" : "Aggiorna"));
    QFETCH(QString, told);
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    // Counts the errors before first() is used, since first() must not be called on an empty list.
    QCOMPARE(errors.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QVERIFY2(errors.first().startsWith(QStringLiteral("The language file cannot be read.")), qPrintable(errors.first()));
        QVERIFY2(errors.first().endsWith(told), qPrintable(errors.first()));
    }
}

void TestStartup::closeWritesSettings()
{
    // A remembered configuration that no longer exists is written back.
    platform::ScriptedDialogs dialogs;
    Program program(12);
    program.writeSettings(settingsXml("Gone"));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    // The file is removed after it was read, so what is found later can only come from the close.
    // Had nothing been written, read() would return an empty name and 192.168.2.205.
    QFile::remove(program.path("Melvastrin.xml"));
    w.show();
    QVERIFY(w.close());
    const core::Settings s = core::Settings::read(program.path("Melvastrin.xml"));
    QCOMPARE(s.Project_Name, QStringLiteral("Gone"));
    QCOMPARE(s.Last_IP_Address, QStringLiteral("127.0.0.5"));
    QVERIFY(dialogs.messages.empty());
}

namespace {

// The program started with the configuration "Plant" open and "Zeta" beside it.
shell::ui::TFMelvastrineFirmWare &startInPlant(Program &program)
{
    // Both directories must exist before start(): Plant so that it is reopened, Zeta so that the
    // open dialog can list it.
    for (const char *name : {"Plant", "Zeta"})
        QDir().mkpath(program.path(QStringLiteral("PROJECTS/") + name));
    program.writeSettings(settingsXml("Plant"));
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    w.show();
    return w;
}

// Opens "Zeta" by the main window's command; every other dialog is refused.
void openZeta(shell::ui::TFMelvastrineFirmWare &w, platform::ScriptedDialogs &dialogs)
{
    // Fetched before the click so that the script can tell this window from others by its pointer.
    auto *open = w.windows().get<shell::ui::TFOpenConf>("TFOpenConf");
    // The script stays installed after this function returns, so dialogs opened later in the test
    // are still refused. It holds the pointer by value and does not depend on local variables.
    dialogs.onExec = [open](QDialog *d) -> int {
        if (d != open)
            return int(QDialog::Rejected);
        // The dialog is answered without being shown, so FormShow() is called by hand before a row
        // is chosen. Row 1 is the second entry: Plant is row 0 and Zeta row 1.
        open->FormShow();
        open->findChild<QListWidget *>("ListBox1")->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    w.button("Btn_Open")->click();
}

} // namespace

// The program ended without its own close (SIGTERM at a logout): the
// configuration opened and the language chosen are in the file as soon as
// their command ends, and an address a window remembered is written when the
// signal comes, as at a close.
void TestStartup::settingsSurviveEndWithoutClose()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = startInPlant(program);
    // Reads the file afresh at each call, so the comparisons see what is on disk and not what the
    // program holds in memory.
    const auto inFile = [&] { return core::Settings::read(program.path("Melvastrin.xml")); };

    // Another configuration opened: written at once.
    openZeta(w, dialogs);
    QCOMPARE(program.ctx.paths.Project_Dir, program.path("PROJECTS/Zeta"));
    QCOMPARE(inFile().Project_Name, QStringLiteral("Zeta"));

    // A value changed outside the main window's commands, then SIGTERM.
    program.ctx.settings.Last_IP_Address = QStringLiteral("127.0.0.9");
    // Must come before raise(), since an unhandled SIGTERM ends the process, test included. The
    // returned object is kept to the end of the test, so it still exists when the signal is
    // handled.
    const auto ends = shell::ui::endBySignals(w);
    QVERIFY(std::raise(SIGTERM) == 0);
    // The write may happen when events are processed and not inside raise(), so the file is
    // polled.
    QTRY_COMPARE(inFile().Last_IP_Address, QStringLiteral("127.0.0.9"));
    QCOMPARE(inFile().Project_Name, QStringLiteral("Zeta"));
    QVERIFY(dialogs.texts("error").isEmpty());
}

// A failed write must not keep the window open: close() succeeds, the window goes, and one error
// names the file.
void TestStartup::unwritableSettingsReportedAndCloses()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    // A directory where the file should be makes every write fail.
    QVERIFY(QDir().mkpath(program.path("Melvastrin.xml/x")));
    w.show();
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(dialogs.texts("error").size(), 1);
    QVERIFY(dialogs.texts("error").first().contains("Melvastrin.xml"));
}

namespace {

// What the process writes on its standard error while it lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        if (m_file.open()) {
            // Flushed before the switch so that text buffered earlier goes to the old target and
            // does not end up in the capture.
            std::fflush(stderr);
            // The copy keeps the old target open, because dup2() closes what the descriptor
            // referred to before.
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~StandardErrorCapture() { restore(); }
    // Ends the capture and returns what was written up to then. Later output goes to the real
    // standard error again.
    QByteArray text()
    {
        restore();
        // The redirected descriptor shares its file position with the temporary file, and the
        // writes have moved it to the end, so reading has to start again from 0.
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        // A negative value means there is nothing to undo, either because the redirection never
        // took place or because it was already undone. This lets text() and the destructor both
        // call restore().
        if (m_saved < 0)
            return;
        // Flushes while the descriptor still leads to the temporary file; otherwise buffered text
        // would be missing from the capture.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// A settings file that cannot be written: the failure is told once for the
// values it could not take, not again at each command or at the close. A
// signal or the session's save request at a logout writes what it can
// without waiting for the user, even for values not told yet: the failure
// goes to the standard error. The signal ends the program.
void TestStartup::unwritableSettingsToldOnce_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("closed") << "closed";
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("session: commit data") << "commitData";
    QTest::newRow("session: save state") << "saveState";
}

// Gets one failure reported in a dialog, then ends the program in the row's way and checks that
// the number of dialogs stays at one.
void TestStartup::unwritableSettingsToldOnce()
{
    QFETCH(QString, end);
    platform::ScriptedDialogs dialogs;
    Program program(12);
    shell::ui::TFMelvastrineFirmWare &w = startInPlant(program);
    // The file has to go first: mkpath() cannot make a directory where a file of that name stands.
    QVERIFY(QFile::remove(program.path("Melvastrin.xml")));
    QVERIFY(QDir().mkpath(program.path("Melvastrin.xml/x")));

    // Another configuration opened: its name cannot be written.
    openZeta(w, dialogs);
    QCOMPARE(program.ctx.settings.Project_Name, QStringLiteral("Zeta"));
    // Three more commands run while the file still cannot be written. Their dialogs are refused by
    // the script openZeta installed, and none of them may repeat the error.
    for (const char *button : {"Btn_Info", "Btn_Opz", "Btn_Prm_Gen"})
        w.button(button)->click();
    QCOMPARE(dialogs.texts("error").size(), 1);
    const QString told = dialogs.texts("error").first();
    QVERIFY2(told.startsWith(program.ctx.lang(1696)) && told.contains(program.path("Melvastrin.xml")),
             qPrintable(told));

    // At a close with no new value there is nothing left to tell, so the error count stays at one
    // and the capture below is not needed.
    if (end == QLatin1String("closed")) {
        w.button("Btn_Close")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(dialogs.texts("error").size(), 1);
        return;
    }
    // A value the failure was not told for yet.
    program.ctx.settings.Last_IP_Address = QStringLiteral("127.0.0.9");
    // Set up before the signal handling and the end itself, so the message is caught from its
    // first character.
    StandardErrorCapture standardError;
    const auto ends = shell::ui::endBySignals(w);
    if (end == QLatin1String("SIGTERM")) {
        // Raised from a timer so that the event loop is already running when the signal comes and
        // exec() can be ended by it.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        // Keeps a failure from hanging the test: after 30000 ms the loop is ended with 1, and the
        // comparison with 0 below fails.
        QTimer endless; // the program did not end
        endless.setSingleShot(true);
        QObject::connect(&endless, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        endless.start(30000);
        QCOMPARE(QCoreApplication::exec(), 0);
        endless.stop();
    } else if (end == QLatin1String("commitData")) {
        // Calls Qt's session handling directly through its private class, so the test needs no
        // session manager.
        QGuiApplicationPrivate::instance()->commitData();
    } else {
        QGuiApplicationPrivate::instance()->saveState();
    }
    // Taking the text also restores standard error, so the checks below no longer run under the
    // redirection.
    const QString written = QString::fromLocal8Bit(standardError.text());
    QCOMPARE(dialogs.texts("error").size(), 1);
    // The message must be the first thing written, so other output to standard error during the
    // end would fail this check as well.
    QVERIFY2(written.startsWith(program.ctx.lang(1696)) && written.contains(program.path("Melvastrin.xml")),
             qPrintable(written));
}

// The unreadable file may still hold something the user wants to rescue, so it is overwritten only
// when there is a new value to save.
void TestStartup::unreadableSettingsReportedAndKept_data()
{
    QTest::addColumn<bool>("changeSetting");
    QTest::newRow("closed without a change: file kept") << false;
    QTest::newRow("a setting changed: file written") << true;
}

void TestStartup::unreadableSettingsReportedAndKept()
{
    QFETCH(bool, changeSetting);
    platform::ScriptedDialogs dialogs;
    Program program(12);
    // Cutting the text after 90 bytes leaves elements unclosed, so the file exists and has content
    // but does not parse.
    const QByteArray truncated = settingsXml("Plant").left(90);
    program.writeSettings(truncated);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QCOMPARE(dialogs.texts("error").size(), 1);
    const QString report = dialogs.texts("error").first();
    QVERIFY2(report.startsWith(program.ctx.lang(1534)) && report.contains(program.path("Melvastrin.xml")),
             qPrintable(report));
    QCOMPARE(program.ctx.settings.Last_IP_Address, QStringLiteral("192.168.2.205"));

    if (changeSetting)
        program.ctx.settings.Last_IP_Address = QStringLiteral("127.0.0.9");
    w.show();
    QVERIFY(w.close());
    // Still the one error from the start: neither keeping nor replacing the file is reported again
    // at the close.
    QCOMPARE(dialogs.texts("error").size(), 1);
    QFile file(program.path("Melvastrin.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared as raw bytes, because a file that does not parse cannot be checked through read().
    const QByteArray after = file.readAll();
    if (changeSetting)
        QVERIFY(after.contains("127.0.0.9"));
    else
        QCOMPARE(after, truncated);
}

void TestStartup::userDataOutsideProgramFolder()
{
    // Each model has its own folder, named by its software code, in the
    // user's folders; the language files are the same for every model.
    platform::ScriptedDialogs dialogs;
    QTemporaryDir home;
    Program program(12);
    // With these two folders set, settings, configurations and languages leave the program
    // directory. They must be set before start(), which works out the paths.
    program.configDir = home.path() + "/config/Melvastrin";
    program.dataDir = home.path() + "/share/Melvastrin";
    // QS52332 is the folder of model 12. Settings and PROJECTS lie inside it, while LANGUAGE lies
    // beside it, one level up.
    const QString configDir = program.configDir + "/QS52332";
    const QString dataDir = program.dataDir + "/QS52332";
    QVERIFY(QDir().mkpath(dataDir + "/PROJECTS/Plant"));
    QVERIFY(QDir().mkpath(configDir));
    QFile settings(configDir + "/Melvastrin.xml");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(settingsXml("Plant"));
    settings.close();

    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(program.ctx.paths.Project_Dir, dataDir + "/PROJECTS/Plant");
    QCOMPARE(program.ctx.paths.Language_Dir, program.dataDir + "/LANGUAGE");
    QVERIFY(QFileInfo(program.dataDir + "/LANGUAGE").isDir());
    QCOMPARE(program.ctx.paths.Master_Dir, program.dir.path() + "/MASTER");
    QVERIFY(QFileInfo(program.path("MASTER")).isDir());
    // MASTER is the only entry allowed in the program directory, hidden ones aside. A PROJECTS,
    // LANGUAGE or settings file made there by mistake would appear in this list.
    QCOMPARE(QDir(program.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"MASTER"});

    program.ctx.settings.Last_IP_Address = "127.0.0.9";
    w.show();
    QVERIFY(w.close());
    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(configDir + "/Melvastrin.xml", doc), core::XmlDocument::LoadStatus::Ok);
    QVERIFY(doc.toBytes().contains("127.0.0.9"));
    // The settings must be neither in the program directory nor in the folder above the model's
    // own, where models would overwrite one another's file.
    QVERIFY(!QFileInfo::exists(program.path("Melvastrin.xml")));
    QVERIFY(!QFileInfo::exists(program.configDir + "/Melvastrin.xml"));
}

void TestStartup::modelsKeepApart()
{
    // Two models with one user folder: neither reopens, lists nor opens the
    // other's configuration.
    platform::ScriptedDialogs dialogs;
    QTemporaryDir home;
    // Gives every program of this test the same two user folders, so only the model number can
    // keep them apart.
    const auto startIn = [&](Program &program) -> shell::ui::TFMelvastrineFirmWare & {
        program.configDir = home.path() + "/config";
        program.dataDir = home.path() + "/data";
        return program.start();
    };
    Program twelve(12);
    shell::ui::TFMelvastrineFirmWare &w12 = startIn(twelve);
    QCOMPARE(shell::createProject(twelve.ctx, "Plant 12"), 0);
    w12.show();
    QVERIFY(w12.close());

    Program one(1);
    shell::ui::TFMelvastrineFirmWare &w1 = startIn(one);
    QVERIFY(!one.ctx.paths.isProjectOpen());
    QVERIFY(one.ctx.settings.Project_Name.isEmpty());
    // Starts with an entry that no folder contains. If the dialog were never executed, the list
    // would still hold it and the comparison with an empty list would fail.
    QStringList listed{"not shown"};
    dialogs.onExec = [&](QDialog *d) -> int {
        auto *open = dynamic_cast<shell::ui::TFOpenConf *>(d);
        if (!open)
            return int(QDialog::Rejected);
        // Fills and confirms the dialog as a user would. With an empty list there is nothing to
        // choose, and OK must not open anything.
        open->FormShow();
        listed = open->SL;
        open->findChild<QPushButton *>("Btn_OK")->click();
        return open->result();
    };
    w1.button("Btn_Open")->click();
    QCOMPARE(listed, QStringList());
    QVERIFY(!one.ctx.paths.isProjectOpen());
    w1.show();
    QVERIFY(w1.close());

    // Model 12 still finds its own.
    Program again(12);
    // A third program with model 12 reads what the first one wrote at its close, which shows that
    // running model 1 in between did not disturb it.
    startIn(again);
    QCOMPARE(again.ctx.paths.Project_Dir, home.path() + "/data/QS52332/PROJECTS/Plant 12");
    QVERIFY(dialogs.texts().isEmpty());
}

void TestStartup::sharedFolderToldOnce()
{
    // Configurations in the folder that every model shared are named once per
    // model, remembered at once in the model's settings, and left in place.
    QTemporaryDir home;
    const QString shared = home.path() + "/data/PROJECTS";
    QVERIFY(QDir().mkpath(shared + "/Old Plant/bin"));
    // The hidden directory must not be taken for a configuration; the expected message below lists
    // Old Plant alone.
    QVERIFY(QDir().mkpath(shared + "/.hidden"));
    // Keeps every program alive without a close, so a notice that does not come again must have
    // been remembered in the file at the start already. Holding pointers also keeps the programs
    // in place when the vector grows.
    std::vector<std::unique_ptr<Program>> running; // none is closed
    const auto notices = [&](int model) {
        // New for each call, so the result contains the messages of this one start. Errors are
        // returned as well, so an unexpected one would spoil the count.
        platform::ScriptedDialogs dialogs;
        running.push_back(std::make_unique<Program>(model));
        Program &program = *running.back();
        program.configDir = home.path() + "/config";
        program.dataDir = home.path() + "/data";
        program.start();
        return dialogs.texts("information") + dialogs.texts("error");
    };
    // Each model is started twice: one notice the first time, none the second. Model 1 comes after
    // model 12 was told and must still be told itself.
    for (int model : {12, 1}) {
        const QStringList first = notices(model);
        QCOMPARE(first.size(), 1);
        const core::AppContext &ctx = running.back()->ctx;
        const QString expected = ctx.lang(1570) + "\n" + shared + "\n\n  Old Plant\n\n" + ctx.lang(1571) + "\n"
                                 + ctx.paths.Projects_Dir + "\n" + ctx.lang(1572);
        QCOMPARE(first.first(), expected);
        QCOMPARE(notices(model), QStringList());
    }
    QVERIFY(QFileInfo(shared + "/Old Plant/bin").isDir());
    // QS52311 is the folder of model 1. It stays empty, so the old configuration was neither moved
    // nor copied there.
    QVERIFY(QDir(home.path() + "/data/QS52311/PROJECTS").isEmpty());
}

// Several folders fail for the same reason, and the user gets a single error for them.
void TestStartup::uncreatableFoldersReportedOnce()
{
    platform::ScriptedDialogs dialogs;
    Program program(12);
    // A file where the data folder should be: neither folder can be made.
    QFile blocker(program.path("data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    program.dataDir = program.path("data");
    program.start();
    QCOMPARE(dialogs.texts("error").size(), 1);
    const QString text = dialogs.texts("error").first();
    // The text after the colon is the system's reason for the failure: a path cannot continue
    // below a plain file.
    QVERIFY2(text.contains(program.path("data") + " cannot be created: Not a directory"), qPrintable(text));
}

// Changes texts in the language table, lets the main window apply them and records which windows
// are told, in which order.
void TestStartup::changeLanguageRelabels()
{
    platform::ScriptedDialogs dialogs;
    Program program(1);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    QStringList order;
    // Set after start() but before the change, so the record holds just the calls that
    // Change_Language() makes.
    w.windows().onSetLang = [&](const QString &name) { order.append(name); };

    program.ctx.Language_Table.setText(17, "Aggiorna");
    program.ctx.Language_Table.setText(25, "Nuova");
    program.ctx.Language_Table.setText(33, "Apri");
    w.Change_Language();

    QCOMPARE(w.button("Btn_CreateBin")->text(), QStringLiteral("Aggiorna"));
    QCOMPARE(w.windows().dialog("TFNew_Project")->windowTitle(), QStringLiteral("Nuova"));
    QCOMPARE(w.windows().dialog("TFOpenConf")->windowTitle(), QStringLiteral("Apri"));
    // 31 of the 40 windows are told. The nine others are named further down, so the two lists
    // together account for every window.
    QCOMPARE(order.size(), 31);
    QCOMPARE(order.first(), QStringLiteral("TFNew_Project"));
    QCOMPARE(order.at(2), QStringLiteral("TFSoftOptions"));
    QCOMPARE(order.last(), QStringLiteral("TFTemplate_Creation"));
    // The exact list also rules out a window being told twice. TFSoftOptions comes third here
    // although it is created as the 28th.
    QCOMPARE(order, (QStringList{
        "TFNew_Project", "TFOpenConf", "TFSoftOptions", "TFBootTCP", "TFBootSer", "TFParGen", "TFNewIDNode",
        "TFBACnet_Eng_Unit", "TFMeter_Bus", "TFBACnetSetAccess", "TFSetAccess", "TFBACnetSetAccess_ModSlave",
        "TFSetAccessTCP", "TFCAN_Rec_Frames", "TFCAN_Send_Frame", "TF_Rec_Info", "TF_Sen_Info", "TFSet_PDO_Access",
        "TFSet_SDO_Client_Access", "TFSet_SDO_Server_Access", "TFProfinetFileName", "TFDefOffset", "TFDNet",
        "TFReceiveJ1939", "TFTransmitJ1939", "TFReceiveNMEA", "TFTransmitNMEA", "TFKNXAccess",
        "TFSNMPManagerAccess", "TFConf_BAC_MBus_Dorvento", "TFTemplate_Creation"}));
    for (const char *keeps : {"TFBACnet_BDT", "TFDMXDefVal", "TFSNMP_Trap_Access", "TFScanDecode",
                              "TFInsertKeyWireless", "TFScanModbusStart", "TFModbusStartAdd_SD", "TFAbout",
                              "TFMBus_Custom"})
        QVERIFY2(!order.contains(keeps), keeps);
    // The configuration labels keep their texts until a configuration is
    // opened or created.
    program.ctx.Language_Table.setText(9, "Nessuna");
    w.Change_Language();
    QVERIFY(w.findChild<QLabel *>("L_Name_Conf")->text() != QStringLiteral("Nessuna"));
}

// Supplies main() with an application object and runs the class. The moc file is included after it
// because a class with Q_OBJECT declared in a .cpp needs its meta-object code in the same file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
