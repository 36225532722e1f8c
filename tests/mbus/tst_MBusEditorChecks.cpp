// The network editor's checks and the records it makes from its pages.

#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusLists.h"
#include "mbus_editor_fixtures.h"

#include <QtTest>

using namespace mbus;

Q_DECLARE_METATYPE(mbus::NodeEntry)
Q_DECLARE_METATYPE(mbus::VarEntry)
Q_DECLARE_METATYPE(mbus::MBusNetwork)
Q_DECLARE_METATYPE(mbus::MBusSelection)

namespace {

NodeEntry primaryEntry(const QString &address)
{
    NodeEntry e;
    e.primary = address;
    e.mbusType = 1;
    return e;
}

NodeEntry wirelessEntry()
{
    NodeEntry e;
    e.mbusType = 0;
    e.manId = QStringLiteral("0x2C2D");
    e.address = QStringLiteral("$FFFFFFFF");
    e.version = QStringLiteral("1");
    e.devType = QStringLiteral("7");
    e.keys.fill(QStringLiteral("0"));
    return e;
}

VarEntry postOperation(int typeOfData, int vife)
{
    VarEntry e;
    e.typeOfData = typeOfData;
    e.vife = vife;
    e.postOperation = 1;
    return e;
}

} // namespace

class TestMBusEditorChecks : public QObject
{
    Q_OBJECT

private slots:
    void nodeCheck_data();
    void nodeCheck();
    void checkNodeId2_data();
    void checkNodeId2();
    void variableCheck_data();
    void variableCheck();
    void nodeFromEntry();
    void outOfListPicksAreKept();
};

void TestMBusEditorChecks::nodeCheck_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<NodeEntry>("entry");
    QTest::addColumn<MBusNetwork>("nodes");
    QTest::addColumn<MBusSelection>("selection");
    QTest::addColumn<int>("expected"); // 0: passes

    const MBusNetwork secondary5{mbus_test::wiredNode(1, 5, 1)};
    const MBusNetwork primary5{mbus_test::wiredNode(5, 1, 0)};
    QTest::newRow("primary 5 beside secondary 5") << 1 << primaryEntry("5") << secondary5 << MBusSelection{} << 340;
    NodeEntry secondary = primaryEntry("1");
    secondary.secondary = QStringLiteral("5");
    secondary.secondaryChosen = true;
    QTest::newRow("secondary 5 beside primary 5") << 20 << secondary << primary5 << MBusSelection{} << 340;
    QTest::newRow("modified to its own address") << 1 << primaryEntry("5") << primary5 << MBusSelection{0, -1} << 0;
    QTest::newRow("added while its variable is selected") << 1 << primaryEntry("5") << primary5
                                                          << MBusSelection{0, 0} << 339;
    QTest::newRow("hex address free") << 1 << primaryEntry("$06") << primary5 << MBusSelection{} << 0;
    QTest::newRow("primary 256") << 1 << primaryEntry("256") << MBusNetwork{} << MBusSelection{} << 336;
    QTest::newRow("primary not a number") << 1 << primaryEntry("5a") << MBusNetwork{} << MBusSelection{} << 336;
    secondary.secondary = QStringLiteral("100000000");
    QTest::newRow("secondary 100000000") << 1 << secondary << MBusNetwork{} << MBusSelection{} << 337;
    NodeEntry disabled = primaryEntry("300");
    disabled.enable = false;
    QTest::newRow("disabled, primary 300") << 1 << disabled << primary5 << MBusSelection{} << 0;

    // A wireless node of model 21 is never a duplicate of a wired one.
    MBusNetwork withWireless{mbus_test::wiredNode(5, 1, 0)};
    withWireless[0].MBus_Type = 0;
    QTest::newRow("wireless node skipped") << 21 << primaryEntry("5") << withWireless << MBusSelection{} << 0;
    QTest::newRow("wireless node of model 1 compared") << 1 << primaryEntry("5") << withWireless
                                                      << MBusSelection{} << 340;

    QTest::newRow("wireless $FFFFFFFF") << 21 << wirelessEntry() << primary5 << MBusSelection{} << 0;
    NodeEntry e = wirelessEntry();
    e.address = QStringLiteral("4294967296");
    QTest::newRow("wireless address 4294967296") << 21 << e << MBusNetwork{} << MBusSelection{} << 1258;
    e = wirelessEntry();
    e.manId = QStringLiteral("0x10000");
    QTest::newRow("manufacturer 0x10000") << 21 << e << MBusNetwork{} << MBusSelection{} << 1257;
    e = wirelessEntry();
    e.version = QStringLiteral("-1");
    QTest::newRow("version -1") << 21 << e << MBusNetwork{} << MBusSelection{} << 1259;
    e = wirelessEntry();
    e.devType = QStringLiteral("256");
    QTest::newRow("device type 256") << 21 << e << MBusNetwork{} << MBusSelection{} << 1260;
    e = wirelessEntry();
    e.keys[6] = QStringLiteral("256");
    QTest::newRow("key byte 7 without Key Enable") << 21 << e << MBusNetwork{} << MBusSelection{} << 0;
    e.keyEnable = true;
    QTest::newRow("key byte 7 = 256") << 21 << e << MBusNetwork{} << MBusSelection{} << 1267;
    e.keys[6] = QStringLiteral("255");
    e.keys[15] = QString();
    QTest::newRow("key byte 16 empty") << 21 << e << MBusNetwork{} << MBusSelection{} << 1276;
    e = wirelessEntry();
    e.primary = QStringLiteral("not checked");
    QTest::newRow("wireless addresses unchecked") << 21 << e << primary5 << MBusSelection{} << 0;
}

