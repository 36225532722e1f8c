// The KNX (models 16 and 2016) and DMX (model 18) bank compiles end to end:
// parameter block B, the KNX telegram table and the channel defaults,
// compared byte by byte with worked examples, and the stops.

#include "compiler/CompileBanks.h"
#include "compiler/CompileKnxDmx.h"
#include "compiler/ParamBlockB.h"
#include "compiler_fixtures.h"
#include "parameters/ParGenFile.h"

#include <QProcess>
#include <QtTest>

using namespace compiler_test;

namespace {

// 79872 is 0x13800, the block's offset 0x13000 plus its 2048 bytes: in a KNX bank the parameter
// block comes last.
constexpr int kKnxSize = 79872;
// 70144 is 0x11200, the defaults' offset 0x11000 plus 512 channels of one byte. The row on DMX
// defaults reads byte 70143 as the last one of the bank.
constexpr int kDmxSize = 70144;
// From here to the block at 0x13000 lie 10240 bytes, exactly 512 records of 20 bytes. The record
// offsets used below, +20 for the second record and +40 for the third, rest on that stride.
constexpr int kKnxTable = 0x10800;
constexpr int kKnxBlock = 0x13000;
// A DMX bank has its block where a KNX bank has the telegram table. It ends 2048 bytes later at
// 0x11000, just where the channel defaults begin.
constexpr int kDmxBlock = 0x10800;
constexpr int kDmxDefaults = 0x11000;

// A model other than 18 is taken for a KNX one, so 16 and 2016 get the same offset here and the
// same size below.
int blockOf(int model) { return model == 18 ? kDmxBlock : kKnxBlock; }
int sizeOf(int model) { return model == 18 ? kDmxSize : kKnxSize; }

QString bacnetFile(int model)
{
    return model == 18 ? QStringLiteral("SNMP_BACnet_SetAccess.xml") : QStringLiteral("KNX_BACnet_SetAccess.xml");
}

// A KNX row: enabled, valid addresses, byte mode; attrs override or add.
QString knxRow(const QString &attrs = QString())
{
    // The tests change a row by replacing pieces of this text, such as Bit_Mode="No" Position="0".
    // Those pieces must stand here letter for letter and in this order: a replace that finds
    // nothing leaves the row valid, and the test then checks something else.
    return QStringLiteral("<row Enable=\"Y\" Source_Address=\"1.1.10\" Destination_Address=\"1/2/3\" APCI=\"Write\" "
                          "Priority=\"Low\" Format=\"None\" Bit_Mode=\"No\" Position=\"0\" Length=\"1\" %1/>")
        .arg(attrs);
}

// The rows go into the write group and the read group stays empty, which is why stops_data()
// expects KNX_in_Write in the message.
QString knxFile(const QString &rows)
{
    return QStringLiteral("<BACnet_to_KNX><KNX_in_Read/><KNX_in_Write>%1</KNX_in_Write></BACnet_to_KNX>").arg(rows);
}

// The place of a value in the list is its channel: the first row gives byte 0 of the defaults, the
// tenth gives byte 9.
QString dmxFile(const QStringList &values)
{
    QString rows;
    for (const QString &v : values)
        rows += QStringLiteral("<Row Default_Value=\"%1\" Mnemonic=\"\"/>").arg(v);
    return QStringLiteral("<DMX_Default_Values>%1</DMX_Default_Values>").arg(rows);
}

// One project file: its name (a null name writes nothing) and its text.
struct ProjectFile
{
    // The word "access" stands for the BACnet access file, whose real name depends on the model;
    // writeProject() puts it in.
    QString name;
    QString text;
};

// Lets a data row describe a whole project in three strings. A null parGen stands for a project
// without ParGen.xml, as the golden rows use it.
void writeProject(const TempProject &project, int model, const QString &parGen, const ProjectFile &file)
{
    project.parGen(parGen);
    if (!file.name.isNull())
        project.write(file.name == QLatin1String("access") ? bacnetFile(model) : file.name, file.text.toUtf8());
}

// Used both to write the file and as text a stop message has to contain, so the message must give
// the file's name exactly.
const QString kKnxName = QStringLiteral("KNX_SetAccess.xml");
const QString kDmxName = QStringLiteral("DMX_Default_Values.xml");

// The independent checker's verdict on a bank file.
QString checkerVerdict(const QString &kind, const QString &file)
{
    // The verdict is the text the script prints, with stdout and stderr joined. A Python traceback
    // therefore shows up in the failed comparison instead of being lost.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(MELVASTRIN_FIXTURES "/../compiler/check_bank1_block_b.py"), kind, file});
    // A python3 that does not start, runs over 30 seconds or crashes gives a text that cannot
    // equal "ok", so the test fails with the reason and is not passed over.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("python3 did not run: ") + python.errorString();
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot's _data() partner first; its rows then
// reach the test through QFETCH by column name. A column name and its QFETCH variable must
// therefore match.
class TestCompileKnxDmx : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void emptyProjects_data();
    void emptyProjects();
    void models16And2016DifferOnlyInSwap();
    void deviceAddress_data();
    void deviceAddress();
    void stops_data();
    void stops();
    void independentChecker_data();
    void independentChecker();
};

void TestCompileKnxDmx::golden_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen");    // null: no ParGen.xml
    QTest::addColumn<QString>("fileName");  // null: no other file; "access": the BACnet access file
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QString>("expected");  // offset=bytes; A+n inside block B

