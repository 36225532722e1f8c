// Geometry of the communication editor, computed without a window.

#include "parameters/ParGenKeys.h"
#include "parameters/ParGenLayout.h"

#include <QtTest>

using namespace parameters;

namespace {

using Boxes = QVector<QVector<int>>; // {box, top, height} from top to bottom

// Starting point of the layout cases: model and type are set, the rest keeps its defaults. The
// expected heights rely on these defaults, with boxes unfolded and SNMP version 3 off, so changing
// a default in LayoutState shifts many rows.
LayoutState state(int model, int type = 0)
{
    LayoutState s;
    s.model = model;
    s.bacnetType = type;
    return s;
}

// Asks for a control by its field name and not by its key. The index is used directly, so the name
// has to exist in the control table.
bool shown(const Layout &l, const char *name)
{
    return l.controls[controlIndex(name)].visible;
}

} // namespace

// Lets a LayoutState travel through a test column and QFETCH. It has to stand at global scope and
// before its first use. Boxes needs no such line, since Qt handles QVector of a known type by
// itself.
Q_DECLARE_METATYPE(LayoutState)

class TestParGenLayout : public QObject
{
    Q_OBJECT

private slots:
    void boxes_data();
    void boxes();
    void groupHeights_data();
    void groupHeights();
    void stackingByProperty();
    void shownFieldsBelongToTheModel();
    void rowsMovedPerModel();
    void snmpHeights_data();
    void snmpHeights();
    void typeBoxRefold();
    void dotChains_data();
    void dotChains();
};

void TestParGenLayout::boxes_data()
{
    QTest::addColumn<LayoutState>("input");
    QTest::addColumn<Boxes>("expected");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("caption");

    // The numbers follow from each other: 70 + 58 + 6 = 134 and 134 + 413 + 6 = 553 are the next
    // tops. The last box ends at 845, the buttons follow 13 lower at 858, and the client area ends
    // 41 below that, at 899.
    QTest::newRow("12 open") << state(12)
                             << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet, 134, 413}, {GB_EtherNetIP, 553, 292}}
                             << 858 << 899 << 128;
    LayoutState folded = state(12);
    // Folds all boxes at once. Each is then 26 high, so the tops are 32 apart: 70, 102 and 134.
    folded.unfolded.fill(false);
    QTest::newRow("12 folded") << folded
                               << Boxes{{GB_BACnet_Type, 70, 26}, {GB_BACnet, 102, 26}, {GB_EtherNetIP, 134, 26}}
                               << 173 << 214 << 128;
    QTest::newRow("12 MS/TP") << state(12, 1)
                              << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet_Serial, 134, 350},
                                       {GB_EtherNetIP, 490, 292}}
                              << 795 << 836 << 128;
    // Here the BACnet box stays visible below the serial one but shrinks to 190, the height of a
    // plain address block. This is also the one row here that expects caption 127.
    QTest::newRow("0 MS/TP") << state(0, 1)
                             << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet_Serial, 134, 350}, {GB_BACnet, 490, 190},
                                      {GB_Modbus_Master, 686, 295}}
                             << 994 << 1035 << 127;
    QTest::newRow("1 NEW R508") << state(1, 2)
                                << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet_Serial, 134, 350},
                                         {GB_MBus, 490, 214}, {GB_Eth2, 710, 190}}
                                << 913 << 954 << 128;
    QTest::newRow("1 MS/TP") << state(1, 1)
                             << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet_Serial, 134, 350}, {GB_MBus, 490, 214}}
                             << 717 << 758 << 128;
    QTest::newRow("20 BACnet/IP") << state(20)
                                  << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet, 134, 345}, {GB_MBus, 485, 214}}
                                  << 712 << 753 << 128;
    QTest::newRow("21 not present") << state(21)
                                    << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet, 134, 413},
                                             {GB_Sel_Dev_Wire_Present, 553, 58}, {GB_wMBus, 617, 92}}
                                    << 722 << 763 << 128;
    LayoutState present = state(21);
    // Selecting the wired device adds the M-Bus box below the others and leaves their places
    // alone: 617 + 92 + 6 = 715.
    present.wirePresent = 1;
    QTest::newRow("21 present") << present
                                << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet, 134, 413},
                                         {GB_Sel_Dev_Wire_Present, 553, 58}, {GB_wMBus, 617, 92},
                                         {GB_MBus, 715, 214}}
                                << 942 << 983 << 128;
    // Without a BACnet type there is no type box, so the BACnet box itself starts at 70.
    QTest::newRow("10 alone") << state(10) << Boxes{{GB_BACnet, 70, 345}, {GB_DNET_Master, 421, 92}} << 526 << 567
                              << 128;
    QTest::newRow("1001") << state(1001) << Boxes{{GB_BACnet, 70, 379}, {GB_MBus, 455, 194}} << 662 << 703 << 128;
    QTest::newRow("1002") << state(1002) << Boxes{{GB_PROFINET, 70, 346}, {GB_MBus, 422, 194}} << 629 << 670 << 128;
    QTest::newRow("1003") << state(1003) << Boxes{{GB_Modbus_TCP_Slave, 70, 224}, {GB_MBus, 300, 194}} << 507
                          << 548 << 128;
    QTest::newRow("4") << state(4) << Boxes{{GB_BACnet_Type, 70, 58}, {GB_BACnet, 134, 413},
                                            {GB_Modbus_TCP_Slave, 553, 57}}
                       << 623 << 664 << 128;
}

