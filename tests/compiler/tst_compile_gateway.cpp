// The gateway edition's compile end to end: ParGen.xml, the device list and
// the templates in, bank3.bin and bank4.bin out, compared byte by byte with
// worked examples and walked by an independent checker.

#include "access/CheckedTables.h"
#include "access/TableData.h"
#include "compiler/CompileBanks.h"
#include "../mbus/gateway_names.h"
#include "gateway_fixtures.h"
#include "../core/locked_folder.h"
#include "mbus/DeviceList.h"
#include "mbus/GatewayConfiguration.h"
#include "mbus/TemplateTables.h"
#include "parameters/ParGenFile.h"

#include <QProcess>
#include <QtTest>

using namespace compiler_test;

namespace {

// Comparing hex text instead of raw bytes makes a failed comparison print readable values.
QString hexOf(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()); }
// The argument counts bytes, so the result has twice as many digits: zeros(4) gives eight.
QString zeros(int n) { return hexOf(QByteArray(n, '\0')); }
// Text in a 64-byte name field.
QString nameHex(const QByteArray &text) { return hexOf(text + QByteArray(64 - text.size(), '\0')); }

// The pointer leads into the result, so it is valid just as long as that result lives and its file
// list is unchanged. A bank that was not produced gives nullptr, which golden uses to test whether
// bank4.bin was written at all.
const QByteArray *bank(const compiler::CompileResult &result, const QString &name)
{
    for (const compiler::BankFile &f : result.files) {
        if (f.name == name)
            return &f.bytes;
    }
    return nullptr;
}

// The independent checker's summary of a bank3.bin; fails when it cannot run.
QString checkerSummary(const QByteArray &bank3, int model)
{
    // The folder and the bank in it are deleted when the function returns, so the checker has to
    // finish before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank3.bin"));
    QFile f(path);
    // A short write counts as a failure too; otherwise the checker would report a damaged bank and
    // hide the real cause.
    if (!f.open(QIODevice::WriteOnly) || f.write(bank3) != bank3.size())
        return QStringLiteral("cannot write ") + path;
    // Closing flushes the buffered bytes; the checker is another process and would otherwise see
    // an incomplete file.
    f.close();
    QProcess checker;
    // The model is passed along because banks of different models are walked differently: the
    // tests expect variables of types 0 and 19 for 1001 but not for 1002.
    checker.start(QStringLiteral("python3"), {QStringLiteral(MELVASTRIN_FIXTURES "/checkers/gateway_bank3.py"), path,
                                             QString::number(model)});
    // Starting fails, running past 30 seconds or crashing gives a text that cannot equal the
    // expected summary, so a machine without python3 fails the test instead of skipping it.
    if (!checker.waitForFinished(30000) || checker.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("python3 did not run: ") + checker.errorString();
    // The error output is appended, so a complaint or traceback of the checker appears in the
    // failed comparison instead of getting lost.
    return QString::fromUtf8(checker.readAllStandardOutput() + checker.readAllStandardError()).trimmed();
}

// A template of six rows (Node State, Identification Number, four data
// rows) and a two-step script.
QVector<mbus::TStruct_BACnet> meterObjects()
{
    // This row has the unit 62, where the rows left at the default get 95 (0x5F) in the object
    // table. The stop test for Units relies on 62 being in this row and no other.
    mbus::TStruct_BACnet flow = templateVar(1, 10, 2, QStringLiteral("Boiler"), QStringLiteral("flow"), 62);
    // The last piece of the name is normally a single quote; with this one a device with 5, 12 and
    // 7 in its fields gives Boiler05'12'007' Flow.
    flow.Split.ON_Split4 = QStringLiteral("' Flow");
    mbus::TStruct_BACnet setpoint = templateVar(2, 3, 2, QStringLiteral("Set"), QStringLiteral("setpoint"));
    // A write frame makes the row give a write variable as well as an ordinary one. Length 10 is
    // the largest the template check accepts, so the stop test reaches the refusal with 11.
    setpoint.LengthWriteFrame = 10;
    setpoint.WriteFrame = QByteArray::fromHex("0102030405060708090a");
    // 70 characters are more than the 64-byte field holds, so the cut is tested as well.
    const QString longText = QStringLiteral("D").repeated(70);
    // The order matters to the tests: the two status rows come first, followed by the data rows to
    // which the enable switches of a device refer, in the order Boiler, Same, Set, Other. Types 2,
    // 0, 2 and 19 let the tests tell apart what BACnet lists and what PROFINET counts.
    return {templateVar(0, 1, 2, QStringLiteral("NS"), QStringLiteral("state")),
            templateVar(0, 2, 2, QStringLiteral("IN"), QStringLiteral("ident")), flow,
            templateVar(1, 11, 0, QStringLiteral("Same"), QStringLiteral("again")), setpoint,
            templateVar(3, 1, 19, QStringLiteral("Other"), longText)};
}

QVector<mbus::TStruct_MBus> meterSteps()
{
    // Two request frames that differ in one byte, so swapped steps would show up in the bank.
    return {templateStep(1, 1, QByteArray::fromHex("105bfe5916")), templateStep(2, 2, QByteArray::fromHex("107bfe7916"))};
}

void writeMeterTemplate(const GatewayProject &project)
{
    project.writeTemplate(QStringLiteral("meter.xml"), meterObjects(), meterSteps());
}

// The element of that name among a parent's children.
core::XmlElement &childNamed(core::XmlElement &parent, const char *name)
{
    // The child must exist, since the result of the search is dereferenced at once. The reference
    // points into the parent's vector and is lost as soon as children are added to or removed from
    // it.
    return *std::find_if(parent.children().begin(), parent.children().end(),
                         [name](const core::XmlElement &c) { return c.name() == QLatin1String(name); });
}

} // namespace

// Each slot builds its own project in a temporary folder, compiles it and looks at the outcome, so
// the tests do not depend on their order. Those with a _data partner run once for each row that
// the partner adds.
class TestCompileGateway : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void devicesOnOneTemplate();
    void stops_data();
    void stops();
    void namesComparedByTheirKey_data();
    void namesComparedByTheirKey();
    void folderOnThePathNotReachedStops_data();
    void folderOnThePathNotReachedStops();
    void templateLimits_data();
    void templateLimits();
    void profinetAreaHoldsTheValues_data();
    void profinetAreaHoldsTheValues();
    void automaticCountWithinTheLargestArea_data();
    void automaticCountWithinTheLargestArea();
    void oneCountEverywhere_data();
    void oneCountEverywhere();
    void converterLimits_data();
    void converterLimits();
    void threeReadingsAgree_data();
    void threeReadingsAgree();
    void storedRowsOutsideTheirFields_data();
    void storedRowsOutsideTheirFields();
};

