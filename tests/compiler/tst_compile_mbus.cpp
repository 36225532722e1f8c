// The M-Bus compile paths: the node table reader, the classic and MS/TP
// images, and their limits.

#include "compiler/CompileError.h"
#include "compiler/CompileMBus.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusImport.h"
#include "mbus/MBusNetwork.h"
#include "mbus/ScanSave.h"
#include "compiler_fixtures.h"
#include "mbus_fixtures.h"
#include "../core/locked_folder.h"

#include <QtEndian>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <map>

using namespace compiler_test;
using compiler::MBusReaderKind;

// Lets QTest::addColumn and QFETCH carry these types. The declarations must stand outside any
// namespace and before the first use as a column.
Q_DECLARE_METATYPE(compiler::MBusReaderKind)
Q_DECLARE_METATYPE(mbus::TNodo)

namespace {

// Null, not empty. As nodes in checkCompiled() it means that there is no M_Bus.xml, while an empty
// string would write a network without nodes.
const QString none;
const QString ipType = QStringLiteral("<BACnet_Type>0</BACnet_Type>");

// The files of "Update Device" (Compile_Banks), by name; fails on an error.
std::map<QString, QByteArray> compileAll(int model, const TempProject &project)
{
    // An error is only printed here. The map then lacks the file the caller wants, and the
    // caller's count() or at() shows it. Keyed by name, the map makes the order of the files
    // irrelevant.
    std::map<QString, QByteArray> files;
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    if (!result.ok())
        qWarning("%s", qPrintable(result.error));
    for (const compiler::BankFile &f : result.files)
        files[f.name] = f.bytes;
    return files;
}

// The classic build alone.
std::map<QString, QByteArray> compileFiles(int model, const TempProject &project)
{
    // Calls the builder below Compile_Banks. A stop arrives here as a thrown CompileError and not
    // as a CompileResult, which is why limits() has a try block.
    std::map<QString, QByteArray> files;
    for (const compiler::BankFile &f : compiler::Compile_MBus_Classic(compiler::CompileJob(model, project.path())))
        files[f.name] = f.bytes;
    return files;
}

// Each node as "S<state>:<Add_NS>/<Add_IN>/<variable positions>", wireless ones prefixed by "w".
QString positions(const compiler::MBusNetworkTables &tables)
{
    // Turns the memory layout into one line of text that a data row can spell out. "S1:4/8/8" is a
    // node of state 1 with its state at 4, its identification number at 8 and its first variable
    // at 8 as well, as the number takes no memory when it is not served.
    QStringList out;
    const auto list = [&](const compiler::MBusNodeList &l, const QString &prefix) {
        // nodes and adds are read by the same index: adds[i] holds the positions for nodes[i].
        for (std::size_t i = 0; i < l.nodes.size(); ++i) {
            QStringList vars;
            for (quint32 p : l.adds[i].Add_Var)
                vars << QString::number(p);
            out << QStringLiteral("%1S%2:%3/%4/%5")
                       .arg(prefix)
                       .arg(l.nodes[i].Node_State)
                       .arg(l.adds[i].Add_NS)
                       .arg(l.adds[i].Add_IN)
                       .arg(vars.join(QLatin1Char(',')));
        }
    };
    list(tables.wired, QString());
    list(tables.wireless, QStringLiteral("w"));
    return out.join(QLatin1Char(' '));
}

// The characters as hex without the closing zero, ready to be set into an expectation string.
QString hexOf(const char *text) { return QString::fromLatin1(QByteArray(text).toHex()); }

// Key bytes from .. to as "0", with a blank before each.
QString keyBytes(int from, int to)
{
    // Both ends are included. Because of the leading blank the result can follow other attributes
    // directly; a caller that gives some key bytes itself must leave them out of the range, since
    // XML allows an attribute once per tag.
    QString attributes;
    for (int k = from; k <= to; ++k)
        attributes += QStringLiteral(" wMBus_Key_%1=\"0\"").arg(k);
    return attributes;
}

// A project of ParGen.xml's children and M_Bus.xml's nodes.
void writeProject(const TempProject &project, const QString &parGen, const QString &nodes)
{
    // Unlike checkCompiled(), this helper writes M_Bus.xml even for a null nodes string, which
    // gives a network without nodes.
    project.parGen(parGen);
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(nodes).toUtf8());
}

} // namespace

// The slots fall into three groups: the table reader alone (reader, nodeReadAlike,
// projectedValuesBounded), the built images byte by byte (golden, combined, fileSets), and
// agreement between the compile, the editor, the import and the scan save on what is accepted.
class TestCompileMBus : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void nodeReadAlike_data();
    void nodeReadAlike();
    void golden_data();
    void golden();
    void independentChecks();
    void fileSets_data();
    void fileSets();
    void combined_data();
    void combined();
    void combinedStops_data();
    void combinedStops();
    void linkedNetworkLeadingNowhereStops_data();
    void linkedNetworkLeadingNowhereStops();
    void projectFolderNotEnteredStops();
    void tagOfManyAttributesStops();
    void limits_data();
    void limits();
    void editorRulesStop_data();
    void editorRulesStop();
    void storedFieldsRefusedAlike_data();
    void storedFieldsRefusedAlike();
    void projectedValuesBounded_data();
    void projectedValuesBounded();
    void variablesWithoutObjectRefusedAlike_data();
    void variablesWithoutObjectRefusedAlike();
    void scannedNamesInTheBank_data();
    void scannedNamesInTheBank();
    void scanSavesTheCompileAccepts_data();
    void scanSavesTheCompileAccepts();
    void startPerNodeWritesTheBoxes_data();
    void startPerNodeWritesTheBoxes();
    void startPerNodeNamesTheBoxesApart_data();
    void startPerNodeNamesTheBoxesApart();
    void unnamedVariablesOfAFile();
};

// A running position goes through the nodes in order; an ordinary value takes 4 bytes. In the
// first row the node without an enabled variable is dropped and so is the one with Enable_Node 0.
// The next node has state 0 and puts its variable at 0. The one after it has its state at 4 and
// its variable at 8, and the last one follows at 12 and 16.
void TestCompileMBus::reader_data()
{
    QTest::addColumn<MBusReaderKind>("kind");
    QTest::addColumn<bool>("wiredPresent");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("expected");

    const auto C = MBusReaderKind::Classic;
    const auto M = MBusReaderKind::Mstp;
    const auto W = MBusReaderKind::Combined;
    const QString plain = mbusVar(QStringLiteral("Type=\"0\""));
    // Only Enable_Node "0" disables a node (the editor's rule); a variable needs Enable "1".
    QTest::newRow("disabled nodes and variables take no memory")
        << C << true
        << mbusNode(QStringLiteral("Node_State=\"1\""),
                    QStringLiteral("<Variabile Enable=\"0\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/>"
                                   "<Variabile Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/>"))
               + mbusNode(QStringLiteral("Enable_Node=\"0\""), plain) + mbusNode(QStringLiteral("Enable_Node=\"2\""), plain)
               + mbusNode(QStringLiteral("Enable_Node=\"yes\" Node_State=\"1\""), plain) + exampleNode()
        << QStringLiteral("S0:0/0/0 S1:4/8/8 S1:12/16/16");
    // 129 is 128 + 1: the reader marks an analog node state in the high bit of the state byte. The
    // positions stay those of an integer state.
    QTest::newRow("NS_VarType 1 serves the node state as analog") << C << true << exampleNode(QStringLiteral("NS_VarType=\"1\""))
                                                                   << QStringLiteral("S129:0/4/4");
    QTest::newRow("the MS/TP reader ignores NS_VarType") << M << true << exampleNode(QStringLiteral("NS_VarType=\"1\""))
                                                          << QStringLiteral("S1:0/4/4");
    // For the classic reader any value but 0 takes memory: the state at 0, the number at 4, the
    // variable at 8. The MS/TP reader wants exactly 1 and gives neither of them room, so the
    // variable starts at 0. The two readers must not be merged on this point.
    const QString state2 = mbusNode(QStringLiteral("Node_State=\"2\" Ident_Num=\"3\""), plain);
    QTest::newRow("a node state other than 1 takes memory (classic)") << C << true << state2 << QStringLiteral("S2:0/4/8");
    QTest::newRow("only exactly 1 takes memory (MS/TP)") << M << true << state2 << QStringLiteral("S2:0/0/0");
    // With Type 19 the VIFE decides the size. VIFE 0 takes nothing, so the second variable is at 0
    // too. VIFE 50 takes 8 bytes, which puts the third at 8. VIFE 131 takes 4 bytes in the
    // combined reader alone: the last variable is at 12 there and at 8 in the others.
    const QString vife = mbusNode(QString(), mbusVar(QStringLiteral("Type=\"19\" VIFE=\"0\""))
                                                 + mbusVar(QStringLiteral("Type=\"19\" VIFE=\"50\""))
                                                 + mbusVar(QStringLiteral("Type=\"19\" VIFE=\"131\"")) + plain);
    QTest::newRow("Type 19 VIFE 0, 50, 131 (classic)") << C << true << vife << QStringLiteral("S0:0/0/0,0,8,8");
    QTest::newRow("Type 19 VIFE 0, 50, 131 (MS/TP)") << M << true << vife << QStringLiteral("S0:0/0/0,0,8,8");
    QTest::newRow("Type 19 VIFE 0, 50, 131 (combined)") << W << true << vife << QStringLiteral("S0:0/0/0,0,8,12");
    QTest::newRow("Dim 7 takes Length bytes, other dims 4")
        << C << true
        << mbusNode(QString(), mbusVar(QStringLiteral("Dim=\"3\" Length=\"12\"")) + mbusVar(QStringLiteral("Dim=\"7\" Length=\"12\"")) + plain)
        << QStringLiteral("S0:0/0/0,4,16");
    // Data type 1 takes 8 bytes although the variable's Type is 30, and data type 3 takes none, so
    // the second and the third variable share position 8.
    QTest::newRow("By Position: the data type gives the size")
        << C << true
        << mbusNode(QStringLiteral("Var_List_Type=\"1\""), mbusVar(QStringLiteral("Type=\"30\" BACnet_DataType=\"1\""))
                                                          + mbusVar(QStringLiteral("BACnet_DataType=\"3\"")) + plain)
        << QStringLiteral("S0:0/0/0,8,8");
    // The wireless node comes first in the file on purpose. The combined reader still places the
    // wired one at 0 and 4 and starts the wireless one at 8, after the wired variable at 4 to 7.
    const QString mixed = mbusNode(QStringLiteral("MBus_Type=\"0\" Node_State=\"1\""), plain)
        + mbusNode(QStringLiteral("Node_State=\"1\""), plain);
    QTest::newRow("combined: wireless positions follow the wired ones") << W << true << mixed
                                                                          << QStringLiteral("S1:0/4/4 wS1:8/12/12");
    // With the wired meters switched off their nodes take no memory either, so the wireless ones
    // start at 0.
    QTest::newRow("combined: wired meters absent") << W << false << mixed << QStringLiteral("wS1:0/4/4");
    QTest::newRow("the classic reader reads every node as wired") << C << true << mixed
                                                                   << QStringLiteral("S1:0/4/4 S1:8/12/12");
}

void TestCompileMBus::reader()
{
    QFETCH(MBusReaderKind, kind);
    QFETCH(bool, wiredPresent);
    QFETCH(QString, nodes);
    QFETCH(QString, expected);

    TempProject project;
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(nodes).toUtf8());
    // A wired model refuses a wireless node: a network holding one is read as model 21 reads it.
    const bool wireless = kind == MBusReaderKind::Combined || nodes.contains(QLatin1String("MBus_Type=\"0\""));
    // The model number and the kind are separate choices: the number settles which nodes the file
    // may hold, the kind settles the layout rules under test.
    const compiler::MBusNetworkTables tables =
        compiler::readMBusNodes(project.file(QStringLiteral("M_Bus.xml")), wireless ? 21 : 1, kind, wiredPresent);
    QCOMPARE(positions(tables), expected);
    // The device table gets one record for each wireless node and none for a wired one.
    QCOMPARE(tables.devices.count(), int(tables.wireless.nodes.size()));
}

void TestCompileMBus::nodeReadAlike_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("idType");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("frames");

    // A file with a single ID attribute gives the primary address 17. Cut_After is not stored
    // here, and its default makes 250 frames.
    QTest::newRow("older single ID") << "ID=\"17\"" << true << 0 << 17 << 250;
    // The node is polled by its secondary address, so the valid primary address 4 must not be used
    // in its place. The unreadable number is read as 1.
    QTest::newRow("secondary address no decimal number")
        << "Node_ID_Type=\"1\" ID_Primary=\"4\" ID_Secondary=\"1234ABCD\"" << true << 1 << 1 << 250;
    // A Node_ID_Type other than 0 and 1 is refused (storedFieldsRefusedAlike), no longer read as primary.
    // A Cut_After beyond the frames list is refused (storedFieldsRefusedAlike), no longer read as every frame.
    QTest::newRow("Enable_Node 2") << "ID_Primary=\"4\" Enable_Node=\"2\"" << true << 0 << 4 << 250;
}

