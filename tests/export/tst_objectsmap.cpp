/*
 * Builds objects maps in throwaway projects and compares the CSV files byte for byte with expected
 * text, for the M-Bus models and for the models with an object table. The tests write project XML
 * through ExportProject, call exports::Build_Objects_Map and read the result back. Two tests stop
 * one step earlier: they read a network with mbus::readMBusNetwork, project its nodes through
 * readNodes and check the fields, since the map shows only some of them. The rest pin the unit
 * texts, the failures that must leave an existing map untouched, and the map variant chosen for a
 * model. Projects are not shared between tests, so each test writes what it needs before it
 * builds.
 */
#include "export/UBACnet_Objects_Map.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecords.h"

#include "export_fixtures.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The expected texts are compared as bytes, so the spelling, the blanks after the semicolons and
// the CR LF endings are all part of the format checked here.
const QByteArray MBusHeader =
    "M-Bus ID Node; Var Description; Istance; BACnet Data Type; BACnet Eng. Unit;; Read/Write;\r\n";
// These four rows close every M-Bus map, even one without meters. The node field before the first
// semicolon is empty, and the instances 0 to 3 count Multi State Value objects alone, so the
// number of meter variables does not shift them.
const QByteArray CommandRows =
    "; AppReset_SUBCODE; 0; Multi State Value Object; no-units; Write;\r\n"
    "; Address; 1; Multi State Value Object; no-units; Write;\r\n"
    "; Execute_Command; 2; Multi State Value Object; no-units; Write;\r\n"
    "; Reset_Converter; 3; Multi State Value Object; no-units; Write;\r\n";
// Unlike the rows below it, this header has no closing semicolon before the CR LF.
const QByteArray AccessHeader = "Var Description; Istance; BACnet Data Type; BACnet Eng. Unit; Read/Write\r\n";

// A network of four nodes covering the row rules. Variables that give no
// object (Type 19 with VIFE 0 or a decoder code, Type 26) are cleared: a
// network holding one enabled is refused.
const char *const Network = R"(<M-Bus_Network>
  <Nodo Enable_Node="1" ID_Primary="5" ID_Secondary="9" Descrizione="Heat meter, house 7" Node_State="1" NS_VarType="1" Ident_Num="1" Node_ID_Type="0" Var_List_Type="0">
    <Variabile Enable="1" Desc="Energy" Type="0" Fun_Field="0" Dim="2" VIFE="0" BACnet_EngUnits="18"/>
    <Variabile Enable="0" Desc="no VIFE" Type="19" Fun_Field="0" Dim="2" VIFE="0"/>
    <Variabile Enable="1" Desc="Date of change" Type="19" Fun_Field="0" Dim="2" VIFE="50" BACnet_EngUnits="95"/>
    <Variabile Enable="0" Desc="beyond the list" Type="19" Fun_Field="0" Dim="2" VIFE="126"/>
    <Variabile Enable="1" Desc="Volts" Type="19" Fun_Field="0" Dim="2" VIFE="38" BACnet_EngUnits="5"/>
    <Variabile Enable="0" Desc="disabled" Type="0" Fun_Field="0" Dim="2"/>
    <Variabile Enable="true" Desc="word true" Type="0" Fun_Field="0" Dim="2"/>
    <Variabile Enable="1" Desc="Fabrication number of the meter" Type="23" Fun_Field="0" Dim="2" BACnet_EngUnits="9999"/>
    <Variabile Enable="1" Desc="Time" Type="20" Fun_Field="0" Dim="2"/>
    <Variabile Enable="1" Desc="Text" Type="0" Fun_Field="0" Dim="7"/>
    <Variabile Enable="0" Desc="Pos 26" Type="26" Fun_Field="0" Dim="2"/>
  </Nodo>
  <Nodo Enable_Node="1" ID_Primary="6" Descrizione="all off" Node_State="1">
    <Variabile Enable="0" Desc="x" Type="0" Fun_Field="0" Dim="2"/>
  </Nodo>
  <Nodo Enable_Node="0" ID_Primary="7" Descrizione="node off">
    <Variabile Enable="1" Desc="x" Type="0" Fun_Field="0" Dim="2"/>
  </Nodo>
  <Nodo Enable_Node="1" ID_Primary="8" ID_Secondary="12345678" Descrizione="Water" Node_ID_Type="1" Node_State="1" NS_VarType="0" Ident_Num="1" Var_List_Type="1">
    <Variabile Enable="1" Desc="Flow" Type="8" Fun_Field="0" Dim="2" BACnet_DataType="0"/>
    <Variabile Enable="1" Desc="Stamp" Type="0" Fun_Field="0" Dim="2" BACnet_DataType="1"/>
    <Variabile Enable="1" Desc="Count" Type="0" Fun_Field="0" Dim="2" BACnet_DataType="2"/>
    <Variabile Enable="0" Desc="String" Type="0" Fun_Field="0" Dim="2" BACnet_DataType="3"/>
    <Variabile Enable="1" Desc="Long text" Type="0" Fun_Field="0" Dim="7" BACnet_DataType="3"/>
  </Nodo>