    // A null string, not an empty one: writeProject() asks isNull() to decide whether there is a
    // second file at all.
    const QString none;
    // The table's offset as decimal text, 67584, for the %1 of an expectation string.
    const QString K = QString::number(kKnxTable);
    const auto knx = [&](const QString &rows) { return knxFile(rows); };

    QTest::newRow("KNX, BACnet/IP without other keys")
        << 16 << QStringLiteral("<BACnet_Type>0</BACnet_Type>") << none << none
        << QStringLiteral("A+40=c0a80005ffffff00ffffffff A+58=c0ba A+80=6465766963656e616d653100 A+308=01000000 "
                          "A+462=c811 A+257=00");
    // The rate index is turned into the rate itself: 5 gives 00c20100, which is 0x1C200 or 115200,
    // and it stands both at A+12 and at A+400. Parity 1 becomes 02 at A+18 and A+424, and the
    // station ID 9 goes to A+256.
    QTest::newRow("KNX, MS/TP line: parity 1 as 2, rate 5, max master the editor's 1")
        << 16 << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_Ser_Parity>1</BACnet_Ser_Parity>"
                                "<BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate><BACnet_Ser_ID>9</BACnet_Ser_ID>")
        << none << none
        << QStringLiteral("A+12=00c20100 A+18=0200 A+400=00c20100 A+424=02 A+256=09000000 A+270=0000 A+308=01000000");
    // Model 18 expects 01 at A+257, A+258 and A+270, where the KNX row above expects 00 in the
    // same places. The two models must not share these defaults.
    QTest::newRow("DMX, MS/TP: max master, info frames and network default to 1")
        << 18 << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_Ser_Parity>2</BACnet_Ser_Parity>") << none << none
        << QStringLiteral("A+18=0200 A+424=02 A+257=0101 A+270=0100 A+40=c0a80005 A+48=ffffffff");
    QTest::newRow("DMX, gateway enabled takes the editor's default")
        << 18 << QStringLiteral("<BACnet_EN_GAT>1</BACnet_EN_GAT>") << none << none << QStringLiteral("A+48=c0a80001");
    // A longer name is refused by the check, which the compile runs.
    QTest::newRow("a 16-character name fills its field")
        << 16 << QStringLiteral("<BACnet_NAME_STA>ABCDEFGHIJKLMNOP</BACnet_NAME_STA>") << none << none
        << QStringLiteral("A+80=%1 A+96=00000000").arg(QString(QByteArray("ABCDEFGHIJKLMNOP").toHex()));
    // 100 channels are 0x64. The direction chooses the field: with DMX_DMX 0 the count lands at
    // A+476, and without the key at A+478, as the next row shows.
    QTest::newRow("DMX channels, DMX_DMX 0")
        << 18 << QStringLiteral("<DMX_DMX>0</DMX_DMX><DMX_Num_Channels>100</DMX_Num_Channels>") << none << none
        << QStringLiteral("A+476=64000000");
    QTest::newRow("DMX channels, DMX_DMX missing")
        << 18 << QStringLiteral("<DMX_Num_Channels>100</DMX_Num_Channels>") << none << none
        << QStringLiteral("A+476=00006400");
    // The read row's position 7 is found at byte 0, while bytes 16 to 19 stay zero, so the write
    // row at position 8 left no record behind it.
    QTest::newRow("DMX_DMX 0 takes only the read rows")
        << 18 << QStringLiteral("<DMX_DMX>0</DMX_DMX>") << QStringLiteral("access")
        << QStringLiteral("<Access>%1</Access>")
               .arg(readGroup(row(QStringLiteral("ANALOG INPUT"), 7, 1, 0, QStringLiteral("r")))
                    + writeGroup(row(QStringLiteral("ANALOG OUT"), 8, 1, 0, QStringLiteral("w"))))
        << QStringLiteral("0=07 7=00 16=00000000 A+312=0100000000000000");
    // The same two rows as above with the other outcome: position 8 comes first, byte 7 turns to
    // 01 and the count at A+312 is 0. A missing key thus acts differently from a 0.
    QTest::newRow("DMX_DMX missing takes only the write rows, no type-18 count")
        << 18 << none << QStringLiteral("access")
        << QStringLiteral("<Access>%1</Access>")
               .arg(readGroup(row(QStringLiteral("ANALOG INPUT"), 7, 1, 0, QStringLiteral("r")))
                    + writeGroup(row(QStringLiteral("ANALOG OUT"), 8, 1, 0, QStringLiteral("w"))))
        << QStringLiteral("0=08 7=01 A+312=00000000 A+1792=00000000");
    // Model 18 takes only the grid its DMX direction shows: a hidden row valid
    // only for more channels, or after an empty type, stops nothing.
    QTest::newRow("DMX_DMX 1 leaves the hidden read rows alone")
        << 18 << QStringLiteral("<DMX_DMX>1</DMX_DMX><DMX_Num_Channels>30</DMX_Num_Channels>") << QStringLiteral("access")
        << QStringLiteral("<Access>%1</Access>")
               .arg(readGroup(row(QStringLiteral("Analog Input"), 500, 2, 0, QStringLiteral("r"))
                              + row(QString(), 0, 1, 0, QString())
                              + row(QStringLiteral("Analog Input"), 600, 2, 0, QStringLiteral("r")))
                    + writeGroup(row(QStringLiteral("Analog Out"), 8, 4, 0, QStringLiteral("w"))))
        << QStringLiteral("0=08 6=0401 12=0100 A+312=00000000");
    // The counterpart for KNX: one OCTET STRING row raises the count at A+1792 to 1.
    QTest::newRow("KNX counts type 18 at 1792")
        << 16 << none << QStringLiteral("access")
        << QStringLiteral("<Access>%1</Access>").arg(readGroup(row(QStringLiteral("OCTET STRING"), 8, 1, 0, QStringLiteral("o"))))
        << QStringLiteral("A+1792=01000000");

    // The KNX telegram record.
    QTest::newRow("worked record")
        << 16 << none << kKnxName
        << knx(QStringLiteral("<row Enable=\"Y\" Destination_Address=\"1/2/3\" Source_Address=\"1.1.10\" APCI=\"Write\" "
                              "Priority=\"low\" Format=\"SWAP16\" Bit_Mode=\"No\" Position=\"10\" Length=\"2\" On_Change=\"Y\"/>"))
        << QStringLiteral("%1=0000000000000000030221108000 %2=0a11030a0a00 A+452=0000000001000000").arg(K).arg(kKnxTable + 14);
    // In bit mode the position is stored in bits: 5 x 8 + 3 = 43, which is 0x2b at offset 18 of
    // the record. The flag byte at offset 10 is 0x60, against 0x20 for the same row in byte mode.
    QTest::newRow("bit mode 3 at position 5")
        << 16 << none << kKnxName << knx(knxRow().replace(QStringLiteral("Bit_Mode=\"No\" Position=\"0\""),
                                                          QStringLiteral("Bit_Mode=\"3\" Position=\"5\"")))
        << QStringLiteral("%1=6000 %2=2b00").arg(kKnxTable + 10).arg(kKnxTable + 18);
    // Each record opens with its poll time: 1000 is e8030000 and 500 is f4010000. The middle row
    // has its timer off, so its 500 is dropped and the field stays 0. The third row also shows
    // that a small y counts.
    QTest::newRow("poll time: timer with its time, time without timer")
        << 16 << none << kKnxName
        << knx(knxRow(QStringLiteral("On_Timer=\"Y\" Poll_Time=\"1000\""))
               + knxRow(QStringLiteral("On_Timer=\"N\" Poll_Time=\"500\""))
               + knxRow(QStringLiteral("On_Timer=\"y\" Poll_Time=\"500\"")))
        << QStringLiteral("%1=e8030000 %2=00000000 %3=f4010000").arg(kKnxTable).arg(kKnxTable + 20).arg(kKnxTable + 40);
    // The lengths 9 and 7 tell the rows apart. Offset 9 of the first record reads 07, so the
    // enabled row moved up, the second record is empty and the count at A+456 is 1.
    QTest::newRow("a disabled row takes no record; enable is trimmed and any case")
        << 16 << none << kKnxName
        << knx(knxRow().replace(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"9\""))
                   .replace(QStringLiteral("Enable=\"Y\""), QStringLiteral("Enable=\"N\""))
               + knxRow().replace(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"7\""))
                     .replace(QStringLiteral("Enable=\"Y\""), QStringLiteral("Enable=\" y \"")))
        << QStringLiteral("%1=07 %2=0000 A+456=01000000").arg(kKnxTable + 9).arg(kKnxTable + 28);
    // A plain number is kept as it is: 4000 is 0xFA0, stored a00f. The 0x20 at offset 10 marks it
    // as a group address.
    QTest::newRow("destination 4000 is a group address")
        << 16 << none << kKnxName << knx(knxRow().replace(QStringLiteral("1/2/3"), QStringLiteral("4000")))
        << QStringLiteral("%1=2000 %2=a00f").arg(kKnxTable + 10).arg(kKnxTable + 16);
    // Both ends of the range: 31 x 2048 + 7 x 256 + 255 is 65535, and so is 15.15.255. The dotted
    // 0.0.0 is an individual address, so the second record's flag byte at +30 lacks the 0x20.
    QTest::newRow("31/7/255, 15.15.255 and 0.0.0")
        << 16 << none << kKnxName
        << knx(knxRow().replace(QStringLiteral("1/2/3"), QStringLiteral("31/7/255"))
                   .replace(QStringLiteral("1.1.10"), QStringLiteral("15.15.255"))
               + knxRow().replace(QStringLiteral("1/2/3"), QStringLiteral("0.0.0")))
        << QStringLiteral("%1=ffffffff %2=0000 %3=0000").arg(kKnxTable + 14).arg(kKnxTable + 36).arg(kKnxTable + 30);
    // A two-part address gives eleven bits to its second part: 2 x 2048 + 1000 = 5096, or 0x13E8,
    // stored e813. The word read gives APCI 0, and a switch set to N leaves its flag bit clear.
    QTest::newRow("two-part group address, flags, format and APCI words in any case")
        << 16 << none << kKnxName
        << knx(knxRow(QStringLiteral("Extended=\"Y\" ReTest=\"y\" On_Command=\"Y\" On_Change=\"N\""))
                   .replace(QStringLiteral("1/2/3"), QStringLiteral("2/1000"))
                   .replace(QStringLiteral("Format=\"None\""), QStringLiteral("Format=\"float16 to int * 100\""))
                   .replace(QStringLiteral("APCI=\"Write\""), QStringLiteral("APCI=\"read\"")))
        << QStringLiteral("%1=03 %2=3a90 %3=0000 %4=e813").arg(kKnxTable + 8).arg(kKnxTable + 10).arg(kKnxTable + 12)
               .arg(kKnxTable + 16);
    // A number in APCI is taken as it stands: 1023 is 0x3FF, stored ff03. The priority System is 0
    // at offset 8, next to the length 1 at offset 9.
    QTest::newRow("numeric APCI and priority words")
        << 16 << none << kKnxName
        << knx(QStringLiteral("<row Enable=\"Y\" Source_Address=\"1.1.1\" Destination_Address=\"1/1\" APCI=\"1023\" "
                              "Priority=\"System\" Bit_Mode=\"No\" Position=\"0\" Length=\"1\"/>"))
        << QStringLiteral("%1=0001 %2=ff03 %3=0000").arg(kKnxTable + 8).arg(kKnxTable + 12).arg(kKnxTable + 18);

    // The channel defaults.
    QTest::newRow("DMX 255, ten rows")
        << 18 << none << kDmxName
        << dmxFile({"255", "0", "7", "0", "0", "0", "0", "0", "0", "1"})
        << QStringLiteral("%1=ff0007 %2=01 %3=00 70143=00").arg(kDmxDefaults).arg(kDmxDefaults + 9).arg(kDmxDefaults + 10);
}