// Every compile reader takes a node as the editor shows it.
void TestCompileMBus::nodeReadAlike()
{
    // Reads the file once as the editor does and then with each compile reader, and holds both
    // against the same expected values.
    QFETCH(QString, attributes);
    QFETCH(bool, enabled);
    QFETCH(int, idType);
    QFETCH(int, id);
    QFETCH(int, frames);

    TempProject project;
    const QString path = project.file(QStringLiteral("M_Bus.xml"));
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(mbusNode(attributes, mbusVar(QString()))).toUtf8());
    mbus::MBusNetwork shown;
    QCOMPARE(mbus::readMBusNetwork(path, 1, shown), mbus::MBusReadStatus::Read);
    QCOMPARE(shown.at(0).Enable, enabled);
    QCOMPARE(int(shown[0].Node_ID_Type), idType);
    // Only the address that the ID type selects is compared, since the other one plays no part in
    // polling.
    QCOMPARE(idType == 1 ? shown[0].Node_ID_Secondary : shown[0].Node_ID_Primary, id);
    // Cut_After is the index of the last frame, so the number of frames is one more: 249 means
    // 250.
    QCOMPARE(shown[0].Cut_After + 1, frames);

    for (const MBusReaderKind kind : {MBusReaderKind::Classic, MBusReaderKind::Mstp, MBusReaderKind::Combined}) {
        const compiler::MBusNetworkTables tables = compiler::readMBusNodes(path, 1, kind);
        QCOMPARE(tables.wired.nodes.size(), std::size_t(enabled ? 1 : 0));
        // at(0) needs an enabled node, which the rows here provide; a disabled one leaves no
        // record to look at.
        const compiler::TMBus_Nodo &n = tables.wired.nodes.at(0);
        QCOMPARE(int(n.ID_Type), idType);
        QCOMPARE(n.ID, quint32(id));
        // The record already holds the number of frames, with the 1 added, and not the index from
        // the file.
        QCOMPARE(int(n.Cut_After), frames);
    }
}

void TestCompileMBus::golden_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");  // null: no ParGen.xml
    QTest::addColumn<QString>("nodes");   // null: no M_Bus.xml
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");

    const QString bank1 = QStringLiteral("bank1.bin");
    const QString bank2 = QStringLiteral("bank2.bin");
    const QString example = exampleNode();

    // The image is 2048 bytes of block A, a 9-byte header, 23 bytes per node, 24 per variable, the
    // VIF texts and a 6-byte trailer: 2048 + 9 + 23 + 24 + 6 = 2110. The header holds the file
    // offsets 0x809 (2057) for the nodes and 0x838 (2104) for the trailer. The node's ID 5 is
    // stored high byte first, and its last byte, 0xfa, is the 250 frames.
    QTest::newRow("example: classic bank 1")
        << 1 << ipType << example << bank1 << 2110
        << QStringLiteral("132=01000000 152=00000000 156=01000000 160=00000000 296=04000000 96=20 58=2000 54=11271127 "
                          "60=2c010000 66=0200 104=c0ba 168=01000000 40=c0a80005ffffff00ffffffff "
                          "2048=200908000038080000 "
                          "2057=00000000050100200800000000010000000400000000fa "
                          "2080=000004040000000000000000000000000000380800000100 "
                          "2104=000264000001");
    // The example's variable carries no BACnet_EngUnits: Type 0 gives unit 18 (watt-hours).
    QTest::newRow("example: object bank")
        << 1 << ipType << example << bank2 << 67584
        << QStringLiteral("0=040000001200040001800600 16=000000005f00040004800600 "
                          "32=000000005f0004010a800600 80=000000005f000401 96=00000000 "
                          "32768=00%1 32771=00%2 32777=00%3").arg(hexOf("V1"), hexOf("NS_M1"), hexOf("AppReset_SUBCODE"));
    // The state leads the analog objects: the first record has position 0 and the name NS_M1, and
    // the variable follows with position 4.
    QTest::newRow("NS_VarType 1: the node state first among the analog objects")
        << 1 << ipType << exampleNode(QStringLiteral("NS_VarType=\"1\"")) << bank2 << 67584
        << QStringLiteral("0=00000000 16=04000000 32768=00%1").arg(hexOf("NS_M1"));
    // 0x81 is the state 1 with the analog mark. In block A the count at 132 goes from 1 to 2 and
    // the one at 156 from 1 to 0 against the first row, so the object moved from one kind to the
    // other.
    QTest::newRow("NS_VarType 1 in the node record and block A")
        << 1 << ipType << exampleNode(QStringLiteral("NS_VarType=\"1\"")) << bank1 << 2110
        << QStringLiteral("2070=81 132=02000000 156=00000000");
    // 12345678 is 0xBC614E, stored high byte first behind the ID type 01. Cut_After 9 gives ten
    // frames, 0x0a.
    QTest::newRow("Cut_After 9, secondary address")
        << 1 << ipType << exampleNode(QStringLiteral("Cut_After=\"9\" Node_ID_Type=\"1\" ID_Secondary=\"12345678\""))
        << bank1 << 2110 << QStringLiteral("2057=0100bc614e 2079=0a");
    // The second byte of a variable record is the function: 1 is stored as 2 and 2 as 1, while 3
    // stays. The third byte is the code of the dimension: 0, 6 and 7 become 01, 05 and 0d. The
    // trailer moves to 0x868, which is 2080 plus three records of 24 bytes.
    QTest::newRow("Fun_Field 1, 2, 3 and dimension codes")
        << 1 << none
        << mbusNode(QString(), mbusVar(QStringLiteral("Fun_Field=\"1\" Dim=\"0\"")) + mbusVar(QStringLiteral("Fun_Field=\"2\" Dim=\"6\""))
                                   + mbusVar(QStringLiteral("Fun_Field=\"3\" Dim=\"7\"")))
        << bank1 << 2048 + 9 + 23 + 72 + 6
        << QStringLiteral("2080=000201 2104=000105 2128=00030d 2049=09080000 2053=68080000");
    // The record holds the text's length and its offset: 3 and 0x850, which is 2128, just behind
    // the two records. The text is there as 68576b, "hWk". The Type 4 variable gets length 0 and
    // the offset behind that text, 0x853.
    QTest::newRow("kWh on Type 21 is stored reversed, dropped on Type 4")
        << 1 << none
        << mbusNode(QString(), mbusVar(QStringLiteral("Type=\"21\" VIF_ASCII=\"kWh\"")) + mbusVar(QStringLiteral("Type=\"4\" VIF_ASCII=\"kWh\"")))
        << bank1 << 2048 + 9 + 23 + 48 + 3 + 6
        << QStringLiteral("2097=0350080000 2121=0053080000 2128=68576b");
    // The length byte lies at offset 16 of a record: 00 at 2096 despite the 12 in the file, and 0c
    // at 2120 for Dim 7. The second record's position is 4, as the first variable took its plain 4
    // bytes.
    QTest::newRow("Length only with Dim 7")
        << 1 << none
        << mbusNode(QString(), mbusVar(QStringLiteral("Dim=\"3\" Length=\"12\"")) + mbusVar(QStringLiteral("Dim=\"7\" Length=\"12\"")))
        << bank1 << 2134 << QStringLiteral("2082=07 2096=00 2106=0d 2107=0400 2120=0c");
    // Longer names halve the object table. 1024 records of 16 bytes are 16384, the pool's 34816
    // follow, and together they are 51200. The pool begins at 16384 with a zero byte, so the first
    // name is at 16385.
    QTest::newRow("long names: 51,200-byte object bank")
        << 1 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") << example << bank2 << 51200
        << QStringLiteral("8=01400600 16384=00%1").arg(hexOf("V1"));
    // Block A gets the values themselves: 80250000 is 9600 baud for index 5, and parity 1 is
    // stored as 03. The trailer keeps the indexes 05 and 01 as the file has them. Without nodes
    // both header addresses are 0x809, directly behind the header.
    QTest::newRow("Meter_Par 1 and Meter_Baud 5 in block A")
        << 1 << QStringLiteral("<Meter_Par>1</Meter_Par><Meter_Baud>5</Meter_Baud>") << none << bank1 << 2048 + 9 + 6
        << QStringLiteral("60=80250000 66=0300 2048=200908000009080000 2057=050164000000");
    // With the two rows above, the three parity values are covered: 0 is stored as 0, 1 as 3 and
    // the default 2 as 2.
    QTest::newRow("Meter_Par 0 in block A") << 20 << QStringLiteral("<Meter_Par>0</Meter_Par>") << none << bank1
                                            << 2063 << QStringLiteral("66=0000");
    // Without ParGen.xml: the communication editor's defaults, trailer included.
    QTest::newRow("no ParGen.xml: the editor's defaults") << 1 << none << none << bank1 << 2063
                                                          << QStringLiteral("2048=200908000009080000 2057=000264000000 "
                                                                            "60=2c010000 66=0200");
    // MS/TP: records from 12, objects at 60, pool at 92, line parameters at 34908.
    const QString zeros16 = QStringLiteral("00").repeated(16);
    // The header gives three offsets: 12, 60 and 0x885c (34908). The node's 23 bytes and the
    // variable's 24 end at 59, where one zero byte follows before the objects at 60. Two objects
    // of 16 bytes lead to the pool at 92; its 34816 bytes end at 34908, and 66 bytes of line
    // parameters close the image at 34974.
    QTest::newRow("MS/TP, BACnet_Type 1")
        << 1 << QStringLiteral("<BACnet_Type>1</BACnet_Type>") << example << bank1 << 34974
        << QStringLiteral("0=0c0000003c0000005c880000 12=00000000050100230000000000010000000400000000fa "
                          "35=000004040000 53=3b000000 59=00 60=04000000120004005d401200 76=000000005f00040060401200 "
                          "92=00%1 34908=00030000000264000100 34918=01000000%2 34938=000000000100000000000000 "
                          "34950=%3 34966=0000000002000000")
               .arg(hexOf("V1"), zeros16, hexOf("devicename1") + QStringLiteral("0000000000"));
    // A longer name is refused by the check, which the compile runs; one
    // filling the field is stored whole, as block D stores it.
    QTest::newRow("MS/TP, BACnet_Type 2, a 16-character name")
        << 1 << QStringLiteral("<BACnet_Type>2</BACnet_Type><BACnet_Ser_NAME_STA>ABCDEFGHIJKLMNOP</BACnet_Ser_NAME_STA>"
                                "<BACnet_Ser_ID>7</BACnet_Ser_ID>")
        << example << bank1 << 34974
        << QStringLiteral("34908=01030007 34950=%1 34966=07000000").arg(hexOf("ABCDEFGHIJKLMNOP"));
    // Nodes and objects both start at 12 because there are none. The name pool is still written in
    // full, so the line parameters begin at 12 + 34816 = 34828, or 0x880c.
    QTest::newRow("MS/TP without M_Bus.xml: no records, no objects")
        << 1 << QStringLiteral("<BACnet_Type>1</BACnet_Type>") << QString() << bank1 << 12 + 34816 + 66
        << QStringLiteral("0=0c0000000c0000000c880000 12=00 34828=00030000000264000000 34838=00000000");
    // The merged bank is bank 1, zeros up to 63488 and then the object bank of 67584 bytes, 131072
    // in all. Bytes 63487 and 63488 are the two sides of that border.
    QTest::newRow("model 20: merged bank")
        << 20 << ipType << example << QStringLiteral("bank3.bin") << 131072
        << QStringLiteral("2048=20 2104=000264000001 2110=00 63487=00 63488=040000001200040001800600");
}

// Compiles the fragments through "Update Device"'s compile and checks one
// file's size and bytes; A+n is n bytes into block D of the combined image.
static void checkCompiled()
{
    // QFETCH reads the row of the test now running, so golden() and combined() can share this body
    // as long as both declare the same six columns.
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, nodes);
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(QString, expected);

    TempProject project;
    project.parGen(parGen);
    // isNull() keeps "no file" apart from "a file without nodes", which an empty string would
    // give.
    if (!nodes.isNull())
        project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(nodes).toUtf8());
    const auto files = compileAll(model, project);
    // Checked before at(), which would throw on a missing name; this way the failure names the
    // file.
    QVERIFY2(files.count(file), qPrintable(file));
    const QByteArray bank = files.at(file);
    QCOMPARE(bank.size(), size);
    // 0x18800 is 100352, where block D begins in the combined image; entries written A+n count
    // from there. The other images use plain offsets.
    checkBytes(bank, expected, 0x18800);
    // Model 21 sends a second small file along with its bank, and these four bytes are the whole
    // of it.
    if (model == 21)
        QCOMPARE(files.at(QStringLiteral("bank_T.bin")), QByteArray::fromHex("01000000"));
}

void TestCompileMBus::golden() { checkCompiled(); }

// Block A closed by its own sum; the merged bank carries the object bank
// unchanged after zeros; the files of each BACnet type.
void TestCompileMBus::independentChecks()
{
    TempProject project;
    project.parGen(QStringLiteral("<BACnet_NAME_STA>meters</BACnet_NAME_STA><Meter_Par>1</Meter_Par>"));
    // The second node a wired one for model 20, a wireless one for model 21.
    const auto second = [](const char *type) {
        // The wireless number is given for the wired type as well, so the two networks differ in
        // MBus_Type alone.
        return mbusNode(QStringLiteral("Enable_Node=\"1\" ID_Primary=\"6\" Node_State=\"1\" Descrizione=\"M2\" "
                                       "MBus_Type=\"%1\" wMBus_Add=\"7\"").arg(QLatin1String(type)),
                        mbusVar(QStringLiteral("Type=\"0\" Dim=\"2\" Desc=\"V2\"")));
    };
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(exampleNode() + second("1")).toUtf8());
    auto files = compileAll(20, project);
    const QByteArray bank1 = files.at(QStringLiteral("bank1.bin"));
    // Block A's sum covers its own 2048 bytes, so the block is cut out before the check.
    QVERIFY(blockSumHolds(bank1.left(2048)));
    const QByteArray merged = files.at(QStringLiteral("bank3.bin"));
    // Three pieces cover the merged bank completely: bank 1, zeros up to 0xF800, and the object
    // bank unchanged. A byte added to bank 1 must shorten the zeros and not move the objects.
    QCOMPARE(merged.left(bank1.size()), bank1);
    QCOMPARE(merged.mid(bank1.size(), 0xF800 - bank1.size()), QByteArray(0xF800 - bank1.size(), '\0'));
    QCOMPARE(merged.mid(0xF800), files.at(QStringLiteral("bank2.bin")));

    // Block D of the combined image closed by the sum of its bytes.
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(exampleNode() + second("0")).toUtf8());
    const QByteArray combined = compileAll(21, project).at(QStringLiteral("bank1.bin"));
    quint32 sum = 0;
    // Block D runs from 100352 to 102400. The sum takes its first 2044 bytes and leaves out the
    // last four, which hold the sum itself.
    for (int i = 100352; i < 102396; ++i)
        sum += quint8(combined.at(i));
    // The sum is built here by hand, low byte first, so that the test does not lean on the code it
    // checks.
    QByteArray stored(4, '\0');
    for (int i = 0; i < 4; ++i)
        stored[i] = char((sum >> (8 * i)) & 0xFF);
    QCOMPARE(combined.mid(102396, 4).toHex(), stored.toHex());
}

