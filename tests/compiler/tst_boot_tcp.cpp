// The Ethernet update dialog driven through its controls: the two stages,
// the ping result, and what reaches a fake updater.

#include "compiler/ui/UBootTCP.h"
#include "compiler_fixtures.h"
#include "ping_fixtures.h"
#include "platform/ui/DialogService.h"
#include "update_fixtures.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "../platform/window_fixtures.h"

using namespace compiler_test;
using Status = platform::EchoOutcome::Status;
using window_fixtures::reshowFromWindowSystem;

namespace {

// A stand-in updater: records its arguments and the parameter file beside it.
const char kFakeUpdater[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    ": > \"$dir/args.txt\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/args.txt\"; done\n"
    "if [ -f \"$dir/Ethernet_Update.xml\" ]; then cp \"$dir/Ethernet_Update.xml\" \"$dir/seen.xml\"; fi\n";

struct Rig
{
    TempProject exe;
    TempProject project;
    core::AppContext ctx;
    FakeClock *clock = nullptr;
    FakeProber *prober = nullptr;
    std::unique_ptr<compiler::TFBootTCP> dialog;

    explicit Rig(int model) : ctx(model)
    {
        ctx.Language_Table.Load_English_Texts();
        ctx.paths.setExeDir(exe.path(), model);
        ctx.paths.Project_Dir = project.path();
        ctx.paths.Set_Files(model);
        ctx.settings.Last_IP_Address = QStringLiteral("127.0.0.5");
        dialog = std::make_unique<compiler::TFBootTCP>(ctx);
        auto c = std::make_unique<FakeClock>();
        auto p = std::make_unique<FakeProber>(*c);
        clock = c.get();
        prober = p.get();
        dialog->setPingParts(std::move(p), std::move(c));
        dialog->FormShow();
    }

    template <typename T> T *get(const char *name) { return dialog->findChild<T *>(QLatin1String(name)); }

    void setAddress(const QString &a, const QString &b, const QString &c, const QString &d)
    {
        get<QLineEdit>("E_IP1")->setText(a);
        get<QLineEdit>("E_IP2")->setText(b);
        get<QLineEdit>("E_IP3")->setText(c);
        get<QLineEdit>("E_IP4")->setText(d);
    }

    // Presses Ping and waits for the result.
    bool ping(std::deque<FakeProber::Step> steps)
    {
        prober->script = std::move(steps);
        QSignalSpy done(&dialog->pingCheck(), &compiler::PingCheck::finished);
        get<QPushButton>("Btn_Ping")->click();
        return done.count() == 1 || done.wait(5000);
    }

    // A firmware image in MASTER.
    void installImage(const QString &name)
    {
        QVERIFY(QDir().mkpath(ctx.paths.Master_Dir));
        QFile f(ctx.paths.Master_Dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QStringList updaterArguments() const
    {
        QFile args(exe.file(QStringLiteral("args.txt")));
        if (!args.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not started>")};
        return QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void installUpdater(const QString &name, const QByteArray &script = kFakeUpdater)
    {
        exe.write(name, script);
        QFile::setPermissions(exe.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

const FakeProber::Step hit{Status::Answered, 2};

} // namespace

class TestBootTcp : public QObject
{
    Q_OBJECT

private slots:
    void showFillsTheAddress_data();
    void showFillsTheAddress();
    void nextNeedsAFoundDevice();
    void pingResults();
    void editingClearsTheResult();
    void restoringKeepsTheStage();
    void executeWritesTheFileAndStartsTheUpdater();
    void executeCommandLineUpdater();
    void failuresAreReported();
    void updaterOutcomeIsShown_data();
    void updaterOutcomeIsShown();
    void missingImageStartsNoUpdater_data();
    void missingImageStartsNoUpdater();
    void firmwareOnlyWithoutCompilePath();
    void nothingToWriteStartsNothing_data();
    void nothingToWriteStartsNothing();
    void oneClickOneUpdate();
    void oneUpdaterAtATime();
};

void TestBootTcp::showFillsTheAddress_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("fourth");
    QTest::newRow("valid") << QStringLiteral("127.0.0.5") << QStringLiteral("5");
    QTest::newRow("three parts leave the fields") << QStringLiteral("10.0.0") << QStringLiteral("0");
    QTest::newRow("part above 255 leaves the fields") << QStringLiteral("1.2.3.256") << QStringLiteral("0");
}

void TestBootTcp::showFillsTheAddress()
{
    QFETCH(QString, last);
    QFETCH(QString, fourth);
    core::AppContext ctx(12);
    ctx.Language_Table.Load_English_Texts();
    ctx.settings.Last_IP_Address = last;
    compiler::TFBootTCP dialog(ctx);
    dialog.FormShow();
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("E_IP4"))->text(), fourth);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_IP_Address"))->text(),
             QStringLiteral("Insert the IP Address of  QH52332"));
    QCOMPARE(dialog.stage(), 0);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Btn_Update"))->isVisibleTo(&dialog));
}

void TestBootTcp::nextNeedsAFoundDevice()
{
    Rig rig(12);
    platform::ScriptedDialogs dialogs;
    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{QStringLiteral("Device not found in network")});
    QCOMPARE(rig.dialog->stage(), 0);

    rig.setAddress(QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("007"));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(rig.dialog->stage(), 1);
    QCOMPARE(rig.ctx.settings.Last_IP_Address, QStringLiteral("127.0.0.7"));
    QVERIFY(rig.get<QCheckBox>("CB_Conf")->isVisibleTo(rig.dialog.get()));
    QVERIFY(!rig.get<QPushButton>("Btn_Next")->isVisibleTo(rig.dialog.get()));
    QCOMPARE(rig.prober->addresses, (QStringList{"127.0.0.7", "127.0.0.7"}));
    QCOMPARE(rig.prober->dataSize, 1016);
}

void TestBootTcp::pingResults()
{
    Rig rig(12);
    QLabel *result = rig.get<QLabel>("LPing");
    QVERIFY(rig.ping({hit, hit}));
    QCOMPARE(result->text(), QStringLiteral("Device Found!"));
    QVERIFY(rig.dialog->Esegui_Ping);

    QVERIFY(rig.ping({hit}));
    QCOMPARE(result->text(), QStringLiteral("Device Not Found!"));
    QVERIFY(!rig.dialog->Esegui_Ping);

    QVERIFY(rig.ping({{Status::Failed, 0}}));
    QCOMPARE(result->text(), QStringLiteral("Error!!! Check the Ip Address (no ICMP socket)"));

    // A refused socket names its cause and setting, wrapped inside the dialog.
    QVERIFY(rig.ping({{Status::NoSocket, 0}}));
    QVERIFY(result->text().startsWith(QLatin1String("No ICMP socket (")));
    QVERIFY(result->text().contains(QLatin1String("net.ipv4.ping_group_range")));
    QVERIFY(result->wordWrap());
    const QRect needed = result->fontMetrics().boundingRect(QRect(0, 0, result->width(), 1000),
                                                            Qt::TextWordWrap, result->text());
    QVERIFY(needed.height() > 18);
    QVERIFY(needed.height() <= result->height());
    QVERIFY(rig.dialog->rect().contains(result->geometry()));
    QVERIFY(result->geometry().bottom() < rig.get<QFrame>("P_Button")->y());

    // An address that is no address is refused before anything is sent.
    rig.prober->addresses.clear();
    rig.setAddress(QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1; x"));
    rig.get<QPushButton>("Btn_Ping")->click();
    QCOMPARE(result->text(), QStringLiteral("Error!!! Check the Ip Address"));
    QVERIFY(rig.prober->addresses.isEmpty());
}

void TestBootTcp::editingClearsTheResult()
{
    Rig rig(12);
    platform::ScriptedDialogs dialogs;
    QVERIFY(rig.ping({hit, hit}));
    QVERIFY(rig.dialog->Esegui_Ping);
    QTest::keyClicks(rig.get<QLineEdit>("E_IP4"), QStringLiteral("9"));
    QVERIFY(!rig.dialog->Esegui_Ping);
    QVERIFY(rig.get<QLabel>("LPing")->text().isEmpty());
    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(rig.dialog->stage(), 0);
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);

    // A "." typed in a field moves on to the next one and is not entered.
    QLineEdit *first = rig.get<QLineEdit>("E_IP1");
    rig.dialog->show();
    QApplication::setActiveWindow(rig.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("1."));
    QCOMPARE(first->text(), QStringLiteral("1271"));
    QVERIFY(rig.get<QLineEdit>("E_IP2")->hasFocus());
}

void TestBootTcp::restoringKeepsTheStage()
{
    Rig rig(12);
    platform::ScriptedDialogs dialogs;
    QVERIFY(rig.ping({hit, hit}));
    reshowFromWindowSystem(rig.dialog.get());
    QVERIFY(rig.dialog->Esegui_Ping);
    QCOMPARE(rig.get<QLabel>("LPing")->text(), QStringLiteral("Device Found!"));
    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(rig.dialog->stage(), 1);
    reshowFromWindowSystem(rig.dialog.get());
    QCOMPARE(rig.dialog->stage(), 1);
    QVERIFY(dialogs.messages.empty());
}

void TestBootTcp::executeWritesTheFileAndStartsTheUpdater()
{
    Rig rig(12);
    rig.dialog->BACnetType = 1;
    rig.installUpdater(QStringLiteral("Ethernet_Update.exe"));
    rig.installImage(QStringLiteral("sim52332.sim"));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QCheckBox>("CB_Read_Firm")->setChecked(false);
    rig.get<QPushButton>("Btn_Update")->click();

    core::XmlDocument seen;
    QCOMPARE(core::XmlDocument::load(rig.exe.file(QStringLiteral("seen.xml")), seen), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(seen.root().childText(QStringLiteral("IP_Address_Dev")), QStringLiteral("127.0.0.5"));
    QCOMPARE(seen.root().child(QStringLiteral("Protections"))->childText(QStringLiteral("Protection")), QStringLiteral("0xED"));
    const auto &ops = seen.root().child(QStringLiteral("Operations"))->children();
    QCOMPARE(int(ops.size()), 2);
    QCOMPARE(ops[0].childText(QStringLiteral("Ope_Read_Back")), QStringLiteral("0"));
    QFile args(rig.exe.file(QStringLiteral("args.txt")));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QVERIFY(args.readAll().isEmpty());
}

void TestBootTcp::executeCommandLineUpdater()
{
    Rig rig(3);
    rig.dialog->BACnetType = 0;
    rig.installUpdater(QStringLiteral("TCP_52324_Update.exe"));
    rig.installImage(QStringLiteral("sim52324.sim"));
    rig.setAddress(QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral(" 8"));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QPushButton>("Btn_Update")->click();

    QFile args(rig.exe.file(QStringLiteral("args.txt")));
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList expected{"127.0.0.8", "2007", "FW", "FR", "PW", "PR", rig.ctx.paths.Master_Dir + "/sim52324.sim",
                               rig.project.path() + "/bin/bank1.bin", "0"};
    QCOMPARE(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QVERIFY(!QFile::exists(rig.exe.file(QStringLiteral("Ethernet_Update.xml"))));
}

void TestBootTcp::failuresAreReported()
{
    {
        Rig rig(12);
        platform::ScriptedDialogs dialogs;
        rig.installImage(QStringLiteral("sim52332.sim"));
        QVERIFY(rig.ping({hit, hit}));
        rig.get<QPushButton>("Btn_Next")->click();
        rig.get<QPushButton>("Btn_Update")->click();
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(rig.exe.file(QStringLiteral("Ethernet_Update.exe"))));
    }
    {
        // A parameter file that cannot be written: reported in the user's
        // language, no updater on a stale file.
        Rig rig(12);
        rig.ctx.Language_Table.setText(1569, QStringLiteral("Parameterdatei"));
        platform::ScriptedDialogs dialogs;
        rig.installUpdater(QStringLiteral("Ethernet_Update.exe"));
        rig.installImage(QStringLiteral("sim52332.sim"));
        QVERIFY(QDir(rig.exe.path()).mkpath(QStringLiteral("Ethernet_Update.xml")));
        QVERIFY(rig.ping({hit, hit}));
        rig.get<QPushButton>("Btn_Next")->click();
        rig.get<QPushButton>("Btn_Update")->click();
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].startsWith(QStringLiteral("Parameterdatei\n")));
        QVERIFY(errors[0].contains(QStringLiteral("Ethernet_Update.xml")));
        QVERIFY(!QFile::exists(rig.exe.file(QStringLiteral("args.txt"))));
    }
}

void TestBootTcp::missingImageStartsNoUpdater_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("updater");
    QTest::addColumn<QStringList>("present"); // images put in MASTER
    QTest::addColumn<QString>("missing");     // empty: the updater starts
    QTest::addColumn<bool>("firmware");
    const QString file = QStringLiteral("Ethernet_Update.exe");
    QTest::newRow("parameter file") << 12 << file << QStringList() << "sim52332.sim" << true;
    QTest::newRow("command line") << 3 << "TCP_52324_Update.exe" << QStringList() << "sim52324.sim" << true;
    QTest::newRow("model 1, one of two") << 1 << file << QStringList{"sim52311.sim"} << "Sim52311_R508.sim" << true;
    QTest::newRow("without firmware") << 12 << file << QStringList() << QString() << false;
}

void TestBootTcp::missingImageStartsNoUpdater()
{
    QFETCH(int, model);
    QFETCH(QString, updater);
    QFETCH(QStringList, present);
    QFETCH(QString, missing);
    QFETCH(bool, firmware);
    Rig rig(model);
    platform::ScriptedDialogs dialogs;
    rig.installUpdater(updater);
    for (const QString &image : present)
        rig.installImage(image);
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QCheckBox>("CB_Firmware")->setChecked(firmware);
    rig.get<QPushButton>("Btn_Update")->click();

    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    if (missing.isEmpty()) {
        QVERIFY(errors.isEmpty());
        QVERIFY(QFile::exists(rig.exe.file(QStringLiteral("args.txt"))));
        return;
    }
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith(rig.ctx.lang(1536)));
    QVERIFY2(errors[0].contains(rig.ctx.paths.Master_Dir + QLatin1Char('/') + missing), qPrintable(errors[0]));
    for (const QString &image : present)
        QVERIFY(!errors[0].contains(image));
    QVERIFY(!QFile::exists(rig.exe.file(QStringLiteral("args.txt"))));
    QVERIFY(!QFile::exists(rig.exe.file(QStringLiteral("Ethernet_Update.xml"))));
}

