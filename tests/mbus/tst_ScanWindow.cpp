// The scan window offscreen against the fake gateway on 127.0.0.1: starts,
// the device list, the result trees and grid, the saves and their
// questions, and closing during a run.
#include "../core/file_readings.h"
#include "decoder_fixtures.h"
#include "file_fixtures.h"
#include "mbus/MBusFrames.h"
#include "mbus/MBusNetwork.h"
#include "mbus/ui/UInsertKeyWireless.h"
#include "mbus/ui/UModbusStartAdd_SD.h"
#include "mbus/ui/UScanDecode.h"
#include "mbus/ui/UScanModbusStart.h"
#include "mbus_editor_fixtures.h"
#include "platform/ui/DialogService.h"
#include "support_fake_gateway.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

using namespace mbus;
using fake::hex;

namespace {

constexpr int Patience = 30000;

const QByteArray Oms = decoder_fixtures::omsExample();

// The example meter, decrypted, from another identification number.
QByteArray clearMeter()
{
    QByteArray t = decoder_fixtures::omsExampleDecrypted();
    t[4] = char(0x79);
    return t;
}

struct Window {
    QTemporaryDir dir;
    fake::FakeGateway gateway;
    std::unique_ptr<core::AppContext> ctx;
    ScanResults results;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<TFInsertKeyWireless> key;
    std::unique_ptr<TFScanModbusStart> start;
    std::unique_ptr<TFModbusStartAdd_SD> startAdd;
    std::unique_ptr<TFScanDecode> w;

    // The window of a model; ParGen.xml, when given, holds BACnet_IP1..4.
    // gatewayPort: where the worker looks for the gateway; 0: the fake gateway's port.
    Window(int model, int dialect, int formType, int extraMs = 500, quint16 gatewayPort = 0)
    {
        ctx = mbus_test::context(model, dir.path());
        ctx->Language_Table.Load_English_Texts();
        // On the fake gateway's clock, so that a stalled process uses up no window.
        ScanOptions options = gatewayPort ? fake::scanOptions(gatewayPort) : fake::scanOptions(gateway);
        options.timings.extraMs = extraMs;
        key = std::make_unique<TFInsertKeyWireless>(*ctx);
        start = std::make_unique<TFScanModbusStart>(*ctx);
        startAdd = std::make_unique<TFModbusStartAdd_SD>(*ctx);
        w = std::make_unique<TFScanDecode>(*ctx);
        w->setScanResults(results, options);
        w->setOptionDialogs(key.get(), start.get(), startAdd.get());
        w->XML_Code_Dev = dialect;
        w->Form_Type = formType;
        w->FileName_MBus = ctx->paths.File_M_Bus;
    }