</M-Bus_Network>
)";

// The network reader's enabled nodes with an enabled variable, projected as
// the compile paths take them; false with the reader's message.
bool readNodes(const QString &path, int model, std::vector<mbus::TMBus_Nodo> &nodes, QString *error = nullptr)
{
    // Cleared before reading, so a failed call leaves an empty list rather than the nodes of an
    // earlier one.
    nodes.clear();
    mbus::MBusNetwork network;
    // Only Failed counts as an error; any other status goes on with whatever the network holds.
    if (mbus::readMBusNetwork(path, model, network, error) == mbus::MBusReadStatus::Failed)
        return false;
    for (const mbus::TNodo &n : network) {
        // The projection yields no value for a node that is switched off or has no enabled
        // variable, so indexes in nodes can differ from those in network. A test that compares
        // both by index needs a network whose earlier nodes are all listed.
        if (auto node = mbus::MBus_Node_Of(n))
            nodes.push_back(std::move(*node));
    }
    return true;
}

// Line by line first, so that a failure names the line; then the bytes.
void compareFile(const QByteArray &actual, const QByteArray &expected)
{
    const auto a = actual.split('\n');
    const auto e = expected.split('\n');
    // The smaller of the two line counts keeps both indexes in range. Missing or surplus lines at
    // the end therefore pass the loop and are caught by the comparison of the whole files after
    // it.
    for (qsizetype i = 0; i < qMin(a.size(), e.size()); ++i)
        QCOMPARE(a[i], e[i]);
    // A failing QCOMPARE returns from this helper only, not from the test that called it, so
    // callers use it as their last step.
    QCOMPARE(actual, expected);
}

} // namespace

// QtTest runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without that ending. Renaming one of a pair means renaming the other.
class tst_objectsmap : public QObject
{
    Q_OBJECT
private slots:
    void mbusMap();
    void mbusMapWithoutNetwork();
    void mbusNodeFields();
    void mbusReaders_data();
    void mbusReaders();
    void accessMap_data();
    void accessMap();
    void unitText_data();
    void unitText();
    void failures();
    void noMapModels();
};