void TestCompileGateway::golden_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");   // null: no ParGen.xml
    QTest::addColumn<QString>("bdt");      // null: no BACnet_BDT.xml
    QTest::addColumn<int>("size");         // bank3.bin
    QTest::addColumn<QString>("expected"); // offset=bytes in bank3.bin
    QTest::addColumn<QString>("names");    // bank4.bin; null: none written

    const QString none;
    // The reset object is in the device's list even when there are no devices. Its 24 bytes begin
    // at offset 2048, right after the general block, with the name at 0x400 and the description 64
    // bytes later at 0x440.
    const QString resetRecord = QStringLiteral("2048=00000000000000005f000103000400004004000000000000");
    // 2192 is 2048 for the general block, 24 for the reset object and 120 for the broadcast table.
    // Offset 2048 corresponds to address 0x51000, so the two equal words at 248 and 252 mean that
    // no nodes lie before the objects, and 0x51018 at 280 is the broadcast table at 2072. The 1 at
    // 184 counts the reset object.
    QTest::newRow("1001 without devices")
        << 1001 << QStringLiteral("<BACnet_DEV_IDE>7</BACnet_DEV_IDE>") << none << 2192
        << resetRecord + QStringLiteral(" 2072=") + zeros(120)
               + QStringLiteral(" 40=c0a80005ffffff00ffffffff 60=2c010000 66=0200 80=6465766963656e616d6531000000000020"
                                " 104=c0ba 132=") + zeros(52)
               + QStringLiteral("01000000 192=07000000 248=00100500 252=00100500 264=00000000 280=18100500")
        << nameHex("Device_7_KVL_Reset_Converter") + nameHex("KVL_Reset_Converter");
    // Without ParGen.xml: the communication editor's defaults (the station
    // name, 1439 bytes each way, 300 baud, 100 ms between requests).
    QTest::newRow("1002 without ParGen.xml: the editor's defaults")
        << 1002 << none << none << 2048
        << QStringLiteral("0=") + zeros(40)
               + QStringLiteral(" 40=c0a8000affffff00ffffffff10271127112720002c01000008000200 68=") + zeros(12)
               + QStringLiteral("6465766963656e616d6532") + zeros(5)
               + QStringLiteral("20 97=") + zeros(7)
               + QStringLiteral("c0ba 106=") + zeros(10) + QStringLiteral("9f0500009f050000") + zeros(8)
               + QStringLiteral(" 184=01000000 192=00000000 248=00100500 252=00100500 256=6400000005000000"
                                "000000000000000000000000000000001810050000000000")
        << none;
    // 1502 is 0x5DE and is stored twice, at 54 and 56. The name field stays empty and the BACnet
    // instance 7 is not taken over: this model passes over keys that belong to another one.
    QTest::newRow("1003 reads its Modbus TCP keys")
        << 1003 << QStringLiteral("<ModbusTCPS_PORT>1502</ModbusTCPS_PORT><BACnet_DEV_IDE>7</BACnet_DEV_IDE>"
                                  "<Modbus_TCP_Slave_EN_GAT>1</Modbus_TCP_Slave_EN_GAT>")
        << none << 2048 << QStringLiteral("40=c0a80005ffffff00c0a80001 54=de05de05 80=00 192=00000000") << none;
    // With the switch off the gateway field is filled with ff bytes, whatever octets are stored,
    // so the 9 must not turn up. The null names column means here that the contents of bank4.bin
    // are not compared.
    QTest::newRow("gateway switch off")
        << 1001 << QStringLiteral("<BACnet_EN_GAT>0</BACnet_EN_GAT><BACnet_GAT4>9</BACnet_GAT4>") << none << 2192
        << QStringLiteral("48=ffffffff") << QString();
    // The three parity rows belong together: the indexes 0, 1 and 2 are stored as 0, 3 and 2, so
    // the index cannot be copied straight into the field.
    QTest::newRow("parity index 0") << 1001 << QStringLiteral("<Meter_Par>0</Meter_Par>") << none << 2192
                                    << QStringLiteral("66=0000") << QString();
    QTest::newRow("parity index 1") << 1001 << QStringLiteral("<Meter_Par>1</Meter_Par>") << none << 2192
                                    << QStringLiteral("66=0300") << QString();
    QTest::newRow("parity index 2") << 1001 << QStringLiteral("<Meter_Par>2</Meter_Par>") << none << 2192
                                    << QStringLiteral("66=0200") << QString();
    // Index 5 is stored as the rate itself, 0x2580 or 9600, as a 32-bit word.
    QTest::newRow("baud rate index 5")
        << 1003 << QStringLiteral("<Meter_Baud>5</Meter_Baud>") << none << 2048 << QStringLiteral("60=80250000")
        << none;
    // Index 7 gives 38400, which is 0x9600.
    QTest::newRow("the last baud rate of the list") << 1003 << QStringLiteral("<Meter_Baud>7</Meter_Baud>") << none
                                                    << 2048 << QStringLiteral("60=00960000") << none;
    // A longer name is refused by the check, which the compile runs.
    QTest::newRow("a 16-character station name fills its field")
        << 1002 << QStringLiteral("<PROFINET_NAME_STA>ABCDEFGHIJKLMNOP</PROFINET_NAME_STA>") << none << 2048
        << QStringLiteral("80=%1 96=20").arg(hexOf("ABCDEFGHIJKLMNOP")) << none;
    // 800 is 0x320 and stands in both length words; the 5 given for the other direction has no
    // effect.
    QTest::newRow("one data size for both directions")
        << 1002 << QStringLiteral("<PROFINET_NB_OUT>800</PROFINET_NB_OUT><PROFINET_NB_IN>5</PROFINET_NB_IN>") << none
        << 2048 << QStringLiteral("116=2003000020030000") << none;
    // The delay 30 and the answer time 250 are stored unchanged, as 1e and fa. The BBMD and FDR
    // switches share the word at 276, where both together give 3.
    QTest::newRow("M-Bus timings and flags")
        << 1001 << QStringLiteral("<Meter_Baud>5</Meter_Baud><Meter_Req_Delay>30</Meter_Req_Delay><Enable_Wait_Answer>1</Enable_Wait_Answer>"
                                  "<Wait_Answer>250</Wait_Answer><Idle_Time>40</Idle_Time>"
                                  "<BACnet_EN_BBMD>1</BACnet_EN_BBMD><BACnet_EN_FDR>1</BACnet_EN_FDR>")
        << none << 2192 << QStringLiteral("256=1e000000 268=fa0000000000000003000000") << QString();
    // An entry has 12 bytes: the switch, the port, then address and mask with their octets
    // reversed, unlike the general block. The lower-case y counts as on. The entry switched off is
    // written as zeros, so its incomplete address and its port beyond 16 bits do not stop the
    // compile.
    QTest::newRow("broadcast entries whatever the BBMD flag")
        << 1001 << QStringLiteral("<BACnet_EN_BBMD>0</BACnet_EN_BBMD>")
        << QStringLiteral("<Row Enable=\"y\" IP_Address=\"192.168.2.205\" SubNet_Mask=\"255.255.255.0\" Port=\"47808\"/>"
                          "<Row Enable=\"N\" IP_Address=\"10.1.2\" Port=\"70000\"/>")
        << 2192 << QStringLiteral("2072=0100c0bacd02a8c000ffffff 2084=0000000000000000") + zeros(4) << QString();
    // With no devices the values fill nothing, so both lengths are 0 and the stored 800 is not
    // used.
    QTest::newRow("automatic count: the area the devices fill")
        << 1002 << QStringLiteral("<PROFINET_NB_OUT>800</PROFINET_NB_OUT>"
                                  "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>")
        << none << 2048 << QStringLiteral("116=0000000000000000") << none;
    // Models 1002 and 1003 carry no broadcast table: their file is not read.
    const QString elevenRows = QStringLiteral("<Row Enable=\"Y\" IP_Address=\"10.0.0.1\"/>").repeated(11);
    // The table of model 1001 has room for ten entries (120 bytes of 12 each), so eleven rows
    // would be one too many if the file were read here.
    QTest::newRow("1002 passes over eleven BDT rows") << 1002 << none << elevenRows << 2048 << QString() << none;
    QTest::newRow("1003 passes over eleven BDT rows") << 1003 << none << elevenRows << 2048 << QString() << none;
}

// The checks go from coarse to fine, and the size is compared before bytes are read at fixed
// offsets. An empty expected text checks just the size and the sum.
void TestCompileGateway::golden()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, bdt);
    QFETCH(int, size);
    QFETCH(QString, expected);
    QFETCH(QString, names);

    GatewayProject project;
    project.parGen(parGen);
    // A null text writes no file, which is a different case from a file without rows.
    if (!bdt.isNull())
        project.write(QStringLiteral("BACnet_BDT.xml"), QStringLiteral("<BDT>%1</BDT>").arg(bdt).toUtf8());

    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), project.templateDir());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray *bank3 = bank(result, QStringLiteral("bank3.bin"));
    QVERIFY(bank3);
    QCOMPARE(bank3->size(), size);
    QVERIFY(blockSumHolds(*bank3));
    checkBytes(*bank3, expected);
    const QByteArray *bank4 = bank(result, QStringLiteral("bank4.bin"));
    // bank4.bin holds the BACnet names, so it has to be there for model 1001 and must be missing
    // for the other two.
    QCOMPARE(bank4 != nullptr, model == 1001);
    if (!names.isEmpty())
        QCOMPARE(hexOf(*bank4), names);
}