void TestBootTcp::firmwareOnlyWithoutCompilePath()
{
    // Model 10 compiles no configuration: the configuration boxes are not
    // offered and the updater is told to send none.
    Rig rig(10);
    platform::ScriptedDialogs dialogs;
    rig.installUpdater(QStringLiteral("TCP_52330_Update.exe"));
    rig.installImage(QStringLiteral("sim52330.sim"));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    QVERIFY(rig.get<QCheckBox>("CB_Firmware")->isVisibleTo(rig.dialog.get()));
    QVERIFY(!rig.get<QCheckBox>("CB_Conf")->isVisibleTo(rig.dialog.get()));
    QVERIFY(!rig.get<QCheckBox>("CB_Read_Conf")->isVisibleTo(rig.dialog.get()));
    rig.get<QPushButton>("Btn_Update")->click();
    QVERIFY(dialogs.messages.empty());
    const QStringList args = rig.updaterArguments();
    QCOMPARE(args.mid(0, 7), (QStringList{"127.0.0.5", "2007", "FW", "FR", "NO", "NO",
                                          rig.ctx.paths.Master_Dir + "/sim52330.sim"}));
}

void TestBootTcp::updaterOutcomeIsShown_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("failure"); // the error box's outcome line; empty: none
    QTest::newRow("success") << QByteArray("#!/bin/sh\necho 'first line'\n")
                             << QStringLiteral("first line\nThe updater ended with exit code 0\n") << QString()
                             << QString();
    QTest::newRow("exit code") << QByteArray("#!/bin/sh\necho 'first line'\necho 'second line' >&2\nexit 3\n")
                               << QStringLiteral("first line\nsecond line\nThe updater ended with exit code 3\n")
                               << QString() << QStringLiteral("The updater ended with exit code 3");
    QTest::newRow("killed") << QByteArray("#!/bin/sh\necho 'first line'\nprintf 'second line'\nkill -KILL $$\n")
                            << QStringLiteral("first line\nsecond line\nThe updater was ended by signal 9\n")
                            << QString() << QStringLiteral("The updater was ended by signal 9");
    QTest::newRow("outlives the time-out")
        << QByteArray("#!/bin/sh\necho 'first line'\necho 'second line'\nsleep 3\necho 'third line'\n")
        << QStringLiteral("first line\nsecond line\nThe updater is still running at the time-out and goes on alone\n")
        << QStringLiteral("third line\n")
        << QStringLiteral("The updater is still running at the time-out and goes on alone");
}