// The expected rows follow from the four nodes of Network. Names stop at 16 characters with the
// prefix counted: "NS_" plus "Heat meter, house 7" becomes "NS_Heat meter, h". Node_ID_Type picks
// the address shown, 5 as primary for the first node and 12345678 as secondary for the last. The
// node "all off" gives no row, not even for its Node State, because none of its variables is
// enabled.
void tst_objectsmap::mbusMap()
{
    // In the first node, with Var_List_Type 0, the object type follows from Type, VIFE and Dim:
    // Type 19 is a date with VIFE 50 but an analog value with VIFE 38, and Dim 7 gives text. In
    // the last node, with Var_List_Type 1, BACnet_DataType decides, so "Stamp" is a DateTime
    // object although its Type and Dim equal those of "Energy".
    ExportProject p(20);
    ExportProject::write(p.ctx.paths.File_M_Bus, Network);
    const QString out = p.path(QStringLiteral("map.csv"));
    QString error;
    QVERIFY2(exports::Build_Objects_Map(p.ctx, out, &error), qPrintable(error));
    // The classic image's order: analog, date-time, positive-integer and
    // text objects, each type through the nodes.
    const QByteArray expected =
        MBusHeader
        + "Primary ID Node - 5; NS_Heat meter, h; 0; Analog Input Object; no-units; Read;\r\n"
          "Primary ID Node - 5; Energy; 1; Analog Input Object; watt-hours; Read;\r\n"
          "Primary ID Node - 5; Volts; 2; Analog Input Object; volts; Read;\r\n"
          "Secondary ID Node - 12345678; Flow; 3; Analog Input Object; cubic-meters-per-hour; Read;\r\n"
          "Primary ID Node - 5; Date of change; 0; DateTime Value Object; no-units; Read;\r\n"
          "Primary ID Node - 5; Time; 1; DateTime Value Object; no-units; Read;\r\n"
          "Secondary ID Node - 12345678; Stamp; 2; DateTime Value Object; watt-hours; Read;\r\n"
          "Primary ID Node - 5; IN_Heat meter, h; 0; Positive Integer Value Object; no-units; Read;\r\n"
          "Primary ID Node - 5; Fabrication numb; 1; Positive Integer Value Object; unknown (9999); Read;\r\n"
          "Secondary ID Node - 12345678; NS_Water; 2; Positive Integer Value Object; no-units; Read;\r\n"
          "Secondary ID Node - 12345678; IN_Water; 3; Positive Integer Value Object; no-units; Read;\r\n"
          "Secondary ID Node - 12345678; Count; 4; Positive Integer Value Object; watt-hours; Read;\r\n"
          "Primary ID Node - 5; Text; 0; CharacterString Value Object; watt-hours; Read;\r\n"
          "Secondary ID Node - 12345678; Long text; 1; CharacterString Value Object; watt-hours; Read;\r\n"
        + CommandRows;
    // Instances restart at 0 for each object type and run on through the nodes: the analog objects
    // are 0 to 2 in the first node and "Flow" in the last is 3. A variable without BACnet_EngUnits
    // gets the unit of its Type, so "Stamp" with Type 0 shows watt-hours. Enable="true" is not
    // taken as enabled, hence no row for "word true".
    compareFile(ExportProject::read(out), expected);
}

void tst_objectsmap::mbusMapWithoutNetwork()
{
    // No network file is written: a project without one still gets a map, made of the header and
    // the command rows.
    ExportProject p(1);
    const QString out = p.path(QStringLiteral("map.csv"));
    // The error argument is left out here, so it has to stay optional.
    QVERIFY(exports::Build_Objects_Map(p.ctx, out));
    QCOMPARE(ExportProject::read(out), MBusHeader + CommandRows);
}

// Checks how stored attributes turn into node records, with odd spellings, missing values and
// numbers at the edge of their range.
void tst_objectsmap::mbusNodeFields()
{
    // The fields that the map does not use but the EDE file does.
    ExportProject p(21);
    // The first address is 2^32 + 2, so a reader that merely dropped the high bits would give 2;
    // the test expects 1, the value of a missing address. Enable_Node="false" still leaves the
    // node enabled, since only "0" switches it off.
    ExportProject::write(p.ctx.paths.File_M_Bus, R"(<M-Bus_Network>
  <Nodo Enable_Node="false" ID_Primary="4294967298" Node_State="1" NS_VarType="$1" MBus_Type="0" wMBus_Add="0x1234ABCD">
    <Variabile Enable="1" Type="21" Fun_Field="1" Dim="2" VIF_ASCII="abc" Length="9" StoNumber="4294967295"/>
  </Nodo>
  <Nodo Cut_After="3" Node_ID_Type="0" ID_Secondary="77" wMBus_Add="x">
    <Variabile Enable="1" Type="0" Fun_Field="2" Dim="7" VIF_ASCII="abc" Length="9"/>
  </Nodo>
</M-Bus_Network>)");
    std::vector<mbus::TMBus_Nodo> nodes;
    QVERIFY(readNodes(p.ctx.paths.File_M_Bus, p.ctx.Product_Type, nodes));
    QCOMPARE(nodes.size(), size_t(2));
    QCOMPARE(nodes[0].ID, 1u); // an address beyond 32 bits reads as missing, as in the editor
    // Node_State="1" and NS_VarType="$1" share one byte, 129 or 0x81.
    QCOMPARE(nodes[0].Node_State, quint8(129));
    QCOMPARE(nodes[0].MBus_Type, quint8(0));
    QCOMPARE(nodes[0].wMBus_Add, 0x1234ABCDu);
    // A missing Cut_After comes out as 250. The second node stores 3 and comes out as 4: the file
    // holds a list position counted from 0, the record one more.
    QCOMPARE(nodes[0].Cut_After, quint8(250));
    // The function codes are not copied as stored: Fun_Field 1 becomes 2 here, and 2 becomes 1 in
    // the second node.
    QCOMPARE(nodes[0].Vars[0].Function_Field, quint8(2));
    QCOMPARE(nodes[0].Vars[0].VIF_ASCII, QStringLiteral("abc"));
    // Length="9" is kept only where the variable's kind uses it: the one with Dim 2 gets 0, the
    // one with Dim 7 in the second node keeps 9. VIF_ASCII works likewise: Type 21 keeps "abc",
    // Type 0 drops it.
    QCOMPARE(nodes[0].Vars[0].Length, quint8(0));
    // The largest value of 32 unsigned bits must come through whole, so a signed conversion on the
    // way would break it.
    QCOMPARE(nodes[0].Vars[0].Storage_Num, 4294967295u);
    QCOMPARE(nodes[0].Vars[0].Position, quint8(1));
    // Node_ID_Type 0 reads the primary address, missing here: 1.
    QCOMPARE(nodes[1].ID_Type, quint8(0));
    QCOMPARE(nodes[1].ID, 1u);
    QCOMPARE(nodes[1].MBus_Type, quint8(1));
    // wMBus_Add="x" is no number and comes out as 0 without stopping the reading.
    QCOMPARE(nodes[1].wMBus_Add, 0u);
    QCOMPARE(nodes[1].Cut_After, quint8(4));
    QCOMPARE(nodes[1].Vars[0].Function_Field, quint8(1));
    QVERIFY(nodes[1].Vars[0].VIF_ASCII.isEmpty());
    QCOMPARE(nodes[1].Vars[0].Length, quint8(9));
}