void TestCompileMBus::fileSets_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QStringList>("files");  // name, with ":keys" when readable by the owner only

    const QString mstp = QStringLiteral("<BACnet_Type>2</BACnet_Type>");
    // The expected names stand in sorted order, because fileSets() sorts what it found before it
    // compares.
    QTest::newRow("model 1, BACnet/IP") << 1 << ipType << QStringList{"bank1.bin", "bank2.bin", "bank3.bin:keys"};
    QTest::newRow("model 1, MS/TP") << 1 << mstp << QStringList{"bank1.bin", "bank3.bin:keys"};
    QTest::newRow("model 20, BACnet/IP") << 20 << ipType << QStringList{"bank1.bin", "bank2.bin", "bank3.bin"};
    // Model 20's editor always shows BACnet/IP, and so does its compile.
    QTest::newRow("model 20, a stored MS/TP type") << 20 << mstp << QStringList{"bank1.bin", "bank2.bin", "bank3.bin"};
    // The combined image is bank1.bin for model 21, but bank3.bin for model 1. The owner-only mark
    // follows the image and not the file name.
    QTest::newRow("model 21") << 21 << none << QStringList{"bank1.bin:keys", "bank_T.bin"};
}

// The files each model writes, and which of them carry the device table.
void TestCompileMBus::fileSets()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QStringList, files);

    TempProject project;
    project.parGen(parGen);
    // A keyed node: a wireless meter for model 21, a wired node of a model-21
    // file for the wired models (which refuse a wireless one).
    const QString type = QStringLiteral("MBus_Type=\"%1\" ").arg(model == 21 ? 0 : 1);
    project.write(QStringLiteral("M_Bus.xml"),
                  mbusNetwork(exampleNode(type + QStringLiteral("wMBus_En_Key=\"1\" wMBus_Key_1=\"171\"")
                                          + keyBytes(2, 16))).toUtf8());
    // The permissions are read from the saved files, so the compile's result has to go through
    // Save_Banks first.
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QStringList written;
    for (const compiler::BankFile &f : result.files) {
        const QFileInfo info(project.file(QStringLiteral("bin/") + f.name));
        // Owner-only means that neither the group nor others may read. Both the permissions on the
        // disk and the flag in the result have to say the same.
        const bool ownerOnly = (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) == 0;
        written << f.name + (ownerOnly ? QStringLiteral(":keys") : QString());
        QCOMPARE(f.ownerOnly, ownerOnly);
        // The key travels only in the device table of the combined image. Models
        // 1 and 20 read every node as wired, as their editor shows it: their
        // device table stays empty.
        QCOMPARE(f.bytes.contains(QByteArray::fromHex("ab000000000000000000000000000000")), ownerOnly && model == 21);
    }
    // The result's own order does not matter to this test.
    written.sort();
    QCOMPARE(written, files);
}

void TestCompileMBus::combined_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");  // A+n: block D

    const QString bank1 = QStringLiteral("bank1.bin");
    const QString bank3 = QStringLiteral("bank3.bin");
    // Without ParGen.xml block D holds the communication editor's defaults
    // (192.168.0.5, port 47808, instance 1, the meter line at 300 baud).
    QTest::newRow("model 21, empty project")
        << 21 << none << QString() << bank1 << 102419
        << QStringLiteral("0=000000005f00040101780500 16=000000005f0004011278050000000000 64=00000000 "
                          "A+0=48e8010048e8010080250000 A+40=c0a80005ffffff00ffffffff A+52=102711271127 A+58=0a20 "
                          "A+60=80250000 A+76=c0ba A+496=00000000 A+504=004b00002c010000 A+520=00000002 A+528=01000000 "
                          "A+532=0808080808080808 A+559=01010101 A+564=00 A+568=01 A+570=bf A+584=030505 A+590=01 "
                          "A+596=007c0600 A+636=01000000 A+640=00000000 A+684=04000000 A+728=5b000000 "
                          "0x19000=200d8800000d88000000000000");
    // Without this key's value 1 the combined build leaves the wired nodes out, so rows that
    // expect wired records have to set it.
    const QString present = QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>");
    // Addresses in the records are 0x10800 lower than the offsets in the file: the node at 0x1900d
    // is named as 0x880d and the trailer at 0x1903c as 0x883c. The size is the 102400 bytes of the
    // fixed part, a 13-byte header, one node, one variable and the 6-byte trailer.
    QTest::newRow("model 21: the wired header and its addresses")
        << 21 << present << exampleNode() << bank1 << 102400 + 13 + 23 + 24 + 6
        << QStringLiteral("0x19000=200d8800003c88000000000000 0x1900d=00000000050100248800000000010000000400000000fa "
                          "0x19024=000004040000 0x19036=3c880000 0x1903c=000264000001 A+59=20 A+504=004b0000 A+528=01 "
                          "A+584=030505");
    // The node is in the file but not in the image: both header addresses are 0x880d and the
    // trailer stands directly behind the header, as in an empty project.
    QTest::newRow("model 21 without wired meters present: the wired node is left out")
        << 21 << QStringLiteral("<Sel_Dev_MBus_Present>0</Sel_Dev_MBus_Present>") << exampleNode() << bank1
        << 102400 + 19 << QStringLiteral("0x19000=200d8800000d8800 0x1900d=000264");
    // Mixes the ways to write a number: 0x and $ for hexadecimal and plain decimal. Key bytes 2 to
    // 15 come from keyBytes(), as bytes 1 and 16 are given here.
    const QString wireless = QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"0x12345678\" wMBus_ManID=\"0x2C2D\" wMBus_Ver=\"3\" "
                                            "wMBus_DevType=\"7\" wMBus_En_Key=\"1\" wMBus_Key_1=\"$AA\" wMBus_Key_16=\"255\"")
                             + keyBytes(2, 15);
    // The device record at 0x18400 has manufacturer and number low byte first, version, device
    // type, the 16 key bytes and the key mark 01, padded to 32 bytes; the next record at 0x18420
    // is empty. The node record at 0x10800 holds the same number high byte first and finds its
    // variables at 0x17, right after its own 23 bytes.
    QTest::newRow("a wireless node and its device record")
        << 21 << none << exampleNode(wireless) << bank1 << 102419
        << QStringLiteral("0x18400=2d2c785634120307aa%1ff0100000000000000 "
                          "0x18420=0000000000000000 0x10800=00123456780100170000000000010000000400000000 "
                          "0x10817=0000040400 A+564=01 0x19000=200d8800000d8800").arg(QStringLiteral("00").repeated(14));
    // A number of 32 bits may be given signed: -2 is 0xFFFFFFFE. The second device record has 00
    // where the key starts, although the file gives 5, because key use is not switched on.
    QTest::newRow("wireless addresses: $FFFFFFFF and a signed value")
        << 21 << none
        << exampleNode(QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"$FFFFFFFF\""))
               + mbusNode(QStringLiteral("Enable_Node=\"1\" ID_Primary=\"5\" Node_State=\"1\" Descrizione=\"M2\" "
                                         "MBus_Type=\"0\" wMBus_Add=\"-2\" wMBus_Key_1=\"5\""),
                          mbusVar(QStringLiteral("Type=\"0\" Dim=\"2\" Desc=\"V2\"")))
        << bank1 << 102419 << QStringLiteral("0x18400=0000ffffffff 0x18420=0000feffffff000000 A+564=02 0x10801=ffffffff 0x10818=fffffffe");
    // Index 8 is 76800 baud, which is 0x12C00 and stored 002c0100. The combined image is bank3.bin
    // here, as the model is 1.
    QTest::newRow("model 1, BACnet_Type 2, rate index 8")
        << 1 << QStringLiteral("<BACnet_Type>2</BACnet_Type><BACnet_Ser_Baudrate>8</BACnet_Ser_Baudrate>") << none << bank3
        << 102419 << QStringLiteral("A+8=002c0100 A+496=002c0100 A+59=20 A+532=08");
    // Address bytes come from the Eth2 keys and the BACnet_IP1 of the file is passed over: A+40
    // starts with 0a, not 01. The enabled gateway shows as c0a80001 at A+48. Rate index 5 is 38400
    // here (0x9600), and the instance 1234 is d2040000 at A+712.
    QTest::newRow("MS/TP keys of block D, Eth2 over the BACnet interface on model 1")
        << 1 << QStringLiteral("<BACnet_Type>2</BACnet_Type><BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate><BACnet_Ser_Parity>2</BACnet_Ser_Parity>"
                                "<BACnet_Ser_ID>9</BACnet_Ser_ID><BACnet_Ser_DEV_IDE>1234</BACnet_Ser_DEV_IDE><BACnet_IP1>1</BACnet_IP1>"
                                "<Eth2_IP1>10</Eth2_IP1><Eth2_EN_GAT>1</Eth2_EN_GAT><BACnet_Ser_NAME_STA>mstp</BACnet_Ser_NAME_STA>")
        << none << bank3 << 102419
        << QStringLiteral("A+8=0096000002000000 A+40=0aa8000affffff00c0a80001 A+496=00960000 A+520=02 A+716=090101 "
                          "A+712=d2040000 A+720=0100 A+344=6d737470000000 A+76=0000 A+636=00000000 A+59=20");
    // The reverse of the row above: model 21 takes its address from the BACnet keys, so Eth2_IP1
    // leaves A+40 at 192.168.0.5. Port 47809 is 0xBAC1, instance 77 is 0x4d, and meter rate index
    // 7 is 38400 at A+508.
    QTest::newRow("model 21, BACnet/IP keys and the meter line")
        << 21 << QStringLiteral("<BACnet_PORT>47809</BACnet_PORT><BACnet_DEV_IDE>77</BACnet_DEV_IDE><Meter_Baud>7</Meter_Baud>"
                                "<Meter_Par>1</Meter_Par><wMBus_Radio_Channel>4</wMBus_Radio_Channel><Eth2_IP1>9</Eth2_IP1>")
        << none << bank1 << 102419
        << QStringLiteral("A+76=c1ba A+636=4d000000 A+508=00960000 A+520=00000001 A+582=04 A+8=80250000 A+40=c0a80005");
    // Against the default 5b at A+728 and 01 at A+568, the two C field keys raise the first to fb
    // and wireless mode 3 turns the second into 11.
    QTest::newRow("C field 1 and 1, wireless mode 3")
        << 21 << QStringLiteral("<Enable_Use_Fix_C_Field>1</Enable_Use_Fix_C_Field><Use_Fix_C_Field_Value>1</Use_Fix_C_Field_Value>"
                                "<wMBus_Mode>3</wMBus_Mode>")
        << none << bank1 << 102419 << QStringLiteral("A+728=fb000000 A+568=11");
    // Explicit zeros must give the same bytes as missing keys.
    QTest::newRow("C field 0 and 0, an unknown wireless mode")
        << 21 << QStringLiteral("<Enable_Use_Fix_C_Field>0</Enable_Use_Fix_C_Field><Use_Fix_C_Field_Value>0</Use_Fix_C_Field_Value>"
                                "<wMBus_Mode>0</wMBus_Mode>")
        << none << bank1 << 102419 << QStringLiteral("A+728=5b000000 A+568=01");
    const QString vife131 = mbusNode(QStringLiteral("Descrizione=\"M\""), mbusVar(QStringLiteral("Type=\"19\" VIFE=\"131\" Desc=\"E\"")));
    // Models 1 and 20, whose classic image serves no such code, refuse it
    // (variablesWithoutObjectRefusedAlike).
    QTest::newRow("Type 19 VIFE 131: analog in the combined image")
        << 21 << ipType + QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>") << vife131 << bank1
        << 102400 + 13 + 47 + 6 << QStringLiteral("0=000000005f00040001780500 A+640=01000000 A+684=04000000");
    // The name address 0x53801 belongs to file offset 16385, so the image's first byte has the
    // device address 0x4F800. scannedNamesInTheBank() starts from the same base for model 21.
    QTest::newRow("long names: name base 0x53800")
        << 21 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") << none << bank1 << 102419
        << QStringLiteral("8=01380500 16384=00%1").arg(hexOf("AppReset_SUBCODE"));
}

void TestCompileMBus::combined() { checkCompiled(); }

void TestCompileMBus::combinedStops_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("error");  // empty: compiles

    // One wireless node of 1321 variables: 23 + 1321 x 24 bytes, then the text bytes.
    const auto wirelessNode = [](int textLength) {
        // The 1320 plain variables and the one with a text fill the table to a chosen byte;
        // textLength shifts the end in steps of one.
        return mbusNode(QStringLiteral("MBus_Type=\"0\""),
                        mbusVars(1320, QStringLiteral("Type=\"0\""))
                            + mbusVar(QStringLiteral("Type=\"21\" VIF_ASCII=\"%1\"").arg(QString(textLength, QLatin1Char('t')))));
    };
    const QString wiredOver = mbusNode(QString(), mbusVars(2700, QStringLiteral("Type=\"0\"")));
    const QString wirelessText = QStringLiteral("Error!!! Too many varaibles selected for wM-Bus");
    // 23 + 1321 x 24 = 31727 bytes, and a text of 17 makes 31744. That is exactly the room from
    // 0x10800 to the device table at 0x18400. The next row adds one character and must stop.
    QTest::newRow("a wireless table of 31,744 bytes") << 21 << wirelessNode(17) << QString();
    QTest::newRow("a wireless table of 31,745 bytes") << 21 << wirelessNode(18) << wirelessText;
    // The text is compared letter for letter, its spelling included.
    QTest::newRow("a wired table over its block") << 1 << wiredOver << QStringLiteral("Error!!! Too many varaibles selected for M-Bus");
    // When both tables are too long the wireless message is the one given, though the wired node
    // comes first in the file.
    QTest::newRow("both over: the wireless text") << 21 << wiredOver + wirelessNode(18) << wirelessText;
    // 32 records of 32 bytes are 1024 bytes, the room from the device table at 0x18400 to block D
    // at 0x18800.
    QTest::newRow("33 wireless devices")
        << 21 << mbusNode(QStringLiteral("MBus_Type=\"0\""), mbusVar(QString())).repeated(33)
        << QStringLiteral("M_Bus.xml holds 33 wireless devices; the bank carries at most 32.");
    // 2045 variables and the converter's 4 reset objects make 2049, one over the limit.
    QTest::newRow("2049 object records")
        << 21 << mbusNode(QString(), mbusVars(2045, QStringLiteral("Type=\"0\"")))
        << QStringLiteral("M_Bus.xml holds 2049 BACnet objects; the bank carries at most 2048.");
}

