// The network editor's checks and the records it makes from its pages.

#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusImport.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/NodeAddresses.h"
#include "mbus/ScanSave.h"
#include "mbus_editor_fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace mbus;

// Runs the network editor's checks on hand-built nodes, variables and whole networks, and compares
// the message number or text each returns with the expected one. Most tests are tables: a data
// function fills rows, and the function paired with it feeds one row at a time to the check, where
// an expected 0 or empty text means accepted. The remaining tests follow page entries into stored
// records and tree texts, and compare the repeated-meter search with a plain walk over all pairs.
// The types declared here are the ones the rows carry as columns, which Qt's test data can hold
// only once they are known as metatypes.
Q_DECLARE_METATYPE(mbus::NodeEntry)
Q_DECLARE_METATYPE(mbus::VarEntry)
Q_DECLARE_METATYPE(mbus::MBusNetwork)
Q_DECLARE_METATYPE(mbus::MBusSelection)
Q_DECLARE_METATYPE(mbus::TNodo)

namespace {

// Builds a wired entry polled by its primary address. The address stays text, as typed in the
// edit, so that rows can also pass hexadecimal ("$06") or unreadable ("5a") input.
NodeEntry primaryEntry(const QString &address)
{
    NodeEntry e;
    e.primary = address;
    e.mbusType = 1;
    return e;
}

// Builds a wireless entry that passes the check of model 21 as it stands, so a row that spoils one
// field is refused for that field alone. The key bytes are filled because an empty one is refused
// once key use is on.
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

// A variable page with a name, the object's name every enabled variable needs.
VarEntry named()
{
    VarEntry e;
    e.description = QStringLiteral("v");
    return e;
}

// Builds a variable whose post operation is pick 1, the ": 10" of the rows below. Whether that is
// allowed depends on the type of data and, for type 19, on the VIFE, so both are parameters.
VarEntry postOperation(int typeOfData, int vife)
{
    VarEntry e = named();
    e.typeOfData = typeOfData;
    e.vife = vife;
    e.postOperation = 1;
    return e;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its table by name:
// nodeCheck_data() fills the rows of nodeCheck(). Renaming one of a pair without the other
// separates them. Slots without a table run once.
class TestMBusEditorChecks : public QObject
{
    Q_OBJECT

private slots:
    void nodeCheck_data();
    void nodeCheck();
    void checkNodeId2_data();
    void checkNodeId2();
    void sameMeterTwice_data();
    void sameMeterTwice();
    void firstRepeatedMeterInFileOrder();
    void objectNames_data();
    void objectNames();
    void variableCheck_data();
    void variableCheck();
    void nodeFromEntry();
    void outOfListPicksAreKept();
    void importRefusals_data();
    void importRefusals();
};

// Rows for the check behind the node page. The selection holds a node index and a variable index,
// both from 0, with -1 when the node itself is selected. It decides whether a clash is with
// another node or with the node being modified.
void TestMBusEditorChecks::nodeCheck_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<NodeEntry>("entry");
    QTest::addColumn<MBusNetwork>("nodes");
    QTest::addColumn<MBusSelection>("selection");
    QTest::addColumn<int>("expected"); // 0: passes

    // The fixture takes the primary address, the secondary address and the type of addressing, 0
    // for primary and 1 for secondary. These two nodes therefore both answer to 5, but in
    // different address spaces.
    const MBusNetwork secondary5{mbus_test::wiredNode(1, 5, 1)};
    const MBusNetwork primary5{mbus_test::wiredNode(5, 1, 0)};
    // Primary address 5 and secondary address 00000005 are two meters.
    QTest::newRow("primary 5 beside secondary 5") << 1 << primaryEntry("5") << secondary5 << MBusSelection{} << 0;
    NodeEntry secondary = primaryEntry("1");
    secondary.secondary = QStringLiteral("5");
    secondary.secondaryChosen = true;
    QTest::newRow("secondary 5 beside primary 5") << 20 << secondary << primary5 << MBusSelection{} << 0;
    QTest::newRow("secondary 5 beside secondary 5") << 20 << secondary << secondary5 << MBusSelection{} << 340;
    // With the node itself selected, its own address is no clash. The next row differs only in the
    // selected variable: the entry is then compared with node 0 as well and refused with 339,
    // where no selection gives 340 for a used address.
    QTest::newRow("modified to its own address") << 1 << primaryEntry("5") << primary5 << MBusSelection{0, -1} << 0;
    QTest::newRow("added while its variable is selected") << 1 << primaryEntry("5") << primary5
                                                          << MBusSelection{0, 0} << 339;
    // "$06" is read as hexadecimal 6, which is free beside primary 5.
    QTest::newRow("hex address free") << 1 << primaryEntry("$06") << primary5 << MBusSelection{} << 0;
    QTest::newRow("primary 256") << 1 << primaryEntry("256") << MBusNetwork{} << MBusSelection{} << 336;
    QTest::newRow("primary not a number") << 1 << primaryEntry("5a") << MBusNetwork{} << MBusSelection{} << 336;
    // Nine digits, one more than the eight of an M-Bus secondary address. The chosen addressing is
    // still secondary, so the number is 337 and not the 336 of a bad primary address.
    secondary.secondary = QStringLiteral("100000000");
    QTest::newRow("secondary 100000000") << 1 << secondary << MBusNetwork{} << MBusSelection{} << 337;
    NodeEntry disabled = primaryEntry("300");
    // Primary 300 would be refused in an enabled node, as 256 is above. Clearing the node skips
    // the range check.
    disabled.enable = false;
    QTest::newRow("disabled, primary 300") << 1 << disabled << primary5 << MBusSelection{} << 0;
    // A list showing no pick keeps the stored value, which its list bounds.
    NodeEntry listed = primaryEntry("5");
    listed.varListType = 1;
    QTest::newRow("Var_List_Type 1") << 1 << listed << MBusNetwork{} << MBusSelection{} << 0;
    listed.varListType = 2;
    QTest::newRow("Var_List_Type 2 kept from the file")
        << 1 << listed << MBusNetwork{} << MBusSelection{} << fieldFault(false, Var_List_Type, 2);
    listed = primaryEntry("5");
    // fieldFault packs the field and the refused value into one number; its first argument is
    // false for a node's field and true for a variable's. MBus_Type knows 0 for wireless and 1 for
    // wired, so 2 is the first value outside the list.
    listed.mbusType = 2;
    QTest::newRow("MBus_Type 2, model 21") << 21 << listed << MBusNetwork{} << MBusSelection{}
                                           << fieldFault(false, MBus_Type, 2);
    // The highest index of the frame list must still pass. MBus_Type goes back to 1 first, or the
    // 2 of the row above would be refused instead.
    listed.cutAfter = FramesCount - 1;
    listed.mbusType = 1;
    QTest::newRow("Cut_After at its last frame, wired") << 21 << listed << MBusNetwork{} << MBusSelection{} << 0;

    // A wireless node of model 21 is never a duplicate of a wired one.
    MBusNetwork withWireless{mbus_test::wiredNode(5, 1, 0)};
    withWireless[0].MBus_Type = 0;
    QTest::newRow("wireless node skipped") << 21 << primaryEntry("5") << withWireless << MBusSelection{} << 0;
    // Model 1 treats every node as wired, whatever its MBus_Type says, so the same record that
    // model 21 skips now occupies primary address 5.
    QTest::newRow("wireless node of model 1 compared") << 1 << primaryEntry("5") << withWireless
                                                      << MBusSelection{} << 340;

    QTest::newRow("wireless $FFFFFFFF") << 21 << wirelessEntry() << primary5 << MBusSelection{} << 0;
    NodeEntry e = wirelessEntry();
    // 4294967296 is 2^32, one above the $FFFFFFFF that passes in the row before. The manufacturer
    // 0x10000 and the device type 256 below are likewise one past 16 bits and one past a byte.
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
    // The index counts from 0, so keys[6] is key byte 7. With key use off its value is not looked
    // at, and 256 passes.
    e.keys[6] = QStringLiteral("256");
    QTest::newRow("key byte 7 without Key Enable") << 21 << e << MBusNetwork{} << MBusSelection{} << 0;
    // Each key byte has its own message, 1260 plus the byte's number: byte 7 gives 1267, and byte
    // 16 below gives 1276.
    e.keyEnable = true;
    QTest::newRow("key byte 7 = 256") << 21 << e << MBusNetwork{} << MBusSelection{} << 1267;
    // Byte 7 gets 255, the highest value of a byte, so that the refusal can come only from the
    // empty byte 16.
    e.keys[6] = QStringLiteral("255");
    e.keys[15] = QString();
    QTest::newRow("key byte 16 empty") << 21 << e << MBusNetwork{} << MBusSelection{} << 1276;
    e = wirelessEntry();
    // The primary edit belongs to the wired page. A wireless entry is accepted with any text in
    // it, and it is not compared with the wired node at primary 5.
    e.primary = QStringLiteral("not checked");
    QTest::newRow("wireless addresses unchecked") << 21 << e << primary5 << MBusSelection{} << 0;
    // A description that names the node state or identification number object.
    e = primaryEntry("7");
    e.description = QStringLiteral("a;b");
    QTest::newRow("description naming no object") << 1 << e << MBusNetwork{} << MBusSelection{} << 0;
    // The description is checked as an object name only when it becomes part of one. Ticking the
    // identification number makes "a;b" such a name, and the semicolon is then refused.
    e.identNum = true;
    QTest::newRow("identification number's name") << 1 << e << MBusNetwork{} << MBusSelection{} << core::ObjectNameEntry;
    e = wirelessEntry();
    e.description = QStringLiteral("Temp\u20AC");
    // The two pages have separate boxes for the node state. Only the box of the entry's own kind
    // creates an object, so the euro sign is refused once wNodeState is set and not before.
    e.nodeState = true; // the wired page's box
    QTest::newRow("wireless, wired box ticked") << 21 << e << MBusNetwork{} << MBusSelection{} << 0;
    e.wNodeState = true;
    QTest::newRow("wireless node state's name") << 21 << e << MBusNetwork{} << MBusSelection{} << core::ObjectNameEntry;
}

void TestMBusEditorChecks::nodeCheck()
{
    QFETCH(int, model);
    QFETCH(NodeEntry, entry);
    QFETCH(MBusNetwork, nodes);
    QFETCH(MBusSelection, selection);
    QFETCH(int, expected);
    // A check that finds nothing returns an empty optional, which value_or turns into the 0 the
    // rows use for accepted.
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
    // The address is compared only with nodes using the same kind of addressing. Primary 5 is
    // taken, but secondary 5 is free; in the same way 9 is free below, because its node is polled
    // by secondary address 7.
    QTest::newRow("secondary 5 free") << 20 << qint64(5) << 1 << 0;
    QTest::newRow("secondary 7 used") << 20 << qint64(7) << 1 << 338;
    QTest::newRow("primary of a secondary node free") << 20 << qint64(9) << 0 << 0;
    QTest::newRow("primary 1 beside a wireless meter") << 21 << qint64(1) << 0 << 0;
    // Model 20 reads the wireless record as a wired node, so its placeholder primary 1 counts as
    // used. Under model 21 the row above finds it free.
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
    // The pasted node: the chosen address, the other edit at its 1.
    const TNodo pasted = mbus_test::wiredNode(idType == 0 ? int(id) : 1, idType == 1 ? int(id) : 1, idType);
    QCOMPARE(Check_Node_ID2(model, pasted, nodes).value_or(0), expected);
}

// One meter entered twice: a node of the network and a newcomer, as the
// scan's appending, Paste Node, ADD NODE and OK each meet it.
void TestMBusEditorChecks::sameMeterTwice_data()
{
    // Every row is tried in both directions, so the order of the stored node and the newcomer must
    // not matter to the expected answer.
    QTest::addColumn<int>("model");
    QTest::addColumn<TNodo>("stored");
    QTest::addColumn<TNodo>("newcomer");
    QTest::addColumn<bool>("same");
    using mbus_test::wiredNode;
    // A node polled by primary address may still carry the meter's secondary number, known from a
    // scan. When the other node is polled by that number, both reach the same meter although their
    // addressing differs.
    QTest::newRow("primary node, secondary scan of its number")
        << 20 << wiredNode(5, 12345678, 0) << wiredNode(0, 12345678, 1) << true;
    QTest::newRow("secondary node, primary scan of its meter")
        << 1 << wiredNode(0, 12345678, 1) << wiredNode(7, 12345678, 0) << true;
    QTest::newRow("primary 5 twice") << 1 << wiredNode(5, 11111111, 0) << wiredNode(5, 22222222, 0) << true;
    QTest::newRow("primary 5 and secondary 00000005") << 1 << wiredNode(5, 1, 0) << wiredNode(1, 5, 1) << false;
    QTest::newRow("two secondary meters at primary 0")
        << 1 << wiredNode(0, 11111111, 1) << wiredNode(0, 22222222, 1) << false;
    // Two nodes polled by primary address are told apart by that address alone. The equal numbers
    // they carry do not make 5 and 6 one meter.
    QTest::newRow("two primary meters with one scanned number")
        << 1 << wiredNode(5, 12345678, 0) << wiredNode(6, 12345678, 0) << false;
    TNodo radio = wiredNode(1, 1, 0);
    radio.MBus_Type = 0;
    radio.wMBus_ManID = QStringLiteral("5523");
    radio.wMBus_Add = QStringLiteral("305419896");
    radio.wMBus_Ver = radio.wMBus_DevType = QStringLiteral("7");
    QTest::newRow("wireless paste with the address unchanged") << 21 << radio << radio << true;
    TNodo older = radio;
    // Addresses and manufacturers are compared as numbers, not texts: 0x12345678 is 305419896, and
    // $1593 is 5523.
    older.wMBus_Add = QStringLiteral("0x12345678");
    older.wMBus_ManID = QStringLiteral("$1593");
    QTest::newRow("two wireless meters with one address") << 21 << radio << older << true;
    TNodo otherMaker = radio;
    otherMaker.wMBus_ManID = QStringLiteral("5524");
    QTest::newRow("one address, two manufacturers") << 21 << radio << otherMaker << false;
    // An empty field is the 0 the compile writes: "" and "0" are one meter.
    TNodo emptyVersion = radio;
    emptyVersion.wMBus_Ver.clear();
    TNodo zeroVersion = radio;
    zeroVersion.wMBus_Ver = QStringLiteral("0");
    QTest::newRow("one wireless meter, its version empty and 0") << 21 << emptyVersion << zeroVersion << true;
    // One number sending as two media or two versions: two meters.
    TNodo otherMedium = radio;
    otherMedium.wMBus_DevType = QStringLiteral("6");
    QTest::newRow("one number, two device types") << 21 << radio << otherMedium << false;
    TNodo otherVersion = radio;
    otherVersion.wMBus_Ver = QStringLiteral("0x08");
    QTest::newRow("one number, two versions") << 21 << radio << otherVersion << false;
    // A hand-made node keeps the dialog's secondary address 1: no identity.
    QTest::newRow("hand-made primary node, secondary meter 00000001")
        << 20 << wiredNode(3, 1, 0) << wiredNode(0, 1, 1) << false;
    // An address of 1 counts as an identity when both nodes are polled by it. Their differing
    // primaries, 3 and 4, play no part then.
    QTest::newRow("two secondary meters 00000001") << 20 << wiredNode(3, 1, 1) << wiredNode(4, 1, 1) << true;
    QTest::newRow("entered secondary beside a secondary meter")
        << 20 << wiredNode(3, 7, 0) << wiredNode(0, 7, 1) << true;
    QTest::newRow("a wireless and a wired node") << 21 << radio << wiredNode(1, 1, 0) << false;
    // A model-21 network in model 1: every node is wired, at primary 1.
    QTest::newRow("wireless meters read by model 1") << 1 << radio << otherMaker << true;
}

// Puts one pair through every check that has to recognise a repeated meter: the comparison itself,
// the scan's filter, the paste check, the page check and the check of the whole network. They must
// agree, or one way into the network would admit what another refuses.
void TestMBusEditorChecks::sameMeterTwice()
{
    QFETCH(int, model);
    QFETCH(TNodo, stored);
    QFETCH(TNodo, newcomer);
    QFETCH(bool, same);
    const MBusNetwork network{stored};
    QCOMPARE(sameMeter(model, stored, newcomer), same);
    QCOMPARE(sameMeter(model, newcomer, stored), same);

    // The scan's appending asks about the slave whose meter is there.
    const bool wireless = !isWiredNode(model, newcomer);
    if (wireless) {
        TSlave_wMBus meter;
        // Manufacturer and address are dereferenced directly, so a wireless row must hold readable
        // texts in both. Version and device type may be empty, since they fall back to 0 here.
        meter.ALA_Manufacturer = quint16(*core::tryParseInt(newcomer.wMBus_ManID));
        meter.ALA_Address = qint32(*wMBusAddressValue(newcomer.wMBus_Add));
        meter.ALA_Version = quint8(core::parseInt(newcomer.wMBus_Ver, 0));
        meter.ALA_DeviceType = quint8(core::parseInt(newcomer.wMBus_DevType, 0));
        QCOMPARE(slavesInNetwork(TSlaveWList{meter}, network).size(), same ? 1 : 0);
    } else if (model != 1 || newcomer.MBus_Type == 1) {
        // A wireless record read by model 1 counts as wired, yet it enters neither branch, so no
        // scanned slave is made from it. That row is tested by the other checks only.
        TSlave_MBus slave;
        slave.Primary_Addresss = quint16(newcomer.Node_ID_Primary);
        slave.Secondary_Addresss = QString::number(newcomer.Node_ID_Secondary);
        QCOMPARE(slavesInNetwork(TSlaveList{slave}, newcomer.Node_ID_Type, network, model).size(), same ? 1 : 0);
    }
    // Paste Node and ADD NODE refuse it naming the node, OK names both nodes.
    int conflict = 7;
    QCOMPARE(Check_Node_ID2(model, newcomer, network, &conflict).value_or(0), same ? 338 : 0);
    // The conflict is the index of the node already there: 0, as the network holds one node, or -1
    // when there is none. The starting 7 is neither, so the check has to write it in both cases.
    QCOMPARE(conflict, same ? 0 : -1);
    NodeEntry entry = entryFromNode(newcomer);
    // The page's kind is set to how the model reads the node. A wireless record under model 1 is
    // therefore entered as a wired one.
    entry.mbusType = isWiredNode(model, newcomer) ? 1 : 0;
    conflict = 7;
    QCOMPARE(Controllo_Dati_New_Nodo(model, entry, network, {}, &conflict).value_or(0), same ? 340 : 0);
    QCOMPARE(conflict, same ? 0 : -1);
    // A fault must be present exactly when the pair is one meter, so the nodes of a row must not
    // break another rule of this check, such as two objects of one name.
    const auto fault = Check_Network(model, {stored, newcomer}, 16);
    QCOMPARE(fault.has_value(), same);
    if (same) {
        QCOMPARE(fault->entry, SameMeterEntry);
        QCOMPARE(fault->first.node, 0);
        QCOMPARE(fault->second.node, 1);
    }
    // A disabled node reads nothing.
    TNodo off = newcomer;
    off.Enable = false;
    QVERIFY(!Check_Network(model, {stored, off}, 16));
}

void TestMBusEditorChecks::firstRepeatedMeterInFileOrder()
{
    // Nodes 1 and 2 repeat a meter, and so do nodes 0 and 4; the check names
    // the pair that comes first in the file, by its first node. A disabled
    // node reads no meter.
    TNodo off = mbus_test::wiredNode(5, 1, 0);
    off.Enable = false;
    // Node 2 completes the pair 1 and 2 long before node 4 completes 0 and 4, so a search stopping
    // at the first repetition it meets would name the wrong pair. Node 3 also sits at primary 5
    // but is disabled, so it must not be named as the partner of node 0.
    const MBusNetwork network{mbus_test::wiredNode(5, 1, 0), mbus_test::wiredNode(7, 1, 0), mbus_test::wiredNode(7, 1, 0), off, mbus_test::wiredNode(5, 1, 0)};
    const auto fault = Check_Network(1, network, 16);
    QVERIFY(fault);
    QCOMPARE(fault->entry, SameMeterEntry);
    QCOMPARE(fault->first.node, 0);
    QCOMPARE(fault->second.node, 4);

    // Networks drawn from nodes of every kind of identity (primary and
    // secondary polling, carried and default secondary addresses, wireless
    // addresses differing in one field, unreadable ones, disabled nodes):
    // the one-pass search names the pair a walk over all pairs meets first.
    QVector<TNodo> pool;
    // Three primaries, three secondaries and two types give 18 wired nodes. With the wireless
    // meter, its eight variants and the disabled node, the pool holds 28.
    for (int primary : {0, 5, 7})
        for (int secondary : {1, 5, 12345678})
            for (int type : {0, 1})
                pool << mbus_test::wiredNode(primary, secondary, type);
    TNodo radio = mbus_test::wiredNode(1, 1, 0);
    radio.MBus_Type = 0;
    radio.wMBus_ManID = QStringLiteral("5523");
    radio.wMBus_Add = QStringLiteral("305419896");
    radio.wMBus_Ver = radio.wMBus_DevType = QStringLiteral("7");
    pool << radio;
    // Each wireless field in turn is replaced by another number and then by a text that is no
    // number. The pool stores copies, so the same variable can be changed again after it is added.
    for (QString TNodo::*field : {&TNodo::wMBus_ManID, &TNodo::wMBus_Add, &TNodo::wMBus_Ver, &TNodo::wMBus_DevType}) {
        TNodo other = radio;
        other.*field = QStringLiteral("8");
        pool << other;
        other.*field = QStringLiteral("x");
        pool << other;
    }
    pool << off;
    // The fixed seed makes every run draw the same networks, so a failure can be repeated.
    QRandomGenerator random(65);
    for (int round = 0; round < 2000; ++round) {
        MBusNetwork nodes;
        // The upper bound is exclusive: networks have one to eight nodes. Nodes are drawn with
        // repetition, so one may stand in a network several times.
        const int size = random.bounded(1, 9);
        for (int n = 0; n < size; ++n)
            nodes.push_back(pool.at(random.bounded(int(pool.size()))));
        for (int model : {1, 21}) {
            std::optional<std::pair<int, int>> walked;
            // Both loops stop once a pair is found, which makes it the pair with the lowest first
            // node and, for that node, the lowest second one. Disabled nodes are skipped here
            // because sameMeter is asked about identity alone.
            for (int i = 0; i < size && !walked; ++i)
                for (int j = i + 1; j < size && !walked; ++j)
                    if (nodes[size_t(i)].Enable && nodes[size_t(j)].Enable && sameMeter(model, nodes[size_t(i)], nodes[size_t(j)]))
                        walked = std::pair{i, j};
            QCOMPARE(firstRepeatedMeter(model, nodes), walked);
        }
    }
}

// Object names as the device stores them: 16 or 32 characters of one byte each.
void TestMBusEditorChecks::objectNames_data()
{
    QTest::addColumn<MBusNetwork>("nodes");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("error"); // empty: no repeated name

    // The variables the fixture puts in are cleared first, so the object names of a row are just
    // the ones listed in it.
    const auto node = [](int primary, const QString &description, const QStringList &names) {
        TNodo n = mbus_test::wiredNode(primary, 1, 0);
        n.Description = description;
        n.Var_List.clear();
        for (const QString &name : names)
            n.Var_List.push_back(mbus_test::variable(name, 0, 18));
        return n;
    };
    // Messages count nodes and variables from 1, while the records count from 0: "Energy" is
    // variable 0 of node 0 and variable 1 of node 1, shown as node 1, variable 1 and node 2,
    // variable 2.
    const MBusNetwork twoMeters{node(1, "A", {"Energy", "Volume"}), node(2, "B", {"Flow", "Energy"})};
    QTest::newRow("one name in two meters")
        << twoMeters << 16 << "#1561\"Energy\": node 1 (ID 1 - A), variable 1; node 2 (ID 2 - B), variable 2";
    // The first 16 characters of both names are "Energy (U0S0T0) ", including the blank, and the
    // message shows them trimmed. With 32 characters the words "now" and "max" keep them apart.
    const MBusNetwork cut{node(1, "A", {"Energy (U0S0T0) now", "Energy (U0S0T0) max"})};
    QTest::newRow("alike in 16 characters")
        << cut << 16 << "#1561\"Energy (U0S0T0)\": node 1 (ID 1 - A), variable 1; node 1 (ID 1 - A), variable 2";
    // A client that trims sees names that differ only by blanks around them as one.
    const QString energyTwice = "#1561\"Energy\": node 1 (ID 1 - A), variable 1; node 1 (ID 1 - A), variable 2";
    QTest::newRow("a blank after a name") << MBusNetwork{node(1, "A", {"Energy", "Energy "})} << 16 << energyTwice;
    QTest::newRow("a blank before a name") << MBusNetwork{node(1, "A", {"Energy", " Energy"})} << 16 << energyTwice;
    QTest::newRow("a no-break space before a name")
        << MBusNetwork{node(1, "A", {"Energy", QStringLiteral("\u00A0Energy")})} << 16 << energyTwice;
    // Only blanks around a name are ignored. One or two blanks within it make two different names.
    QTest::newRow("blanks inside a name") << MBusNetwork{node(1, "A", {"Energy 1", "Energy  1"})} << 16 << "";
    QTest::newRow("an enabled variable of a lone no-break space")
        << MBusNetwork{node(1, "A", {"Energy", QStringLiteral("\u00A0")})} << 16 << "node 1 (ID 1 - A), variable 2: #1640";
    QTest::newRow("apart in 32 characters") << cut << 32 << "";
    // A character above U+00FF would be stored as another ("\u0142" as "B"): the name is refused first.
    QTest::newRow("alike above U+00FF") << MBusNetwork{node(1, "A", {QStringLiteral("Temp\u0142"), "TempB"})} << 16
                                        << QStringLiteral("node 1 (ID 1 - A), variable 1: #1592\"Temp\u0142\": \"\u0142\" U+0142");
    TNodo named = node(1, "a;b", {"Heat"});
    named.Node_State = 1;
    QTest::newRow("a node state's name")
        << MBusNetwork{named} << 16 << "node 1 (ID 1 - a;b): #1592\"a;b\": \";\" U+003B";
    // The node state's object is named "NS_" followed by the description, so a node described as
    // "X" clashes with its own variable "NS_X".
    TNodo stateNode = node(1, "X", {"NS_X"});
    stateNode.Node_State = 1;
    QTest::newRow("a variable named as the node state")
        << MBusNetwork{stateNode} << 16 << "#1561\"NS_X\": node 1 (ID 1 - X), node state; node 1 (ID 1 - X), variable 1";
    // The converter has objects of its own, and their names are taken too. The second place in the
    // message is then no node but the command objects.
    QTest::newRow("a command object's name")
        << MBusNetwork{node(1, "A", {"Address"})} << 16
        << "#1561\"Address\": node 1 (ID 1 - A), variable 1; the converter's command objects";
    MBusNetwork disabled = twoMeters;
    disabled[1].Var_List[1].Enable = false;
    QTest::newRow("a disabled variable") << disabled << 16 << "";
    // The network is copied afresh so that only the node is switched off here. In the row above it
    // was only the variable, and either one is enough to remove the object.
    disabled = twoMeters;
    disabled[1].Enable = false;
    QTest::newRow("a disabled node") << disabled << 16 << "";
    // Two enabled variables without a name (a network built in memory; a
    // file's are named as they are read) would be two objects of one name.
    QTest::newRow("enabled variables without a name")
        << MBusNetwork{node(1, "A", {"", ""})} << 16 << "node 1 (ID 1 - A), variable 1: #1640";
    TNodo stateOnly = node(1, "X", {"NS_X"});
    stateOnly.Node_State = 2; // no object the device would serve: refused
    QTest::newRow("a node state of 2") << MBusNetwork{stateOnly} << 16
                                       << "node 1 (ID 1 - X): #1706: \"Node_State\" holds 2 (0 to 1)";
}

void TestMBusEditorChecks::objectNames()
{
    QFETCH(MBusNetwork, nodes);
    QFETCH(int, nameLength);
    QFETCH(QString, error);
    core::LanguageTable lang;
    // Every text becomes "#" and its own number, so the expected strings show which message was
    // used without depending on a language.
    for (int n = 0; n < core::LanguageTable::Size; ++n)
        lang.setText(n, QStringLiteral("#") + QString::number(n));
    const auto fault = Check_Network(1, nodes, nameLength);
    QCOMPARE(fault ? fault->message(lang, 1, nodes) : QString(), error);
}

void TestMBusEditorChecks::variableCheck_data()
{
    QTest::addColumn<VarEntry>("entry");
    QTest::addColumn<int>("varListType");
    QTest::addColumn<int>("expected");

    VarEntry e = named();
    // 4294967295 is 2^32 - 1, the highest value of 32 unsigned bits. The number must not pass
    // through a signed type on its way.
    e.storageNumber = QStringLiteral("4294967295");
    QTest::newRow("storage 4294967295") << e << 0 << 0;
    e.storageNumber = QStringLiteral("-1");
    QTest::newRow("storage -1") << e << 0 << 327;
    e = named();
    e.tariff = QStringLiteral("0x100000");
    QTest::newRow("tariff 0x100000") << e << 0 << 328;
    e = named();
    // Dimension 7 is the variable length, the case in which the length edit is used. Dimension 2
    // is 32 bits, where the same 200 is ignored.
    e.dimension = 7;
    e.length = QStringLiteral("200");
    QTest::newRow("variable length 200") << e << 0 << 329;
    e.dimension = 2;
    QTest::newRow("length unchecked for 32 bits") << e << 0 << 0;
    e = named();
    e.position = QStringLiteral("101");
    // The position is checked where it is shown: the "By Type" layout hides it.
    QTest::newRow("position 101 by type") << e << 0 << 0;
    QTest::newRow("position 101 by position") << e << 1 << 330;
    QTest::newRow("position 101, Var_List_Type 2 lists by position") << e << 2 << 330;
    e = named();
    e.typeOfData = TypeOfData_VIF_ASCII;
    e.vifAscii = QString(MaxVifAsciiLength, u'h');
    QTest::newRow("VIF text of 255 characters") << e << 0 << 0;
    // Appending one character to the longest allowed text gives the first refused length, 256. The
    // text matters only for the VIF text type; with type 0 below it is ignored.
    e.vifAscii += u'h';
    QTest::newRow("VIF text of 256 characters") << e << 0 << VifAsciiTooLong;
    e.typeOfData = 0;
    QTest::newRow("VIF text of 256 characters, not compiled for type 0") << e << 0 << 0;
    e = named();
    e.engUnit = QStringLiteral("65536");
    QTest::newRow("unit 65536") << e << 0 << 331;
    e = named();
    // Data type 3 is String. Listed by position it cannot be combined with a 32-bit dimension,
    // while by type the pair is accepted. With the variable length in the row after, the String is
    // allowed and the length 200 is what is refused.
    e.dataType = 3;
    e.dimension = 2;
    QTest::newRow("by position, String, 32") << e << 1 << 332;
    QTest::newRow("by type, String, 32") << e << 0 << 0;
    e.dimension = 7;
    e.length = QStringLiteral("200");
    QTest::newRow("by position, String, variable length 200") << e << 1 << 329;
    e = named();
    e.dataType = 2;
    // Pick 7 is "* 10". It is refused for data type 2, a positive integer, and accepted for data
    // type 0, an analog input.
    e.postOperation = 7;
    QTest::newRow("by position, Positive Integer, * 10") << e << 1 << 333;
    e.dataType = 0;
    QTest::newRow("by position, Analog Input, * 10") << e << 1 << 0;
    // With type 18 the post operation passes at VIFE 0. With type 19 it depends on the VIFE: 39,
    // 51, 52 and 69 pass, 40 and 70 do not. Type 20 is refused even with VIFE 51, which type 19
    // accepts.
    QTest::newRow("type 18, : 10") << postOperation(18, 0) << 0 << 0;
    QTest::newRow("type 19, VIFE 51") << postOperation(19, 51) << 0 << 0;
    QTest::newRow("type 19, VIFE 69") << postOperation(19, 69) << 0 << 0;
    QTest::newRow("type 19, VIFE 39") << postOperation(19, 39) << 0 << 0;
    QTest::newRow("type 19, VIFE 52") << postOperation(19, 52) << 0 << 0;
    QTest::newRow("type 19, VIFE 40") << postOperation(19, 40) << 0 << 335;
    QTest::newRow("type 19, VIFE 70") << postOperation(19, 70) << 0 << 335;
    QTest::newRow("type 20") << postOperation(20, 51) << 0 << 334;
    QTest::newRow("type 65535") << postOperation(65535, 0) << 0 << 334;
    // The record holds the subunit in a byte.
    e = named();
    e.unit = 255;
    QTest::newRow("subunit 255") << e << 0 << 0;
    // Cut to a byte, 511 would become 255, which is a valid subunit. The check therefore has to
    // see the number before it is stored.
    e.unit = 511;
    QTest::newRow("subunit 511") << e << 0 << SubunitTooHigh;
    // A stored value outside its list, kept by a list showing no pick, is
    // refused like a number outside its byte; the last of each list passes.
    const struct
    {
        const char *name;
        VariableKey key;
        // The pointer to the member lets one loop set a different field of the entry for each
        // list.
        int VarEntry::*pick;
        int last;
        int far; // the byte's last value (Dim 255 is a record of no data, below)
    } lists[] = {{"Fun_Field", Fun_Field, &VarEntry::functionField, FunctionFieldCount - 1, 255},
                 {"Dim", Dim, &VarEntry::dimension, DimensionCount - 1, 254},
                 {"BACnet_DataType", BACnet_DataType, &VarEntry::dataType, 3, 255},
                 {"Post_Operation", Post_Operation, &VarEntry::postOperation, PostOperationCount - 1, 255}};
    // Each list is tried at its last value, one past it and at the far end of the byte. For
    // BACnet_DataType 3 passes, while 4 and 255 are refused. All these rows use the by-type
    // layout, so the check of these fields does not wait for the by-position one.
    for (const auto &l : lists) {
        e = named();
        e.*l.pick = l.last;
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(l.name)).arg(l.last))) << e << 0 << 0;
        for (const int beyond : {l.last + 1, l.far}) {
            e.*l.pick = beyond;
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(l.name)).arg(beyond)))
                << e << 0 << fieldFault(true, l.key, beyond);
        }
    }
    // The device compares a VIF text byte by byte: "€" would reach it as 0xAC.
    e = named();
    e.typeOfData = TypeOfData_VIF_ASCII;
    e.vifAscii = QStringLiteral("\u00FFkWh");
    QTest::newRow("VIF text with U+00FF") << e << 0 << 0;
    e.vifAscii = QStringLiteral("k\u20ACh");
    QTest::newRow("VIF text with a euro sign") << e << 0 << int(VifTextCharacterEntry);
    e.typeOfData = 0;
    QTest::newRow("VIF text with a euro sign, not compiled for type 0") << e << 0 << 0;
    // A record of no data cannot be read; cleared, it is kept.
    e = named();
    e.dimension = NoDataDimension;
    QTest::newRow("no data, enabled") << e << 0 << NoDataEnabled;
    e.enable = false;
    QTest::newRow("no data, cleared") << e << 0 << 0;
    // An enabled variable is an object, which needs a name.
    e = {};
    QTest::newRow("no description") << e << 0 << int(core::NamelessObjectEntry);
    // Blanks count as no name, just like the empty description above. Clearing the variable
    // removes its object and with it the need for a name.
    e.description = QStringLiteral("  ");
    QTest::newRow("a blank description") << e << 0 << int(core::NamelessObjectEntry);
    e.enable = false;
    QTest::newRow("a blank description, cleared") << e << 0 << 0;
}