// Columns up to cutAfter describe the editor's network, those from listed on the exported node.
// When error is set, or listed is false, the columns after it are fillers that the test does not
// look at.
void tst_objectsmap::mbusReaders_data()
{
    // The export's nodes are a projection of the network reader's: each row
    // gives a node as stored, what the editor reads and what the export lists
    // (ID, frames read, the first variable's unit; an error text when the
    // reading stops).
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<int>("cutAfter");   // list position in the editor
    QTest::addColumn<bool>("listed");    // the export lists the node
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mbusType");

    // Enable="1" is built in, so a row that needs a disabled variable writes its element out in
    // full.
    const auto var = [](const char *attributes) {
        return QStringLiteral("<Variabile Enable=\"1\" %1/>").arg(QLatin1String(attributes));
    };
    const QString energy = var("Type=\"0\" Fun_Field=\"0\" Dim=\"2\"");
    // The id values are written 0u or 5u because QtTest checks each value's type against its
    // column, and a plain int would not match quint32.
    QTest::newRow("required Type missing")
        << 20 << QStringLiteral("<Nodo>%1</Nodo>").arg(var("Fun_Field=\"0\" Dim=\"2\"")) << "\"Type\"" << 0
        << 0 << 0 << false << 0u << 0 << 0 << 0;
    // A required attribute is checked on disabled variables as well, so one bad Dim refuses the
    // whole network.
    QTest::newRow("required Dim not a number, variable disabled")
        << 20 << QStringLiteral("<Nodo><Variabile Enable=\"0\" Type=\"0\" Fun_Field=\"0\" Dim=\"x\"/></Nodo>")
        << "\"Dim\"" << 0 << 0 << 0 << false << 0u << 0 << 0 << 0;
    // With no stored unit, Type 19 and VIFE 39 give unit 3. Cut_After 3 stays 3 for the editor and
    // becomes 4 frames in the export.
    QTest::newRow("unit from type and VIFE")
        << 1 << QStringLiteral("<Nodo ID_Primary=\"5\" Cut_After=\"3\">%1</Nodo>")
                    .arg(var("Type=\"19\" Fun_Field=\"0\" Dim=\"2\" VIFE=\"39\""))
        << "" << 5 << 1 << 3 << true << 5u << 4 << 3 << 1;
    // Type 4 has no unit of its own and falls back to 95, which the map prints as no-units. The
    // missing Cut_After reads as position 249, hence 250 frames.
    QTest::newRow("unit without a rule")
        << 1 << QStringLiteral("<Nodo ID_Primary=\"5\">%1</Nodo>").arg(var("Type=\"4\" Fun_Field=\"0\" Dim=\"2\""))
        << "" << 5 << 1 << 249 << true << 5u << 250 << 95 << 1;
    QTest::newRow("unit stored")
        << 1 << QStringLiteral("<Nodo>%1</Nodo>").arg(var("Type=\"0\" Fun_Field=\"0\" Dim=\"2\" BACnet_EngUnits=\"62\""))
        << "" << 1 << 1 << 249 << true << 1u << 250 << 62 << 1;
    // A lone ID attribute fills the address that Node_ID_Type names: 17 becomes the secondary
    // address, while the primary one keeps its default of 1.
    QTest::newRow("older single ID, secondary")
        << 20 << QStringLiteral("<Nodo ID=\"17\" Node_ID_Type=\"1\">%1</Nodo>").arg(energy)
        << "" << 1 << 17 << 249 << true << 17u << 250 << 18 << 1;
    QTest::newRow("enabled unless exactly 0")
        << 20 << QStringLiteral("<Nodo Enable_Node=\"2\" ID_Primary=\"9\">%1</Nodo>").arg(energy)
        << "" << 9 << 1 << 249 << true << 9u << 250 << 18 << 1;
    // The editor still reads this node, with its defaults, and only the export leaves it out.
    QTest::newRow("disabled node")
        << 20 << QStringLiteral("<Nodo Enable_Node=\"0\">%1</Nodo>").arg(energy)
        << "" << 1 << 1 << 249 << false << 0u << 0 << 0 << 0;
    // Model 1 reads every node as wired: a wireless one stops the reading.
    QTest::newRow("wireless kind refused by model 1")
        << 1 << QStringLiteral("<Nodo MBus_Type=\"0\">%1</Nodo>").arg(energy)
        << "these nodes are wireless meters: node 1 (wM-Bus Node" << 0 << 0 << 0 << false
        << 0u << 0 << 0 << 0;
    QTest::newRow("wired kind of model 21 read by model 1")
        << 1 << QStringLiteral("<Nodo MBus_Type=\"1\">%1</Nodo>").arg(energy)
        << "" << 1 << 1 << 249 << true << 1u << 250 << 18 << 1;
    // The kind 0 that model 1 refuses is accepted by model 21 and reaches the export as it is.
    // Cut_After 249 written out gives the same 250 frames as a missing one.
    QTest::newRow("wireless node of model 21")
        << 21 << QStringLiteral("<Nodo MBus_Type=\"0\" Cut_After=\"249\">%1</Nodo>").arg(energy)
        << "" << 1 << 1 << 249 << true << 1u << 250 << 18 << 0;
}