// Three devices: two on one template, one whose template is missing.
void TestCompileGateway::devicesOnOneTemplate()
{
    GatewayProject project;
    writeMeterTemplate(project);
    project.write(QStringLiteral("BACnet_BDT.xml"),
                  "<BDT><Row Enable=\"Y\" IP_Address=\"127.0.0.1\" SubNet_Mask=\"255.0.0.0\" Port=\"47808\"/></BDT>");
    // Read by its secondary address: a primary address holds one byte.
    DeviceXml first;
    // ID type 1 is the secondary address. 12345678 is 0xBC614E and needs four bytes, found as
    // 4e61bc00 in the first node.
    first.ID_Type = QStringLiteral("1");
    first.ID_MBus = QStringLiteral("12345678");
    first.Node_State = QStringLiteral("1");
    // The three fields are padded with zeros in the object names, to two, two and three digits: 5,
    // 12 and 7 become 05'12'007'.
    first.MSB = QStringLiteral("5");
    first.SST = QStringLiteral("12");
    first.Third_Field = QStringLiteral("7");
    // One switch for each of the four data rows; the status rows have their own fields, Node_State
    // and Identification_Number.
    first.enables = QStringList{"1", "1", "1", "1"};
    DeviceXml gone;
    gone.Template = QStringLiteral("gone.xml");
    DeviceXml second;
    second.ID_Type = QStringLiteral("1");
    second.ID_MBus = QStringLiteral("87654321");
    second.Identification_Number = QStringLiteral("1");
    // The first switch is off, so the second device gets three variables instead of four and no
    // Boiler object.
    second.enables = QStringList{"0", "1", "1", "1"};
    project.devices({first, gone, second});

    const compiler::CompileResult result = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray bank3 = *bank(result, QStringLiteral("bank3.bin"));
    const QByteArray bank4 = *bank(result, QStringLiteral("bank4.bin"));

    // Objects in list order: reset; NS, Boiler, Same, Set, Other of the
    // first device; IN, Same, Set, Other of the second (its Boiler row is
    // disabled). Array positions 0, 0, 4, 8, 12, 16, 20, 24, 28, 32.
    QCOMPARE(bank3.size(), 2048 + 2 * 34 + 7 * 10 + 2 * 24 + 2 * 33 + 10 * 24 + 120);
    // Each object takes 128 bytes in bank4.bin, 64 for the name and 64 for the description, the
    // reset object included.
    QCOMPARE(bank4.size(), 10 * 128);
    // The parts follow each other without gaps: nodes at 2048 (34 bytes each), variables at 2116
    // (10), write variables at 2186 (24), steps at 2234 (33), objects at 2300 (24) and broadcast
    // entries at 2540. An address in the bank is its offset less 2048 plus 0x51000, so the
    // variables at 2116 are found through 0x51044 in the first node.
    const QString expected = QStringList{
        // counts: type 0 twice, type 19 twice, type 2 five times, the reset object
        QStringLiteral("132=02000000") + zeros(40) + QStringLiteral("02000000050000000100000000000000"),
        QStringLiteral("248=00100500fc100500 264=02000000 280=ec110500"),
        // nodes: one script for both at 0x510ba; each flag set where its
        // object is, the first's Node State at 0, the second's
        // Identification Number at 20
        QStringLiteral("2048=0000014e61bc0004004410050001008a100500" "02ba100500" "0100000000" "0000000000"),
        QStringLiteral("2082=000001b17f390503006c1005000100a2100500" "02ba100500" "0000000000" "0114000000"),
        // the first device's variables, one for each object
        QStringLiteral("2116=010a0400040000000200" "010b0400080000000000" "020304000c0000000200"
                       "03010400100000001300"),
        // the second device's (its first data row is disabled)
        QStringLiteral("2156=010b0400180000000000" "020304001c0000000200" "03010400200000001300"),
        // write variables: ten of twelve frame bytes, instances 2 and 4 of type 2
        QStringLiteral("2186=02030a02" "0102030405060708090a" "02000000" "0c000000" "0004"),
        QStringLiteral("2210=02030a02" "0102030405060708090a" "04000000" "1c000000" "0004"),
        // the script's two steps
        QStringLiteral("2234=010105105bfe5916") + zeros(21) + QStringLiteral("01e50201"),
        QStringLiteral("2267=020205107bfe7916") + zeros(21) + QStringLiteral("01e50301"),
        // object table: type 0 (Same, Same), 19 (Other, Other), 2 (NS, Boiler, Set, IN, Set), 5 (reset)
        QStringLiteral("2300=010b0000080000005f00040080050000c005000000000000"),
        QStringLiteral("2420=010a0000040000003e000400000500004005000000000000"),
        QStringLiteral("2468=00020000140000005f000400000700004007000000000000"),
        QStringLiteral("2516=00000000000000005f000103000400004004000000000000"),
        // the broadcast table at its stored address
        QStringLiteral("2540=0100c0ba0100007f000000ff"),
    }.join(QLatin1Char(' '));
    checkBytes(bank3, expected);
    // Names: composed from the device's fields, cut at 64, every object in its slot.
    checkBytes(bank4, QStringLiteral("256=%1 704=%2 768=%3 896=%4")
                          .arg(hexOf("Boiler05'12'007' Flow") + QStringLiteral("00"), hexOf(QByteArray(64, 'D')),
                               hexOf("IN00'00'000'") + QStringLiteral("00"),
                               hexOf("Same00'00'000'") + QStringLiteral("00")));
    // The checker reads the bank without the compiler's code, so a layout mistake copied into the
    // expected bytes above would still show here. The counts agree with the sizes: 2 nodes, 4 + 3
    // variables, one shared script of 2 steps.
    QCOMPARE(checkerSummary(bank3, 1001), QStringLiteral("ok nodes=2 vars=7 writes=2 steps=2 objects=10"));
    // The device left out is named, as Update Device and the exports tell it.
    QCOMPARE(result.notices.size(), std::size_t(1));
    // The missing template does not fail the compile; it leaves a notice. The text is asked for
    // with an empty language table, which gives the built-in words.
    QCOMPARE(result.notices.front().text(core::LanguageTable()),
             mbus::devicesLeftOutText() + QStringLiteral("M-Bus ID \"1\" (Primary, \"gone.xml\")"));
}