// A stopped compile returns no file, so the old banks stay and "Update Device"
// starts no updater.
void TestCompileMBus::combinedStops()
{
    QFETCH(int, model);
    QFETCH(QString, nodes);
    QFETCH(QString, error);

    TempProject project;
    project.parGen(QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(nodes).toUtf8());
    // A bank from an earlier compile, so that the end of the test can show whether a stopped
    // compile touched it.
    project.write(QStringLiteral("bin/bank1.bin"), "old bank");
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    if (error.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The fixed part, a 13-byte header and a 6-byte trailer: the table of the accepted row is
        // wireless, and no wired record follows the header.
        QCOMPARE(result.files[0].bytes.size(), 102400 + 13 + 6);
        return;
    }
    QCOMPARE(result.error, error);
    QVERIFY(result.files.empty());
    // Saving an empty list is no error and must leave the old bank as it is, which the lines below
    // read back.
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QFile old(project.file(QStringLiteral("bin/bank1.bin")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old bank"));
}

void TestCompileMBus::linkedNetworkLeadingNowhereStops_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("target"); // in the project; "" the link itself
    QTest::addColumn<QString>("reason");
    // Each row breaks the link in another way, and the message must carry the cause. The reasons
    // come from strerror(), because their wording depends on the system and its locale.
    QTest::newRow("wired, target missing") << 1 << "moved/M_Bus.xml" << QStringLiteral("a link whose target is missing");
    QTest::newRow("combined, link to itself") << 21 << "" << QString::fromLocal8Bit(std::strerror(ELOOP));
    QTest::newRow("wired, through a regular file") << 1 << "ParGen.xml/M_Bus.xml"
                                                   << QString::fromLocal8Bit(std::strerror(ENOTDIR));
    QTest::newRow("wired, into a folder not to be entered") << 1 << "locked/M_Bus.xml"
                                                            << QString::fromLocal8Bit(std::strerror(EACCES));
}

// An M_Bus.xml that links to nothing it can read is no missing network: the
// compile stops naming the file and why, rather than sending a device without
// its meters.
void TestCompileMBus::linkedNetworkLeadingNowhereStops()
{
    QFETCH(int, model);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    TempProject project;
    project.parGen(QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    QVERIFY(QDir(project.path()).mkdir(QStringLiteral("locked")));
    // The target behind the closed folder does exist and is written before the lock, so what stops
    // that row is the access and not a missing file.
    project.write(QStringLiteral("locked/M_Bus.xml"), mbusNetwork(exampleNode()).toUtf8());
    // Declared after the project and therefore destroyed before it, while the folder is still
    // there.
    const LockedFolder lock(project.file(QStringLiteral("locked")));
    const QString network = project.file(QStringLiteral("M_Bus.xml"));
    // An empty target makes the link point to itself, which no number of steps can resolve; that
    // is the ELOOP row.
    QVERIFY(QFile::link(target.isEmpty() ? network : project.file(target), network));
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QCOMPARE(result.error, QStringLiteral("M_Bus.xml: the file cannot be read: ") + reason);
    QVERIFY(result.files.empty());
}

// A project folder that the user may not enter holds files that cannot be
// read, not missing ones: the compile stops at the first, never building
// banks of the editors' defaults.
void TestCompileMBus::projectFolderNotEnteredStops()
{
    TempProject project;
    project.parGen(QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(exampleNode()).toUtf8());
    // The lock comes last, after both files are written. ParGen.xml is read before M_Bus.xml, so
    // it is the file the message names.
    const LockedFolder lock(project.path());
    const compiler::CompileResult result = compiler::Compile_Banks(1, project.path(), QString());
    QCOMPARE(result.error, QStringLiteral("ParGen.xml: the file cannot be read: ")
                                   + QString::fromLocal8Bit(std::strerror(EACCES)));
    QVERIFY(result.files.empty());
}

// A node of 100,000 attributes, which no editor writes, stops the compile
// naming the file and the tag's line.
void TestCompileMBus::tagOfManyAttributesStops()
{
    // The names x1 to x100000 are all different, so the tag breaks no rule of XML about repeated
    // attributes; its size alone is the fault.
    QString attributes;
    for (int i = 1; i <= 100000; ++i)
        attributes += QStringLiteral(" x%1=\"0\"").arg(i);
    TempProject project;
    project.parGen(QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(exampleNode() + QStringLiteral("\n\n")
                                                           + mbusNode(attributes, mbusVar(QString()))).toUtf8());
    const compiler::CompileResult result = compiler::Compile_Banks(1, project.path(), QString());
    QVERIFY(result.files.empty());
    QVERIFY2(result.error.startsWith(QStringLiteral("M_Bus.xml: ")) && result.error.contains(QStringLiteral("(line 3,")),
             qPrintable(result.error));
}

void TestCompileMBus::limits_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("error");  // empty: compiles

    const QString mstp = QStringLiteral("<BACnet_Type>1</BACnet_Type>");
    const QString longNames = QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>");
    const QString named = QStringLiteral("Type=\"0\" Desc=\"%1\"");
    // Gives n variables whose names differ by their number and are filled up with underscores, so
    // that they take many bytes in the name pool.
    const auto varsNamed = [&](int n) { return mbusNode(QString(), mbusVars(n, QStringLiteral("Type=\"0\" Desc=\"V%1_____________\""))); };
    // 2044 + 4 = 2048 records fill the object table exactly; the next row has one variable more
    // and is refused with the total, 2049, in the message.
    QTest::newRow("2044 objects and the 4 reset objects fit") << 1 << ipType << varsNamed(2044) << QString();
    QTest::newRow("2045 objects and the 4 reset objects do not")
        << 1 << ipType << varsNamed(2045) << QStringLiteral("M_Bus.xml holds 2049 BACnet objects; the bank carries at most 2048.");
    // With long names the table holds half as many records: 1021 + 4 = 1025 is one over 1024.
    QTest::newRow("1021 objects with long names do not")
        << 1 << longNames << mbusNode(QString(), mbusVars(1021, named)) << QStringLiteral("1025 BACnet objects; the bank carries at most 1024");
    // The MS/TP image adds no reset objects, so 2049 variables are reported as 2049 and not as
    // 2053.
    QTest::newRow("MS/TP: 2049 objects do not")
        << 1 << mstp << mbusNode(QString(), mbusVars(2049, named)) << QStringLiteral("2049 BACnet objects; the bank carries at most 2048");
    // 2048 objects are just allowed, so the object count lets this network pass and the pool is
    // what stops it.
    QTest::newRow("MS/TP: 2048 names of 16 characters overflow the pool")
        << 1 << mstp << varsNamed(2048) << QStringLiteral("more than the 34816 bytes of the name pool");
    // Types the model's editor does not offer stop the compile.
    QTest::newRow("model 21, BACnet_Type 2") << 21 << QStringLiteral("<BACnet_Type>2</BACnet_Type>") << QString()
                                             << QStringLiteral("BACnet_Type holds \"2\"");
    QTest::newRow("model 21, an unknown wireless mode") << 21 << QStringLiteral("<wMBus_Mode>9</wMBus_Mode>") << QString()
                                                        << QStringLiteral("wMBus_Mode holds \"9\"");
    // The number of wired nodes must fit one byte.
    QTest::newRow("256 wired nodes")
        << 1 << ipType << mbusNode(QString(), mbusVar(QString())).repeated(256)
        << QStringLiteral("M_Bus.xml holds 256 wired M-Bus nodes; the bank carries at most 255.");
    // Variables of 255 bytes follow each other without gaps, so the last of 259 starts at 258 x
    // 255 = 65790. The limit applies to where a value starts.
    QTest::newRow("a position beyond 65535")
        << 1 << ipType << mbusNode(QStringLiteral("Descrizione=\"big\""), mbusVars(259, QStringLiteral("Dim=\"7\" Length=\"255\"")))
        << QStringLiteral("node \"big\" places a value at exchange-memory position 65790; the node tables hold positions up to 65535.");
    // 343 x 191 = 65513, and 22 more bytes put the last variable at 65535, the highest start a
    // record can hold.
    QTest::newRow("position 65535 is stored")
        << 1 << ipType
        << mbusNode(QString(), mbusVars(343, QStringLiteral("Dim=\"7\" Length=\"191\""))
                                   + mbusVar(QStringLiteral("Dim=\"7\" Length=\"22\"")) + mbusVar(QString()))
        << QString();
    // Records of 24 bytes and a VIF text of 255: bank 1 fills before the objects do.
    const QString vifText = QStringLiteral("Type=\"21\" VIF_ASCII=\"%1\"");
    const QString longTexts = vifText.arg(QString(255, u't'));
    // 2048 + 9 + 23 bytes, then 700 times a record of 24 and a text of 255, then the trailer of 6:
    // 197386.
    QTest::newRow("bank 1 beyond its capacity")
        << 1 << ipType << mbusNode(QString(), mbusVars(700, longTexts))
        << QStringLiteral("Bank 1 needs 197386 bytes; the bank carries at most 196609.");
    // The same sum with 221 variables gives 63745. In the merged bank the objects begin at 63488,
    // so bank 1 has to end before that.
    QTest::newRow("model 20: bank 1 reaching into the object bank")
        << 20 << ipType << mbusNode(QString(), mbusVars(221, longTexts))
        << QStringLiteral("Bank 1 before the merged object bank needs 63745 bytes; the bank carries at most 63488.");
    QTest::newRow("a VIF text of 255 characters")
        << 1 << ipType << mbusNode(QString(), mbusVar(vifText.arg(QString(255, u't')))) << QString();
    QTest::newRow("a VIF text of 256 characters")
        << 1 << ipType << mbusNode(QString(), mbusVar(vifText.arg(QString(256, u't'))))
        << QStringLiteral("M_Bus.xml: node 1, variable 1: the VIF text has 256 characters; the record holds at most 255.");
    QTest::newRow("a subunit beyond its byte")
        << 1 << ipType << mbusNode(QString(), mbusVar(QString()) + mbusVar(QStringLiteral("Unit=\"256\"")))
        << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ), variable 2: Error!! Subunit must be between 0 and 255");
    // The network that model 20 refuses above. On model 1 no object bank follows in the same file,
    // so the larger limit holds.
    QTest::newRow("model 1 has no merged bank") << 1 << ipType << mbusNode(QString(), mbusVars(221, longTexts)) << QString();
    // The file read element by element stops as the network reader and the
    // project files' reader word it.
    QTest::newRow("a variable without Type")
        << 1 << ipType << mbusNode(QString(), mbusVar(QString()) + QStringLiteral("<Variabile Fun_Field=\"0\" Dim=\"0\"/>"))
        << QStringLiteral("Error! M-Bus network file: node 1, variable 2: the attribute \"Type\" is missing or not an integer");
    // A number the variable page refuses is refused in the file too, not read
    // as its default.
    QTest::newRow("storage number -1")
        << 1 << ipType << mbusNode(QString(), mbusVar(QString()) + mbusVar(QStringLiteral("StoNumber=\"-1\"")))
        << QStringLiteral("Error! M-Bus network file: node 1, variable 2: the attribute \"StoNumber\": Error!! Storage Number must be between");
    // The largest 32-bit number is accepted as a storage number, while -1 above is refused: the
    // two must not be taken for the same value.
    QTest::newRow("storage number 0xFFFFFFFF") << 1 << ipType
                                               << mbusNode(QString(), mbusVar(QStringLiteral("StoNumber=\"0xFFFFFFFF\"")))
                                               << QString();
    // One more than a 16-bit field holds; it must not wrap round to unit 0.
    QTest::newRow("BACnet unit 65536")
        << 1 << ipType << mbusNode(QString(), mbusVar(QStringLiteral("BACnet_EngUnits=\"65536\"")))
        << QStringLiteral("Error! M-Bus network file: node 1, variable 1: the attribute \"BACnet_EngUnits\": Error!! Variable BACnet Engineering Units must be between 0 and 65535");
    // The added Nodo tag is never closed. The row expects the line and the start of the column
    // text, without fixing the column.
    QTest::newRow("a file that is not well-formed")
        << 1 << ipType << mbusNode(QString(), mbusVar(QString())) + QStringLiteral("<Nodo>")
        << QStringLiteral("M_Bus.xml: The document is not well-formed (line 1, column");
}

void TestCompileMBus::limits()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, nodes);
    QFETCH(QString, error);

    TempProject project;
    writeProject(project, parGen, nodes);
    // A compile that passes must belong to a row without an error, and a stop must belong to a row
    // with one. Either mismatch fails, with the other side's text in the output.
    try {
        compileFiles(model, project);
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("compiled; expected: ") + error));
    } catch (const compiler::CompileError &e) {
        // contains() and not equality, as several rows give only the telling part of a message.
        QVERIFY2(!error.isEmpty() && e.message().contains(error), qPrintable(e.message()));
    }
}