// Writes the row's project, compiles it as "Update Device" does and checks size, block sum and
// chosen bytes in that order. A failed check leaves the slot at once, so the later lines can rely
// on the earlier ones.
void TestCompileKnxDmx::golden()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, fileName);
    QFETCH(QString, fileText);
    QFETCH(QString, expected);

    TempProject project;
    writeProject(project, model, parGen, {fileName, fileText});
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    // These models build a single bank, and the line below takes files[0] on the strength of this
    // check.
    QCOMPARE(int(result.files.size()), 1);
    const QByteArray bank = result.files[0].bytes;
    QCOMPARE(bank.size(), sizeOf(model));
    QVERIFY(blockSumHolds(bank.mid(blockOf(model), 2048)));
    checkBytes(bank, expected, blockOf(model));
}

void TestCompileKnxDmx::emptyProjects_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("block"); // some bytes of block B, offset=bytes
    // The communication editor's defaults: 192.168.0.5 and the fixed values.
    const QString common = QStringLiteral("0=48e80100 40=c0a80005ffffff00ffffffff 52=102711271127 436=0808080808080808 ");
    // Offsets here count from the start of the block, without A+, because emptyProjects() cuts the
    // block out before it checks. The blank at the end of common keeps the joined entries apart.
    QTest::newRow("KNX") << 16 << common + QStringLiteral("248=00500500 444=0058060000580600");
    QTest::newRow("DMX") << 18 << common + QStringLiteral("248=00780500 480=00880600");
}