void TestBootTcp::updaterOutcomeIsShown()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, shown);
    QFETCH(QString, later);
    QFETCH(QString, failure);
    Rig rig(3);
    platform::ScriptedDialogs dialogs;
    rig.dialog->updaterLimits = {1500, 10};
    rig.installUpdater(QStringLiteral("TCP_52324_Update.exe"), script);
    rig.installImage(QStringLiteral("sim52324.sim"));
    auto *output = rig.get<QPlainTextEdit>("M_Output");
    QVERIFY(output);
    QVERIFY(!output->isVisibleTo(rig.dialog.get()));
    QCOMPARE(rig.dialog->size(), QSize(350, 233));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QPushButton>("Btn_Update")->click();

    // Under the buttons, inside the grown dialog, read-only.
    QVERIFY(output->isVisibleTo(rig.dialog.get()));
    QVERIFY(output->isReadOnly());
    QVERIFY(output->y() >= rig.get<QFrame>("P_Button")->geometry().bottom());
    QVERIFY(rig.dialog->rect().contains(output->geometry()));
    const QString start = QStringLiteral("Starting the updater ") + rig.exe.file(QStringLiteral("TCP_52324_Update.exe")) + "\n";
    QCOMPARE(output->toPlainText(), start + shown);
    // A failed update looks failed: an error box names the outcome.
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             failure.isEmpty() ? QStringList() : QStringList{rig.ctx.lang(1576) + QLatin1Char('\n') + failure});
    QTRY_COMPARE_WITH_TIMEOUT(output->toPlainText(), start + shown + later, 10000);
    QCOMPARE(int(dialogs.messages.size()), failure.isEmpty() ? 0 : 1);

    // Showing the dialog again starts without the last run.
    rig.dialog->FormShow();
    QVERIFY(!output->isVisibleTo(rig.dialog.get()));
    QCOMPARE(rig.dialog->size(), QSize(350, 233));
}