// Reads the same file twice, once as the editor does and once through readNodes, so that the two
// views can be compared.
void tst_objectsmap::mbusReaders()
{
    QFETCH(int, model);
    QFETCH(QString, node);
    QFETCH(QString, error);
    ExportProject p(model);
    ExportProject::write(p.ctx.paths.File_M_Bus, QStringLiteral("<M-Bus_Network>%1</M-Bus_Network>").arg(node).toUtf8());

    mbus::MBusNetwork network;
    QString editorError;
    // The status is kept and compared later, because a refusal is the expected outcome in some
    // rows.
    const auto status = mbus::readMBusNetwork(p.ctx.paths.File_M_Bus, model, network, &editorError);
    std::vector<mbus::TMBus_Nodo> nodes;
    QString exportError;
    const bool read = readNodes(p.ctx.paths.File_M_Bus, model, nodes, &exportError);
    if (!error.isEmpty()) {
        QCOMPARE(status, mbus::MBusReadStatus::Failed);
        QVERIFY(!read);
        QVERIFY2(exportError.contains(error), qPrintable(exportError));
        // Both paths must give the same text, so a user sees one message for a faulty file
        // wherever it is read. The row itself holds only a part of that message.
        QCOMPARE(exportError, editorError);
        return;
    }
    QCOMPARE(status, mbus::MBusReadStatus::Read);
    QVERIFY(read);
    // One node is expected even when it is disabled, since the editor's list keeps it.
    QCOMPARE(network.size(), size_t(1));
    QFETCH(int, primary);
    QFETCH(int, secondary);
    QFETCH(int, cutAfter);
    QCOMPARE(network[0].Node_ID_Primary, primary);
    QCOMPARE(network[0].Node_ID_Secondary, secondary);
    QCOMPARE(int(network[0].Cut_After), cutAfter);

    QFETCH(bool, listed);
    QCOMPARE(nodes.size(), size_t(listed ? 1 : 0));
    // An unlisted node leaves nodes empty, so the checks on nodes[0] below must not be reached.
    if (!listed)
        return;
    QFETCH(quint32, id);
    QFETCH(int, frames);
    QFETCH(int, unit);
    QFETCH(int, mbusType);
    QCOMPARE(nodes[0].ID, id);
    QCOMPARE(int(nodes[0].Cut_After), frames);
    QCOMPARE(int(nodes[0].Vars[0].BACnet_EngUnit), unit);
    // The unit is settled during reading rather than in the projection, so the editor's variable
    // and the exported one must agree.
    QCOMPARE(int(network[0].Var_List[0].BACnet_EngUnit), unit);
    QCOMPARE(int(nodes[0].MBus_Type), mbusType);
}