void TestParGenLayout::boxes()
{
    QFETCH(LayoutState, input);
    QFETCH(Boxes, expected);
    QFETCH(int, buttonsTop);
    QFETCH(int, clientHeight);
    QFETCH(int, caption);
    const Layout l = computeLayout(input);
    Boxes got;
    // The order list gives the sequence from top to bottom, and each entry is also the index of
    // its placement.
    for (Box b : l.order)
        got.append({int(b), l.boxes[b].top, l.boxes[b].height});
    QCOMPARE(got, expected);
    int visible = 0;
    for (const BoxPlacement &p : l.boxes)
        visible += p.visible ? 1 : 0;
    // Catches a box that is marked visible but missing from the order list, which the comparison
    // above cannot see.
    QCOMPARE(visible, expected.size());
    QCOMPARE(l.buttonsTop, buttonsTop);
    QCOMPARE(l.clientHeight, clientHeight);
    QCOMPARE(l.clientWidth, 312);
    QCOMPARE(l.bacnetCaptionEntry, caption);
}

void TestParGenLayout::groupHeights_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("height");
    // Casts the box to int because the column is an int, which spares a metatype declaration for
    // the enum.
    auto row = [](const char *name, int model, int type, Box box, int height) {
        QTest::newRow(name) << model << type << int(box) << height;
    };
    row("0 Modbus master", 0, 0, GB_Modbus_Master, 295);
    row("2 Modbus slave", 2, 0, GB_Modbus_Slave, 159);
    row("3 Modbus TCP master", 3, 0, GB_Modbus_TCP_Master, 258);
    row("6 PROFIBUS slave", 6, 0, GB_PROFIBUS_Slave, 159);
    row("7 CAN", 7, 0, GB_CAN, 58);
    row("8 CANopen", 8, 0, GB_CANopen, 193);
    row("9 PROFINET", 9, 0, GB_PROFINET, 346);
    row("11 DeviceNet slave", 11, 0, GB_DNET_Slave, 159);
    row("11 BACnet alone", 11, 0, GB_BACnet, 345);
    row("13 J1939", 13, 0, GB_J1939, 124);
    row("14 NMEA 2000", 14, 0, GB_NMEA2000, 124);
    row("15 Ethernet", 15, 0, GB_Ethernet, 57);
    row("16 KNX", 16, 0, GB_KNX, 91);
    row("2016 KNX", 2016, 0, GB_KNX, 91);
    row("17 SNMP", 17, 0, GB_SNMP, 179);
    row("18 DMX", 18, 0, GB_DMX, 91);
    row("19 SNMP manager", 19, 0, GB_SNMP_Manager, 190);
    // Type 1 leaves the BACnet box with its address block alone, hence the 190 that the SNMP
    // manager box has as well.
    row("2 MS/TP Ethernet update", 2, 1, GB_BACnet, 190);
    row("19 MS/TP", 19, 1, GB_BACnet_Serial, 350);
    row("20 M-Bus", 20, 0, GB_MBus, 214);
}

void TestParGenLayout::groupHeights()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(int, box);
    QFETCH(int, height);
    const Layout l = computeLayout(state(model, type));
    // Checked first, so that a height left in a hidden box cannot satisfy the comparison.
    QVERIFY(l.boxes[box].visible);
    QCOMPARE(l.boxes[box].height, height);
}