// A row names one fault for stops to build in and the pieces of text the message must contain. The
// key in breakWhat has to match a branch in stops; an unknown key would leave the project intact
// and the compile would succeed.
void TestCompileGateway::stops_data()
{
    QTest::addColumn<QString>("breakWhat");
    QTest::addColumn<QStringList>("mentions");

    QTest::newRow("device without SST")
        << "SST" << QStringList{"M_Bus_Custom_DV.xml", "M-Bus ID \"1\" (Primary, \"meter.xml\")", "SST"};
    QTest::newRow("List_Vars shorter than the data rows")
        << "List_Vars" << QStringList{"M_Bus_Custom_DV.xml", "M-Bus ID \"1\" (Primary, \"meter.xml\")", "List_Vars"};
    // Rows are counted from 1 with the two status rows included, so Boiler, the first data row, is
    // row 3.
    QTest::newRow("template row without Units")
        << "Units" << QStringList{"meter.xml", "M-Bus ID \"1\"", "Error row 3", "Units"};
    // A template the template editor refuses stops the compile with the
    // editor's message, naming the template, the row and the rule.
    QTest::newRow("object type beyond a byte")
        << "ObjectType" << QStringList{"\"meter.xml\" (M-Bus ID \"1\" (Primary, \"meter.xml\")): [BACnet Objects] Error row 4",
                                       "Object Type and Next Step must be between 0 and 255"};
    // The length 10 is in the Set row, the fifth, and is raised to 11.
    QTest::newRow("write frame length beyond its field")
        << "LengthWriteFrame" << QStringList{"meter.xml", "Error row 5", "Length Write Frame must be between 0 and 10"};
    // 47 fits into a byte and so passes the range rule, but there is no table for it; this reaches
    // a different rule than the 300 above.
    QTest::newRow("object type outside the object table")
        << "type 47" << QStringList{"meter.xml", "Error row 6", "Object Type must be one the device tables"};
    QTest::newRow("dimension over 192") << "Dimension" << QStringList{"meter.xml", "Error row 1", "Dimension must be"};
    QTest::newRow("post operation over 12")
        << "PostOperation" << QStringList{"meter.xml", "Error row 1", "Post Operation must be"};
    // Position 11 in the fourth row becomes 10. Together with frame 1 that is the place row 3
    // already reads, so the message has to name both rows.
    QTest::newRow("frame and position of the row before")
        << "repeat" << QStringList{"meter.xml", "Error row 4",
                                   "Frame and Position in Frame are already used by another object: row 3"};
    QTest::newRow("negative M-Bus address")
        << "ID_MBus" << QStringList{"M_Bus_Custom_DV.xml: Error!! Primary ID Node M-Bus must be between 0 and 255: "
                                    "M-Bus ID \"-5\" (Primary, \"meter.xml\")"};
    // The word line stands for the position the XML reader reports, which a person editing the
    // file by hand needs.
    QTest::newRow("template not well-formed") << "malformed" << QStringList{"meter.xml", "line"};
    // A template that is there and cannot be read is no missing template.
    QTest::newRow("template a link to nothing") << "link" << QStringList{"meter.xml", "target is missing"};
    // Opening a directory fails in another way than opening a broken link, but it must stop the
    // compile as well and name the device that asks for the template.
    QTest::newRow("template a directory") << "directory" << QStringList{"meter.xml", "M-Bus ID \"1\""};
    // 32769 objects of 128 bytes are 4194432 bytes, exactly one object more than the 4194304 that
    // fit.
    QTest::newRow("too many objects for bank4.bin") << "objects" << QStringList{"bank4.bin", "4194432", "4194304"};
    // What the configuration window refuses: one meter twice, one object name twice.
    QTest::newRow("two devices of one meter")
        << "meter" << QStringList{"M_Bus_Custom_DV.xml: Error!! These devices read the same meter: "
                                  "M-Bus ID \"1\" (Primary, \"meter.xml\"); M-Bus ID \"1\" (Primary, \"meter.xml\")"};
    // 001 and 1 are different texts but the same number, so they reach the same meter.
    QTest::newRow("one meter by value, as the window compares") << "meter 001" << QStringList{"same meter"};
    // Both devices use one template and have equal fields, so their objects get equal names. Var 3
    // is the first data row, the first in the template that is switched on.
    QTest::newRow("one object name in two devices")
        << "names" << QStringList{"M_Bus_Custom_DV.xml: Error!! These objects have the same name in the device: "
                                  "\"Boiler00'00'000' Flow\": meter.xml (M-Bus ID \"1\" (Primary, \"meter.xml\")), Var 3; "
                                  "meter.xml (M-Bus ID \"2\" (Primary, \"meter.xml\")), Var 3"};
    // The data rows are switched off in this case, so the clash can come just from the
    // identification objects, which are row 2.
    QTest::newRow("status objects of one name")
        << "status" << QStringList{"\"IN00'00'000'\": meter.xml (M-Bus ID \"1\" (Primary, \"meter.xml\")), Var 2; "
                                   "meter.xml (M-Bus ID \"2\" (Primary, \"meter.xml\")), Var 2"};
}

// One correct project is damaged in a single way, compiled for model 1001 and checked for three
// things: the message, no banks in the result, and the old banks still in place.
void TestCompileGateway::stops()
{
    QFETCH(QString, breakWhat);
    QFETCH(QStringList, mentions);

    GatewayProject project;
    writeMeterTemplate(project);
    DeviceXml device;
    device.enables = QStringList{"1", "1", "1", "1"};
    // The branches below change this list, the template or both; it is written to the project
    // after them, so no branch needs to save the devices itself.
    QVector<DeviceXml> devices{device};
    DeviceXml other = device;
    other.ID_MBus = QStringLiteral("2");
    // This prefix covers both meter rows. A different MSB keeps the object names apart, so the
    // refusal can come just from the shared meter address.
    if (breakWhat.startsWith(QLatin1String("meter"))) {
        other.ID_MBus = breakWhat.endsWith(QLatin1String("001")) ? QStringLiteral("001") : device.ID_MBus;
        other.MSB = QStringLiteral("9");
        devices << other;
    } else if (breakWhat == QLatin1String("names")) {
        // The second device differs in its M-Bus ID alone, so the meters are two while the names
        // are the same.
        devices << other;
    } else if (breakWhat == QLatin1String("status")) {
        // Names of the data rows apart, the identification numbers alike.
        devices[0].Identification_Number = other.Identification_Number = QStringLiteral("1");
        other.enables = QStringList{"0", "0", "0", "0"};
        devices[0].enables = other.enables;
        devices << other;
    } else if (breakWhat == QLatin1String("SST")) {
        devices[0].leaveOut << QStringLiteral("SST");
    } else if (breakWhat == QLatin1String("List_Vars")) {
        // Three switches are left for four data rows. A list that is too long is no fault, as
        // threeReadingsAgree shows with five.
        devices[0].enables.removeLast();
    } else if (breakWhat == QLatin1String("Units")) {
        // An empty replacement removes the element altogether, which tests a missing value and not
        // an empty one.
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<Units>62</Units>"), QString());
    } else if (breakWhat == QLatin1String("ObjectType")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<ObjectType>0</ObjectType>"),
                             QStringLiteral("<ObjectType>300</ObjectType>"));
    } else if (breakWhat == QLatin1String("type 47")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<ObjectType>19</ObjectType>"),
                             QStringLiteral("<ObjectType>47</ObjectType>"));
    } else if (breakWhat == QLatin1String("Dimension")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<Dimension>4</Dimension>"),
                             QStringLiteral("<Dimension>193</Dimension>"));
    } else if (breakWhat == QLatin1String("PostOperation")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<PostOperation>0</PostOperation>"),
                             QStringLiteral("<PostOperation>13</PostOperation>"));
    } else if (breakWhat == QLatin1String("repeat")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<PositionInFrame>11</PositionInFrame>"),
                             QStringLiteral("<PositionInFrame>10</PositionInFrame>"));
    } else if (breakWhat == QLatin1String("LengthWriteFrame")) {
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("<LengthWriteFrame>10</LengthWriteFrame>"),
                             QStringLiteral("<LengthWriteFrame>11</LengthWriteFrame>"));
    } else if (breakWhat == QLatin1String("ID_MBus")) {
        devices[0].ID_MBus = QStringLiteral("-5");
    } else if (breakWhat == QLatin1String("malformed")) {
        // Without this closing tag the file is no longer well-formed, so the XML reader stops it
        // before the template rules are reached.
        project.editTemplate(QStringLiteral("meter.xml"), QStringLiteral("</List_Requests>"), QString());
    } else if (breakWhat == QLatin1String("link") || breakWhat == QLatin1String("directory")) {
        const QString path = QDir(project.templateDir()).filePath(QStringLiteral("meter.xml"));
        // The file has to go first, since neither a link nor a directory can be made under a name
        // that is taken.
        QVERIFY(QFile::remove(path));
        QVERIFY(breakWhat == QLatin1String("link") ? QFile::link(path + QStringLiteral(".gone"), path)
                                                   : QDir().mkdir(path));
    } else if (breakWhat == QLatin1String("objects")) {
        // 32,768 names fill bank4.bin: the reset object and 64 devices (the
        // largest converter's list) of 512 objects give one more.
        QVector<mbus::TStruct_BACnet> vars = {templateVar(0, 1, 2, QStringLiteral("NS"), QString()),
                                              templateVar(0, 2, 2, QStringLiteral("IN"), QString())};
        // Frame and position have to be unique in a template, so i is spread over both: 0 gives
        // frame 1, position 0, and 511 gives frame 6, position 11. Frame 0 is left to the status
        // rows.
        for (int i = 0; i < 512; ++i)
            vars.append(templateVar(1 + i / 100, i % 100, 0, QStringLiteral("v%1").arg(i), QString()));
        project.writeTemplate(QStringLiteral("meter.xml"), vars, {});
        devices[0].enables = QStringList(512, QStringLiteral("1"));
        devices = QVector<DeviceXml>(64, devices[0]);
    }
    // Converter index 4 has room for the 64 devices of the last case; a smaller converter would
    // stop that case with its device limit before the size of bank4.bin is looked at.
    project.devices(devices, 4);
    // Old banks are laid down so that a compile that fails can be seen to leave them alone.
    project.write(QStringLiteral("bin/bank3.bin"), "old bank3");
    project.write(QStringLiteral("bin/bank4.bin"), "old bank4");

    const compiler::CompileResult result = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    QVERIFY(!result.ok());
    QVERIFY(result.files.empty());
    for (const QString &m : mentions)
        QVERIFY2(result.error.contains(m), qPrintable(result.error + QStringLiteral(" lacks ") + m));
    // Saving the empty list must report no error and write nothing, which the loop below proves by
    // reading both old files back.
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    for (const char *name : {"bank3", "bank4"}) {
        QFile old(project.file(QStringLiteral("bin/%1.bin").arg(QLatin1String(name))));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old ") + name);
    }
}