// What the network editor's OK refuses stops "Update Device" with its
// message, naming the file and both places.
void TestCompileMBus::editorRulesStop_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("error"); // empty: compiles

    // One enabled variable with a given name, so that the nodes of a row clash only in what the
    // row changes.
    const auto node = [](const QString &attributes, const QString &name) {
        return mbusNode(attributes, mbusVar(QStringLiteral("Type=\"0\" Desc=\"%1\"").arg(name)));
    };
    const QString sameName = QStringLiteral("M_Bus.xml: Error!! These objects have the same name in the device: ");
    const QString sameMeter = QStringLiteral("M_Bus.xml: Error!! These enabled nodes read the same meter: ");
    QTest::newRow("a hand-edited repeated name")
        << 1 << ipType
        << node(QStringLiteral("ID_Primary=\"5\" Descrizione=\"A\""), QStringLiteral("Energy"))
               + node(QStringLiteral("ID_Primary=\"6\" Descrizione=\"B\""), QStringLiteral("Energy"))
        << sameName + QStringLiteral("\"Energy\": node 1 (ID 5 - A), variable 1; node 2 (ID 6 - B), variable 1");
    // The two names differ in their 19th character. Cut to 16 both are "Energy at storag", the
    // name the message quotes; with 32 characters they stay apart.
    const QString alike = node(QStringLiteral("ID_Primary=\"5\""), QStringLiteral("Energy at storage 1"))
                          + node(QStringLiteral("ID_Primary=\"6\""), QStringLiteral("Energy at storage 2"));
    QTest::newRow("names alike in their 16 stored characters")
        << 21 << QString() << alike
        << sameName + QStringLiteral("\"Energy at storag\": node 1 (ID 5 - ), variable 1; node 2 (ID 6 - ), variable 1");
    QTest::newRow("the same names in 32 characters")
        << 21 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") << alike << QString();
    // The converter brings command objects of its own, and their names count as taken. The second
    // place in the message is therefore not a node.
    QTest::newRow("a name of the converter's own") << 20 << ipType << node(QString(), QStringLiteral("Reset_Converter"))
        << sameName + QStringLiteral("\"Reset_Converter\": node 1 (ID 1 - ), variable 1; the converter's command objects");
    QTest::newRow("one primary address twice")
        << 1 << ipType << node(QStringLiteral("ID_Primary=\"1\""), QStringLiteral("a"))
                              + node(QStringLiteral("ID_Primary=\"1\""), QStringLiteral("b"))
        << sameMeter + QStringLiteral("node 1 (ID 1 - ); node 2 (ID 1 - )");
    // A disabled node is not polled, so its address does not clash with that of another node.
    QTest::newRow("the second node disabled")
        << 1 << ipType << node(QStringLiteral("ID_Primary=\"1\""), QStringLiteral("a"))
                              + node(QStringLiteral("ID_Primary=\"1\" Enable_Node=\"0\""), QStringLiteral("b"))
        << QString();
    // The first node is polled by primary address 5 but also carries the secondary number. The
    // second node uses that number to poll, so both would reach the same meter.
    QTest::newRow("a secondary node and a primary node carrying its number")
        << 20 << ipType
        << node(QStringLiteral("ID_Primary=\"5\" ID_Secondary=\"12345678\""), QStringLiteral("a"))
               + node(QStringLiteral("Node_ID_Type=\"1\" ID_Secondary=\"12345678\""), QStringLiteral("b"))
        << sameMeter + QStringLiteral("node 1 (ID 5 - ); node 2 (ID 12345678 - )");
    // A model-21 network: two meters on the radio, compiled by model 1 as two
    // polls of primary address 1.
    const auto radioNode = [&](const QString &address, const QString &name) {
        // 5523 is 0x1593. In groups of five bits that is 5, 12 and 19, the letters E, L and S that
        // the messages show.
        return node(QStringLiteral("MBus_Type=\"0\" wMBus_ManID=\"5523\" ") + address, name);
    };
    const QString radio = radioNode(QStringLiteral("wMBus_Add=\"1\" wMBus_Ver=\"1\" wMBus_DevType=\"7\""), QStringLiteral("a"))
                          + radioNode(QStringLiteral("wMBus_Add=\"2\" wMBus_Ver=\"1\" wMBus_DevType=\"7\""), QStringLiteral("b"));
    // One number sending as two media: two meters, two device records.
    QTest::newRow("one wireless number, two device types")
        << 21 << QString() << radio + radioNode(QStringLiteral("wMBus_Add=\"1\" wMBus_Ver=\"1\" wMBus_DevType=\"6\""),
                                                QStringLiteral("c"))
        << QString();
    // The network that model 1 refuses further down is accepted by the model that has the radio.
    QTest::newRow("a model-21 network in model 21") << 21 << QString() << radio << QString();
    // An empty wireless field is the 0 the compile writes: one meter twice.
    QTest::newRow("one wireless meter, its version empty and 0")
        << 21 << QString()
        << radioNode(QStringLiteral("wMBus_Add=\"1\" wMBus_Ver=\"\" wMBus_DevType=\"7\""), QStringLiteral("a"))
               + radioNode(QStringLiteral("wMBus_Add=\"1\" wMBus_Ver=\"0\" wMBus_DevType=\"7\""), QStringLiteral("b"))
        << sameMeter + QStringLiteral("node 1 (wM-Bus Node - Address 00000001 (ELS) - ); "
                                      "node 2 (wM-Bus Node - Address 00000001 (ELS) - )");
    // Model 1 reads every node as wired: its reader refuses the radio's meters.
    QTest::newRow("a model-21 network in model 1")
        << 1 << ipType << radio
        << QStringLiteral("Error! M-Bus network file: this converter reads every node as a wired meter, and these "
                          "nodes are wireless meters: node 1 (wM-Bus Node - Address 00000001 (ELS) - ); "
                          "node 2 (wM-Bus Node - Address 00000002 (ELS) - )")
               + mbus::wirelessNodesWayOn();
    // Stored in 32 characters, "  Energy (U0S0T0)" is the name the blank
    // variable would be given in 16.
    const QString longNames = QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>");
    QTest::newRow("a stored name of leading blanks, 32 characters")
        << 1 << ipType + longNames
        << mbusNode(QStringLiteral("ID_Primary=\"5\""),
                    mbusVar(QStringLiteral("Desc=\"  Energy (U0S0T0)\"")) + mbusVar(QString()))
        << QString();
    // The third node writes the values of the first in other ways: $1593 is 5523, and 0x1 and 0x01
    // are 1. Meters are compared by number and not by text.
    QTest::newRow("one wireless meter twice")
        << 21 << QString()
        << radio + node(QStringLiteral("MBus_Type=\"0\" wMBus_ManID=\"$1593\" wMBus_Add=\"0x1\" wMBus_Ver=\"0x01\" "
                                       "wMBus_DevType=\"7\""),
                        QStringLiteral("c"))
        << sameMeter + QStringLiteral("node 1 (wM-Bus Node - Address 00000001 (ELS) - ); "
                                      "node 3 (wM-Bus Node - Address 00000001 (ELS) - )");
    // A field the node or variable page refuses: the place, then the page's message.
    const auto field = [](const QString &nodeAttributes, const QString &varAttributes) {
        return mbusNode(nodeAttributes, mbusVar(QStringLiteral("Desc=\"v\" ") + varAttributes));
    };
    // A wireless node of number 1 with one field given.
    const auto radioField = [](const QString &attribute) {
        return QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"1\" ") + attribute;
    };
    // No manufacturer is given by radioField(), so the place shows the address without letters
    // behind it.
    const QString radioPlace = QStringLiteral("node 1 (wM-Bus Node - Address 00000001 - ): ");
    // Key use on or off, every key byte 0 but the third.
    const auto keyed = [](bool on, const QString &third) {
        // The address -5 is shown as FFFFFFFB in the messages, its 32-bit form.
        QString attributes = QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"-5\" wMBus_En_Key=\"%1\"").arg(on ? 1 : 0);
        for (int k = 1; k <= 16; ++k)
            attributes += QStringLiteral(" wMBus_Key_%1=\"%2\"").arg(k).arg(k == 3 ? third : QStringLiteral("0"));
        return attributes;
    };
    // Messages stand here without the "M_Bus.xml: " in front, which the loop below adds to those
    // that are not empty.
    const struct
    {
        const char *name;
        int model;
        QString nodes;
        QString error;
    } fields[] = {
        {"a primary address of 300", 1, field(QStringLiteral("ID_Primary=\"300\""), {}),
         QStringLiteral("node 1 (ID 300 - ): Error!! Primary ID Node M-Bus must be between 0 and 255")},
        {"a secondary address of nine digits", 20,
         field(QStringLiteral("Node_ID_Type=\"1\" ID_Secondary=\"123456789\""), {}),
         QStringLiteral("node 1 (ID 123456789 - ): Error!! Secondary ID Node M-Bus must be between 0 and 99999999")},
        {"a tariff beyond 0xFFFFF", 1, field({}, QStringLiteral("Tariff=\"1048576\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! Tariff must be between 0x00000 and 0xFFFFF")},
        {"a variable length of 192", 21, field({}, QStringLiteral("Dim=\"7\" Length=\"192\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! Length (Variable Len) must be between 0 and 191")},
        {"a position of 101 by position", 1, field(QStringLiteral("Var_List_Type=\"1\""), QStringLiteral("Position=\"101\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! Variable position must be between 1 and 100")},
        {"a post operation the data type refuses", 1,
         field(QStringLiteral("Var_List_Type=\"1\""), QStringLiteral("BACnet_DataType=\"1\" Post_Operation=\"1\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! Post Operation must be \"None\" for this \"BACnet Data Type\"")},
        {"a position of 101 by type (not shown)", 1, field({}, QStringLiteral("Position=\"101\"")), QString()},
        {"the refused variable disabled", 1,
         mbusNode(QString(), mbusVar(QStringLiteral("Desc=\"a\"")) + QStringLiteral("<Variabile Enable=\"0\" Type=\"0\" "
                                                   "Fun_Field=\"0\" Dim=\"0\" Tariff=\"1048576\"/>")),
         QString()},
        {"the refused node disabled", 1, field(QStringLiteral("Enable_Node=\"0\" ID_Primary=\"300\""), {}), QString()},
        {"a subunit of 256", 21, field({}, QStringLiteral("Unit=\"256\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! Subunit must be between 0 and 255")},
        {"an enabled record of no data", 1, field({}, QStringLiteral("Dim=\"255\"")),
         QStringLiteral("node 1 (ID 1 - ), variable 1: Error!! A record without data (data field 0) cannot be read: "
                        "clear its Enable")},
        // With key use on, each key byte goes into the bank as it stands.
        {"a key byte of 300 with key use on", 21, field(keyed(true, QStringLiteral("300")), {}),
         QStringLiteral("node 1 (wM-Bus Node - Address FFFFFFFB - ): Error!! Key (Byte 3) must be between 0 and 255")},
        {"a key byte of zz with key use off", 21, field(keyed(false, QStringLiteral("zz")), {}), QString()},
        {"key bytes 0..255 with key use on", 21, field(keyed(true, QStringLiteral("255")), {}), QString()},
        // A wireless number outside its field is refused, never cut (70000
        // would be the device record's 4464) nor read as 0; key use is 0 or 1.
        {"a manufacturer of 70000", 21, field(radioField(QStringLiteral("wMBus_ManID=\"70000\"")), {}),
         radioPlace + QStringLiteral("Error!! Manufacturer Id must be between 0 and 65535")},
        {"a manufacturer that is no number", 21, field(radioField(QStringLiteral("wMBus_ManID=\"ELS\"")), {}),
         radioPlace + QStringLiteral("Error!! Manufacturer Id must be between 0 and 65535")},
        {"a wireless number of 33 bits", 21, field(QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"4294967296\""), {}),
         QStringLiteral("node 1 (wM-Bus Node - Address 4294967296 - ): Error!! Address must be between 0 and 4294967295")},
        {"a version of 256", 21, field(radioField(QStringLiteral("wMBus_Ver=\"256\"")), {}),
         radioPlace + QStringLiteral("Error!! Version must be between 0 and 255")},
        {"a device type of -1", 21, field(radioField(QStringLiteral("wMBus_DevType=\"-1\"")), {}),
         radioPlace + QStringLiteral("Error!! Device Type must be between 0 and 255")},
        {"key use 2", 21, field(radioField(QStringLiteral("wMBus_En_Key=\"2\"")), {}),
         radioPlace + QStringLiteral("Error!! Key Enable must be 0 or 1")},
        {"key use that is no number", 21, field(radioField(QStringLiteral("wMBus_En_Key=\"on\"")), {}),
         radioPlace + QStringLiteral("Error!! Key Enable must be 0 or 1")},
        {"the fields at their limits", 21,
         field(radioField(QStringLiteral("wMBus_ManID=\"65535\" wMBus_Ver=\"255\" wMBus_DevType=\"255\" wMBus_En_Key=\"0\"")), {}),
         QString()},
    };
    // Model 21 runs without ParGen.xml and the others with BACnet/IP. An empty error has to stay
    // empty, because it marks a network that compiles.
    for (const auto &f : fields)
        QTest::newRow(f.name) << f.model << (f.model == 21 ? QString() : ipType) << f.nodes
                              << (f.error.isEmpty() ? QString() : QStringLiteral("M_Bus.xml: ") + f.error);
}

void TestCompileMBus::editorRulesStop()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, nodes);
    QFETCH(QString, error);

    TempProject project;
    writeProject(project, parGen, nodes);
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    // The whole message is compared, so the file, the places and their order are all fixed.
    QCOMPARE(result.error, error);
    QCOMPARE(result.files.empty(), !error.isEmpty());

    // The editor's reading and OK over the file refuse it with the same message.
    mbus::MBusNetwork network;
    QString why;
    // A file refused while reading leaves its message in why. One that was read is checked as on
    // OK, and why is replaced by that outcome, empty when there is no fault.
    if (mbus::readMBusNetwork(project.file(QStringLiteral("M_Bus.xml")), model, network, &why)
        == mbus::MBusReadStatus::Read) {
        // The check needs the name length the compile takes from ParGen.xml, or names alike in 16
        // characters would be judged differently on the two ways.
        const int nameLength = parGen.contains(QLatin1String("BACnet_Desc_Chars_Limit>1")) ? 32 : 16;
        const auto fault = mbus::Check_Network(model, network, nameLength);
        core::LanguageTable english;
        english.Load_English_Texts();
        why = fault ? QStringLiteral("M_Bus.xml: ") + fault->message(english, model, network) : QString();
    }
    QCOMPARE(why, error);
}

// A stored number that its field cannot hold, or an address that is no
// number, is refused by the compile, by Import Network and by the editor's
// reading and OK with one message: never cut, read as a default, or polled
// as address 1.
void TestCompileMBus::storedFieldsRefusedAlike_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("error");

    // The node has a valid address and the variable a name, so the one added attribute is the only
    // thing to refuse.
    const auto variable = [](const QString &attribute) {
        return mbusNode(QStringLiteral("ID_Primary=\"1\""), mbusVar(QStringLiteral("Desc=\"v\" ") + attribute));
    };
    const auto node = [](const QString &attributes) { return mbusNode(attributes, mbusVar(QStringLiteral("Desc=\"v\""))); };
    const QString primary = QStringLiteral("Error!! Primary ID Node M-Bus must be between 0 and 255");
    QTest::newRow("primary address abc")
        << node(QStringLiteral("ID_Primary=\"abc\""))
        << "M_Bus.xml: node 1 (ID 1 - ; ID_Primary \"abc\" is no number, read as 1): " + primary;
    // Eleven digits go beyond 32 bits. The number counts as unreadable, and the message shows both
    // the text in the file and the 1 it was read as.
    QTest::newRow("primary address of 11 digits")
        << node(QStringLiteral("ID_Primary=\"99999999999\""))
        << "M_Bus.xml: node 1 (ID 1 - ; ID_Primary \"99999999999\" is no number, read as 1): " + primary;
    // A number the record's field cannot hold is told in the editor's words.
    QTest::newRow("primary address -1") << node(QStringLiteral("ID_Primary=\"-1\""))
                                        << "M_Bus.xml: node 1 (ID -1 - ): " + primary;
    // A negative number is readable and therefore shown as -1, then refused by the range of the
    // page. It does not become 1 as a text would.
    QTest::newRow("secondary address -1") << node(QStringLiteral("Node_ID_Type=\"1\" ID_Secondary=\"-1\""))
                                          << QStringLiteral("M_Bus.xml: node 1 (ID -1 - ): Error!! Secondary ID "
                                                            "Node M-Bus must be between 0 and 99999999");
    QTest::newRow("subunit 256") << variable(QStringLiteral("Unit=\"256\""))
                                 << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ), variable 1: Error!! Subunit must be "
                                                   "between 0 and 255");
    QTest::newRow("secondary address abc")
        << node(QStringLiteral("Node_ID_Type=\"1\" ID_Secondary=\"abc\""))
        << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ; ID_Secondary \"abc\" is no number, read as 1): "
                          "Error!! Secondary ID Node M-Bus must be between 0 and 99999999");
    // Messages that start so come from the reader, before any check of the editor, and carry no
    // "M_Bus.xml: " in front.
    const QString nodeRead = QStringLiteral("Error! M-Bus network file: node 1: the attribute ");
    QTest::newRow("node state 256") << node(QStringLiteral("Node_State=\"256\""))
                                    << nodeRead + "\"Node_State\" holds \"256\", no whole number from 0 to 255";
    // The frames list ends at 249. The reader itself refuses more, so neither the editor nor the
    // compile gets to see the value.
    QTest::newRow("cut after 300") << node(QStringLiteral("Cut_After=\"300\""))
                                   << nodeRead + "\"Cut_After\" holds \"300\", no whole number from 0 to 249";
    const QString varRead = QStringLiteral("Error! M-Bus network file: node 1, variable 1: the attribute ");
    // Values just or far beyond what the reader holds for an attribute. Unit is held up to 1023,
    // so 1024 stops here, while the 256 above is read and then refused by the variable page.
    const struct
    {
        const char *attribute;
        const char *value;
        const char *range;
    } beyond[] = {{"Type", "274", "0 to 255"},           {"Fun_Field", "258", "0 to 255"},
                  {"Dim", "263", "0 to 255"},            {"Tariff", "2147483648", "-2147483648 to 2147483647"},
                  {"Unit", "1024", "0 to 1023"},         {"Position", "256", "0 to 255"},
                  {"VIFE", "256", "0 to 255"},           {"Post_Operation", "300", "0 to 255"},
                  {"BACnet_DataType", "300", "0 to 255"}};
    for (const auto &b : beyond) {
        const QString attribute = QLatin1String(b.attribute);
        QTest::newRow(qPrintable(attribute + QLatin1Char(' ') + QLatin1String(b.value)))
            << variable(QStringLiteral("%1=\"%2\"").arg(attribute, QLatin1String(b.value)))
            << varRead + QStringLiteral("\"%1\" holds \"%2\", no whole number from %3")
                             .arg(attribute, QLatin1String(b.value), QLatin1String(b.range));
    }
    // Held by the reader, refused by the variable page's rule.
    QTest::newRow("Tariff 1048576")
        << variable(QStringLiteral("Tariff=\"1048576\""))
        << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ), variable 1: Error!! Tariff must be between 0x00000 and 0xFFFFF");
    // Read as the byte its record gives it: a length is never cut to its byte.
    for (const char *value : {"-1", "256", "300"}) {
        // With Dim 7 the length is part of the record, so -1 and 256 must be refused as they stand
        // in the file and not cut to a byte.
        QTest::newRow(qPrintable(QStringLiteral("Length %1").arg(QLatin1String(value))))
            << variable(QStringLiteral("Dim=\"7\" Length=\"%1\"").arg(QLatin1String(value)))
            << varRead + QStringLiteral("\"Length\" holds \"%1\", no whole number from 0 to 255").arg(QLatin1String(value));
    }
    // 192 fits its byte and passes the reader; the page's limit of 191 stops it, with the other
    // form of message.
    QTest::newRow("Length 192 with Dim 7")
        << variable(QStringLiteral("Dim=\"7\" Length=\"192\""))
        << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ), variable 1: Error!! Length (Variable Len) must be between 0 and 191");
    // Inside the byte, outside the list: refused alike, naming the attribute.
    const QString listed = QStringLiteral("Error!! A stored value is none of those its field offers: ");
    // These values can be read but are not in the list their field offers. The flag says whether
    // the attribute belongs to the variable or to the node, which also decides the place in the
    // message.
    const struct
    {
        bool variable;
        const char *attribute;
        const char *value;
        const char *accepted;
    } outside[] = {{false, "Node_State", "2", "0 to 1"},        {false, "Node_State", "130", "0 to 1"},
                   {false, "Ident_Num", "255", "0 to 1"},       {false, "Node_ID_Type", "2", "0 to 1"},
                   {false, "Var_List_Type", "2", "0 to 1"},     {true, "Fun_Field", "4", "0 to 3"},
                   {true, "Dim", "8", "0 to 7 or 255"},         {true, "BACnet_DataType", "4", "0 to 3"},
                   {true, "BACnet_DataType", "255", "0 to 3"},  {true, "Post_Operation", "13", "0 to 12"},
                   {false, "Send_SND_NKE", "2", "0 to 1"},      {false, "Reset_App", "255", "0 to 1"},
                   {false, "BCDtoINT_IN", "2", "0 to 1"},       {false, "Swap_IN", "2", "0 to 1"},
                   {false, "NS_VarType", "2", "0 to 1"}};
    for (const auto &o : outside) {
        const QString attribute = QStringLiteral("%1=\"%2\"").arg(QLatin1String(o.attribute), QLatin1String(o.value));
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(o.attribute), QLatin1String(o.value))))
            << (o.variable ? variable(attribute) : node(QStringLiteral("ID_Primary=\"1\" ") + attribute))
            << QStringLiteral("M_Bus.xml: node 1 (ID 1 - )%1: %2\"%3\" holds %4 (%5)")
                   .arg(o.variable ? QStringLiteral(", variable 1") : QString(), listed, QLatin1String(o.attribute),
                        QLatin1String(o.value), QLatin1String(o.accepted));
    }
    // A text none of the written values is refused, never read as primary.
    for (const char *value : {"1 ", "abc", ""}) {
        // The text must be exactly a number: "1 " with its blank is refused like "abc" and like an
        // empty value, though a missing attribute is accepted.
        QTest::newRow(qPrintable(QStringLiteral("Node_ID_Type \"%1\"").arg(QLatin1String(value))))
            << node(QStringLiteral("Node_ID_Type=\"%1\"").arg(QLatin1String(value)))
            << nodeRead + QStringLiteral("\"Node_ID_Type\" holds \"%1\", no whole number from 0 to 255").arg(QLatin1String(value));
    }
    QTest::newRow("VIF text with a euro sign")
        << variable(QStringLiteral("Type=\"21\" VIF_ASCII=\"k\u20ACh\""))
        << QStringLiteral("M_Bus.xml: node 1 (ID 1 - ), variable 1: Error!! The VIF text holds a character the meter's "
                          "plain-text VIF cannot carry (above U+00FF): \"k\u20ACh\": \"\u20AC\" U+20AC");
}