    template <class T = QWidget>
    T *get(const char *name) const
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    void loopback()
    {
        const char *names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
        const char *parts[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            get<QLineEdit>(names[i])->setText(QLatin1String(parts[i]));
    }
    void click(const char *button) { get<QPushButton>(button)->click(); }
    bool waitStyle(int style) { return QTest::qWaitFor([&] { return w->Form_Style() == style; }, Patience); }
    QStringList deviceLines() const
    {
        QStringList out;
        auto *list = get<QListWidget>("LB_Devices");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    bool visible(const char *name) const { return get(name)->isVisibleTo(w.get()); }
};

fake::Slave slaveById(quint32 id)
{
    fake::Slave s;
    s.idBcd = id;
    s.telegrams << fake::telegram(0, id, 0x1593, 0x33, 3, hex("0C 14 27 04 85 02 04 13 10 00 00 00"));
    return s;
}

} // namespace

class TestScanWindow : public QObject {
    Q_OBJECT
private slots:
    void emptyBusWithGatewayFromParGen();
    void gatewayAddressAsShown_data();
    void gatewayAddressAsShown();
    void secondaryScanAndSaves();
    void saveOverAFileTheReaderRefuses_data();
    void saveOverAFileTheReaderRefuses();
    void gatewayNotFound_data();
    void gatewayNotFound();
    void wirelessGridAndKey();
    void closeMidScan();
    void busyPortNamed();
    void optionBoxLaidOut_data();
    void optionBoxLaidOut();
};

// Dialect 6 reads the gateway's address from BACnet_IP1..4; an empty bus
// lists every address tried as not found; Start twice is refused.
void TestScanWindow::emptyBusWithGatewayFromParGen()
{
    Window t(1, 6, 0, 5);
    QVERIFY(mbus_test::writeFile(t.ctx->paths.File_ParGen,
                                 "<Par_Gen><BACnet_IP1>127</BACnet_IP1><BACnet_IP2>0</BACnet_IP2>"
                                 "<BACnet_IP3>0</BACnet_IP3><BACnet_IP4>1</BACnet_IP4></Par_Gen>"));
    t.w->show();
    QCOMPARE(t.get<QLineEdit>("E_IP1")->text(), QStringLiteral("127"));
    QCOMPARE(t.get<QLineEdit>("E_IP4")->text(), QStringLiteral("1"));
    QVERIFY(!t.visible("GB_ScanMethod"));
    QVERIFY(!t.visible("E_Port"));
    QCOMPARE(t.w->Form_Style(), 1);
    t.click("Btn_Start");
    QCOMPARE(t.w->Form_Style(), 2);
    t.click("Btn_Start"); // hidden from the user, pressed all the same
    QCOMPARE(t.dialogs.texts("error"), QStringList{t.ctx->lang(1326)});
    QVERIFY(t.waitStyle(3));

    // The last progress lines may still be queued when the window sees the scan end.
    QTRY_COMPARE_WITH_TIMEOUT(t.deviceLines().size(), 251, Patience);
    const QStringList lines = t.deviceLines();
    QCOMPARE(lines.first(), QStringLiteral("ID = 0\t[NOT FOUND]"));
    QCOMPARE(lines.last(), QStringLiteral("ID = 250\t[NOT FOUND]"));
    QCOMPARE(t.get<QLabel>("L_NumSlavesValue")->text(), QStringLiteral("0"));
    QCOMPARE(t.get<QTreeWidget>("TV_Wired")->topLevelItemCount(), 0);
    QVERIFY(t.visible("Btn_Save"));
    QVERIFY(!t.visible("Btn_SaveNodeAdd"));
    QVERIFY(!t.gateway.received.isEmpty());
}

// The address fields show BACnet_IP1..4 as the communication editor shows
// them: a missing file or key is that editor's default, a value it would
// refuse stands as typed.
void TestScanWindow::gatewayAddressAsShown_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no file
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no file") << QByteArray() << QStringList{"192", "168", "0", "5"};
    QTest::newRow("a key missing") << QByteArray("<Par_Gen><BACnet_IP1>127</BACnet_IP1><BACnet_IP2>0</BACnet_IP2>"
                                                 "<BACnet_IP3>0</BACnet_IP3></Par_Gen>")
                                   << QStringList{"127", "0", "0", "5"};
    QTest::newRow("refused value") << QByteArray("<Par_Gen><BACnet_IP1>300</BACnet_IP1></Par_Gen>")
                                   << QStringList{"300", "168", "0", "5"};
}

void TestScanWindow::gatewayAddressAsShown()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QStringList, shown);
    Window t(1, 6, 0);
    if (!parGen.isEmpty())
        QVERIFY(mbus_test::writeFile(t.ctx->paths.File_ParGen, parGen));
    t.w->show();
    QStringList fields;
    for (const char *name : {"E_IP1", "E_IP2", "E_IP3", "E_IP4"})
        fields << t.get<QLineEdit>(name)->text();
    QCOMPARE(fields, shown);
}