// Two devices whose templates name their objects apart only by blanks and
// no-break spaces around the names give one name twice: the compile stops
// as the configuration window refuses them.
void TestCompileGateway::namesComparedByTheirKey_data()
{
    // The pairs of text before and after the name come from a helper header outside this folder,
    // so the compile is held to a shared list of cases rather than one of its own.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("oneName");
    for (const mbus_test::GatewayNameEnds &e : mbus_test::gatewayNameEnds())
        QTest::addRow("%s", e.tag) << e.before << e.after << e.oneName;
}

// Both templates are alike except for the ends of one object name. The devices have different
// M-Bus IDs, so a refusal cannot come from the meter address.
void TestCompileGateway::namesComparedByTheirKey()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, oneName);
    GatewayProject project;
    const mbus::TStruct_BACnet status[] = {templateVar(0, 1, 2, QStringLiteral("NS"), QStringLiteral("state")),
                                           templateVar(0, 2, 2, QStringLiteral("IN"), QStringLiteral("ident"))};
    const mbus::TStruct_BACnet flow = templateVar(1, 1, 2, QStringLiteral("Flow"), QStringLiteral("d"));
    project.writeTemplate(QStringLiteral("flow.xml"), {status[0], status[1], flow}, meterSteps());
    mbus::TStruct_BACnet ends = templateVar(1, 1, 2, before + QStringLiteral("Flow"), QStringLiteral("d"));
    // ON_Split4 is the last piece of the composed name, so text appended there ends up after the
    // device's fields, at the true end of the name.
    ends.Split.ON_Split4 += after;
    project.writeTemplate(QStringLiteral("ends.xml"), {status[0], status[1], ends}, meterSteps());
    DeviceXml first;
    first.Template = QStringLiteral("flow.xml");
    first.enables = QStringList{"1"};
    DeviceXml other = first;
    other.Template = QStringLiteral("ends.xml");
    other.ID_MBus = QStringLiteral("2");
    project.devices({first, other});

    const compiler::CompileResult result = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    // Names that differ in more than their ends have to compile; the test would otherwise pass
    // with a compile that refuses everything.
    QCOMPARE(result.ok(), !oneName);
    if (oneName) {
        // The name is shown as the first device has it, without the extra blanks, and both places
        // are listed in device order.
        QCOMPARE(result.error, QStringLiteral("M_Bus_Custom_DV.xml: Error!! These objects have the same name in the "
                                              "device: \"Flow00'00'000'\": flow.xml (M-Bus ID \"1\" (Primary, "
                                              "\"flow.xml\")), Var 3; ends.xml (M-Bus ID \"2\" (Primary, \"ends.xml\")), "
                                              "Var 3"));
    }
}

void TestCompileGateway::folderOnThePathNotReachedStops_data()
{
    // The rows are the product of three folders and five kinds of obstacle. The texts of folder
    // and kind steer the branches in the test, so they must be changed in both places.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // after the folder's name and ": "; the system's words when "errno N"
    for (const char *folder : {"project", "TEMPLATE", "bin"}) {
        const auto row = [&](const char *kind, const QString &reason) {
            QTest::addRow("%s %s", folder, kind) << QString::fromLatin1(folder) << QString::fromLatin1(kind) << reason;
        };
        row("a link to nothing", QStringLiteral("a link whose target is missing"));
        // The reason is taken from strerror instead of being written out, because the system's
        // words depend on platform and locale.
        row("a link to itself", QString::fromLocal8Bit(std::strerror(ELOOP)));
        row("a link through a regular file", QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        row("a regular file", QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        row("not to be entered", QString::fromLocal8Bit(std::strerror(EACCES)));
    }
}

// A project, template or bin folder that cannot be reached holds no missing
// files: "Update Device" (the compile, then the banks written) stops naming
// the folder and the system's reason, rather than compiling the project's
// defaults or the devices apart from their templates, and writes nothing.
void TestCompileGateway::folderOnThePathNotReachedStops()
{
    QFETCH(QString, folder);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    GatewayProject project;
    writeMeterTemplate(project);
    DeviceXml device;
    device.enables = QStringList{"1", "1", "1", "1"};
    project.devices({device});
    QTemporaryDir elsewhere;
    const QString file = elsewhere.filePath(QStringLiteral("file"));
    // Opening the temporary file object for writing creates an empty file, which is closed at the
    // end of the statement.
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));

    QString projectDir = project.path();
    QString templateDir = project.templateDir();
    // replaced is a reference, so assigning to it below redirects the path given to the compile.
    // For the bin folder it is bound to the template path but left unassigned, as bin is always
    // found below the project. named holds the path of the thing to be obstructed.
    QString &replaced = folder == QLatin1String("project") ? projectDir : templateDir;
    QString named = folder == QLatin1String("bin") ? project.file(QStringLiteral("bin")) : replaced;
    // The existing bin folder is removed to free its name. For the other two folders the path is
    // moved to a new name outside the project, except when the folder is to be locked: then the
    // real one with its files is needed.
    if (folder == QLatin1String("bin"))
        QVERIFY(QDir(named).removeRecursively());
    else if (kind != QLatin1String("not to be entered"))
        replaced = named = elsewhere.filePath(folder);
    // The lock is created in one case but must last until the end of the test, which the optional
    // in this outer scope allows.
    std::optional<LockedFolder> lock;
    if (kind == QLatin1String("a link to nothing"))
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("gone")), named));
    else if (kind == QLatin1String("a link to itself"))
        QVERIFY(QFile::link(named, named));
    else if (kind == QLatin1String("a link through a regular file"))
        QVERIFY(QFile::link(file + QStringLiteral("/folder"), named));
    else if (kind == QLatin1String("a regular file"))
        QVERIFY(QFile::copy(file, named));
    else if (folder == QLatin1String("bin"))
        QVERIFY(QDir().mkdir(named));
    // Locking comes last, when the folder and its contents are in place.
    if (kind == QLatin1String("not to be entered"))
        lock.emplace(named);

    const compiler::CompileResult result = compiler::Compile_Banks(1001, projectDir, templateDir);
    // The compile does not need bin, so that fault appears when the banks are saved; faults of the
    // other two folders must already stop the compile. Save_Banks returns a list of messages,
    // joined here into one text to search.
    const QString error = !result.ok() ? result.error
                                       : compiler::Save_Banks(projectDir, result.files).join(QLatin1Char('\n'));
    // A folder that is there but may not be entered fails the lookups in it:
    // its files are named, the folder itself is not.
    const QString expected = kind == QLatin1String("not to be entered") ? reason
                             : folder == QLatin1String("bin")
                                     ? named + QStringLiteral(": the directory cannot be created: ") + reason
                                     : named + QStringLiteral(": ") + reason;
    QVERIFY2(error.contains(expected), qPrintable(error + QStringLiteral(" lacks ") + expected));
    // With an obstructed bin folder the compile itself succeeds and has banks to offer, so an
    // empty result is demanded just for the other two folders.
    QVERIFY(folder == QLatin1String("bin") || result.files.empty());
    QVERIFY(!QFileInfo::exists(project.file(QStringLiteral("bin/bank3.bin"))));
}

void TestCompileGateway::templateLimits_data()
{
    // The rows come mostly in pairs, the last value that fits and the first that does not: 255 and
    // 256 for fields of one byte and for the number of requests.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("refusal"); // the editor's rule entry; 0: accepted

    QTest::newRow("object type 23") << "ObjectType" << 23 << 0;
    // A type the object table does not hold would reach no client: refused.
    QTest::newRow("object type 255") << "ObjectType" << 255 << 1552;
    // 256 breaks the byte range and gets that rule's entry, 1522, while 255 above fits the byte
    // and fails for having no object table.
    QTest::newRow("object type 256") << "ObjectType" << 256 << 1522;
    QTest::newRow("frame 255") << "FrameNumber" << 255 << 0;
    QTest::newRow("frame 256") << "FrameNumber" << 256 << 1522;
    QTest::newRow("request frame 255") << "FrameNum" << 255 << 0;
    QTest::newRow("request frame 256") << "FrameNum" << 256 << 1522;
    QTest::newRow("next step 255") << "NextStep" << 255 << 0;
    QTest::newRow("next step 256") << "NextStep" << 256 << 1486;
    QTest::newRow("255 requests") << "Requests" << 255 << 0;
    QTest::newRow("256 requests") << "Requests" << 256 << 1523;
}