void TestCompileMBus::storedFieldsRefusedAlike()
{
    QFETCH(QString, nodes);
    QFETCH(QString, error);
    TempProject project;
    project.parGen(ipType);
    // Built without mbusNetwork(), so that the root holds the nodes of the row and nothing else.
    const QByteArray file = QStringLiteral("<M-Bus_Network>%1</M-Bus_Network>").arg(nodes).toUtf8();
    project.write(QStringLiteral("M_Bus.xml"), file);
    const QString path = project.file(QStringLiteral("M_Bus.xml"));

    const compiler::CompileResult result = compiler::Compile_Banks(1, project.path(), QString());
    QCOMPARE(result.error, error);
    QVERIFY(result.files.empty());

    core::LanguageTable english;
    english.Load_English_Texts();
    TempProject other;
    QString imported;
    // Imports into a second project, so the file under test is not its own target. The import must
    // refuse and give the message of the compile.
    QVERIFY(mbus::importMBusNetwork(path, other.file(QStringLiteral("M_Bus.xml")), 1, 16, english, &imported)
            != mbus::ImportResult::Copied);
    QCOMPARE(imported, error);

    // The editor reads the file as the compile does, and its OK checks the rest.
    mbus::MBusNetwork network;
    QString why;
    if (mbus::readMBusNetwork(path, 1, network, &why) == mbus::MBusReadStatus::Read) {
        const auto fault = mbus::Check_Network(1, network, 16);
        // When the reader lets the file pass, the check has to find the fault, as each row holds
        // one.
        QVERIFY(fault);
        why = QStringLiteral("M_Bus.xml: ") + fault->message(english, 1, network);
    }
    QCOMPARE(why, error);
}

// The width check bounds what the record gets: the projected value (frames
// read, the polled address, a length only where the record stores one), not
// the stored one; a wireless meter's record takes its own address.
void TestCompileMBus::projectedValuesBounded_data()
{
    QTest::addColumn<MBusReaderKind>("kind");
    QTest::addColumn<mbus::TNodo>("node");
    QTest::addColumn<QString>("error"); // empty: read

    // A valid wired node, copied anew before a group of changes so that one row's values do not
    // leak into the next.
    mbus::TNodo wired;
    wired.Enable = true;
    wired.MBus_Type = 1;
    wired.Node_ID_Primary = 5;
    mbus::TVariabile v;
    v.Enable = true;
    v.Position = 1;
    // The variable under test stands second. The message must say "variable 2", counting the
    // places in the list and not the records written.
    wired.Var_List = {mbus::TVariabile(), v};

    mbus::TNodo node = wired;
    // The highest frame index, 249, gives 250 frames, which still fit the byte of the record.
    node.Cut_After = 249;
    QTest::newRow("250 frames") << MBusReaderKind::Classic << node << QString();
    node.Cut_After = 255; // within its byte; the record would get 256 frames
    QTest::newRow("256 frames")
        << MBusReaderKind::Classic << node
        << QStringLiteral("M_Bus.xml: node 1: Cut_After 256 does not fit its field (0 to 255).");
    node = wired;
    // The check looks at the address the node is polled by. With ID type 1 that is the secondary
    // one, and its -1 is refused.
    node.Node_ID_Type = 1;
    node.Node_ID_Secondary = -1;
    QTest::newRow("polled by secondary address -1") << MBusReaderKind::Mstp << node
        << QStringLiteral("M_Bus.xml: node 1: polled address -1 does not fit its field (0 to 4294967295).");
    // The same node with the -1 still in its secondary address, now polled by primary address 5:
    // the unused value must stop nothing.
    node.Node_ID_Type = 0;
    QTest::newRow("polled by primary address 5") << MBusReaderKind::Mstp << node << QString();
    node = wired;
    // 300 does not fit a byte, but the record stores no length for this dimension. With Dimension
    // 7 below, the same 300 is refused.
    node.Var_List[1].Length = 300;
    QTest::newRow("a length the record does not store") << MBusReaderKind::Classic << node << QString();
    node.Var_List[1].Dimension = 7;
    QTest::newRow("a length the record stores")
        << MBusReaderKind::Classic << node
        << QStringLiteral("M_Bus.xml: node 1, variable 2: Length 300 does not fit its field (0 to 255).");
    node = wired;
    node.MBus_Type = 0;
    // A wireless node is known by its radio number, so the -1 in the wired address is passed over
    // and the record gets 12345678.
    node.Node_ID_Primary = -1;
    node.wMBus_Add = QStringLiteral("12345678");
    QTest::newRow("a wireless meter's wired address") << MBusReaderKind::Combined << node << QString();
}