void TestScanWindow::secondaryScanAndSaves()
{
    Window t(20, 0, 0);
    t.gateway.bus.slaves << slaveById(0x12345678);
    t.w->show();
    t.loopback();
    t.get<QAbstractButton>("RB_Secondary")->click();
    // Cut After takes 1 to 250 frames; anything else is refused, not mapped.
    for (const char *refused : {"251", "0", "abc"}) {
        t.get<QLineEdit>("E_CutAfter")->setText(QLatin1String(refused));
        t.click("Btn_Start");
        QCOMPARE(t.dialogs.texts("error"), QStringList{t.ctx->lang(1566)});
        QCOMPARE(t.w->Form_Style(), 1);
        t.dialogs.messages.clear();
    }
    QVERIFY(t.gateway.received.isEmpty());
    t.get<QLineEdit>("E_CutAfter")->setText("1");
    t.click("Btn_Start");
    QVERIFY(t.waitStyle(3));
    QCOMPARE(t.deviceLines(), (QStringList{"Start Scan By Secondary Address", "ID = 12345678",
                                           "Finish Scan By Secondary Address"}));
    QCOMPARE(t.get<QLabel>("L_NumSlavesValue")->text(), QStringLiteral("1"));
    auto *tree = t.get<QTreeWidget>("TV_Wired");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *slave = tree->topLevelItem(0);
    QCOMPARE(slave->text(0), QStringLiteral("Primary Address = 0 - Secondary Address = 12345678 - "
                                            "Manufacturer = ELS(5523) - Version = 51 - Type = 3"));
    QCOMPARE(slave->childCount(), 2);
    QCOMPARE(slave->child(0)->text(0), QStringLiteral("Value = 28504.27 - Type = Volume m3 (U0S0T0)"));
    QCOMPARE(slave->child(0)->childCount(), 12);
    QCOMPARE(slave->child(0)->child(8)->text(0), QStringLiteral("VIF = $14"));
    QCOMPARE(slave->checkState(0), Qt::Checked);
    QVERIFY(t.visible("Btn_SaveNodeAdd"));

    // No file: saved without a question.
    const QString file = t.ctx->paths.File_M_Bus;
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts("information"), QStringList{t.ctx->lang(1330)});
    QVERIFY(QFile::exists(file));
    const QByteArray first = mbus_test::readFile(file);
    QVERIFY(first.contains("Cut_After=\"0\""));

    // Cancel writes nothing.
    t.dialogs.answers = {platform::DialogService::Answer::Cancel};
    slave->child(1)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(slave->checkState(0), Qt::PartiallyChecked);
    t.click("Btn_Save");
    // The question says what each answer does and how many nodes the file holds.
    QCOMPARE(t.dialogs.texts("confirmYesNoCancel"), QStringList{t.ctx->lang(1562) + QStringLiteral("1")});
    QCOMPARE(mbus_test::readFile(file), first);

    // No replaces the file; the cleared slave is saved disabled.
    slave->setCheckState(0, Qt::Unchecked);
    t.dialogs.answers = {platform::DialogService::Answer::No};
    t.click("Btn_Save");
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(file, 20, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(1));
    QVERIFY(!read.front().Enable);
    QVERIFY(mbus_test::readFile(file).contains("Enable_Node=\"0\""));
    QVERIFY(!read.front().Var_List.front().Enable);

    // Yes adds to a file whose nodes read other meters, from the start
    // register asked first; Cancel in that dialog writes nothing.
    QVERIFY(writeMBusNetwork(file, {mbus_test::wiredNode(9, 1, 0)}, 20));
    slave->setCheckState(0, Qt::Checked);
    const QByteArray other = mbus_test::readFile(file);
    t.dialogs.answers = {platform::DialogService::Answer::Yes};
    QStringList shown;
    t.dialogs.onExec = [&](QDialog *d) {
        shown << d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    t.click("Btn_Save");
    QCOMPARE(shown, QStringList{"mbus::TFScanModbusStart"});
    QCOMPARE(mbus_test::readFile(file), other);
    shown.clear();
    t.dialogs.answers = {platform::DialogService::Answer::Yes};
    t.dialogs.onExec = [&](QDialog *d) {
        shown << d->metaObject()->className();
        d->findChild<QLineEdit *>("E_StartModAdd")->setText("100");
        d->findChild<QPushButton *>("Btn_OK")->click();
        return d->result();
    };
    // The question, the slaves left out and the writer share one reading of the file.
    FileReadings readings(t.dir.path());
    QVERIFY(readings.watching());
    t.click("Btn_Save");
    QCOMPARE(readings.take().value(QStringLiteral("M_Bus.xml")), 1);
    QCOMPARE(shown, QStringList{"mbus::TFScanModbusStart"});
    QCOMPARE(readMBusNetwork(file, 20, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(2));
    QVERIFY(read.back().Enable);
    const core::XmlDocument doc = [&] {
        core::XmlDocument d;
        core::XmlDocument::load(file, d);
        return d;
    }();
    QCOMPARE(doc.root().children().back().children().front().attribute("ModReg"), QStringLiteral("100"));
    const QByteArray before = mbus_test::readFile(file);

    // The slave is in the file: adding leaves it out (a second node of one
    // meter is refused by OK and the compile), and with nothing left to add
    // nothing is written, which is said.
    t.dialogs.messages.clear();
    t.dialogs.answers = {platform::DialogService::Answer::Yes};
    t.dialogs.onExec = [](QDialog *) { return int(QDialog::Accepted); };
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts("confirmYesNoCancel"), (QStringList{t.ctx->lang(1562) + QStringLiteral("2")}));
    QCOMPARE(t.dialogs.texts("information"), QStringList{t.ctx->lang(1563)});
    QCOMPARE(mbus_test::readFile(file), before);

    t.click("Btn_New");
    QCOMPARE(t.w->Form_Style(), 1);
    QVERIFY(t.results.wiredCopy().isEmpty());
}