void TestMBusEditorChecks::nodeCheck()
{
    QFETCH(int, model);
    QFETCH(NodeEntry, entry);
    QFETCH(MBusNetwork, nodes);
    QFETCH(MBusSelection, selection);
    QFETCH(int, expected);
    QCOMPARE(Controllo_Dati_New_Nodo(model, entry, nodes, selection).value_or(0), expected);
}

void TestMBusEditorChecks::checkNodeId2_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("idType");
    QTest::addColumn<int>("expected");
    // Nodes: primary 5 (type 0); secondary 7 with primary 9 (type 1); a
    // scanned wireless meter with its placeholder primary 1.
    QTest::newRow("primary 5 used") << 20 << qint64(5) << 0 << 338;
    QTest::newRow("secondary 5 free") << 20 << qint64(5) << 1 << 0;
    QTest::newRow("secondary 7 used") << 20 << qint64(7) << 1 << 338;
    QTest::newRow("primary of a secondary node free") << 20 << qint64(9) << 0 << 0;
    QTest::newRow("primary 1 beside a wireless meter") << 21 << qint64(1) << 0 << 0;
    QTest::newRow("primary 1 beside a wired node of type 0") << 20 << qint64(1) << 0 << 338;
}

void TestMBusEditorChecks::checkNodeId2()
{
    QFETCH(int, model);
    QFETCH(qint64, id);
    QFETCH(int, idType);
    QFETCH(int, expected);
    TNodo wireless = mbus_test::wiredNode(1, 1, 0);
    wireless.MBus_Type = 0;
    const MBusNetwork nodes{mbus_test::wiredNode(5, 1, 0), mbus_test::wiredNode(9, 7, 1), wireless};
    QCOMPARE(Check_Node_ID2(model, id, idType, nodes).value_or(0), expected);
}

void TestMBusEditorChecks::variableCheck_data()
{
    QTest::addColumn<VarEntry>("entry");
    QTest::addColumn<int>("varListType");
    QTest::addColumn<int>("expected");

    VarEntry e;
    e.storageNumber = QStringLiteral("4294967295");
    QTest::newRow("storage 4294967295") << e << 0 << 0;
    e.storageNumber = QStringLiteral("-1");
    QTest::newRow("storage -1") << e << 0 << 327;
    e = {};
    e.tariff = QStringLiteral("0x100000");
    QTest::newRow("tariff 0x100000") << e << 0 << 328;
    e = {};
    e.dimension = 7;
    e.length = QStringLiteral("200");
    QTest::newRow("variable length 200") << e << 0 << 329;
    e.dimension = 2;
    QTest::newRow("length unchecked for 32 bits") << e << 0 << 0;
    e = {};
    e.position = QStringLiteral("101");
    // The position is checked where it is shown: the "By Type" layout hides it.
    QTest::newRow("position 101 by type") << e << 0 << 0;
    QTest::newRow("position 101 by position") << e << 1 << 330;
    QTest::newRow("position 101, Var_List_Type 2 lists by position") << e << 2 << 330;
    e = {};
    e.typeOfData = TypeOfData_VIF_ASCII;
    e.vifAscii = QString(MaxVifAsciiLength, u'h');
    QTest::newRow("VIF text of 255 characters") << e << 0 << 0;
    e.vifAscii += u'h';
    QTest::newRow("VIF text of 256 characters") << e << 0 << VifAsciiTooLong;
    e.typeOfData = 0;
    QTest::newRow("VIF text of 256 characters, not compiled for type 0") << e << 0 << 0;
    e = {};
    e.engUnit = QStringLiteral("65536");
    QTest::newRow("unit 65536") << e << 0 << 331;
    e = {};
    e.dataType = 3;
    e.dimension = 2;
    QTest::newRow("by position, String, 32") << e << 1 << 332;
    QTest::newRow("by type, String, 32") << e << 0 << 0;
    e.dimension = 7;
    e.length = QStringLiteral("200");
    QTest::newRow("by position, String, variable length 200") << e << 1 << 329;
    e = {};
    e.dataType = 2;
    e.postOperation = 7;
    QTest::newRow("by position, Positive Integer, * 10") << e << 1 << 333;
    e.dataType = 0;
    QTest::newRow("by position, Analog Input, * 10") << e << 1 << 0;
    QTest::newRow("type 18, : 10") << postOperation(18, 0) << 0 << 0;
    QTest::newRow("type 19, VIFE 51") << postOperation(19, 51) << 0 << 0;
    QTest::newRow("type 19, VIFE 69") << postOperation(19, 69) << 0 << 0;
    QTest::newRow("type 19, VIFE 39") << postOperation(19, 39) << 0 << 0;
    QTest::newRow("type 19, VIFE 52") << postOperation(19, 52) << 0 << 0;
    QTest::newRow("type 19, VIFE 40") << postOperation(19, 40) << 0 << 335;
    QTest::newRow("type 19, VIFE 70") << postOperation(19, 70) << 0 << 335;
    QTest::newRow("type 20") << postOperation(20, 51) << 0 << 334;
    QTest::newRow("type 65535") << postOperation(65535, 0) << 0 << 334;
}

