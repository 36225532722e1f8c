// The main window's step column: properties that hold for every model, the
// spot checks of single models, and the window built from the layout.

#include "core/ModelTable.h"
#include "platform/ui/DialogService.h"
#include "shell/MainLayout.h"
#include "shell_fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QSet>
#include <QtTest>

using namespace shell;

// Checks the step column first as plain data from mainLayout() and then as real widgets in a
// started program. The data tests pin the geometry by arithmetic on row numbers and compare a few
// models with rows written out by hand. The window test takes the same layout as its expectation,
// so it relies on the data tests for the layout's own correctness. Each window test starts its own
// program in a temporary folder, and the test object keeps no state between slots.
class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    void everyModel_data();
    void everyModel();
    void spotChecks_data();
    void spotChecks();
    void windowFollowsLayout_data();
    void windowFollowsLayout();
    void captions();
};

void TestMainLayout::everyModel_data()
{
    QTest::addColumn<int>("model");
    for (const core::ModelInfo &m : core::modelTable())
        QTest::newRow(qPrintable(QString::number(m.productType))) << m.productType;
}

// With a row step of 44 and a first row at 112, a model with 5 steps has its last button at 112 +
// 44 * 4 = 288 and a height of 288 + 152 = 440; with 8 steps these are 420 and 572.
void TestMainLayout::everyModel()
{
    QFETCH(int, model);
    const MainLayout layout = mainLayout(model);
    QVERIFY(layout.steps >= 5 && layout.steps <= 8);

    // Every row from 1 to the last step holds a button, the last one holds
    // "Update Device" alone, and no button stands outside the steps.
    QSet<int> rows;
    for (const ButtonPlace &b : layout.buttons) {
        QVERIFY2(b.row >= 1 && b.row <= layout.steps, qPrintable(b.name));
        QCOMPARE(b.top, 112 + 44 * (b.row - 1));
        QVERIFY(b.left == 80 || b.left == 258);
        rows.insert(b.row);
        if (b.row == layout.steps)
            QCOMPARE(b.name, QStringLiteral("Btn_CreateBin"));
        // The scan button is never listed among the placed buttons: the scanDecode flag stands for
        // it, and windowFollowsLayout adds its name by hand.
        QVERIFY(b.name != QLatin1String("Btn_CANopen_BACnet_SetAccess"));
        QVERIFY(b.name != QLatin1String("Btn_ScanDecode"));
    }
    // The set drops the second button of a two-button row, and the loop has already kept each row
    // within 1 to steps, so equal counts mean that no row is empty.
    QCOMPARE(rows.size(), layout.steps);
    QCOMPARE(layout.createBinTop, 112 + 44 * (layout.steps - 1));
    QCOMPARE(layout.clientHeight, layout.createBinTop + 152);
    QCOMPARE(layout.shape1Top, layout.createBinTop + 51);
    QCOMPARE(layout.clientWidth, 694);

    // No two buttons overlap, and none reaches past the window or over the
    // scan button's place.
    const QRect scan(516, 70, 166, 36);
    // Each pair is compared once, as j starts after i. QRect's right() and bottom() name the last
    // pixel inside the rectangle, so the strict comparison still lets a button end on the window's
    // last pixel.
    for (int i = 0; i < layout.buttons.size(); ++i) {
        const QRect a(layout.buttons[i].left, layout.buttons[i].top, ButtonWidth, ButtonHeight);
        QVERIFY(a.bottom() < layout.clientHeight && a.right() < layout.clientWidth);
        QVERIFY(!a.intersects(scan));
        for (int j = i + 1; j < layout.buttons.size(); ++j) {
            const QRect b(layout.buttons[j].left, layout.buttons[j].top, ButtonWidth, ButtonHeight);
            QVERIFY2(!a.intersects(b), qPrintable(layout.buttons[i].name + " " + layout.buttons[j].name));
        }
    }

    QCOMPARE(layout.scanDecode, model == 1 || model == 21);
    QCOMPARE(layout.kavrelShown, model != 2016);
    // The same height as the last step's label, 16 below the top of the last button: 304 for 5
    // steps.
    QCOMPARE(layout.kavrelTop, 128 + 44 * (layout.steps - 1));
}