// Save Conf. over an M_Bus.xml the network reader refuses: nothing can be
// added to it, so the question says that it cannot be read, why, and that
// replacing it loses its nodes; No, the default, keeps it, and Yes replaces it.
void TestScanWindow::saveOverAFileTheReaderRefuses_data()
{
    QTest::addColumn<QByteArray>("stored"); // empty: a model-21 network holding a wireless meter
    QTest::newRow("a wireless meter in a wired model") << QByteArray();
    QTest::newRow("no whole document") << QByteArray("<M-Bus_Network><Nodo Enable_Node=\"1\">");
}

void TestScanWindow::saveOverAFileTheReaderRefuses()
{
    QFETCH(QByteArray, stored);
    Window t(1, 6, 0);
    const QString file = t.ctx->paths.File_M_Bus;
    if (stored.isEmpty()) {
        TNodo radio = mbus_test::wiredNode(1, 1, 0);
        radio.MBus_Type = 0;
        radio.wMBus_ManID = QStringLiteral("5523");
        radio.wMBus_Add = QStringLiteral("305419896");
        radio.Var_List[0] = mbus_test::variable(QStringLiteral("Heat"), 0, 19);
        QVERIFY(writeMBusNetwork(file, {mbus_test::wiredNode(7, 1, 0), radio}, 21));
        stored = mbus_test::readFile(file);
    } else {
        QVERIFY(mbus_test::writeFile(file, stored));
    }
    MBusNetwork read;
    QString why;
    QCOMPARE(readMBusNetwork(file, 1, read, &why), MBusReadStatus::Failed);
    TSlave_MBus slave;
    slave.Primary_Addresss = 5;
    slave.Secondary_Addresss = QStringLiteral("12345678");
    TVariable_MBus volume;
    volume.type_data = 2;
    volume.dimension = 4;
    volume.Desc_Type_Data = QStringLiteral("Volume m3");
    slave.List_Var << volume;
    t.results.List_Slave_MBus << slave;
    t.w->show();

    t.dialogs.answers = {platform::DialogService::Answer::No};
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("The M-Bus network file cannot be read, so the scanned "
                                                           "slaves cannot be added to it:\n")
                                            + why
                                            + QStringLiteral("\nSaving replaces the file by the scanned slaves, "
                                                             "and every node it holds is lost. Replace it?")});
    QVERIFY(t.dialogs.messages.back().dropsWork); // No is the default button and Escape's answer
    QCOMPARE(mbus_test::readFile(file), stored);

    t.dialogs.messages.clear();
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts("information"), QStringList{t.ctx->lang(1330)});
    QCOMPARE(readMBusNetwork(file, 1, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(1));
    QCOMPARE(read.front().Node_ID_Primary, 5);
}