void TestParGenLayout::stackingByProperty()
{
    // For every model and every fold state of its first box: boxes follow each
    // other 6 apart from 70, a folded box is 26 high and an open one ends 15
    // below its lowest shown control.
    const auto &table = controlTable();
    for (int model : allModels()) {
        for (int type = 0; type < (model == 1 ? 3 : 2); ++type) {
            for (bool foldFirst : {false, true}) {
                LayoutState s = state(model, type);
                // Computed with everything open just to learn which box comes first, as that
                // differs between models.
                const Layout open = computeLayout(s);
                if (foldFirst && !open.order.isEmpty())
                    s.unfolded[open.order.first()] = false;
                const Layout l = computeLayout(s);
                int top = 70;
                for (Box b : l.order) {
                    QCOMPARE(l.boxes[b].top, top);
                    if (!s.unfolded[b]) {
                        // Applies to the type box too; only its open height is left out of the
                        // rule below.
                        QCOMPARE(l.boxes[b].height, 26);
                    } else if (b != GB_BACnet_Type) {
                        // Control positions count from the top of their box, so the lowest bottom
                        // edge plus 15 is the box height. On model 1001 the BACnet box is 379
                        // high, which puts that edge at 364.
                        int last = 0;
                        for (int i = 0; i < table.size(); ++i) {
                            if (table[i].box == b && l.controls[i].visible) {
                                last = std::max(last, l.controls[i].y + table[i].height);
                                QVERIFY(l.controls[i].x + table[i].width <= BoxWidth);
                            }
                        }
                        QCOMPARE(l.boxes[b].height, last + 15);
                    }
                    top += l.boxes[b].height + 6;
                }
                // The loop has added a gap after the last box, which is taken back before the
                // button distance is added. For model 10: 519 - 6 + 13 = 526.
                QCOMPARE(l.buttonsTop, top - 6 + 13);
            }
        }
    }
}

void TestParGenLayout::shownFieldsBelongToTheModel()
{
    // A field that any layout of a model shows holds a key that the model
    // reads and writes; every model shows a field of each of its groups.
    for (int model : allModels()) {
        const QStringList keys = readKeys(model);
        // Covers all layouts of the model, not just type 0: Eth2_IP1 is expected for model 1 below
        // although only type 2 shows that box.
        const QSet<QString> shown = shownKeys(model);
        QSet<int> groupsShown;
        for (const QString &key : shown) {
            // The second field of the description limit has a name of its own that is not a key of
            // the file, so it is mapped back before the lookup.
            const QString fileKey = key == DescLimitMstpField ? QString(DescLimitKey) : key;
            QVERIFY2(keys.contains(fileKey), qPrintable(QString("%1 %2").arg(model).arg(key)));
            groupsShown.insert(findKey(key)->group);
        }
        QSet<int> groupsWritten;
        for (const QString &key : keys)
            groupsWritten.insert(findKey(key)->group);
        // The gateway editions with PROFINET or Modbus TCP show no BACnet box.
        if (model == 1002 || model == 1003)
            groupsWritten.remove(G_BACnet);
        // One shown field is enough for a group, so a model may write keys that it never displays.
        // The checks that follow name some, such as BACnet_Ser_ID on model 20.
        QCOMPARE(groupsShown, groupsWritten);
    }
    // Fields the user never sees.
    QVERIFY(!shownKeys(3).contains("ModbusTCPM_PORT"));
    QVERIFY(!shownKeys(1002).contains("Meter_NS_Error_Code"));
    QVERIFY(!shownKeys(1001).contains("Enable_Use_Fix_C_Field"));
    QVERIFY(!shownKeys(1003).contains("BACnet_PORT"));
    QVERIFY(shownKeys(1).contains("Eth2_IP1"));
    QVERIFY(!shownKeys(20).contains("BACnet_Ser_ID"));
}