// Every byte of an empty project's bank: the tables 0, block B as from a
// ParGen.xml that holds the communication editor's defaults.
void TestCompileKnxDmx::emptyProjects()
{
    QFETCH(int, model);
    QFETCH(QString, block);

    TempProject project;
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QByteArray bank = result.files.at(0).bytes;
    QCOMPARE(bank.size(), sizeOf(model));
    const int at = blockOf(model);
    checkBytes(bank.mid(at, 2048), block);
    QVERIFY(blockSumHolds(bank.mid(at, 2048)));
    // With the block's 2048 bytes cut out, everything left must be zero: 77824 bytes in a KNX
    // bank, 68096 in a DMX one.
    QByteArray rest = bank;
    rest.remove(at, 2048);
    QCOMPARE(rest, QByteArray(bank.size() - 2048, '\0'));

    // A second project holds the editor's defaults as a real file. Equal banks prove that a
    // missing ParGen.xml and a saved, untouched one mean the same to the device.
    TempProject defaults;
    QVERIFY(parameters::saveParGen(defaults.file(QStringLiteral("ParGen.xml")), parameters::editorDefaults(model), model));
    const compiler::CompileResult withDefaults = compiler::Compile_Banks(model, defaults.path(), QString());
    QVERIFY2(withDefaults.ok(), qPrintable(withDefaults.error));
    QCOMPARE(bank.toHex(' '), withDefaults.files.at(0).bytes.toHex(' '));
}