void TestCompileMBus::projectedValuesBounded()
{
    QFETCH(MBusReaderKind, kind);
    QFETCH(mbus::TNodo, node);
    QFETCH(QString, error);
    // The network is handed over in memory, without a file. Values such as a length of 300, which
    // the file reader would refuse, can so reach the width check.
    try {
        const compiler::MBusNetworkTables tables =
            compiler::readMBusNodes(mbus::MBusNetwork{node}, QStringLiteral("M_Bus.xml"), kind);
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("read; expected: ") + error));
        // The node is in one of the two lists by its MBus_Type, and the expected ID below follows
        // the same choice.
        const compiler::MBusNodeList &list = node.MBus_Type == 1 ? tables.wired : tables.wireless;
        QCOMPARE(list.nodes.size(), std::size_t(1));
        QCOMPARE(list.nodes[0].ID, node.MBus_Type == 1 ? quint32(5) : quint32(12345678));
    } catch (const compiler::CompileError &e) {
        QCOMPARE(e.message(), error);
    }
}

void TestCompileMBus::variablesWithoutObjectRefusedAlike_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("node");      // the node's attributes
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("vife");
    QTest::addColumn<QString>("extra");     // further variable attributes; empty: scanned alike
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("refusal");   // the attribute and value named; empty: accepted

    const QString wired = QStringLiteral("ID_Primary=\"1\" Descrizione=\"M\"");
    const QString wireless = QStringLiteral("MBus_Type=\"0\" wMBus_Add=\"1\" Descrizione=\"M\"");
    // Type 25 below is accepted and 26 is not, which marks the end of the types that give an
    // object. With Enable cleared even type 255 is accepted, since such a variable is not read.
    QTest::newRow("Type 26") << 1 << wired << 26 << 0 << QString() << true << "\"Type\" holds 26";
    QTest::newRow("Type 255") << 1 << wired << 255 << 0 << QString() << true << "\"Type\" holds 255";
    QTest::newRow("Type 255, cleared") << 1 << wired << 255 << 0 << QString() << false << QString();
    QTest::newRow("Type 25") << 1 << wired << 25 << 0 << QString() << true << QString();
    QTest::newRow("Type 255, model 20") << 20 << wired << 255 << 0 << QString() << true << "\"Type\" holds 255";
    QTest::newRow("Type 255, model 21") << 21 << wireless << 255 << 0 << QString() << true << "\"Type\" holds 255";
    QTest::newRow("Type 19, VIFE 0") << 1 << wired << 19 << 0 << QString() << true << "\"VIFE\" holds 0";
    // The decoder's codes: served by the combined image alone, which model 21 only builds.
    QTest::newRow("Type 19, VIFE 131, model 20") << 20 << wired << 19 << 131 << QString() << true
                                                 << "\"VIFE\" holds 131";
    // The same VIFE 131 that model 20 refuses above; 147 is refused by model 21 too.
    QTest::newRow("Type 19, VIFE 131, model 21") << 21 << wireless << 19 << 131 << QString() << true << QString();
    QTest::newRow("Type 19, VIFE 147, model 21") << 21 << wireless << 19 << 147 << QString() << true
                                                 << "\"VIFE\" holds 147";
    // Variable length gives a text, and a node listing by position its data type, whatever the Type.
    QTest::newRow("Type 255, variable length") << 1 << wired << 255 << 0 << "Dim=\"7\" Length=\"4\"" << true
                                               << QString();
    // With Var_List_Type 1 the object follows from BACnet_DataType, so a Type without an object
    // does no harm.
    QTest::newRow("Type 255, by position") << 1 << wired + " Var_List_Type=\"1\"" << 255 << 0
                                           << "BACnet_DataType=\"2\" Position=\"1\"" << true << QString();
}

