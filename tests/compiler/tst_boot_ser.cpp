// The serial update dialog: the port list over injected candidates, the
// serial updater's arguments, and a run through a pseudo-terminal to a
// stand-in updater.

#include "compiler/SerialUpdate.h"
#include "compiler/ui/UBootSer.h"
#include "compiler_fixtures.h"
#include "platform/SerialPorts.h"
#include "platform/ui/DialogService.h"
#include "update_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

using namespace compiler_test;

namespace {

// A stand-in updater: records its arguments one per line, one file per run.
const char kFakeUpdater[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "n=$(ls \"$dir\" | grep -c '^run')\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/run$n.txt\"\n";

// A pseudo-terminal pair, closed at the end of the test.
struct PseudoTerminal
{
    int master = -1;
    int slave = -1;
    QString path;

    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
};

struct Rig
{
    TempProject exe;
    TempProject project;
    core::AppContext ctx;
    compiler::TFBootSer dialog;

    explicit Rig(int model, const QStringList &ports) : ctx(model), dialog(ctx)
    {
        ctx.Language_Table.Load_English_Texts();
        ctx.paths.setExeDir(exe.path(), model);
        ctx.paths.Project_Dir = project.path();
        dialog.setPortCandidates(ports);
        dialog.FormShow();
        dialog.Set_Lang();
    }

    template <typename T> T *get(const char *name) { return dialog.findChild<T *>(QLatin1String(name)); }

    void installUpdater(const QByteArray &script = kFakeUpdater)
    {
        exe.write(QStringLiteral("Ser_52311_Update.exe"), script);
        QFile::setPermissions(exe.file(QStringLiteral("Ser_52311_Update.exe")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QStringList run(int n)
    {
        QFile f(exe.file(QStringLiteral("run%1.txt").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no run %1>").arg(n)};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

QStringList entries(const QComboBox *box, int role)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i, role).toString();
    return out;
}

} // namespace

class TestBootSer : public QObject
{
    Q_OBJECT

private slots:
    void portList();
    void noPortStaysInStageOne();
    void arguments_data();
    void arguments();
    void updateThroughAPseudoTerminal();
    void oneClickOneUpdate();
};

void TestBootSer::portList()
{
    PseudoTerminal pty;
    QVERIFY(!pty.path.isEmpty());
    TempProject dir;
    dir.write(QStringLiteral("ttyUSB10"), "");
    dir.write(QStringLiteral("ttyUSB2"), "");
    const QStringList candidates{dir.file(QStringLiteral("ttyUSB10")), dir.file(QStringLiteral("missing0")),
                                 pty.path, dir.path(), dir.file(QStringLiteral("ttyUSB2"))};
    Rig rig(1, candidates);
    auto *box = rig.get<QComboBox>("CB_Com");
    QVERIFY(!box->isEditable());

    // The entries keep the paths in the order of the port list and show the devices' names.
    const QStringList paths = entries(box, Qt::UserRole);
    QCOMPARE(paths, platform::Enum_COM_Ports(candidates));
    QCOMPARE(paths.size(), 3);
    QVERIFY(paths.contains(pty.path));
    QVERIFY(paths.indexOf(dir.file(QStringLiteral("ttyUSB2"))) < paths.indexOf(dir.file(QStringLiteral("ttyUSB10"))));
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    QCOMPARE(entries(box, Qt::DisplayRole), names);
    QCOMPARE(box->currentIndex(), 0);

    // Refreshing lists the ports as they are now.
    QVERIFY(QFile::remove(dir.file(QStringLiteral("ttyUSB2"))));
    box->setCurrentIndex(2);
    rig.get<QPushButton>("Btn_COM_List")->click();
    QCOMPARE(entries(box, Qt::UserRole), platform::Enum_COM_Ports(candidates));
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(rig.get<QPushButton>("Btn_COM_List")->toolTip(), QStringLiteral("Update COM Ports List"));
}

void TestBootSer::noPortStaysInStageOne()
{
    Rig rig(1, {});
    platform::ScriptedDialogs dialogs;
    QCOMPARE(rig.get<QComboBox>("CB_Com")->count(), 0);
    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(dialogs.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Error! Select the COM port to use for the Update")});
    QCOMPARE(rig.dialog.stage(), 0);
    QVERIFY(rig.get<QPushButton>("Btn_Next")->isVisibleTo(&rig.dialog));
    QVERIFY(!rig.get<QPushButton>("Btn_Update")->isVisibleTo(&rig.dialog));
}

void TestBootSer::arguments_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<QStringList>("expected");
    const QStringList every{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "/opt/m/MASTER/sim52311_Ser.sim",
                            "/p/Plant/bin/bank1.bin"};
    QTest::newRow("model 1, every option") << 1 << "/p/Plant" << true << every;
    QTest::newRow("model 20, configuration only")
        << 20 << "/p/Plant" << false
        << QStringList{"/dev/ttyUSB0", "NO", "NO", "PW", "PR", "/opt/m/MASTER/sim52311_Ser.sim",
                       "/p/Plant/bin/bank1.bin"};
    QTest::newRow("blanks in the project path")
        << 1 << "/p/My Plant 2" << true
        << QStringList{"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "/opt/m/MASTER/sim52311_Ser.sim",
                       "/p/My Plant 2/bin/bank1.bin"};
    QTest::newRow("other model starts nothing") << 12 << "/p/Plant" << true << QStringList();
}

void TestBootSer::arguments()
{
    QFETCH(int, model);
    QFETCH(QString, project);
    QFETCH(bool, firmware);
    QFETCH(QStringList, expected);
    core::ProjectPaths paths;
    paths.Master_Dir = QStringLiteral("/opt/m/MASTER");
    paths.Project_Dir = project;
    compiler::UpdateOptions options;
    options.firmware = firmware;
    options.readFirmware = firmware;
    const auto args = compiler::serialUpdaterArguments(model, QStringLiteral("/dev/ttyUSB0"), options, paths);
    QCOMPARE(args.has_value(), !expected.isEmpty());
    if (args)
        QCOMPARE(*args, expected);
}

void TestBootSer::updateThroughAPseudoTerminal()
{
    PseudoTerminal pty;
    QVERIFY(!pty.path.isEmpty());
    Rig rig(20, {pty.path});
    platform::ScriptedDialogs dialogs;
    rig.installUpdater();
    QCOMPARE(rig.get<QComboBox>("CB_Com")->currentText(), QFileInfo(pty.path).fileName());
    QCOMPARE(rig.get<QLabel>("L_Steps4")->text(), QStringLiteral("3 - Select the COM Port for the Update"));

    rig.get<QPushButton>("Btn_Next")->click();
    QCOMPARE(rig.dialog.stage(), 1);
    QVERIFY(!rig.get<QComboBox>("CB_Com")->isVisibleTo(&rig.dialog));
    const QString image = rig.ctx.paths.Master_Dir + QStringLiteral("/sim52311_Ser.sim");
    // Without the serial image nothing starts, and the image is named.
    rig.get<QPushButton>("Btn_Update")->click();
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{rig.ctx.lang(1536) + QLatin1Char('\n') + image});
    QCOMPARE(rig.run(0), QStringList{"<no run 0>"});
    dialogs.messages.clear();
    QVERIFY(QDir().mkpath(rig.ctx.paths.Master_Dir));
    rig.exe.write(QStringLiteral("MASTER/sim52311_Ser.sim"), QByteArray());

    rig.get<QPushButton>("Btn_Update")->click();
    const QString bank = rig.project.file(QStringLiteral("bin/bank1.bin"));
    QCOMPARE(rig.run(0), (QStringList{pty.path, "FW", "FR", "PW", "PR", image, bank}));
    auto *output = rig.get<QPlainTextEdit>("M_Output");
    QVERIFY(output);
    QVERIFY(output->isVisibleTo(&rig.dialog));
    QCOMPARE(output->toPlainText(), QStringLiteral("Starting the updater %1\nThe updater ended with exit code 0\n")
                                        .arg(rig.exe.file(QStringLiteral("Ser_52311_Update.exe"))));

    // Pressed again with other options, the updater runs again with those;
    // without the firmware, none is read back.
    rig.get<QCheckBox>("CB_Firmware")->setChecked(false);
    rig.get<QCheckBox>("CB_Read_Conf")->setChecked(false);
    QVERIFY(!rig.get<QCheckBox>("CB_Read_Firm")->isEnabled());
    rig.get<QPushButton>("Btn_Update")->click();
    QCOMPARE(rig.run(1), (QStringList{pty.path, "NO", "NO", "PW", "NO", image, bank}));
    QVERIFY(dialogs.messages.empty());

    // With nothing to write, no updater starts.
    rig.get<QCheckBox>("CB_Conf")->setChecked(false);
    rig.get<QPushButton>("Btn_Update")->click();
    QCOMPARE(rig.run(2), QStringList{"<no run 2>"});
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList{rig.ctx.lang(1575)});
    dialogs.messages.clear();
    rig.get<QCheckBox>("CB_Conf")->setChecked(true);

    // A new showing starts at stage 1 and keeps the boxes as they were left.
    rig.dialog.FormShow();
    QCOMPARE(rig.dialog.stage(), 0);
    QVERIFY(!rig.get<QCheckBox>("CB_Firmware")->isChecked());
    QVERIFY(!output->isVisibleTo(&rig.dialog));
    QCOMPARE(rig.dialog.height(), 233);

    // An updater that cannot be started is named in an error box.
    QVERIFY(QFile::remove(rig.exe.file(QStringLiteral("Ser_52311_Update.exe"))));
    rig.get<QPushButton>("Btn_Next")->click();
    rig.get<QPushButton>("Btn_Update")->click();
    const QStringList errors = dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains(rig.exe.file(QStringLiteral("Ser_52311_Update.exe"))));
}

void TestBootSer::oneClickOneUpdate()
{
    // Clicks made while the updater runs are dropped, not run afterwards.
    PseudoTerminal pty;
    QVERIFY(!pty.path.isEmpty());
    Rig rig(1, {pty.path});
    platform::ScriptedDialogs dialogs;
    rig.installUpdater(update_test::kSlowUpdater);
    QVERIFY(QDir().mkpath(rig.ctx.paths.Master_Dir));
    rig.exe.write(QStringLiteral("MASTER/sim52311_Ser.sim"), QByteArray());
    rig.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.dialog));
    rig.get<QPushButton>("Btn_Next")->click();
    auto *update = rig.get<QPushButton>("Btn_Update");
    update_test::checkOneClickOneRun(&rig.dialog, update, rig.exe.path());
    QVERIFY(dialogs.messages.empty());
}

QTEST_MAIN(TestBootSer)
#include "tst_boot_ser.moc"