void TestMBusEditorChecks::variableCheck()
{
    QFETCH(VarEntry, entry);
    QFETCH(int, varListType);
    QFETCH(int, expected);
    QCOMPARE(Controllo_Dati_New_Var(entry, varListType).value_or(0), expected);
}

void TestMBusEditorChecks::nodeFromEntry()
{
    // Model 1: the address edit the radios do not choose is kept as its
    // number, or 1 when it holds none; wireless fields are dropped.
    NodeEntry e = primaryEntry("$10");
    e.secondary = QStringLiteral("abc");
    e.manId = QStringLiteral("5");
    e.keyEnable = true;
    e.mbusType = 0;
    TNodo base = mbus_test::wiredNode(1, 1, 0);
    base.Var_List.resize(3);
    TNodo n = mbus::nodeFromEntry(1, e, &base);
    QCOMPARE(n.Node_ID_Primary, 16);
    QCOMPARE(n.Node_ID_Secondary, 1);
    QCOMPARE(int(n.MBus_Type), 1);
    QVERIFY(n.wMBus_ManID.isEmpty());
    QCOMPARE(int(n.wMBus_En_Key), 0);
    QCOMPARE(n.Var_List.size(), size_t(3));
    QCOMPARE(nodeTreeText(1, n, e.primary), QStringLiteral("ID $10 - "));

    // Model 21, wireless: the wireless panel's switches, texts as typed.
    e = wirelessEntry();
    e.description = QStringLiteral("Water");
    e.nodeState = true;
    e.wNodeState = false;
    e.varListType = 0;
    e.wVarListType = 1;
    e.keys[6] = QStringLiteral("256");
    n = mbus::nodeFromEntry(21, e);
    QCOMPARE(int(n.MBus_Type), 0);
    QCOMPARE(int(n.Node_State), 0);
    QCOMPARE(int(n.Var_List_Type), 1);
    QCOMPARE(n.wMBus_Add, QStringLiteral("$FFFFFFFF"));
    QCOMPARE(n.wMBus_Key[6], QStringLiteral("256"));
    QCOMPARE(nodeTreeText(21, n), QStringLiteral("wM-Bus Node - Address $FFFFFFFF - Water"));

    // Model 21, wired: wired switches, wireless texts still stored.
    e.mbusType = 1;
    n = mbus::nodeFromEntry(21, e);
    QCOMPARE(int(n.Node_State), 1);
    QCOMPARE(int(n.Var_List_Type), 0);
    QCOMPARE(n.wMBus_ManID, QStringLiteral("0x2C2D"));
}

void TestMBusEditorChecks::outOfListPicksAreKept()
{
    TVariabile stored;
    stored.Type_Of_Data = 65535;
    stored.Dimension = 9;
    stored.Storage_Number = 4294967295u;
    VarEntry e = entryFromVariable(stored);
    e.typeOfData = -1; // the list shows no selection
    e.dimension = -1;
    e.functionField = 2;
    resolveVarPicks(e, &stored);
    const TVariabile v = variableFromEntry(e);
    QCOMPARE(v.Type_Of_Data, 65535);
    QCOMPARE(v.Dimension, 9);
    QCOMPARE(v.Function_Field, 2);
    QCOMPARE(v.Storage_Number, 4294967295u);

    VarEntry fresh;
    fresh.typeOfData = -1;
    resolveVarPicks(fresh, nullptr);
    QCOMPARE(fresh.typeOfData, 0);
}

QTEST_GUILESS_MAIN(TestMBusEditorChecks)
#include "tst_MBusEditorChecks.moc"