void TestBootTcp::nothingToWriteStartsNothing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("updater");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<QStringList>("words"); // the option words handed; empty: not started
    QTest::newRow("no compile path, no firmware")
        << 10 << "TCP_52330_Update.exe" << "sim52330.sim" << false << true << QStringList();
    QTest::newRow("neither box") << 3 << "TCP_52324_Update.exe" << "sim52324.sim" << false << false << QStringList();
    QTest::newRow("configuration only: no firmware read back")
        << 3 << "TCP_52324_Update.exe" << "sim52324.sim" << false << true << QStringList{"NO", "NO", "PW", "PR"};
    QTest::newRow("firmware only: no configuration read back")
        << 3 << "TCP_52324_Update.exe" << "sim52324.sim" << true << false << QStringList{"FW", "FR", "NO", "NO"};
}

void TestBootTcp::nothingToWriteStartsNothing()
{
    QFETCH(int, model);
    QFETCH(QString, updater);
    QFETCH(QString, image);
    QFETCH(bool, firmware);
    QFETCH(bool, configuration);
    QFETCH(QStringList, words);
    Rig rig(model);
    platform::ScriptedDialogs dialogs;
    rig.installUpdater(updater);
    rig.installImage(image);
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    auto *readFirmware = rig.get<QCheckBox>("CB_Read_Firm");
    auto *readConfiguration = rig.get<QCheckBox>("CB_Read_Conf");
    rig.get<QCheckBox>("CB_Firmware")->setChecked(firmware);
    rig.get<QCheckBox>("CB_Conf")->setChecked(configuration);

    // A read-back box follows the box of what it reads back.
    QCOMPARE(readFirmware->isEnabled(), firmware);
    QCOMPARE(readFirmware->isChecked(), firmware);
    QCOMPARE(readConfiguration->isEnabled(), configuration);
    QCOMPARE(readConfiguration->isChecked(), configuration);

    rig.get<QPushButton>("Btn_Update")->click();
    if (words.isEmpty()) {
        QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{rig.ctx.lang(1575)});
        QCOMPARE(rig.updaterArguments(), QStringList{"<not started>"});
    } else {
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(rig.updaterArguments().mid(2, 4), words);
    }

    // Ticked again, a read-back box gets back the state it had.
    rig.get<QCheckBox>("CB_Firmware")->setChecked(true);
    QVERIFY(readFirmware->isEnabled());
    QVERIFY(readFirmware->isChecked());
}