void TestMainLayout::spotChecks_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("height");
    // Rows 1 and 2 are not compared here, so a list has steps - 2 names: three for model 12 with
    // its 5 steps.
    QTest::addColumn<QStringList>("rowsFrom3");  // names of rows 3.., "A+B" for two
    QTest::newRow("12") << 12 << 5 << 440
                        << QStringList{"Btn_EtherNetIP_BACnet_SetAccess", "Btn_BACnet_Objects_Map", "Btn_CreateBin"};
    QTest::newRow("7") << 7 << 8 << 572
                       << QStringList{"Btn_CAN_Rec_Frame+Btn_CAN_Rec_Info", "Btn_CAN_Send_Frame+Btn_CAN_Send_Info",
                                      "Btn_CAN_BACnet_SetAccess", "Btn_BACnet_BDT_Access", "Btn_BACnet_EDE_File",
                                      "Btn_CreateBin"};
    QTest::newRow("8") << 8 << 8 << 572
                       << QStringList{"Btn_SDO_Server_CANopen", "Btn_SDO_Client_CANopen", "Btn_PDO_CANopen",
                                      "Btn_CAN_BACnet_SetAccess", "Btn_BACnet_Objects_Map+Btn_CANopen_EDS",
                                      "Btn_CreateBin"};
    QTest::newRow("9") << 9 << 7 << 528
                       << QStringList{"Btn_PROFINET_BACnet_SetAccess", "Btn_BACnet_BDT_Access",
                                      "Btn_BACnet_EDE_File", "Btn_PROFINET_XML", "Btn_CreateBin"};
    QTest::newRow("0") << 0 << 6 << 484
                       << QStringList{"Btn_ModM_SetAccess+Btn_ModM_BACnet_SetAccess", "Btn_BACnet_BDT_Access",
                                      "Btn_BACnet_EDE_File", "Btn_CreateBin"};
    QTest::newRow("21") << 21 << 5 << 440 << QStringList{"Btn_MBus", "Btn_BACnet_EDE_File", "Btn_CreateBin"};
    QTest::newRow("1002") << 1002 << 6 << 484
                          << QStringList{"Btn_MBus", "Btn_PROFINET_XML", "Btn_PROFINET_Map", "Btn_CreateBin"};
    QTest::newRow("2016") << 2016 << 6 << 484
                          << QStringList{"Btn_KNX_Access", "Btn_KNX_BACnet_SetAccess", "Btn_BACnet_Objects_Map",
                                         "Btn_CreateBin"};
}

void TestMainLayout::spotChecks()
{
    QFETCH(int, model);
    QFETCH(int, steps);
    QFETCH(int, height);
    QFETCH(QStringList, rowsFrom3);
    const MainLayout layout = mainLayout(model);
    QCOMPARE(layout.steps, steps);
    QCOMPARE(layout.clientHeight, height);

    QStringList actual;
    for (int row = 3; row <= layout.steps; ++row) {
        QStringList cell;
        // A button in the right column is marked "@258" until the row is joined. Row 3 of model 7
        // collects "Btn_CAN_Rec_Frame" and "Btn_CAN_Rec_Info@258", which join to
        // "Btn_CAN_Rec_Frame+Btn_CAN_Rec_Info". The left button must come first in layout.buttons,
        // or both the order and the check of the second name fail.
        for (const ButtonPlace &b : layout.buttons) {
            if (b.row == row)
                cell.append(b.name + (b.left == 258 ? "@258" : ""));
        }
        actual.append(cell.join('+').remove("@258"));
        if (cell.size() == 2)
            QVERIFY(cell.at(1).endsWith("@258"));
    }
    QCOMPARE(actual, rowsFrom3);
    if (model == 2016) {
        QCOMPARE(layout.pralvoLeft, 444);
        QCOMPARE(layout.pralvoTop, 310);
    }
}

void TestMainLayout::windowFollowsLayout_data()
{
    // A plain call is enough: the column and rows go into the table of the test now being
    // prepared.
    everyModel_data();
}

void TestMainLayout::windowFollowsLayout()
{
    QFETCH(int, model);
    // Declared before the program so that it outlives the main window, as locals are destroyed in
    // reverse order.
    platform::ScriptedDialogs dialogs;
    shell_fixtures::Program program(model);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    const MainLayout layout = mainLayout(model);

    QCOMPARE(w.size(), QSize(694, layout.clientHeight));
    QSet<QString> expected{"Btn_Info", "Btn_Opz", "Btn_Close"};
    for (const ButtonPlace &b : layout.buttons) {
        expected.insert(b.name);
        // Asking for a step button the window has not made yet makes it, hidden. One missing from
        // the first frame therefore does not fail here by being null, but by its absence from the
        // shown set below.
        QCOMPARE(w.button(b.name)->geometry(), QRect(b.left, b.top, 170, 36));
    }
    if (layout.scanDecode)
        expected.insert("Btn_ScanDecode");
    QSet<QString> shown;
    // isHidden() is used because isVisible() is also false for a child whose window is not on
    // screen. Only direct children count, so buttons inside nested widgets are left out.
    for (QPushButton *b : w.findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!b->isHidden())
            shown.insert(b->objectName());
    }
    QCOMPARE(shown, expected);

    // All eight labels must exist at their places in every model; those past the last step are
    // only hidden. With 6 steps, labels 7 and 8 are hidden.
    for (int n = 1; n <= 8; ++n) {
        auto *label = w.findChild<QLabel *>(QStringLiteral("L_Step_%1").arg(n));
        QVERIFY(label);
        QCOMPARE(label->isHidden(), n > layout.steps);
        QCOMPARE(label->pos(), QPoint(16, 128 + 44 * (n - 1)));
    }
    auto *kavrel = w.findChild<QLabel *>("L_Kavrel");
    auto *pralvo = w.findChild<QLabel *>("I_Pralvo");
    QCOMPARE(kavrel->isHidden(), model == 2016);
    QCOMPARE(pralvo->isHidden(), model != 2016);
    if (model == 2016)
        QCOMPARE(pralvo->pos(), QPoint(444, 310));
    else
        QCOMPARE(kavrel->pos(), QPoint(565, layout.kavrelTop));
}