// Models 16 and 2016 share the path; only model 16 honours the swap column.
void TestCompileKnxDmx::models16And2016DifferOnlyInSwap()
{
    TempProject project;
    project.parGen(QStringLiteral("<BACnet_Type>0</BACnet_Type><KNX_ID_DEV>2.3.4</KNX_ID_DEV>"));
    project.write(QStringLiteral("KNX_BACnet_SetAccess.xml"),
                  QStringLiteral("<Access>%1</Access>")
                      .arg(readGroup(row(QStringLiteral("ANALOG INPUT"), 3, 2, 0, QStringLiteral("s"), QStringLiteral("Swap=\"Y\""))))
                      .toUtf8());
    // One valid telegram row, so that the comparison below covers a filled table and not two empty
    // ones.
    project.write(kKnxName, knxFile(knxRow()).toUtf8());
    const compiler::CompileResult a = compiler::Compile_Banks(16, project.path(), QString());
    const compiler::CompileResult b = compiler::Compile_Banks(2016, project.path(), QString());
    QVERIFY2(a.ok() && b.ok(), qPrintable(a.error + b.error));
    // Copies, since x is patched below. Byte 7 of the first access record must be 2 for model 16
    // and 0 for model 2016.
    QByteArray x = a.files[0].bytes, y = b.files[0].bytes;
    QCOMPARE(quint8(x[7]), quint8(2));
    QCOMPARE(quint8(y[7]), quint8(0));
    // Levels the one expected difference; any other byte that differs still fails the comparison
    // of the whole banks.
    x[7] = y[7];
    QCOMPARE(x.toHex(), y.toHex());
}