void TestBootTcp::oneClickOneUpdate()
{
    // Clicks made while the updater runs are dropped, not run afterwards.
    Rig rig(12);
    platform::ScriptedDialogs dialogs;
    rig.installUpdater(QStringLiteral("Ethernet_Update.exe"), update_test::kSlowUpdater);
    rig.installImage(QStringLiteral("sim52332.sim"));
    rig.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QCheckBox>("CB_Read_Conf")->setChecked(false);
    auto *update = rig.get<QPushButton>("Btn_Update");
    update_test::checkOneClickOneRun(rig.dialog.get(), update, rig.exe.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dialogs.messages.empty());

    // After the run the controls take input again, as they were.
    QVERIFY(rig.get<QCheckBox>("CB_Conf")->isEnabled());
    QVERIFY(!rig.get<QCheckBox>("CB_Read_Conf")->isChecked());
    QVERIFY(window_fixtures::queueWindowSystemClick(update));
    QTRY_COMPARE_WITH_TIMEOUT(update_test::runsBeside(rig.exe.path()), 2, 5000);
}

void TestBootTcp::oneUpdaterAtATime()
{
    // An updater that outlives the wait still sends: no second one starts,
    // and its parameter file stays as it was, until it has ended.
    Rig rig(12);
    platform::ScriptedDialogs dialogs;
    rig.dialog->updaterLimits = {300, 10};
    rig.installUpdater(QStringLiteral("Ethernet_Update.exe"), update_test::kSlowUpdater);
    rig.installImage(QStringLiteral("sim52332.sim"));
    QVERIFY(rig.ping({hit, hit}));
    rig.get<QPushButton>("Btn_Next")->click();
    auto *update = rig.get<QPushButton>("Btn_Update");
    update->click();
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{rig.ctx.lang(1576) + '\n' + rig.ctx.lang(1532)});
    dialogs.messages.clear();

    const QString parameterFile = rig.exe.file(QStringLiteral("Ethernet_Update.xml"));
    QVERIFY(QFile::remove(parameterFile));
    update->click();
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{rig.ctx.lang(1579)});
    QVERIFY(!QFile::exists(parameterFile));
    QCOMPARE(update_test::runsBeside(rig.exe.path()), 1);

    // Ended, it no longer stands in the way.
    QTest::qWait(1500);
    dialogs.messages.clear();
    update->click();
    QCOMPARE(update_test::runsBeside(rig.exe.path()), 2);
    QVERIFY(QFile::exists(parameterFile));
    QTest::qWait(1500); // it ends, and nothing of it is left behind
}

QTEST_MAIN(TestBootTcp)
#include "tst_boot_tcp.moc"