// Varies the model and ParGen.xml over one fixed object table, which accessMap writes. Two things
// depend on them: the length of the names, and for model 18 which half of the table is listed.
void tst_objectsmap::accessMap_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QByteArray>("expected");

    // The value 1 allows 32 characters and anything else 16. "A rather long object name with, a
    // comma" is cut to 32 just after the blank behind the comma, which is why that blank stands
    // before the semicolon in readRows.
    const QByteArray limit32 = "<Par_Gen><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit></Par_Gen>";
    // The object table's order: the device's type order, read rows before
    // write rows within a type; names, types and units as the editor shows them and the bank
    // holds them (a type in other letter case is its list's item).
    const QByteArray readRows =
        "A rather long object name with, ; 0; Analog Input; degrees-Celsius;Read;\r\n"
        "\xe9t\xe9 counter; 1; Analog Input; no-units;Read;\r\n"
        "Blank; 2; Analog Input; degrees-Celsius;Read;\r\n";
    // The same rows under the limit of 16: the long name ends at "A rather long ob", and the short
    // names do not change.
    const QByteArray readRows16 =
        "A rather long ob; 0; Analog Input; degrees-Celsius;Read;\r\n"
        "\xe9t\xe9 counter; 1; Analog Input; no-units;Read;\r\n"
        "Blank; 2; Analog Input; degrees-Celsius;Read;\r\n";
    // Instances are counted per type, so both rows have 0. "Switch" comes first although the file
    // stores it second, because the order of types decides and not the order of rows.
    const QByteArray writeRows =
        "Switch; 0; Binary Out; no-units;Write;\r\n"
        "Set point; 0; Analog Value; no-units;Write;\r\n";
    const QByteArray &writeRowsAlone = writeRows;

    QTest::newRow("model 12, 32 characters") << 12 << limit32 << (AccessHeader + readRows + writeRows);
    QTest::newRow("model 12, no ParGen") << 12 << QByteArray() << (AccessHeader + readRows16 + writeRows);
    // The blank before the 1 is not trimmed, so the value does not count as 1 and the names keep
    // to 16 characters.
    QTest::newRow("model 12, limit not exactly 1")
        << 12 << QByteArray("<Par_Gen><BACnet_Desc_Chars_Limit> 1</BACnet_Desc_Chars_Limit></Par_Gen>")
        << (AccessHeader + readRows16 + writeRows);
    QTest::newRow("model 4, names as its bank stores them") << 4 << limit32 << (AccessHeader + readRows + writeRows);
    // For model 18, DMX_DMX 0 lists the read rows alone. The value 1, a missing key and a missing
    // ParGen.xml all list the write rows alone, so read is the exception and write the default.
    QTest::newRow("model 18 IN") << 18 << QByteArray("<Par_Gen><DMX_DMX>0</DMX_DMX></Par_Gen>")
                                 << (AccessHeader + readRows16);
    QTest::newRow("model 18 OUT") << 18 << QByteArray("<Par_Gen><DMX_DMX>1</DMX_DMX></Par_Gen>")
                                  << (AccessHeader + writeRowsAlone);
    QTest::newRow("model 18 key missing") << 18 << QByteArray("<Par_Gen/>") << (AccessHeader + writeRowsAlone);
    QTest::newRow("model 18 no ParGen") << 18 << QByteArray() << (AccessHeader + writeRowsAlone);
}