void TestCompileKnxDmx::deviceAddress_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("address"); // -1: the check refuses it, and so does the compile
    // Dotted parts are packed as 4, 4 and 8 bits: 1 x 4096 + 1 x 256 + 20 = 4372. The largest one,
    // 15.15.255, fills all 16 bits.
    QTest::newRow("1.1.20") << 16 << "1.1.20" << 4372;
    QTest::newRow("two parts") << 16 << "2.3" << -1;
    QTest::newRow("a number") << 16 << "300" << 300;
    QTest::newRow("largest") << 2016 << "15.15.255" << 65535;
    // The check reads the address without the blanks around it; so does the compile.
    QTest::newRow("number, trailing blank") << 16 << "4660 " << 4660;
    QTest::newRow("number, leading tab") << 2016 << "\t4660" << 4660;
    QTest::newRow("parts, blanks around") << 16 << " 2.3.4\t" << 2 * 4096 + 3 * 256 + 4;
    QTest::newRow("no number") << 16 << "abc" << -1;
    QTest::newRow("empty") << 2016 << "" << -1;
    QTest::newRow("empty parts") << 16 << " 3 ..x" << -1;
}

// The address the device gets is the one the check accepted.
void TestCompileKnxDmx::deviceAddress()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(int, address);
    // Both BACnet types are tried, because the address must be stored or refused in the same way
    // whichever interface is chosen.
    for (const char *type : {"0", "1"}) {
        TempProject project;
        // Starts from a complete set of valid parameters and changes two keys, so a refusal can
        // only come from the address text or the type, and the message must name KNX_ID_DEV.
        core::XmlDocument document = parameters::buildParGen(parameters::editorDefaults(model), model);
        document.root().setChildText(QStringLiteral("BACnet_Type"), QLatin1String(type));
        document.root().setChildText(QStringLiteral("KNX_ID_DEV"), text);
        QVERIFY(document.save(project.file(QStringLiteral("ParGen.xml"))));
        const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
        if (address < 0) {
            QVERIFY(!result.ok());
            QVERIFY2(result.error.contains(QStringLiteral("KNX_ID_DEV")), qPrintable(result.error));
            continue;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QByteArray &bank = result.files[0].bytes;
        const int at = kKnxBlock + compiler::blockB::KnxDeviceAddress;
        // Low byte first. The casts keep a byte such as 0xff from being read as -1 where char is
        // signed; the shift binds tighter than the |.
        QCOMPARE(quint8(bank[at]) | quint8(bank[at + 1]) << 8, address);
    }
}