void TestMainLayout::captions()
{
    // The caption of the map button depends on the model; the EDS button's
    // caption is fixed.
    QCOMPARE(stepButtonCaptionEntry("Btn_PROFINET_Map", 1003), 1980);
    // Two models, two entries for one button; the cases below check the captions that result,
    // "Modbus Map" for 1003 and "PROFINET Map" for 1002.
    QCOMPARE(stepButtonCaptionEntry("Btn_PROFINET_Map", 1002), 1928);

    platform::ScriptedDialogs dialogs;
    const struct
    {
        int model;
        const char *button;
        const char *caption;
    } cases[] = {
        {8, "Btn_CANopen_EDS", "EDS File"},
        {12, "Btn_EtherNetIP_BACnet_SetAccess", "Set BACnet Access"},
        {12, "Btn_BACnet_Objects_Map", "Objects Map"},
        {12, "Btn_CreateBin", "Update Device"},
        {1003, "Btn_PROFINET_Map", "Modbus Map"},
        {1002, "Btn_PROFINET_Map", "PROFINET Map"},
        {21, "Btn_ScanDecode", "Scan && Decode"},
    };
    // Each pass starts and destroys a whole program, since the model is fixed when it is
    // constructed. The doubled ampersand in "Scan && Decode" is Qt's escape for a literal one, and
    // text() returns both.
    for (const auto &c : cases) {
        shell_fixtures::Program program(c.model);
        shell::ui::TFMelvastrineFirmWare &w = program.start();
        QCOMPARE(w.button(c.button)->text(), QString::fromUtf8(c.caption));
        QCOMPARE(w.button("Btn_Info")->toolTip(), QStringLiteral("Information"));
    }

    // Every model's window holds every step button, so one window shows the
    // captions whose entries stand side by side and are easily mixed up.
    shell_fixtures::Program program(7);
    shell::ui::TFMelvastrineFirmWare &w = program.start();
    // Captions are compared exactly, so the space at the end of "SNMP Manager " counts.
    const struct
    {
        const char *button;
        const char *caption;
    } texts[] = {
        {"Btn_New", "New Configuration"},
        {"Btn_Open", "Open Configuration"},
        {"Btn_Prm_Gen", "Set Communication"},
        {"Btn_ModM_SetAccess", "Set Modbus Access"},
        {"Btn_CAN_Rec_Frame", "Receive Frames"},
        {"Btn_CAN_Rec_Info", "Info Receive"},
        {"Btn_CAN_Send_Frame", "Send Frames"},
        {"Btn_CAN_Send_Info", "Info Send"},
        {"Btn_SDO_Server_CANopen", "Set SDO Server"},
        {"Btn_SDO_Client_CANopen", "Set SDO Client"},
        {"Btn_PDO_CANopen", "Set PDO Access"},
        {"Btn_MBus", "M-Bus"},
        {"Btn_DNet_Net", "DeviceNet Network"},
        {"Btn_DNet_Offset", "Define Offset"},
        {"Btn_J1939_Rec_Frame", "Receive Frames"},
        {"Btn_NMEA_Rec_Frame", "Receive NMEA 2000"},
        {"Btn_NMEA_Send_Frame", "Send NMEA 2000"},
        {"Btn_PROFIBUS_GSD", "PROFIBUS GSD"},
        {"Btn_PROFINET_XML", "PROFINET XML"},
        {"Btn_KNX_Access", "KNX Access"},
        {"Btn_DMX_Default", "DMX Default Value"},
        {"Btn_SNMP_Manager_Access", "SNMP Manager "},
        {"Btn_BACnet_EDE_File", "BACnet EDE File"},
        {"Btn_SNMP_Trap", "Set SNMP Access"},
        {"Btn_SNMP_MIB", "SNMP MIB"},
        {"Btn_BACnet_BDT_Access", "Set BDT Access"},
        {"Btn_PROFINET_Map", "PROFINET Map"},
        {"Btn_Ethernet_BACnet_SetAccess", "Set BACnet Access"},
    };
    // Buttons that model 7 does not show are made by this request. The names must be known step
    // buttons, because button() returns null for an unknown name and the result is used at once.
    for (const auto &t : texts)
        QVERIFY2(w.button(t.button)->text() == QString::fromUtf8(t.caption), t.button);
    QCOMPARE(w.button("Btn_Opz")->toolTip(), QStringLiteral("Options"));
    QCOMPARE(w.button("Btn_Close")->toolTip(), QStringLiteral("Close Configurator"));
}

// Supplies a main() with the QApplication that the widgets need, and runs the slots in the order
// of their declaration, each fed by its _data slot where it has one.
QTEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