// Builds the map from one object table whose rows mix letter case, number formats and accents on
// purpose.
void tst_objectsmap::accessMap()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, expected);
    ExportProject p(model);
    // An empty column means that the file must not exist, which is a different case from a file
    // without the key.
    if (!parGen.isEmpty())
        ExportProject::write(p.ctx.paths.File_ParGen, parGen);
    // The table is written as UTF-8 while the map holds Latin-1, so each accented letter goes in
    // as two bytes and comes out as the single byte E9. Eng_Unit "0x3E" is 62 in hexadecimal and
    // must give the same degrees-Celsius as the decimal 62 of the first row.
    ExportProject::write(p.ctx.paths.File_BACnet_SetAccess, QString::fromUtf8(R"(<Root>
  <BACnet_in_Read>
    <Row Data_Type="Analog Input" Position="0" Length="4" Bit="0" Eng_Unit="62" Mnemonic="A rather long object name with, a comma"/>
    <Row Data_Type="ANALOG INPUT" Position="4" Length="4" Bit="0" Eng_Unit="95" Mnemonic="été counter"/>
    <Row Data_Type="analog INPUT" Position="8" Length="4" Bit="0" Eng_Unit="0x3E" Mnemonic="Blank"/>
  </BACnet_in_Read>
  <BACnet_in_Write>
    <Row Data_Type="analog value" Position="0" Length="4" Bit="0" Eng_Unit="95" Mnemonic="Set point"/>
    <Row Data_Type="Binary Out" Position="4" Length="1" Bit="0" Eng_Unit="95" Mnemonic="Switch"/>
  </BACnet_in_Write>
</Root>)").toUtf8());
    const QString out = p.path(QStringLiteral("map.csv"));
    QString error;
    QVERIFY2(exports::Build_Objects_Map(p.ctx, out, &error), qPrintable(error));
    compareFile(ExportProject::read(out), expected);
}

// A number without a name is printed in brackets after "unknown", sign included, so the map still
// tells what was stored.
void tst_objectsmap::unitText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("95") << 95 << "no-units";
    QTest::newRow("no name") << 100000 << "unknown (100000)";
    QTest::newRow("negative") << -1 << "unknown (-1)";
}

void tst_objectsmap::unitText()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(exports::Unit_Text(unit), text);
}

void tst_objectsmap::failures()
{
    // A map that cannot be read or written leaves the old file whole.
    ExportProject p(12);
    const QString out = p.path(QStringLiteral("map.csv"));
    ExportProject::write(out, "old");
    // The elements are left open, so parsing fails. The message has to name the file at fault, and
    // the old map must still read "old" afterwards.
    ExportProject::write(p.ctx.paths.File_BACnet_SetAccess, "<Root><BACnet_in_Read>");
    QString error;
    QVERIFY(!exports::Build_Objects_Map(p.ctx, out, &error));
    QVERIFY2(error.contains(QFileInfo(p.ctx.paths.File_BACnet_SetAccess).fileName()), qPrintable(error));
    QCOMPARE(ExportProject::read(out), QByteArray("old"));

    // With the broken table gone, the next failure comes from the target: a directory stands at
    // the output path, so no file can be written there.
    QFile::remove(p.ctx.paths.File_BACnet_SetAccess);
    QVERIFY(QDir(p.dir.path()).mkdir(QStringLiteral("dir.csv")));
    // Emptied first, since the text left by the previous failure would satisfy the check on error
    // below even if this call set nothing.
    error.clear();
    QVERIFY(!exports::Build_Objects_Map(p.ctx, p.path(QStringLiteral("dir.csv")), &error));
    QVERIFY(!error.isEmpty());

    // The same promise on the M-Bus side, which reads another file: a network that cannot be
    // parsed must not cost the user the existing map.
    ExportProject m(21);
    ExportProject::write(m.ctx.paths.File_M_Bus, "<M-Bus_Network><Nodo>");
    const QString mOut = m.path(QStringLiteral("map.csv"));
    ExportProject::write(mOut, "old");
    QVERIFY(!exports::Build_Objects_Map(m.ctx, mOut, &error));
    QCOMPARE(ExportProject::read(mOut), QByteArray("old"));
}

// Pins the variant by model number: the first list has no map at all, while 2 and 4 have the
// simple one made from the object table.
void tst_objectsmap::noMapModels()
{
    for (int model : {10, 11, 13, 14, 15, 1001, 1002, 1003})
        QCOMPARE(exports::objectsMapVariant(model), exports::ObjectsMapVariant::None);
    for (int model : {2, 4})
        QCOMPARE(exports::objectsMapVariant(model), exports::ObjectsMapVariant::AccessSimple);
}

// Supplies a main without a GUI application, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_objectsmap)
#include "tst_objectsmap.moc"