void TestCompileKnxDmx::stops_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<QStringList>("mentions");

    // Puts a valid row before the changed one, so a message must say "row 2" and cannot pass by
    // naming the first row.
    const auto knx = [](const QString &from, const QString &to) {
        return knxFile(knxRow() + knxRow().replace(from, to));
    };
    // The file holds 514 rows, but the message must say 513: disabled rows do not count towards
    // the limit of 512 records.
    QTest::newRow("513 enabled KNX rows")
        << 16 << kKnxName << knxFile(knxRow().repeated(513) + knxRow().replace("Enable=\"Y\"", "Enable=\"N\""))
        << QStringList{kKnxName, QStringLiteral("513"), QStringLiteral("512")};
    QTest::newRow("source 16.0.0")
        << 16 << kKnxName << knx(QStringLiteral("1.1.10"), QStringLiteral("16.0.0"))
        << QStringList{kKnxName, QStringLiteral("KNX_in_Write"), QStringLiteral("row 2"), QStringLiteral("Source_Address")};
    QTest::newRow("destination 32/0/0")
        << 2016 << kKnxName << knx(QStringLiteral("1/2/3"), QStringLiteral("32/0/0"))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Destination_Address")};
    QTest::newRow("length 256")
        << 16 << kKnxName << knx(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"256\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Length")};
    QTest::newRow("missing length")
        << 16 << kKnxName << knx(QStringLiteral("Length=\"1\""), QString())
        << QStringList{QStringLiteral("row 2"), QStringLiteral("attribute Length")};
    QTest::newRow("byte position 65536")
        << 16 << kKnxName << knx(QStringLiteral("Position=\"0\""), QStringLiteral("Position=\"65536\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Position")};
    // In bits, 8192 x 8 = 65536, one more than the 16-bit field holds, although 8192 itself would
    // fit as a byte position.
    QTest::newRow("bit position 8192 x 8")
        << 16 << kKnxName << knx(QStringLiteral("Bit_Mode=\"No\" Position=\"0\""), QStringLiteral("Bit_Mode=\"0\" Position=\"8192\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Position")};
    QTest::newRow("timer without poll time")
        << 16 << kKnxName << knx(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"1\" On_Timer=\"Y\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Poll_Time")};
    QTest::newRow("APCI 65536")
        << 16 << kKnxName << knx(QStringLiteral("APCI=\"Write\""), QStringLiteral("APCI=\"65536\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("APCI")};
    QTest::newRow("negative poll time")
        << 16 << kKnxName << knx(QStringLiteral("Length=\"1\""), QStringLiteral("Length=\"1\" On_Timer=\"Y\" Poll_Time=\"-1\""))
        << QStringList{QStringLiteral("row 2"), QStringLiteral("Poll_Time")};
    // Without DMX_DMX the write rows are the ones compiled, so a fault in them stops the compile.
    // It is the counterpart of the golden row whose hidden read rows stop nothing.
    QTest::newRow("DMX_DMX missing checks the write rows shown")
        << 18 << QStringLiteral("access")
        << QStringLiteral("<Access>%1</Access>")
               .arg(writeGroup(row(QStringLiteral("Analog Out"), 512, 4, 0, QStringLiteral("w"))))
        << QStringList{QStringLiteral("BACnet_in_Write"), QStringLiteral("row 1"), QStringLiteral("attribute Position")};
    QTest::newRow("default value 256")
        << 18 << kDmxName << dmxFile({"1", "256"})
        << QStringList{kDmxName, QStringLiteral("row 2"), QStringLiteral("Default_Value")};
    QTest::newRow("default value -1")
        << 18 << kDmxName << dmxFile({"-1"}) << QStringList{QStringLiteral("row 1"), QStringLiteral("Default_Value")};
    QTest::newRow("default value abc")
        << 18 << kDmxName << dmxFile({"abc"}) << QStringList{QStringLiteral("row 1"), QStringLiteral("Default_Value")};
    QTest::newRow("513 DMX rows")
        << 18 << kDmxName << dmxFile(QVector<QString>(513, QStringLiteral("0")).toList())
        << QStringList{kDmxName, QStringLiteral("513"), QStringLiteral("512")};
}

void TestCompileKnxDmx::stops()
{
    QFETCH(int, model);
    QFETCH(QString, fileName);
    QFETCH(QString, fileText);
    QFETCH(QStringList, mentions);

    // No ParGen.xml is written, so the file of the row is the only thing in the project that can
    // stop the compile.
    TempProject project;
    writeProject(project, model, QString(), {fileName, fileText});
    checkCompileStops(project, model, mentions);
}

void TestCompileKnxDmx::independentChecker_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fileText");

    QTest::newRow("KNX, empty") << 16 << QString() << QString();
    // 512 records of 20 bytes fill the table to its last byte; one more would run into the block
    // at 0x13000.
    QTest::newRow("KNX, 512 records") << 16 << kKnxName << knxFile(knxRow().repeated(512));
    QTest::newRow("KNX, 3 of 5 rows enabled")
        << 2016 << kKnxName
        << knxFile(knxRow().repeated(3) + knxRow().replace("Enable=\"Y\"", "Enable=\"N\"").repeated(2));
    QTest::newRow("DMX, 512 channels") << 18 << kDmxName << dmxFile(QVector<QString>(512, QStringLiteral("255")).toList());
}

// The bank as another program reads it: size, block sum, fixed values, the
// record count within the table and zero records past it.
void TestCompileKnxDmx::independentChecker()
{
    QFETCH(int, model);
    QFETCH(QString, fileName);
    QFETCH(QString, fileText);

    TempProject project;
    writeProject(project, model, QStringLiteral("<BACnet_Type>0</BACnet_Type>"), {fileName, fileText});
    const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), QString());
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The script reads the bank from the disk, so it has to be saved first. An empty return means
    // that the save reported no error.
    QVERIFY(compiler::Save_Banks(project.path(), result.files).isEmpty());
    QCOMPARE(checkerVerdict(model == 18 ? QStringLiteral("dmx") : QStringLiteral("knx"),
                            project.file(QStringLiteral("bin/bank1.bin"))),
             QStringLiteral("ok"));
}

// Runs without a GUI, so no display is needed. The .moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCompileKnxDmx)
#include "tst_compile_knx_dmx.moc"