// A template the editor accepts compiles; one it refuses stops the compile.
void TestCompileGateway::templateLimits()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, refusal);
    // Returns the tested value for the field the row names and the harmless default for any other,
    // so exactly one value is out of the ordinary in a run.
    const auto of = [&](const char *name, int fallback) { return field == QLatin1String(name) ? value : fallback; };

    // Two status rows, one data row; the requests' first row carries the tested values.
    const int frame = of("FrameNumber", 1);
    const int type = of("ObjectType", 2);
    const int requests = of("Requests", 1);
    access::TableData objects(20, mbus::ObjCol::Count);
    // The grid has at least 20 rows, but must hold the 256 requests of the last case as well.
    access::TableData steps(std::max(20, requests), mbus::ReqCol::Count);
    // The cells follow the grid's column order and rows count from 1. The same template is given
    // twice in this test, here as grid text for the editor's check and below as records for the
    // file, so a changed value must go into both.
    objects.setRowTexts(1, QStringLiteral("0;1;4;0;2;0;0;;;0;NSxx'yy'zzz';s").split(QLatin1Char(';')));
    objects.setRowTexts(2, QStringLiteral("0;2;4;0;2;0;0;;;0;INxx'yy'zzz';i").split(QLatin1Char(';')));
    objects.setRowTexts(3, QStringLiteral("%1;1;4;0;%2;0;0;;;0;Vxx'yy'zzz';d").arg(frame).arg(type).split(QLatin1Char(';')));
    QVector<mbus::TStruct_MBus> script;
    for (int r = 1; r <= requests; ++r) {
        // Just the first request carries the tested frame and next step; the others stay valid, so
        // one refusal has one cause.
        const int frameNum = r == 1 ? of("FrameNum", 1) : 1;
        const int next = r == 1 ? of("NextStep", 0) : 0;
        steps.setRowTexts(r, QStringLiteral("%1;3;105BFE;2;229;%2;1").arg(frameNum).arg(next).split(QLatin1Char(';')));
        mbus::TStruct_MBus step = templateStep(r, frameNum, QByteArray::fromHex("105bfe"));
        // templateStep chooses a next step of its own, which would hide the tested value if it
        // were not replaced here.
        step.NextStep = next;
        script.append(step);
    }
    const mbus::TemplateCheck check = mbus::Controllo_dati(objects, steps);
    // Without an error the entry counts as 0, which matches the 0 of the accepted rows.
    QCOMPARE(check.error ? check.error->ruleEntry : 0, refusal);

    GatewayProject project;
    project.writeTemplate(QStringLiteral("meter.xml"),
                          {templateVar(0, 1, 2, QStringLiteral("NS"), QStringLiteral("s")),
                           templateVar(0, 2, 2, QStringLiteral("IN"), QStringLiteral("i")),
                           templateVar(frame, 1, type, QStringLiteral("V"), QStringLiteral("d"))},
                          script);
    DeviceXml device;
    device.enables = QStringList{"1"};
    project.devices({device});
    const compiler::CompileResult result = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    // This ties the two together: what the editor accepts must compile, and what it refuses must
    // not.
    QVERIFY2(result.ok() == (refusal == 0), qPrintable(result.error));
    if (check.error)
        QVERIFY2(result.error.endsWith(check.error->message(access::builtInTexts())), qPrintable(result.error));
}

void TestCompileGateway::profinetAreaHoldsTheValues_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("error");   // empty: the compile goes through
    QTest::addColumn<QString>("area");    // the two lengths in the general block
    // The Node State and the two analog values: 12 bytes; the rows of types
    // 0 and 19 carry no value on PROFINET and give no object.
    QTest::newRow("area of 12") << "<PROFINET_NB_OUT>12</PROFINET_NB_OUT>" << QString() << "0c0000000c000000";
    // The configuration window's check and message.
    QTest::newRow("area of 8")
        << "<PROFINET_NB_OUT>8</PROFINET_NB_OUT>"
        << "M_Bus_Custom_DV.xml: Error!! Too many Bytes used. The Number bytes must be between 0 and 8" << QString();
    QTest::newRow("automatic count")
        << "<PROFINET_NB_OUT>8</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>"
        << QString() << "0c0000000c000000";
}

// The same project is compiled with three settings of the area. Four data rows are switched on,
// but just the two of type 2 count, so with the Node State there are 3 values of 4 bytes.
void TestCompileGateway::profinetAreaHoldsTheValues()
{
    QFETCH(QString, parGen);
    QFETCH(QString, error);
    QFETCH(QString, area);
    GatewayProject project;
    writeMeterTemplate(project);
    project.parGen(parGen);
    DeviceXml device;
    device.Node_State = QStringLiteral("1");
    device.enables = QStringList{"1", "1", "1", "1"};
    project.devices({device});
    const compiler::CompileResult result = compiler::Compile_Banks(1002, project.path(), project.templateDir());
    // Comparing the whole error text also covers success, where both sides are empty.
    QCOMPARE(result.error, error);
    if (!error.isEmpty())
        return;
    const QByteArray bank3 = *bank(result, QStringLiteral("bank3.bin"));
    checkBytes(bank3, QStringLiteral("116=") + area);
    // The area is reported next to the bank as well, and has to be the 12 bytes written in it.
    QCOMPARE(result.areas->nbOut, 12);
    // One node with the variables of its two analog values; counted: those,
    // the Node State and the reset object.
    QCOMPARE(checkerSummary(bank3, 1002), QStringLiteral("ok nodes=1 vars=2 writes=1 steps=2 objects=4"));
}

// With the automatic count the area is what the values fill, up to the
// largest area the device holds (1439 bytes), as the window refuses more.
void TestCompileGateway::automaticCountWithinTheLargestArea_data()
{
    // The two rows differ in one switch, which adds 4 bytes: 4 + 358 * 4 is 1436 and fits, 1440 is
    // one byte over the limit of 1439.
    QTest::addColumn<QString>("identNumber");
    QTest::addColumn<QString>("error");   // empty: compiled
    // The Node State and 358 values: 1436 bytes; with the Identification Number 1440.
    QTest::newRow("1436 bytes") << "0" << QString();
    QTest::newRow("1440 bytes")
        << "1" << "M_Bus_Custom_DV.xml: Error!! Too many Bytes used. The Number bytes must be between 0 and 1439";
}

void TestCompileGateway::automaticCountWithinTheLargestArea()
{
    QFETCH(QString, identNumber);
    QFETCH(QString, error);
    GatewayProject project;
    QVector<mbus::TStruct_BACnet> vars = {templateVar(0, 1, 2, QStringLiteral("NS"), QString()),
                                          templateVar(0, 2, 2, QStringLiteral("IN"), QString())};
    // Frames 1 to 4 with positions 0 to 99 keep the 358 values apart, as a repeated pair would be
    // refused before the bytes are counted.
    for (int i = 0; i < 358; ++i)
        vars.append(templateVar(1 + i / 100, i % 100, 2, QStringLiteral("v%1").arg(i), QString()));
    project.writeTemplate(QStringLiteral("meter.xml"), vars, {});
    DeviceXml device;
    device.Node_State = QStringLiteral("1");
    device.Identification_Number = identNumber;
    device.enables = QStringList(358, QStringLiteral("1"));
    project.devices({device});
    project.parGen(QStringLiteral("<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>"));
    const compiler::CompileResult result = compiler::Compile_Banks(1002, project.path(), project.templateDir());
    QCOMPARE(result.error, error);
    // 1436 is 0x59C, stored as 9c05 in both length words.
    if (error.isEmpty())
        checkBytes(*bank(result, QStringLiteral("bank3.bin")), QStringLiteral("116=9c0500009c050000"));
}