void TestParGenLayout::rowsMovedPerModel()
{
    const Layout m1002 = computeLayout(state(1002));
    QVERIFY(!shown(m1002, "E_B_IN_PROFINET"));
    QVERIFY(shown(m1002, "CB_PROFINET_Auto_Calc_Bytes"));
    // The check box takes up room that the hidden byte field leaves free, so the PROFINET box is
    // 346 high on both model 1002 and model 9.
    QCOMPARE(m1002.controls[controlIndex("CB_PROFINET_Auto_Calc_Bytes")].y, 279);
    QVERIFY(!shown(m1002, "E_NSE_MBus"));
    QCOMPARE(m1002.controls[controlIndex("E_MBus_IdleTime")].y, 158);

    const Layout m9 = computeLayout(state(9));
    QVERIFY(shown(m9, "E_B_IN_PROFINET"));
    QVERIFY(!shown(m9, "CB_PROFINET_Auto_Calc_Bytes"));

    const Layout m1 = computeLayout(state(1));
    QCOMPARE(m1.controls[controlIndex("CB_MBus_Fix_CField")].y, 179);
    QVERIFY(shown(m1, "E_NSE_MBus"));
    QVERIFY(!shown(m1, "CB_MBus_WaitAnswer"));

    const Layout m4 = computeLayout(state(4));
    QVERIFY(!shown(m4, "E_Modbus_TCP_Slave_IP1"));
    // With the address rows hidden the port moves up from 188 to 21. The box shrinks by the same
    // 167, from 224 on model 1003 to 57 here.
    QCOMPARE(m4.controls[controlIndex("E_Port_Modbus_TCP_Slave")].y, 21);
    QCOMPARE(computeLayout(state(1003)).controls[controlIndex("E_Port_Modbus_TCP_Slave")].y, 188);

    const Layout m1001 = computeLayout(state(1001));
    QVERIFY(!shown(m1001, "CB_BACnet_IP_Desc_Limit"));
    // Without the description limit the rows below it close up. The box is 379 high, 34 less than
    // the 413 of model 12.
    QCOMPARE(m1001.controls[controlIndex("CB_BACnet_IP_EN_FDR")].y, 347);

    // MS/TP with an " Ethernet Update " box: the address block alone.
    const Layout m0 = computeLayout(state(0, 1));
    QVERIFY(!shown(m0, "E_PORT"));
    QVERIFY(shown(m0, "E_GAT4"));

    // Folding hides the controls on the caption line.
    LayoutState s = state(12);
    s.unfolded[GB_BACnet] = false;
    // The box itself remains visible at its folded height; only its controls disappear, even one
    // that sits on the caption line.
    QVERIFY(!shown(computeLayout(s), "L_BACnet_IP"));
    QVERIFY(shown(computeLayout(state(12)), "L_BACnet_IP"));
}

void TestParGenLayout::snmpHeights_data()
{
    QTest::addColumn<bool>("v3");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("height");
    // Level 2 is given on purpose: with version 3 off the level must have no effect, and the
    // height stays at 179.
    QTest::newRow("v3 off") << false << 2 << 179;
    // Each further level adds 68: 250, 318, 386.
    QTest::newRow("NoAuth NoPriv") << true << 0 << 250;
    QTest::newRow("Auth NoPriv") << true << 1 << 318;
    QTest::newRow("Auth Priv") << true << 2 << 386;
}

void TestParGenLayout::snmpHeights()
{
    QFETCH(bool, v3);
    QFETCH(int, level);
    QFETCH(int, height);
    LayoutState s = state(17);
    s.snmpVersion3 = v3;
    s.snmpSecurityLevel = level;
    QCOMPARE(computeLayout(s).boxes[GB_SNMP].height, height);
}

void TestParGenLayout::typeBoxRefold()
{
    LayoutState s = state(12);
    s.typeBoxFoldedOnce = true;
    const Layout l = computeLayout(s);
    // Once the type box has been folded, it reopens at 57 instead of 58, and the box below moves
    // up by one: 70 + 57 + 6 = 133.
    QCOMPARE(l.boxes[GB_BACnet_Type].height, 57);
    QCOMPARE(l.boxes[GB_BACnet].top, 133);
}

void TestParGenLayout::dotChains_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("next");
    // The chain crosses from address to mask and from mask to gateway, and an empty result means
    // there is no next field.
    QTest::newRow("IP4 to SM1") << 12 << "E_IP4" << "E_SM1";
    QTest::newRow("SM4 to GAT1") << 0 << "E_SM4" << "E_GAT1";
    QTest::newRow("GAT4 ends") << 12 << "E_GAT4" << "";
    QTest::newRow("EtherNet/IP on 12") << 12 << "E_EtherNetIP_IP1" << "E_EtherNetIP_IP2";
    // The same field has a successor on model 12 only because that model has the EtherNet/IP box;
    // the model decides, not the name alone.
    QTest::newRow("EtherNet/IP not on 9") << 9 << "E_EtherNetIP_IP1" << "";
    QTest::newRow("SNMP manager") << 19 << "E_IP4_SNMP_Manager" << "E_SM1_SNMP_Manager";
    QTest::newRow("Modbus TCP slave 1003") << 1003 << "E_Modbus_TCP_Slave_GAT3" << "E_Modbus_TCP_Slave_GAT4";
    // Model 4 has the slave box but hides its address fields, so they form no chain, unlike on
    // model 1003.
    QTest::newRow("Modbus TCP slave 4") << 4 << "E_Modbus_TCP_Slave_IP1" << "";
    // Model 1 can show the Eth2 fields, yet they are not chained, so being shown does not by
    // itself imply a next field.
    QTest::newRow("Eth2 has none") << 1 << "E_Eth2_IP1" << "";
}

void TestParGenLayout::dotChains()
{
    QFETCH(int, model);
    QFETCH(QString, field);
    QFETCH(QString, next);
    QCOMPARE(nextOctetField(model, field), next);
}

QTEST_GUILESS_MAIN(TestParGenLayout)
#include "tst_pargen_layout.moc"