// A port of 127.0.0.1 where nothing receives: the first datagram sent there
// is refused.
quint16 closedPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// No gateway at the address: the message names the address and port tried
// and why (refused, or no answer from a gateway that keeps silent).
void TestScanWindow::gatewayNotFound_data()
{
    QTest::addColumn<bool>("refusing");
    QTest::newRow("silent gateway") << false;
    QTest::newRow("nothing receives at the port") << true;
}

void TestScanWindow::gatewayNotFound()
{
    QFETCH(bool, refusing);
    const quint16 port = refusing ? closedPort() : 0;
    Window t(20, 0, 0, 500, port);
    t.gateway.bus.gatewayAnswers = false;
    t.w->show();
    t.loopback();
    t.click("Btn_Start");
    QVERIFY(QTest::qWaitFor([&] { return !t.dialogs.texts("error").isEmpty(); }, Patience));
    const QString why = refusing ? QStringLiteral("the connection was refused: nothing receives at this port")
                                 : QStringLiteral("no Device Analyzer answered");
    QCOMPARE(t.dialogs.texts("error"),
             QStringList{t.ctx->lang(1329) + QStringLiteral("\n127.0.0.1:")
                         + QString::number(refusing ? port : t.gateway.port()) + QStringLiteral(": ") + why});
    QCOMPARE(t.w->Form_Style(), 1);
}