// The window, the communication editor's count and the compile read the
// device list alike: a switch is on only as "1", a value switched off in
// the list is no value. The data area is one number.
void TestCompileGateway::oneCountEverywhere_data()
{
    QTest::addColumn<QString>("nodeState");
    QTest::addColumn<QStringList>("enables");
    QTest::addColumn<int>("bytes");
    // The Node State and the values of the two rows of type 2 (the first and third data rows).
    QTest::newRow("as the window writes") << "1" << QStringList{"1", "1", "1", "1"} << 12;
    // With the Node State off the two analog values remain, 8 bytes, although 01 would be 1 if it
    // were read as a number.
    QTest::newRow("a switch other than \"1\" counts as off") << "01" << QStringList{"1", "1", "1", "1"} << 8;
    // The first data row is the Boiler value of type 2; without it the Node State and the Set
    // value are left.
    QTest::newRow("a value switched off") << "1" << QStringList{"0", "1", "1", "1"} << 8;
}

void TestCompileGateway::oneCountEverywhere()
{
    QFETCH(QString, nodeState);
    QFETCH(QStringList, enables);
    QFETCH(int, bytes);
    GatewayProject project;
    writeMeterTemplate(project);
    project.parGen(QStringLiteral("<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>"));
    DeviceXml device;
    device.Node_State = nodeState;
    device.enables = enables;
    project.devices({device});
    const QString list = project.file(QStringLiteral("M_Bus_Custom_DV.xml"));

    // Three readers get the same file: the window's loader, the communication editor's count and
    // the compile. The first two have to agree even on a switch that the compile refuses.
    const mbus::DeviceListFile window = mbus::Load_Configuration(list, project.templateDir());
    QCOMPARE(mbus::usedBytes(mbus::devicesWithTemplate(mbus::deviceRows(window))), bytes);
    QCOMPARE(parameters::usedBytesConfiguration(list, project.templateDir()), std::optional<int>(bytes));
    const compiler::CompileResult result = compiler::Compile_Banks(1002, project.path(), project.templateDir());
    // A switch stored as neither "0" nor "1" counts as off, and the compile
    // refuses it (storedRowsOutsideTheirFields).
    if (nodeState != QLatin1String("1")) {
        QVERIFY2(result.error.contains(QStringLiteral("Node_State \"%1\"").arg(nodeState)), qPrintable(result.error));
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The compile is the third reader; with the automatic count its area must equal what the other
    // two counted.
    QCOMPARE(result.areas->nbOut, bytes);
}

// The converter's limits stop the compile as they refuse the window's OK,
// with its message: every device of the list counts, one whose template is
// missing too; an index outside the list has the first converter's limits.
void TestCompileGateway::converterLimits_data()
{
    QTest::addColumn<int>("converter");
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("heating");   // of them, heating controllers
    QTest::addColumn<bool>("missing");  // one more device, its template missing
    QTest::addColumn<QString>("error"); // empty: compiled
    // The %1 stays in the text until a row fills in its limit.
    const QString tooMany = QStringLiteral("M_Bus_Custom_DV.xml: Error!! Too many Devices (Max %1)");
    // Ten devices are the limit of the first converter, and the one heating controller among them
    // is its limit too, so both are tested as still allowed.
    QTest::newRow("0: 10 devices") << 0 << 10 << 1 << false << QString();
    QTest::newRow("0: 11 devices") << 0 << 11 << 0 << false << tooMany.arg(10);
    QTest::newRow("0: 10 devices and one without template") << 0 << 10 << 0 << true << tooMany.arg(10);
    QTest::newRow("0: 2 heating controllers")
        << 0 << 2 << 2 << false << QStringLiteral("M_Bus_Custom_DV.xml: Error!! Too many Heating Controllers (Max 1)");
    // The next converter takes more of both kinds, which shows that the limit follows the stored
    // index.
    QTest::newRow("1: 11 devices, 3 heating controllers") << 1 << 11 << 3 << false << QString();
    QTest::newRow("outside the list: 11 devices") << 7 << 11 << 0 << false << tooMany.arg(10);
}

void TestCompileGateway::converterLimits()
{
    QFETCH(int, converter);
    QFETCH(int, devices);
    QFETCH(int, heating);
    QFETCH(bool, missing);
    QFETCH(QString, error);
    GatewayProject project;
    writeMeterTemplate(project);
    // The heating controller is marked by the device type 1 in its template, not by anything in
    // the device list, so the loop below picks it through the file name.
    project.writeTemplate(QStringLiteral("heat.xml"), {templateVar(0, 1, 2, QStringLiteral("NS"), QString())}, {});
    project.editTemplate(QStringLiteral("heat.xml"), QStringLiteral("<Type>0</Type>"), QStringLiteral("<Type>1</Type>"));
    QVector<DeviceXml> list;
    // Device i gets ID i + 1, so no two share a meter. The heating controllers come first, then
    // the ordinary meters, and the additional device without a template is last.
    for (int i = 0; i < devices + int(missing); ++i) {
        DeviceXml d;
        d.ID_MBus = QString::number(i + 1);
        d.Template = i >= devices ? QStringLiteral("gone.xml") : i < heating ? QStringLiteral("heat.xml")
                                                                              : QStringLiteral("meter.xml");
        // heat.xml has no data rows, so its devices need no switches; a meter needs four.
        if (d.Template == QLatin1String("meter.xml"))
            d.enables = QStringList{"1", "1", "1", "1"};
        list << d;
    }
    project.devices(list, converter);
    // The meters have equal names for their objects, which stops a compile for model 1001. Model
    // 1003 has no such rule, so just the converter's limits can fail here.
    const compiler::CompileResult result = compiler::Compile_Banks(1003, project.path(), project.templateDir());
    QCOMPARE(result.error, error);
}

// A template edited by hand is read alike by the template editor's check,
// the configuration window and the compile: all refuse it, or all count the
// same bytes and objects.
void TestCompileGateway::threeReadingsAgree_data()
{
    // The edit key picks a branch in the test. Apart from the first row, each key stands for one
    // change a person could make in the file by hand.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("refused");
    QTest::newRow("as written") << "none" << false;
    QTest::newRow("a row of another name") << "row name" << true;
    QTest::newRow("a Var without Description") << "no Description" << true;
    QTest::newRow("a template without Device_Type") << "no Device_Type" << true;
    QTest::newRow("a device type beyond the node's field") << "type 70000" << true;
    QTest::newRow("a frame byte of another name") << "byte name" << true;
    QTest::newRow("a request of another name") << "request name" << true;
    QTest::newRow("a step that is not its row") << "step" << true;
}

void TestCompileGateway::threeReadingsAgree()
{
    QFETCH(QString, edit);
    QFETCH(bool, refused);
    GatewayProject project;
    // The template is edited as an XML tree, since the writer used by the other tests cannot
    // produce these faults.
    core::XmlDocument tpl = mbus::templateDocument(meterObjects(), meterSteps());
    core::XmlElement &root = tpl.root();
    std::vector<core::XmlElement> &vars = childNamed(root, "List_Variables").children();
    std::vector<core::XmlElement> &requests = childNamed(root, "List_Requests").children();
    if (edit == QLatin1String("row name")) {
        // One more value of type 2, in a row the template writer never writes.
        core::XmlElement extra = vars.at(2);
        // The copy gets a frame and a name of its own, so that the name of the element is the one
        // thing left to object to.
        extra.setName(QStringLiteral("Row"));
        extra.setChildText(QStringLiteral("FrameNumber"), QStringLiteral("4"));
        extra.setChildText(QStringLiteral("ON_Split1"), QStringLiteral("Extra"));
        vars.push_back(extra);
    } else if (edit == QLatin1String("no Description")) {
        std::vector<core::XmlElement> &row = vars.at(3).children();
        row.erase(std::find_if(row.begin(), row.end(), [](const core::XmlElement &e) { return e.name() == "Description"; }));
    } else if (edit == QLatin1String("no Device_Type")) {
        // This relies on Device_Type being the last child of the root.
        root.children().pop_back();
    } else if (edit == QLatin1String("type 70000")) {
        // 70000 does not fit into 16 bits, whose largest value is 65535.
        childNamed(root, "Device_Type").setChildText(QStringLiteral("Type"), QStringLiteral("70000"));
    } else if (edit == QLatin1String("byte name")) {
        // Row 5 is the Set object, the one with a write frame, so its first byte is there to be
        // renamed.
        childNamed(vars.at(4), "Frame").children().front().setName(QStringLiteral("Byte"));
    } else if (edit == QLatin1String("request name")) {
        requests.front().setName(QStringLiteral("Step"));
    } else if (edit == QLatin1String("step")) {
        // The second request says step 5 although it stands in the second row.
        requests.back().setChildText(QStringLiteral("Step"), QStringLiteral("5"));
    }
    QString error;
    QVERIFY2(tpl.save(project.templateDir() + QStringLiteral("/meter.xml"), &error), qPrintable(error));
    DeviceXml device;
    device.Node_State = QStringLiteral("1");
    // Five switches cover the four data rows and the additional one of the first edit, so a
    // refusal there cannot come from a short list.
    device.enables = QStringList(5, QStringLiteral("1"));
    project.devices({device});
    project.parGen(QStringLiteral("<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>"));

    const mbus::TemplateCheck check = mbus::checkTemplateFile(root);
    const mbus::DeviceListFile window =
            mbus::Load_Configuration(project.file(QStringLiteral("M_Bus_Custom_DV.xml")), project.templateDir());
    const compiler::CompileResult profinet = compiler::Compile_Banks(1002, project.path(), project.templateDir());
    const compiler::CompileResult bacnet = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    // Each reader has its own way to refuse: the check returns an error, the window moves the
    // device to the list apart with a fault, and the compile fails for both models. These must
    // happen together or not at all.
    QCOMPARE(check.error.has_value(), refused);
    QCOMPARE(window.devices.isEmpty(), refused);
    QCOMPARE(!window.apart.isEmpty() && window.apart.front().fault.has_value(), refused);
    QCOMPARE(!profinet.ok(), refused);
    QCOMPARE(!bacnet.ok(), refused);
    if (refused) {
        // The compile tells the check's words.
        QVERIFY2(bacnet.error.endsWith(check.error->message(access::builtInTexts())), qPrintable(bacnet.error));
        return;
    }
    QCOMPARE(mbus::usedBytes(mbus::devicesWithTemplate(mbus::deviceRows(window))), profinet.areas->nbOut);
    // In the accepted case the compile's objects are the names the window would list for the
    // device plus one.
    QCOMPARE(qsizetype(bacnet.objectsOf(compiler::ObjectImage::Main)->size()),
             mbus::deviceObjectNames(window.devices.front()).size() + 1);   // and the reset object
}

// A stored device-list value outside its field stops OK and the compile with
// the entry check's message, naming the device as the grid shows it; a value
// the field accepts passes both.
void TestCompileGateway::storedRowsOutsideTheirFields_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString primary = QStringLiteral("Error!! Primary ID Node M-Bus must be between 0 and 255: ");
    // A text that is no number gets the same message as a number out of range, and is quoted as
    // stored so that the user can find it.
    QTest::newRow("M-Bus ID no number") << "ID_MBus" << "abc" << primary + "M-Bus ID \"abc\" (Primary, \"meter.xml\")";
    QTest::newRow("primary 300") << "ID_MBus" << "300" << primary + "M-Bus ID \"300\" (Primary, \"meter.xml\")";
    // A stored value is quoted and cut, never the message's whole length.
    QTest::newRow("M-Bus ID of 100000 digits")
        << "ID_MBus" << QString(100000, QLatin1Char('9'))
        << primary + "M-Bus ID \"" + QString(40, QLatin1Char('9')) + "...\" (Primary, \"meter.xml\")";
    // The largest secondary address has eight digits, so this is the first value with nine.
    QTest::newRow("secondary 100000000")
        << "secondary" << "100000000"
        << "Error!! Secondary ID Node M-Bus must be between 0 and 99999999: M-Bus ID \"100000000\" (Secondary, \"meter.xml\")";
    // The device is described with the unknown type itself, as neither Primary nor Secondary would
    // be true.
    QTest::newRow("ID type 2") << "ID_Type" << "2"
                               << "Error!! M-Bus ID Type must be 0 (Primary) or 1 (Secondary): "
                                  "M-Bus ID \"1\" (ID Type 2, \"meter.xml\")";
    QTest::newRow("ID type no number") << "ID_Type" << "x"
                                       << "Error!! M-Bus ID Type must be 0 (Primary) or 1 (Secondary): "
                                          "M-Bus ID \"1\" (ID Type not a number, \"meter.xml\")";
    QTest::newRow("MSB 100") << "MSB" << "100" << "Error!! MSB must be between 0 and 99: M-Bus ID \"1\" (Primary, \"meter.xml\")";
    // An empty field is refused and not taken as 0.
    QTest::newRow("SST empty") << "SST" << "" << "Error!! SST must be between 0 and 99: M-Bus ID \"1\" (Primary, \"meter.xml\")";
    QTest::newRow("third field 1000")
        << "Third_Field" << "1000" << "Error!! Third Field must be between 0 and 999: M-Bus ID \"1\" (Primary, \"meter.xml\")";
    // The switches are bytes of the node record holding 0 or 1: any other
    // stored text, inside the byte or not, is refused, not read as off.
    const QString switches = QStringLiteral("Error!! Node State and Identification Number must be 0 or 1: ");
    const QString device = QStringLiteral(": M-Bus ID \"1\" (Primary, \"meter.xml\")");
    QTest::newRow("node state 1") << "Node_State" << "1" << QString();
    QTest::newRow("node state 0") << "Node_State" << "0" << QString();
    QTest::newRow("node state 2") << "Node_State" << "2" << switches + "Node_State \"2\"" + device;
    QTest::newRow("node state -1") << "Node_State" << "-1" << switches + "Node_State \"-1\"" + device;
    // 257 cut to a byte would be 1 and pass for a valid switch, so the full value has to be
    // checked.
    QTest::newRow("node state 257") << "Node_State" << "257" << switches + "Node_State \"257\"" + device;
    QTest::newRow("node state empty") << "Node_State" << "" << switches + "Node_State \"\"" + device;
    QTest::newRow("identification number 1") << "Identification_Number" << "1" << QString();
    QTest::newRow("identification number 2")
        << "Identification_Number" << "2" << switches + "Identification_Number \"2\"" + device;
    QTest::newRow("identification number -1")
        << "Identification_Number" << "-1" << switches + "Identification_Number \"-1\"" + device;
}