// An enabled variable the device would poll and serve as no object is
// refused alike by the variable page, OK, Import and the compile, naming
// node, variable and attribute; the scan save writes such a record cleared.
void TestCompileMBus::variablesWithoutObjectRefusedAlike()
{
    QFETCH(int, model);
    QFETCH(QString, node);
    QFETCH(int, type);
    QFETCH(int, vife);
    QFETCH(QString, extra);
    QFETCH(bool, enabled);
    QFETCH(QString, refusal);

    TempProject project;
    // The key for present wired meters matters to the scan at the end: it saves a wired node for
    // model 21 too, and the compile must not leave it out.
    project.parGen(ipType + QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    // Dim 2 is added unless the row brings its own Dim, because a tag may hold an attribute once.
    const QString variable = QStringLiteral("<Variabile Enable=\"%1\" Desc=\"v\" Type=\"%2\" VIFE=\"%3\" Fun_Field=\"0\" %4/>")
                                 .arg(enabled ? 1 : 0)
                                 .arg(type)
                                 .arg(vife)
                                 .arg(extra.contains(QLatin1String("Dim=")) ? extra : QStringLiteral("Dim=\"2\" ") + extra);
    project.write(QStringLiteral("M_Bus.xml"),
                  QStringLiteral("<M-Bus_Network>%1</M-Bus_Network>").arg(mbusNode(node, variable)).toUtf8());
    const QString path = project.file(QStringLiteral("M_Bus.xml"));
    core::LanguageTable english;
    english.Load_English_Texts();
    const QString place = model == 21 ? QStringLiteral("node 1 (wM-Bus Node - Address 00000001 - M), variable 1: ")
                                      : QStringLiteral("node 1 (ID 1 - M), variable 1: ");
    // The words of the variable page. The compile, the import and OK put the file and the place in
    // front of them.
    const QString words = QStringLiteral("Error!! This variable would be read and give the converter no object: "
                                         "choose a type that gives one, or clear Enable (%1)")
                              .arg(refusal);
    const QString error = refusal.isEmpty() ? QString() : QStringLiteral("M_Bus.xml: ") + place + words;

    // Four ways follow one another over the same input: compile, import, OK and the variable page.
    // They must agree on refusing and on the words.
    const compiler::CompileResult compiled = compiler::Compile_Banks(model, project.path(), QString());
    QCOMPARE(compiled.error, error);

    TempProject other;
    QString imported;
    QCOMPARE(mbus::importMBusNetwork(path, other.file(QStringLiteral("M_Bus.xml")), model, 16, english, &imported),
             refusal.isEmpty() ? mbus::ImportResult::Copied : mbus::ImportResult::Refused);
    QCOMPARE(imported, error);

    mbus::MBusNetwork network;
    QCOMPARE(mbus::readMBusNetwork(path, model, network), mbus::MBusReadStatus::Read);
    const auto fault = mbus::Check_Network(model, network, 16);
    QCOMPARE(fault ? QStringLiteral("M_Bus.xml: ") + fault->message(english, model, network) : QString(), error);

    // The variable page showing it.
    const mbus::VarEntry page = mbus::entryFromVariable(network[0].Var_List[0]);
    const auto pageFault = mbus::Controllo_Dati_New_Var(model, page, network[0].Var_List_Type);
    QCOMPARE(pageFault ? mbus::pageMessage(english, *pageFault, page.description) : QString(),
             refusal.isEmpty() ? QString() : words);

    // A ticked scanned record of that type is written enabled only when it is accepted.
    if (!extra.isEmpty() || !enabled)
        return;
    mbus::TSlave_MBus slave;
    slave.Primary_Addresss = 1;
    slave.Secondary_Addresss = QStringLiteral("12345678");
    mbus::TVariable_MBus r;
    r.dimension = 4;
    // The decoder reports 65535 where the file holds 255, so the row's type is turned back before
    // it goes into the scan.
    r.type_data = quint16(type == 255 ? 65535 : type); // the decoder's "no type"
    r.Type_Data_Vife = vife;
    r.Desc_Type_Data = QStringLiteral("Volume m3");
    slave.List_Var << r;
    mbus::TSaveConfXML in;
    in.XML_Code_Dev = model == 21 ? 12 : model == 1 ? 6 : 0;
    // The save goes to the same path and replaces the network of the row. Append is not set, so
    // nothing of the refused file is left for the last compile.
    in.File_Name = path;
    QString saveError;
    QVERIFY2(mbus::Save_XML_Conf_Wired({slave}, in, &saveError), qPrintable(saveError));
    core::XmlDocument written;
    QCOMPARE(core::XmlDocument::load(path, written, nullptr, mbus::MBusNetworkContent),
             core::XmlDocument::LoadStatus::Ok);
    // A ticked record without an object is written with Enable 0 and not left out, so the user
    // still finds it in the editor.
    QCOMPARE(written.root().children().front().children().front().attribute(QStringLiteral("Enable")),
             refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    // Whatever the save wrote must compile, for the refused types too.
    const compiler::CompileResult saved = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(saved.ok(), qPrintable(saved.error));
}

namespace {

// The object names of a compiled object table, read from the records by
// their name addresses alone; base is the device address of the image's
// first byte.
QStringList bankObjectNames(const QByteArray &image, quint32 base)
{
    // Takes a record's name address from its bytes 8 to 11 and subtracts the base to get the place
    // in the image. For the example bank that is 0x68001 - 0x60000 = 0x8001, where V1 stands.
    QStringList names;
    // Records are 16 bytes long. The first one without a name address ends the list, as unused
    // records are zero.
    for (int at = 0; at + 16 <= image.size(); at += 16) {
        const quint32 address = qFromLittleEndian<quint32>(image.constData() + at + 8);
        if (address == 0)
            break;
        const qsizetype from = qsizetype(address - base);
        // A name runs up to its closing zero byte, and the length is taken from there.
        names << QString::fromLatin1(image.constData() + from, image.indexOf('\0', from) - from);
    }
    return names;
}

} // namespace

void TestCompileMBus::scannedNamesInTheBank_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<quint32>("base");
    // The base is the device address of the file's first byte: 0x60000 for the separate object
    // bank, 0x4F800 for the combined image, whose objects come first.
    QTest::newRow("model 1") << 1 << 6 << false << QStringLiteral("bank2.bin") << quint32(0x60000);
    QTest::newRow("model 20, long names") << 20 << 0 << true << QStringLiteral("bank2.bin") << quint32(0x60000);
    QTest::newRow("model 21") << 21 << 12 << false << QStringLiteral("bank1.bin") << quint32(0x4F800);
}

// Two scanned meters of one kind, each with the current value and the
// maximum of one quantity and a value at storage 1: every object of the
// bank has its own name.
void TestCompileMBus::scannedNamesInTheBank()
{
    QFETCH(int, model);
    QFETCH(int, dialect);
    QFETCH(bool, longNames);
    QFETCH(QString, bank);
    QFETCH(quint32, base);

    TempProject project;
    project.parGen(ipType + QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>")
                   + (longNames ? QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>") : QString()));
    mbus::TSlave_MBus meter;
    meter.Primary_Addresss = 5;
    meter.Secondary_Addresss = QStringLiteral("12345678");
    meter.descManufacture = QStringLiteral("ELS");
    // Pairs of function and storage number. Three records share storage 0 and differ in their
    // function, which does not appear in the bracket of a name, so the marks have to keep them
    // apart.
    for (const auto &[function, storage] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{2, 0}}) {
        mbus::TVariable_MBus r;
        r.dimension = 4;
        r.Desc_Type_Data = QStringLiteral("Energy 10^3 Wh");
        r.function_fild = quint16(function);
        r.storage_number = storage;
        meter.List_Var << r;
    }
    // The second meter has the same records and maker and differs in its two addresses, so each of
    // its names would clash with one of the first.
    mbus::TSlave_MBus second = meter;
    second.Primary_Addresss = 6;
    second.Secondary_Addresss = QStringLiteral("12345679");
    mbus::TSaveConfXML in;
    in.XML_Code_Dev = dialect;
    in.File_Name = project.file(QStringLiteral("M_Bus.xml"));
    in.Name_Length = longNames ? 32 : 16;
    QVERIFY(mbus::Save_XML_Conf_Wired({meter, second}, in));

    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const auto file = std::find_if(result.files.begin(), result.files.end(),
                                   [&](const compiler::BankFile &f) { return f.name == bank; });
    QVERIFY(file != result.files.end());
    const QStringList names = bankObjectNames(file->bytes, base);
    // Two meters of four records each and the converter's 4 reset objects.
    QCOMPARE(names.size(), 8 + 4);
    // A set drops repeated names, so equal sizes mean that each name occurs once.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(names.contains(longNames ? QStringLiteral("Energy 10^3 Wh (U0S0T0)") : QStringLiteral("Energy (U0S0T0)")));
    // The value at storage 1 of either meter, told apart in the device.
    QVERIFY(names.contains(longNames ? QStringLiteral("Energy 10^3 Wh (U0S1T0)") : QStringLiteral("Energy (U0S1T0)")));
    // The mark must fit the length too: "Energ (U0S1T0)#2" has exactly 16 characters, one letter
    // of the quantity given up for it. With 32 characters the name stays whole.
    QVERIFY(names.contains(longNames ? QStringLiteral("Energy 10^3 Wh (U0S1T0)#2") : QStringLiteral("Energ (U0S1T0)#2")));
}

// Every object has a name: an enabled variable a file holds without one
// is read with the name the scan results' writer gives a record, unique in
// the device, by the editor and the compile alike.
void TestCompileMBus::startPerNodeWritesTheBoxes_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("nodeState");
    QTest::addColumn<bool>("identNum");

    // The starts differ from 1 in several rows because the typed start must not end up in the two
    // box attributes.
    QTest::newRow("node state, start 1") << 1 << true << false;
    QTest::newRow("node state, start 2") << 2 << true << false;
    QTest::newRow("both, start 1") << 1 << true << true;
    QTest::newRow("identification number, start 300") << 300 << false << true;
    QTest::newRow("neither, start 2") << 2 << false << false;
}

// Model 20's save with each node at its own start ("Save Node Add. Conf."):
// the node reads Node_State and Ident_Num as the node page's boxes, so it
// gets the boxes ticked, whatever start was typed, and the compile serves them.
void TestCompileMBus::startPerNodeWritesTheBoxes()
{
    QFETCH(int, start);
    QFETCH(bool, nodeState);
    QFETCH(bool, identNum);

    TempProject project;
    project.parGen(ipType);
    const QString file = project.file(QStringLiteral("M_Bus.xml"));
    mbus::TSaveConfXML in;
    in.XML_Code_Dev = 0;
    // Switches to one start per node; SMN_Array then holds a start for each slave in the list
    // passed to the save.
    in.StartModnode = 1;
    in.SMN_Array = {start};
    in.En_NodeState = nodeState;
    in.En_IdeNum = identNum;
    in.File_Name = file;
    mbus::TSlave_MBus slave;
    slave.Primary_Addresss = 5;
    slave.Secondary_Addresss = QStringLiteral("12345678");
    slave.descManufacture = QStringLiteral("ELS");
    mbus::TVariable_MBus r;
    r.dimension = 4;
    r.Desc_Type_Data = QStringLiteral("Volume m3");
    slave.List_Var << r;
    QString error;
    QVERIFY2(mbus::Save_XML_Conf_Wired({slave}, in, &error), qPrintable(error));

    core::XmlDocument written;
    QCOMPARE(core::XmlDocument::load(file, written, nullptr, mbus::MBusNetworkContent),
             core::XmlDocument::LoadStatus::Ok);
    const core::XmlElement &node = written.root().children().front();
    // Each box is written as 0 or 1. A start such as 300 in its place would be refused by the
    // reader, whose field holds 0 to 255.
    QCOMPARE(node.attribute(QStringLiteral("Node_State")), QString::number(int(nodeState)));
    QCOMPARE(node.attribute(QStringLiteral("Ident_Num")), QString::number(int(identNum)));

    const compiler::CompileResult compiled = compiler::Compile_Banks(20, project.path(), QString());
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
    QStringList names;
    for (const compiler::ImageObjects &image : compiled.objects) {
        for (const compiler::CompiledObject &o : image.objects) {
            // Takes the objects of the classic image and leaves out the converter's own commands,
            // so the list holds just what the meter gives.
            if (image.image == compiler::ObjectImage::Classic && o.role != compiler::ObjectRole::Command)
                names << o.name;
        }
    }
    // The analog variable, then the integer node state and identification number.
    QStringList expected{QStringLiteral("Volume (U0S0T0)")};
    // Both objects take the node's description, here ELS, behind a prefix of their own. Their
    // order is fixed by the comparison below: state before identification number.
    if (nodeState)
        expected << QStringLiteral("NS_ELS");
    if (identNum)
        expected << QStringLiteral("IN_ELS");
    QCOMPARE(names, expected);
}

void TestCompileMBus::startPerNodeNamesTheBoxesApart_data()
{
    QTest::addColumn<QString>("file");           // the nodes M_Bus.xml holds before; empty: no file
    QTest::addColumn<bool>("nodeState");
    QTest::addColumn<bool>("identNum");
    QTest::addColumn<QStringList>("descriptions"); // of the file's nodes after the save

    // A node already in the file, with an address none of the three scanned meters has, so the
    // descriptions are the only thing that can clash.
    const QString served = mbusNode(QStringLiteral("ID_Primary=\"9\" Descrizione=\"ELS\" Node_State=\"1\""),
                                    mbusVar(QStringLiteral("Desc=\"v\"")));
    const QStringList plain{QStringLiteral("ELS"), QStringLiteral("ELS"), QStringLiteral("ELS")};
    const QStringList marked{QStringLiteral("ELS"), QStringLiteral("ELS#2"), QStringLiteral("ELS#3")};
    // Without a box no object is named after the description, so three equal ones clash with
    // nothing and stay as they are.
    QTest::newRow("no box: one description") << QString() << false << false << plain;
    QTest::newRow("node state") << QString() << true << false << marked;
    QTest::newRow("identification number") << QString() << false << true << marked;
    QTest::newRow("both") << QString() << true << true << marked;
    QTest::newRow("added to a node of that name serving its node state")
        << served << true << false
        << QStringList{QStringLiteral("ELS"), QStringLiteral("ELS#2"), QStringLiteral("ELS#3"),
                       QStringLiteral("ELS#4")};
    // The node in the file gives NS_ELS, the new ones give IN_ names. IN_ELS is still free, so the
    // first new node keeps the plain description and the marks start with the second.
    QTest::newRow("added, the file's node state not taken by an identification number")
        << served << false << true
        << QStringList{QStringLiteral("ELS"), QStringLiteral("ELS"), QStringLiteral("ELS#2"), QStringLiteral("ELS#3")};
}

// Meters of one maker scanned with each node at its own start and the Node
// State or Identification Number box ticked: the objects the boxes give are
// named by the node's description, so the save gives each node a
// description whose objects no other object of the device has, and what it
// writes compiles.
void TestCompileMBus::startPerNodeNamesTheBoxesApart()
{
    QFETCH(QString, file);
    QFETCH(bool, nodeState);
    QFETCH(bool, identNum);
    QFETCH(QStringList, descriptions);

    TempProject project;
    project.parGen(ipType);
    const QString path = project.file(QStringLiteral("M_Bus.xml"));
    if (!file.isEmpty())
        project.write(QStringLiteral("M_Bus.xml"), QStringLiteral("<M-Bus_Network>%1</M-Bus_Network>").arg(file).toUtf8());
    mbus::TSaveConfXML in;
    // Append is set only when there is a file to add to; the nodes found there must keep their
    // place and their description.
    in.Append = file.isEmpty() ? 0 : 1;
    in.XML_Code_Dev = 0;
    in.StartModnode = 1;
    // One start for each of the three slaves made below.
    in.SMN_Array = {1, 10, 20};
    in.En_NodeState = nodeState;
    in.En_IdeNum = identNum;
    in.File_Name = path;
    in.Product_Type = 20;
    mbus::TSlaveList slaves;
    for (int k = 1; k <= 3; ++k) {
        mbus::TSlave_MBus slave;
        slave.Primary_Addresss = quint16(k);
        slave.Secondary_Addresss = QString::number(12345670 + k);
        slave.descManufacture = QStringLiteral("ELS");
        mbus::TVariable_MBus r;
        r.dimension = 4;
        r.Desc_Type_Data = QStringLiteral("Volume m3");
        slave.List_Var << r;
        slaves << slave;
    }
    QString error;
    QVERIFY2(mbus::Save_XML_Conf_Wired(slaves, in, &error), qPrintable(error));

    core::XmlDocument written;
    QCOMPARE(core::XmlDocument::load(path, written, nullptr, mbus::MBusNetworkContent),
             core::XmlDocument::LoadStatus::Ok);
    QStringList stored;
    // Read in the order of the file: a node that was there before comes first, then the scanned
    // ones in the order of the list.
    for (const core::XmlElement &node : written.root().children())
        stored << node.attribute(QStringLiteral("Descrizione"));
    QCOMPARE(stored, descriptions);
    const compiler::CompileResult compiled = compiler::Compile_Banks(20, project.path(), QString());
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
}

void TestCompileMBus::unnamedVariablesOfAFile()
{
    TempProject project;
    // Five variables: two with no usable name, one whose given name is the very one they would
    // get, one with unit, storage and tariff, and a disabled one.
    writeProject(project, ipType,
                 mbusNode(QStringLiteral("ID_Primary=\"5\""),
                          mbusVar(QString()) + mbusVar(QStringLiteral("Desc=\" \"")) + mbusVar(QStringLiteral("Desc=\"Energy (U0S0T0)\""))
                              + mbusVar(QStringLiteral("Type=\"12\" Unit=\"1\" StoNumber=\"2\" Tariff=\"3\""))
                              + QStringLiteral("<Variabile Enable=\"0\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\"/>")));
    // The name a file gives is kept; the blank ones take the next marks.
    const QStringList given = {QStringLiteral("Energ (U0S0T0)#2"), QStringLiteral("Energ (U0S0T0)#3"),
                               QStringLiteral("Energy (U0S0T0)"), QStringLiteral("Flow Te (U1S2T3)"), QString()};
    // The editor's reading gives the names first, and the bank is then searched for the same ones.
    // A disabled variable keeps its empty name.
    mbus::MBusNetwork shown;
    QCOMPARE(mbus::readMBusNetwork(project.file(QStringLiteral("M_Bus.xml")), 1, shown), mbus::MBusReadStatus::Read);
    QStringList descriptions;
    for (const mbus::TVariabile &v : shown.at(0).Var_List)
        descriptions << v.Description;
    QCOMPARE(descriptions, given);

    const compiler::CompileResult result = compiler::Compile_Banks(1, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const auto file = std::find_if(result.files.begin(), result.files.end(),
                                   [](const compiler::BankFile &f) { return f.name == QLatin1String("bank2.bin"); });
    QVERIFY(file != result.files.end());
    const QStringList names = bankObjectNames(file->bytes, 0x60000);
    // The first four names; the fifth variable is disabled and gives no object.
    for (const QString &name : given.mid(0, 4))
        QVERIFY2(names.contains(name), qPrintable(names.join(QLatin1Char('|'))));
}

// Scans saved into a project: whatever the save reports as saved, the
// compile accepts; what it refuses leaves the file as it was.
void TestCompileMBus::scanSavesTheCompileAccepts_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("existing"); // nodes of the file added to; empty: a new file
    QTest::addColumn<QString>("scan");     // what the scan found
    QTest::addColumn<bool>("saved");

    // The text in the scan column is taken apart by the test, so its wording matters: the primary
    // address, the secondary number and the subunit are all read from it.
    const QString known = mbusNode(QStringLiteral("Enable_Node=\"1\" ID_Primary=\"5\""),
                                   mbusVar(QStringLiteral("Type=\"0\" Dim=\"2\" Desc=\"V1\"")));
    QTest::newRow("a known meter added again") << 20 << known << "primary 5" << false;
    // The meter is found under another primary address but has the secondary number by which the
    // file already polls it, so it is the same meter and the save refuses it.
    QTest::newRow("a known meter by its secondary address")
        << 20
        << mbusNode(QStringLiteral("Enable_Node=\"1\" Node_ID_Type=\"1\" ID_Secondary=\"12345678\""),
                    mbusVar(QStringLiteral("Type=\"0\" Dim=\"2\" Desc=\"V1\"")))
        << "primary 7" << false;
    QTest::newRow("a new meter added") << 20 << known << "primary 7, another number" << true;
    // The variable page allows subunits up to 255, so the save has to refuse 511 and not leave it
    // to the compile; 255 in the next row is the last one accepted.
    QTest::newRow("subunit 511") << 20 << QString() << "subunit 511" << false;
    QTest::newRow("subunit 255") << 1 << QString() << "subunit 255" << true;
    QTest::newRow("a record of no data") << 1 << QString() << "no data" << true;
    // Two meters with one number and different device types are two devices, so they are saved and
    // compiled side by side.
    QTest::newRow("one wireless number, two device types") << 21 << QString() << "two media" << true;
}

void TestCompileMBus::scanSavesTheCompileAccepts()
{
    QFETCH(int, model);
    QFETCH(QString, existing);
    QFETCH(QString, scan);
    QFETCH(bool, saved);

    TempProject project;
    project.parGen(ipType + QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"));
    const QString file = project.file(QStringLiteral("M_Bus.xml"));
    if (!existing.isEmpty())
        project.write(QStringLiteral("M_Bus.xml"), mbusNetwork(existing).toUtf8());
    // The bytes a refused save must leave behind; empty where there was no file.
    const QByteArray before = existing.isEmpty() ? QByteArray() : mbusNetwork(existing).toUtf8();
    mbus::TSaveConfXML in;
    in.Append = existing.isEmpty() ? 0 : 1;
    // The code the save takes for the file's dialect, one for each of the three models.
    in.XML_Code_Dev = model == 21 ? 12 : model == 1 ? 6 : 0;
    in.File_Name = file;
    mbus::TVariable_MBus r;
    r.dimension = 4;
    r.Desc_Type_Data = QStringLiteral("Volume m3");
    QString error;
    bool result;
    if (model == 21) {
        mbus::TSlave_wMBus meter;
        meter.ALA_Manufacturer = 5523;
        meter.ALA_Address = 0x12345678;
        meter.ALA_Version = 1;
        meter.ALA_DeviceType = 7;
        meter.List_Var << r;
        mbus::TSlave_wMBus otherMedium = meter;
        otherMedium.ALA_DeviceType = 6;
        result = mbus::Save_XML_Conf_Wireless({meter, otherMedium}, in, &error);
    } else {
        mbus::TSlave_MBus slave;
        // The secondary number stays 12345678 unless the scan text ends in "another number", so
        // "primary 7" alone is still the known meter.
        slave.Primary_Addresss = scan.startsWith(QLatin1String("primary 7")) ? 7 : 5;
        slave.Secondary_Addresss = scan.endsWith(QLatin1String("another number")) ? QStringLiteral("12345679")
                                                                                  : QStringLiteral("12345678");
        if (scan.startsWith(QLatin1String("subunit")))
            r.device = quint16(scan.mid(8).toInt());
        if (scan == QLatin1String("no data"))
            r.dimension = 0;
        slave.List_Var << r;
        result = mbus::Save_XML_Conf_Wired({slave}, in, &error);
    }
    QCOMPARE(result, saved);
    if (!saved) {
        QVERIFY(!error.isEmpty());
        QFile f(file);
        // A file that cannot be opened counts as empty. For a new file this proves that the
        // refused save did not leave one with content behind.
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);
        return;
    }
    // The promise under test: a save that reports success has written a network which the compile
    // takes.
    const compiler::CompileResult compiled = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
}

QTEST_GUILESS_MAIN(TestCompileMBus)
#include "tst_compile_mbus.moc"