void TestMBusEditorChecks::variableCheck()
{
    QFETCH(VarEntry, entry);
    QFETCH(int, varListType);
    QFETCH(int, expected);
    QCOMPARE(Controllo_Dati_New_Var(1, entry, varListType).value_or(0), expected);
}

void TestMBusEditorChecks::nodeFromEntry()
{
    // Model 1: the address edit the radios do not choose is kept as its
    // number, or 1 when it holds none; wireless fields are dropped.
    NodeEntry e = primaryEntry("$10");
    // The radios leave the primary address chosen, so this unreadable secondary is not an error;
    // the record gets 1 in its place.
    e.secondary = QStringLiteral("abc");
    e.manId = QStringLiteral("5");
    e.keyEnable = true;
    e.mbusType = 0;
    TNodo base = mbus_test::wiredNode(1, 1, 0);
    // The page entry holds no variables. They must come from the node being modified, and the
    // three here show that they are carried over.
    base.Var_List.resize(3);
    // The namespace is needed because the test's own slot has the same name and would hide the
    // function.
    TNodo n = mbus::nodeFromEntry(1, e, &base);
    QCOMPARE(n.Node_ID_Primary, 16);
    QCOMPARE(n.Node_ID_Secondary, 1);
    QCOMPARE(int(n.MBus_Type), 1);
    QVERIFY(n.wMBus_ManID.isEmpty());
    QCOMPARE(int(n.wMBus_En_Key), 0);
    QCOMPARE(n.Var_List.size(), size_t(3));
    // The tree shows the address as typed when that text is passed along: "$10", although the
    // record holds 16.
    QCOMPARE(nodeTreeText(1, n, e.primary), QStringLiteral("ID $10 - "));

    // Model 21, wireless: the wireless panel's switches, texts as typed.
    e = wirelessEntry();
    e.description = QStringLiteral("Water");
    // The switches of the two pages are set to opposite values, so the record shows which page it
    // was made from. The wired half further down expects the reverse.
    e.nodeState = true;
    e.wNodeState = false;
    e.varListType = 0;
    e.wVarListType = 1;
    // A refused key byte is still stored as typed: building the record does not check it, which is
    // the work of Controllo_Dati_New_Nodo.
    e.keys[6] = QStringLiteral("256");
    n = mbus::nodeFromEntry(21, e);
    QCOMPARE(int(n.MBus_Type), 0);
    QCOMPARE(int(n.Node_State), 0);
    QCOMPARE(int(n.Var_List_Type), 1);
    QCOMPARE(n.wMBus_Add, QStringLiteral("$FFFFFFFF"));
    QCOMPARE(n.wMBus_Key[6], QStringLiteral("256"));
    // The meter as the scan list and the EDE show it, the stored texts as typed.
    QCOMPARE(nodeTreeText(21, n), QStringLiteral("wM-Bus Node - Address FFFFFFFF (KAM) - Water"));
    // A manufacturer number holds three letters of five bits each, A being 1. 5523 is 5 * 1024 +
    // 12 * 32 + 19, so E, L and S; the 0x2C2D above gives 11, 1 and 13, so K, A and M.
    n.wMBus_ManID = QStringLiteral("5523");
    n.wMBus_Add = QStringLiteral("305419896");
    QCOMPARE(nodeTreeText(21, n), QStringLiteral("wM-Bus Node - Address 12345678 (ELS) - Water"));
    n.wMBus_ManID = QStringLiteral("x");
    // A negative address is shown as its 32 unsigned bits, so -2 becomes FFFFFFFE. The
    // manufacturer is no number, so its brackets are left out; an unreadable address, as below,
    // appears as typed.
    n.wMBus_Add = QStringLiteral("-2");
    QCOMPARE(nodeTreeText(21, n), QStringLiteral("wM-Bus Node - Address FFFFFFFE - Water"));
    n.wMBus_Add = QStringLiteral("abc");
    QCOMPARE(nodeTreeText(21, n), QStringLiteral("wM-Bus Node - Address abc - Water"));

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
    // A list without a selection gives -1, which resolveVarPicks replaces by the stored value. The
    // function field has a real pick, 2, and must keep it.
    e.typeOfData = -1; // the list shows no selection
    e.dimension = -1;
    e.functionField = 2;
    resolveVarPicks(e, &stored);
    const TVariabile v = variableFromEntry(e);
    QCOMPARE(v.Type_Of_Data, 65535);
    QCOMPARE(v.Dimension, 9);
    QCOMPARE(v.Function_Field, 2);
    // The storage number crosses the entry as text and must come back unsigned, not as -1.
    QCOMPARE(v.Storage_Number, 4294967295u);

    VarEntry fresh;
    // A new variable has no stored value to fall back on, so a missing pick becomes the first of
    // the list, 0.
    fresh.typeOfData = -1;
    resolveVarPicks(fresh, nullptr);
    QCOMPARE(fresh.typeOfData, 0);
}