// Dialect 12 listens on its fixed port; through an editable port the grid
// shows a clear meter green, an enciphered one red, and only the red row
// asks for a key.
void TestScanWindow::wirelessGridAndKey()
{
    {
        Window fixed(21, 12, 1);
        fixed.w->show();
        fixed.get<QAbstractButton>("RB_Wireless")->click();
        QCOMPARE(fixed.get<QLineEdit>("E_Port")->text(), QStringLiteral("10001"));
        QVERIFY(!fixed.get<QLineEdit>("E_Port")->isEnabled());
        QVERIFY(fixed.visible("E_Port"));
        QVERIFY(!fixed.visible("GB_ScanBy"));
        QVERIFY(!fixed.visible("GB_Options"));
        QCOMPARE(fixed.w->height(), 571);
    }
    Window t(21, 0, 1);
    t.gateway.bus.module = fake::Module::Telit;
    t.w->show();
    t.loopback();
    t.get<QAbstractButton>("RB_Wireless")->click();
    t.get<QLineEdit>("E_Port")->setText(QString::number(t.gateway.port()));
    t.click("Btn_Start");
    QCOMPARE(t.w->Form_Style(), 4);
    QVERIFY(QTest::qWaitFor([&] { return t.gateway.received.contains("ATO\r"); }, Patience));
    auto *grid = t.get<QTableWidget>("ASG_Wireless");
    // Sends a telegram until its row is shown (the module may still be on its way into listening).
    const auto hear = [&](const QByteArray &telegram, int row) {
        const auto shown = [&] { return grid->rowCount() > row && grid->item(row, 0); };
        for (int i = 0; i < 40; ++i) {
            t.gateway.sendToWorker(fake::telitDatagram(telegram));
            if (QTest::qWaitFor(shown, 250))
                return true;
        }
        return false;
    };
    QVERIFY(hear(Oms, 0));
    QVERIFY(hear(clearMeter(), 1));
    // Date and time in full; no header cut, also with a row selected.
    grid->selectRow(0);
    const QAbstractItemView *measure = grid;
    for (int c = 0; c < grid->columnCount(); ++c) {
        QVERIFY(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c));
        QVERIFY(grid->columnWidth(c) >= measure->sizeHintForColumn(c));
    }
    QVERIFY(!grid->horizontalHeader()->highlightSections());
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(grid->item(0, 7)->text(), QStringLiteral("ELS(1593)"));
    QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("12345678"));
    QCOMPARE(grid->item(0, 1)->background().color(), QColor(255, 187, 185));
    QCOMPARE(grid->item(1, 8)->text(), QStringLiteral("12345679"));
    QCOMPARE(grid->item(1, 12)->background().color(), QColor(168, 255, 168));

    int execs = 0;
    t.dialogs.onExec = [&](QDialog *d) {
        ++execs;
        d->findChild<QLineEdit *>("E_Key")->setText("0102030405060708090A0B0C0D0E0F11");
        d->findChild<QPushButton *>("Btn_OK")->click();
        return d->result();
    };
    emit grid->cellDoubleClicked(1, 3); // green: nothing
    QCOMPARE(execs, 0);
    emit grid->cellDoubleClicked(0, 3); // red: the key dialog
    QCOMPARE(execs, 1);
    QCOMPARE(t.key->windowTitle(), t.ctx->lang(1700));
    QVERIFY(QTest::qWaitFor([&] { return t.gateway.received.contains("ATS460=5\r"); }, Patience));

    // The clicked row's tree; clearing a record sets its Enable.
    emit grid->cellClicked(1, 0);
    auto *tree = t.get<QTreeWidget>("TV_Wireless");
    QTreeWidgetItem *top = tree->topLevelItem(0);
    QVERIFY(top->text(0).startsWith("Manufacturer = ELS - Address = 12345679 - Version = 51"));
    QCOMPARE(top->child(0)->text(0), QStringLiteral("Idle Filler"));
    top->child(2)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!t.results.wirelessCopy().at(1).List_Var.at(2).Enable);

    t.click("Btn_Stop");
    QVERIFY(t.waitStyle(5));
    // Stopped, the scan sends no key: the user is told why.
    const auto sentBefore = t.gateway.received.size();
    t.dialogs.onExec = [&](QDialog *d) {
        d->findChild<QLineEdit *>("E_Key")->setText("0102030405060708090A0B0C0D0E0F11");
        d->findChild<QPushButton *>("Btn_OK")->click();
        return d->result();
    };
    emit grid->cellDoubleClicked(0, 3);
    QCOMPARE(t.dialogs.texts("error"),
             QStringList{"Error! The key was not sent: the scan is stopped. A key is loaded into the radio module "
                         "while the scan listens: start the scan again, then enter the key."});
    QCOMPARE(t.gateway.received.size(), sentBefore);
    t.dialogs.messages.clear();
    t.click("Btn_Save");
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(t.ctx->paths.File_M_Bus, 21, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(2));
    QCOMPARE(read.back().wMBus_Add, QString::number(0x12345679));
    QVERIFY(!read.back().Var_List.front().Enable);

    // The second meter heard again and the first number under another device
    // type: replacing names the entry left out for the later one and keeps
    // both media; adding then finds every meter in the file.
    {
        QMutexLocker locker(&t.results.Lock);
        const TSlave_wMBus again = t.results.List_Slave_wMBus.at(1);
        TSlave_wMBus otherMedium = t.results.List_Slave_wMBus.at(0);
        otherMedium.ALA_DeviceType = quint8(otherMedium.ALA_DeviceType + 1);
        t.results.List_Slave_wMBus << again << otherMedium;
    }
    t.dialogs.messages.clear();
    t.dialogs.answers = {platform::DialogService::Answer::No};
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts("information"),
             (QStringList{t.ctx->lang(1599) + QStringLiteral("ELS 12345679"), t.ctx->lang(1330)}));
    QCOMPARE(readMBusNetwork(t.ctx->paths.File_M_Bus, 21, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(3));
    QCOMPARE(read[0].wMBus_Add, read[2].wMBus_Add);
    QVERIFY(read[0].wMBus_DevType != read[2].wMBus_DevType);
    const QByteArray before = mbus_test::readFile(t.ctx->paths.File_M_Bus);
    t.dialogs.messages.clear();
    t.dialogs.answers = {platform::DialogService::Answer::Yes};
    t.click("Btn_Save");
    QCOMPARE(t.dialogs.texts("information"), QStringList{t.ctx->lang(1563)});
    QCOMPARE(mbus_test::readFile(t.ctx->paths.File_M_Bus), before);
}