void TestCompileGateway::storedRowsOutsideTheirFields()
{
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QString, message);
    GatewayProject project;
    writeMeterTemplate(project);
    DeviceXml device;
    device.enables = QStringList{"1", "1", "1", "1"};
    // This is no element name but a case that sets two fields: the larger range for M-Bus IDs
    // applies just when the ID type is 1.
    if (element == QLatin1String("secondary")) {
        device.ID_Type = QStringLiteral("1");
        device.ID_MBus = value;
    } else if (element == QLatin1String("ID_MBus")) {
        device.ID_MBus = value;
    } else if (element == QLatin1String("ID_Type")) {
        device.ID_Type = value;
    } else if (element == QLatin1String("MSB")) {
        device.MSB = value;
    } else if (element == QLatin1String("SST")) {
        device.SST = value;
    } else if (element == QLatin1String("Node_State")) {
        device.Node_State = value;
    } else if (element == QLatin1String("Identification_Number")) {
        device.Identification_Number = value;
    } else {
        // The last branch takes any other name, so a new element in the rows needs a branch of its
        // own, or its value would end up in Third_Field.
        device.Third_Field = value;
    }
    project.devices({device});

    const mbus::DeviceListFile window =
            mbus::Load_Configuration(project.file(QStringLiteral("M_Bus_Custom_DV.xml")), project.templateDir());
    // The window's OK is tested with the same model as the compile, so both apply the same rules.
    // No error gives an empty text, to match the accepted rows.
    const auto atOk = mbus::Check_Configuration(mbus::deviceRows(window), window.converterIndex, 1001, mbus::ByteBudget());
    QCOMPARE(atOk ? atOk->message(access::builtInTexts()) : QString(), message);
    const compiler::CompileResult result = compiler::Compile_Banks(1001, project.path(), project.templateDir());
    // The compile puts the file name before the message, since its reader does not have the window
    // in front of him; the remaining words must be identical.
    QCOMPARE(result.error, message.isEmpty() ? QString() : QStringLiteral("M_Bus_Custom_DV.xml: ") + message);
}

// No widgets are used, so a core application is enough and the test runs without a display. The
// moc file has to be included below because the class with Q_OBJECT is in a source file.
QTEST_GUILESS_MAIN(TestCompileGateway)
#include "tst_compile_gateway.moc"