// Import Network refuses what the editor's OK and the compile refuse: key
// bytes of key use, wireless meters a model would poll as wired, and object
// names the device would hold twice.
void TestMBusEditorChecks::importRefusals_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("error"); // empty: copied

    // Writes one wireless node whose key bytes are all 7 except the last, so a refusal for the key
    // can only be about byte 16. The address -5 is an older signed form of FFFFFFFB.
    const auto keyed = [](int on, const QString &last) {
        QString node = QStringLiteral("<Nodo MBus_Type=\"0\" wMBus_ManID=\"5523\" wMBus_Add=\"-5\" wMBus_En_Key=\"%1\"")
                           .arg(on);
        for (int k = 1; k <= 16; ++k)
            node += QStringLiteral(" wMBus_Key_%1=\"%2\"").arg(k).arg(k == 16 ? last : QStringLiteral("7"));
        return node + QStringLiteral("/>");
    };
    const QString place = QStringLiteral("chosen.xml: node 1 (wM-Bus Node - Address FFFFFFFB (ELS) - )");
    QTest::newRow("key byte 300") << 21 << keyed(1, "300") << place + ": #1276";
    QTest::newRow("key byte zz") << 21 << keyed(1, "zz") << place + ": #1276";
    QTest::newRow("key byte -1") << 21 << keyed(1, "-1") << place + ": #1276";
    QTest::newRow("key byte 255, an older scan's signed address") << 21 << keyed(1, "255") << QString();
    QTest::newRow("key byte -1, key use off") << 21 << keyed(0, "-1") << QString();
    const QString wireless = keyed(0, "0");
    QTest::newRow("one wireless meter into model 1")
        << 1 << wireless << "chosen.xml: #1598node 1 (wM-Bus Node - Address FFFFFFFB (ELS) - ). #1741";
    // The message lists each wireless node with its place in the file. The wired node comes first,
    // so the two refused ones are numbers 2 and 3.
    QTest::newRow("two wireless meters into model 20")
        << 20 << QStringLiteral("<Nodo MBus_Type=\"1\"/>") + wireless + wireless
        << "chosen.xml: #1598node 2 (wM-Bus Node - Address FFFFFFFB (ELS) - ); "
           "node 3 (wM-Bus Node - Address FFFFFFFB (ELS) - ). #1741";
    QTest::newRow("wired nodes of a model-21 file into model 1") << 1 << QStringLiteral("<Nodo MBus_Type=\"1\"/>")
                                                                 << QString();
    // Two meters whose values would be two objects of one name.
    const auto energy = [](int primary) {
        // The two nodes get different primary addresses, so they are different meters and only the
        // shared object name can be refused.
        return QStringLiteral("<Nodo ID_Primary=\"%1\"><Variabile Enable=\"1\" Type=\"0\" Fun_Field=\"0\" Dim=\"2\" "
                              "Desc=\"Energy\"/></Nodo>").arg(primary);
    };
    QTest::newRow("one object name twice") << 1 << energy(1) + energy(2)
        << QStringLiteral("chosen.xml: #1561\"Energy\": node 1 (ID 1 - ), variable 1; node 2 (ID 2 - ), variable 1");
}

void TestMBusEditorChecks::importRefusals()
{
    QFETCH(int, model);
    QFETCH(QString, nodes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.xml"));
    QFile f(chosen);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((QStringLiteral("<M-Bus_Network>") + nodes + QStringLiteral("</M-Bus_Network>")).toUtf8());
    // The file is closed before the import opens it, so that everything written has left the
    // buffer.
    f.close();
    core::LanguageTable lang;
    for (int n = 0; n < core::LanguageTable::Size; ++n)
        lang.setText(n, QStringLiteral("#") + QString::number(n));
    QString why;
    const ImportResult result = importMBusNetwork(chosen, dir.filePath(QStringLiteral("M_Bus.xml")), model, 16, lang, &why);
    // An empty expected text stands for three things at once: the result is Copied, no reason is
    // given and the target file exists. After a refusal the target must not have been created.
    QCOMPARE(result, error.isEmpty() ? ImportResult::Copied : ImportResult::Refused);
    QCOMPARE(why, error);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("M_Bus.xml"))), error.isEmpty());
}

// The tests need no windows, so this main creates only a core application. The moc output is
// included below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMBusEditorChecks)
#include "tst_MBusEditorChecks.moc"