// Closing during a run asks the worker to abort, which takes the gateway
// out of analyzer mode; the window opens again at its options.
void TestScanWindow::closeMidScan()
{
    Window t(20, 0, 0);
    t.w->show();
    t.loopback();
    t.click("Btn_Start");
    QVERIFY(QTest::qWaitFor([&] { return t.gateway.received.size() > 3; }, Patience));
    t.w->close();
    QVERIFY(QTest::qWaitFor([&] { return t.gateway.received.contains(QByteArray(Cmd_Disable_Analyzer)); },
                            Patience));
    QVERIFY(QTest::qWaitFor([&] { return !t.w->TR_ScanDecode()->InScan(); }, Patience));
    t.w->show();
    QCOMPARE(t.w->Form_Style(), 1);
    QVERIFY(t.visible("Btn_Start"));
}

// A gateway port that another program holds is named with what to do.
void TestScanWindow::busyPortNamed()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
    Window t(1, 6, 0);
    ScanOptions options = fake::scanOptions(t.gateway.port());
    options.ports.wiredLocal = holder.localPort();
    t.w->setScanResults(t.results, options);
    t.w->show();
    t.loopback();
    t.click("Btn_Start");
    QCOMPARE(t.dialogs.texts("error"), QStringList{t.ctx->lang(1537) + QStringLiteral(" %1 ").arg(holder.localPort())
                                                   + t.ctx->lang(1538)});
    QCOMPARE(t.w->Form_Style(), 1);
}

void TestScanWindow::optionBoxLaidOut_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("formType");
    QTest::newRow("wired model 1") << 1 << 6 << 0;
    QTest::newRow("wired and wireless model 21") << 21 << 12 << 1;
}

// Every control of the option column is at least as tall as it asks, and
// the rows of a box do not overlap.
void TestScanWindow::optionBoxLaidOut()
{
    QFETCH(int, model);
    QFETCH(int, dialect);
    QFETCH(int, formType);
    Window t(model, dialect, formType);
    t.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get()));
    QWidget *column = t.get<QGroupBox>("GB_Options")->parentWidget();
    QVERIFY(t.w->rect().contains(QRect(column->mapTo(t.w.get(), QPoint(0, 0)), column->size())));
    for (QGroupBox *box : column->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(t.w.get()))
            continue;
        QVERIFY2(box->height() >= box->minimumSizeHint().height(), qPrintable(box->objectName()));
        QList<QWidget *> shown;
        for (QWidget *w : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->isVisibleTo(t.w.get()))
                continue;
            QVERIFY2(w->height() >= w->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(w->objectName()).arg(w->height()).arg(w->sizeHint().height())));
            QVERIFY2(box->rect().contains(w->geometry()), qPrintable(w->objectName()));
            for (QWidget *other : shown)
                QVERIFY2(!other->geometry().intersects(w->geometry()),
                         qPrintable(other->objectName() + QStringLiteral(" overlaps ") + w->objectName()));
            shown << w;
        }
    }
}

QTEST_MAIN(TestScanWindow)
#include "tst_ScanWindow.moc"
