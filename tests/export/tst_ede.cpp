// The EDE file: object lines of the three variants over small fixtures, the
// header bytes, and the file read back by an independent reader.

#include "compiler/CompileBanks.h"
#include "export/UBACnet_EDE_File.h"

#include "export_fixtures.h"

#include <QDir>
#include <QProcess>

namespace {

// Day, month, hour, minute and second are all below 10, so the expected stamp "09:05:03
// 07/03/2024" shows the zero padding, and the differing day and month show their order.
const QDateTime Moment(QDate(2024, 3, 7), QTime(9, 5, 3));

// The object lines of the EDE file the export writes for the project, each
// as its fields joined by ';' (the closing ';' dropped).
QStringList exportedLines(const ExportProject &p, QString *error)
{
    const QString out = p.path(QStringLiteral("ede.csv"));
    // Removes the result of an earlier export in the same project, so that lines from an old file
    // cannot be taken for new ones.
    QFile::remove(out);
    // A failed export is not asserted here, because vifeTable expects some to fail. The caller
    // finds the reason in error, and the placeholder line cannot match an expected object line.
    if (!exports::Build_EDE_File({p.ctx, Moment, out}, error))
        return {QStringLiteral("not written")};
    // Skips the seven header lines that headerBytes spells out. Latin-1 decoding is enough for the
    // names in these fixtures, including the accented one.
    QStringList lines = QString::fromLatin1(ExportProject::read(out)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(7);
    for (QString &line : lines)
        line.chop(1);
    return lines;
}

// Lines are compared one by one before the sizes, so a failure shows the first line that differs
// and not just two counts. A failing QCOMPARE leaves only this helper, which is why the tests call
// it as their last step.
void compareLines(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

// The four command objects, multi-state values as the device holds them.
QStringList commandLines(const QString &dev)
{
    QStringList lines;
    int i = 0;
    for (const char *name : {"AppReset_SUBCODE", "Address", "Execute_Command", "Reset_Converter"}) {
        const QString n = QLatin1String(name);
        // The first arg call fills the device and the name, the second the number. For device 77
        // the first line is "77_AppReset_SUBCODE_0;77;AppReset_SUBCODE;19;0;AppReset_SUBCODE;95",
        // and the instances run from 0 to 3 in the order of the list above.
        lines << QStringLiteral("%1_%2_%3;%1;%2;19;%3;%2;95").arg(dev, n).arg(i++);
    }
    return lines;
}

// Forty characters, longer than both name limits of 16 and 32, so either cut is visible in the
// result.
const QString Forty = QStringLiteral("0123456789012345678901234567890123456789");

// Wireless nodes first in the file, wired ones after them.
QByteArray mbusNetwork()
{
    // The address of the last node is written as a signed decimal, -1412623820, which has the same
    // 32 bits as 0xABCD1234; the expected key holds W-ABCD1234. The "Power" node has no MBus_Type
    // and counts as wired. The variable with VIFE 0 has to stay disabled, since an enabled one
    // makes the compile refuse the project, as vifeTable shows.
    return QStringLiteral(R"(<M-Bus_Network>
  <Nodo Enable_Node="1" MBus_Type="0" wMBus_Add="0x1234ABCD" Descrizione="Radio" Node_State="1" NS_VarType="1">
    <Variabile Enable="1" Desc="Temp" Type="19" Fun_Field="0" Dim="2" VIFE="38" BACnet_EngUnits="62"/>
  </Nodo>
  <Nodo Enable_Node="1" MBus_Type="1" Node_ID_Type="1" ID_Secondary="12345678" Descrizione="Water" Node_State="1" Ident_Num="1">
    <Variabile Enable="1" Desc="%1" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="62"/>
    <Variabile Enable="1" Desc="Stamp" Type="19" Fun_Field="0" Dim="2" VIFE="50" BACnet_EngUnits="95"/>
    <Variabile Enable="0" Desc="No VIFE" Type="19" Fun_Field="0" Dim="2" VIFE="0" BACnet_EngUnits="95"/>
    <Variabile Enable="1" Desc="Text" Type="0" Fun_Field="0" Dim="7" Length="8" BACnet_EngUnits="95"/>
  </Nodo>
  <Nodo Enable_Node="1" ID_Primary="5" Descrizione="Power" Ident_Num="1">
    <Variabile Enable="1" Desc="kW" Type="19" Fun_Field="0" Dim="2" VIFE="70" BACnet_EngUnits="48"/>
  </Nodo>
  <Nodo Enable_Node="1" MBus_Type="0" wMBus_Add="%2" Descrizione="Scanned">
    <Variabile Enable="1" Desc="Flow" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="135"/>
  </Nodo>
</M-Bus_Network>)")
        .arg(Forty, QString::number(qint32(0xABCD1234u)))
        .toUtf8();
}

// A template with its two status rows first, then three variables.
const char *const MeterTemplate = R"(<Template><Device_Type><Type>0</Type></Device_Type><List_Variables>
  <Var><FrameNumber>0</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>48</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>NS</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Node state</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>0</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>48</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>IN</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Ident</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>1</FrameNumber><PositionInFrame>10</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>M</ON_Split1><ON_Split2>'S</ON_Split2><ON_Split3>'T</ON_Split3><ON_Split4>'_Energy_of_the_whole_building_in_total</ON_Split4><Description>Energy</Description><Units>19</Units><Options>0</Options></Var>
  <Var><FrameNumber>1</FrameNumber><PositionInFrame>14</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>19</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>R</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Raw</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>2</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>V</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Volume</Description><Units>80</Units><Options>0</Options></Var>
</List_Variables><List_Requests/></Template>)";

// The template directory with meter.xml.
void writeTemplate(ExportProject &p, const QByteArray &meter)
{
    // Sets the directory in the context as well as writing the file. The template content is a
    // parameter so that editionStops can pass damaged versions of it.
    p.ctx.paths.Template_Dir = p.path(QStringLiteral("TEMPLATE"));
    QVERIFY(QDir().mkpath(p.ctx.paths.Template_Dir));
    ExportProject::write(p.ctx.paths.Template_Dir + QStringLiteral("/meter.xml"), meter);
}

QString device(const QString &templateName, int idType, const QString &id, int nodeState, int ident,
               const QString &msb, const QString &sst, const QString &third)
{
    // editionStops_data takes the SST element out of this text by an exact match, so its spelling
    // here and there has to agree. The three enabled entries stand for the three variables of
    // MeterTemplate, without its two status rows.
    return QStringLiteral("<Device><Template>%1</Template><Description>d</Description><ID_Type>%2</ID_Type>"
                          "<ID_MBus>%3</ID_MBus><Node_State>%4</Node_State><Identification_Number>%5"
                          "</Identification_Number><MSB>%6</MSB><SST>%7</SST><Third_Field>%8</Third_Field>"
                          "<List_Vars><Var><Enable>1</Enable></Var><Var><Enable>1</Enable></Var>"
                          "<Var><Enable>1</Enable></Var></List_Vars></Device>")
        .arg(templateName).arg(idType).arg(id).arg(nodeState).arg(ident).arg(msb, sst, third);
}

QByteArray deviceList(const QString &devices)
{
    return QStringLiteral("<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter>"
                          "<List_Devices>%1</List_Devices></Configuration_MBus_BACnet>")
        .arg(devices)
        .toUtf8();
}

// There are three entries although two devices are expected: the middle one names a template that
// does not exist, and no line with its ID 9 appears in the results. The outer two differ in ID
// type, in status flags and in the width of their numbers, so the zero padding can be seen.
const QString TwoDevices = device(QStringLiteral("meter.xml"), 1, QStringLiteral("12345678"), 1, 0,
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"))
    + device(QStringLiteral("missing.xml"), 0, QStringLiteral("9"), 1, 1, QStringLiteral("1"), QStringLiteral("1"),
             QStringLiteral("1"))
    + device(QStringLiteral("meter.xml"), 0, QStringLiteral("7"), 0, 1, QStringLiteral("10"), QStringLiteral("20"),
             QStringLiteral("300"));

// The type names are in mixed case, one name holds a comma, one holds letters outside ASCII, and
// one unit is hexadecimal: 0x3E is 3 * 16 + 14 = 62. The input is stored as UTF-8, whereas the
// exported file uses one byte per character.
const QByteArray AccessFile = QStringLiteral(R"(<Root>
  <BACnet_in_Read>
    <Row Data_Type="Analog Input" Position="0" Length="4" Bit="0" Eng_Unit="62" Mnemonic="Supply temperature sensor"/>
    <Row Data_Type="MULTI STATE VALUE" Position="4" Length="2" Bit="0" Eng_Unit="95" Mnemonic="Mode"/>
    <Row Data_Type="multi state value" Position="6" Length="2" Bit="0" Eng_Unit="0x3E" Mnemonic="Fan, speed"/>
  </BACnet_in_Read>
  <BACnet_in_Write>
    <Row Data_Type="ANALOG OUT" Position="0" Length="4" Bit="0" Eng_Unit="95" Mnemonic="été"/>
    <Row Data_Type="MULTI STATE VALUE" Position="4" Length="2" Bit="0" Eng_Unit="95" Mnemonic="Raw"/>
  </BACnet_in_Write>
</Root>)").toUtf8();

QByteArray parGen(const QString &children)
{
    return QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(children).toUtf8();
}

// Every input the model's variant reads; ParGen.xml unless parGenBytes is empty.
void writeInputs(ExportProject &p, const QByteArray &parGenBytes)
{
    if (!parGenBytes.isEmpty())
        ExportProject::write(p.ctx.paths.File_ParGen, parGenBytes);
    writeTemplate(p, MeterTemplate);
    // An empty path means that the model does not use this input. The paths are set when
    // ExportProject is constructed, so the same function serves each model without a list of
    // models here.
    if (!p.ctx.paths.File_M_Bus.isEmpty())
        ExportProject::write(p.ctx.paths.File_M_Bus, mbusNetwork());
    if (!p.ctx.paths.File_M_Bus_Custom_DV.isEmpty())
        ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV, deviceList(TwoDevices));
    if (!p.ctx.paths.File_BACnet_SetAccess.isEmpty())
        ExportProject::write(p.ctx.paths.File_BACnet_SetAccess, AccessFile);
}

// Runs the independent reader over a file; its output, or why it did not run.
QString checkEde(const QString &file, int *exitCode)
{
    QProcess checker;
    checker.start(QStringLiteral("python3"),
                  {QStringLiteral(MELVASTRIN_FIXTURES "/../export/check_ede.py"), file});
    // An exit code of -1 marks a reader that did not run or did not finish in 30 seconds, which
    // keeps it apart from a reader that ran and refused the file with code 1.
    if (!checker.waitForFinished(30000) || checker.exitStatus() != QProcess::NormalExit) {
        *exitCode = -1;
        return QStringLiteral("python3 (scripts/install-deps.sh) did not run: ") + checker.errorString();
    }
    *exitCode = checker.exitCode();
    return QString::fromLocal8Bit(checker.readAllStandardOutput()).trimmed();
}

} // namespace

// Most tests compare whole object lines over small inputs written for one row. The header and
// character encoding are checked on Write_EDE_File directly, and the last test hands finished
// files to a separate reader.
class tst_ede : public QObject
{
    Q_OBJECT

private slots:
    void mbusLines_data();
    void mbusLines();
    void vifeTable_data();
    void vifeTable();
    void editionLines_data();
    void editionLines();
    void editionStops_data();
    void editionStops();
    void accessLines_data();
    void accessLines();
    void deviceInstance_data();
    void deviceInstance();
    void headerBytes();
    void independentReader_data();
    void independentReader();
};

void tst_ede::mbusLines_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QByteArray>("network"); // empty: no M_Bus.xml
    QTest::addColumn<int>("first");          // lines compared from the start; -1: all
    QTest::addColumn<QStringList>("expected");

    // The combined image's order: analog, date-time, positive-integer and
    // text objects, each type through the wired nodes, then the wireless ones.
    const QString cut32 = Forty.left(32);
    // Instances start at 0 for each type and run on across nodes. Type 0 counts from 0 to 3 over
    // the wired node and then the two wireless ones; type 48 counts from 0 to 3 over "Water" and
    // "Power". NS_Radio, whose node sets NS_VarType to 1, is expected as type 0, and NS_Water,
    // whose node has no such attribute, as type 48.
    const QStringList objects{
        QStringLiteral("77_S-12345678_%1_0;77;%1;0;0;%1;62").arg(cut32),
        "77_W-1234ABCD_NS_Radio_1;77;NS_Radio;0;1;NS_Radio;95",
        "77_W-1234ABCD_Temp_2;77;Temp;0;2;Temp;62",
        "77_W-ABCD1234_Flow_3;77;Flow;0;3;Flow;135",
        "77_S-12345678_Stamp_0;77;Stamp;44;0;Stamp;95",
        "77_S-12345678_NS_Water_0;77;NS_Water;48;0;NS_Water;95",
        "77_S-12345678_IN_Water_1;77;IN_Water;48;1;IN_Water;95",
        "77_P-5_IN_Power_2;77;IN_Power;48;2;IN_Power;95",
        "77_P-5_kW_3;77;kW;48;3;kW;48",
        "77_S-12345678_Text_0;77;Text;40;0;Text;95",
    };
    // Wired nodes are read only when this key is 1, so rows that expect wired objects have to
    // include it.
    const QString present = QStringLiteral("<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>");
    QTest::newRow("wired, then wireless, then commands; 32 characters")
        << parGen("<BACnet_DEV_IDE>77</BACnet_DEV_IDE><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>" + present)
        << mbusNetwork() << -1 << (objects + commandLines("77"));
    // Only the first line is compared, since the row is about the name length alone. Without the
    // limit key names are cut to 16 characters, here "0123456789012345".
    QTest::newRow("16 characters") << parGen("<BACnet_DEV_IDE>77</BACnet_DEV_IDE>" + present) << mbusNetwork() << 1
                                   << QStringList{QStringLiteral("77_S-12345678_%1_0;77;%1;0;0;%1;62").arg(Forty.left(16))};
    // Without ParGen.xml the wired meters are not present: the device reads
    // the wireless ones only, and so does the file.
    // Without ParGen.xml: the editor's defaults, instance 1 and no wired meters.
    QTest::newRow("no ParGen: instance 1, wireless nodes only")
        << QByteArray() << mbusNetwork() << -1
        << QStringList{"1_W-1234ABCD_NS_Radio_0;1;NS_Radio;0;0;NS_Radio;95", "1_W-1234ABCD_Temp_1;1;Temp;0;1;Temp;62",
                       "1_W-ABCD1234_Flow_2;1;Flow;0;2;Flow;135"}
               + commandLines(QStringLiteral("1"));
    // The four commands do not depend on any meter. BACnet_Type 1 makes the instance come from the
    // serial key, which is 8.
    QTest::newRow("no network: the commands")
        << parGen("<BACnet_Type>1</BACnet_Type><BACnet_Ser_DEV_IDE>8</BACnet_Ser_DEV_IDE>") << QByteArray() << -1
        << commandLines("8");
}

void tst_ede::mbusLines()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, network);
    QFETCH(int, first);
    QFETCH(QStringList, expected);
    ExportProject p(21);
    if (!parGen.isEmpty())
        ExportProject::write(p.ctx.paths.File_ParGen, parGen);
    if (!network.isEmpty())
        ExportProject::write(p.ctx.paths.File_M_Bus, network);
    QString error;
    const QStringList lines = exportedLines(p, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A count of -1 compares everything; otherwise the exported list is cut to the lines that the
    // row describes.
    compareLines(first < 0 ? lines : lines.mid(0, first), expected);
}

void tst_ede::vifeTable_data()
{
    QTest::addColumn<int>("vife");
    QTest::addColumn<int>("type"); // -1: no object, refused
    // The values sit on both sides of the places where the type changes: 37 and 38, 130 and 131,
    // 136 and 137. The ends 0 and 147 are refused, while their neighbours 1 and 146 still give an
    // object.
    const QList<QPair<int, int>> rows{{0, -1},  {1, 48},   {37, 48},  {38, 0},   {50, 44},  {130, 48},
                                      {131, 0}, {136, 48}, {137, 0},  {146, 0},  {147, -1}};
    for (const auto &r : rows)
        QTest::addRow("VIFE %d", r.first) << r.first << r.second;
}

void tst_ede::vifeTable()
{
    QFETCH(int, vife);
    QFETCH(int, type);
    ExportProject p(21);
    // The node is wireless because the project has no ParGen.xml, and wired nodes would then be
    // left out. It has no Enable_Node attribute and is read all the same.
    ExportProject::write(p.ctx.paths.File_M_Bus,
                         QStringLiteral("<M-Bus_Network><Nodo MBus_Type=\"0\" wMBus_Add=\"1\"><Variabile Enable=\"1\" "
                                        "Desc=\"v\" Type=\"19\" Fun_Field=\"0\" Dim=\"2\" VIFE=\"%1\"/></Nodo>"
                                        "</M-Bus_Network>")
                             .arg(vife)
                             .toUtf8());
    QString error;
    const QStringList lines = exportedLines(p, &error);
    if (type < 0) {
        // The device would poll it and serve nothing: no export lists a variable it lacks.
        QVERIFY2(error.endsWith(QStringLiteral("(\"VIFE\" holds %1)").arg(vife)), qPrintable(error));
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // One variable and the four command objects. The variable is on the first line, as its
        // type precedes the commands in the file, and field 3 of that line is the object type.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].section(QLatin1Char(';'), 3, 3), QString::number(type));
    }
}

void tst_ede::editionLines_data()
{
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QString>("devices");   // null: no device list
    QTest::addColumn<QStringList>("expected");

    // The object table's order: the positive-integer values, the
    // multi-state values, the analog values, the reset object.
    const QString longName = QStringLiteral("M01'S02'T003'_Energy_of_the_whole_building_in_total");
    // A name joins the four ON_Split texts with the device's numbers, padded to two, two and three
    // digits. 10, 20 and 300 give M10'S20'T300', and 1, 2 and 3 give M01'S02'T003'. These names
    // are longer than 32 characters and stay whole in this variant.
    const QString longName3 = QStringLiteral("M10'S20'T300'_Energy_of_the_whole_building_in_total");
    // Builds the nine expected lines for a given device instance, which appears in the key and the
    // second field and, on the reset line, also within the object name. Type 2 shows the order
    // within a type: both variables of the first device come before those of the second.
    const auto lines = [&](const QString &dev) {
        return QStringList{
            QStringLiteral("%1_S-12345678_NS01'02'003'_0;%1;NS01'02'003';48;0;Node state;95").arg(dev),
            QStringLiteral("%1_P-7_IN10'20'300'_1;%1;IN10'20'300';48;1;Ident;95").arg(dev),
            QStringLiteral("%1_S-12345678_R01'02'003'_0;%1;R01'02'003';19;0;Raw;95").arg(dev),
            QStringLiteral("%1_P-7_R10'20'300'_1;%1;R10'20'300';19;1;Raw;95").arg(dev),
            QStringLiteral("%1_S-12345678_%2_0;%1;%2;2;0;Energy;19").arg(dev, longName),
            QStringLiteral("%1_S-12345678_V01'02'003'_1;%1;V01'02'003';2;1;Volume;80").arg(dev),
            QStringLiteral("%1_P-7_%2_2;%1;%2;2;2;Energy;19").arg(dev, longName3),
            QStringLiteral("%1_P-7_V10'20'300'_3;%1;V10'20'300';2;3;Volume;80").arg(dev),
            QStringLiteral("%1_KVL_Reset_Converter_0;%1;Device_%1_KVL_Reset_Converter;5;0;KVL_Reset_Converter;95")
                .arg(dev),
        };
    };
    QTest::newRow("status rows by the flags")
        << parGen("<BACnet_DEV_IDE>4000</BACnet_DEV_IDE>") << TwoDevices << lines(QStringLiteral("4000"));
    // Every line carries the device instance the compiler writes.
    QTest::newRow("no ParGen: the editor's default device, 1") << QByteArray() << TwoDevices
                                                               << lines(QStringLiteral("1"));
    // A null QString means that no device list is written at all, and the reset object is then the
    // only line.
    QTest::newRow("key missing: 1")
        << parGen("<BACnet_Type>1</BACnet_Type>") << QString()
        << QStringList{"1_KVL_Reset_Converter_0;1;Device_1_KVL_Reset_Converter;5;0;KVL_Reset_Converter;95"};
    // The leading zeros do not make the number octal: "0012" is 12, not 10.
    QTest::newRow("leading zeros: the number")
        << parGen("<BACnet_DEV_IDE>0012</BACnet_DEV_IDE>") << QString()
        << QStringList{"12_KVL_Reset_Converter_0;12;Device_12_KVL_Reset_Converter;5;0;KVL_Reset_Converter;95"};
}

void tst_ede::editionLines()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QString, devices);
    QFETCH(QStringList, expected);
    ExportProject p(1001);
    writeTemplate(p, MeterTemplate);
    if (!parGen.isEmpty())
        ExportProject::write(p.ctx.paths.File_ParGen, parGen);
    // The test is for null and not for empty, because an empty string would still write a device
    // list, one without devices.
    if (!devices.isNull())
        ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV, deviceList(devices));
    QString error;
    const QStringList lines = exportedLines(p, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    compareLines(lines, expected);
}

// The column "named" is a part of the message that identifies the element at fault. In the last
// row "row 4" counts the template's status rows too: node state, ident, energy, and then the raw
// value whose type was changed.
void tst_ede::editionStops_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("meter");
    QTest::addColumn<QString>("named"); // file and element the message names

    const QString second = device(QStringLiteral("meter.xml"), 0, QStringLiteral("7"), 0, 1, QStringLiteral("1"),
                                  QStringLiteral("2"), QStringLiteral("3"));
    QString withoutSst = second;
    // The intact device stays first in the list, so the row shows that a fault in a later device
    // is found as well. If the text were not found, remove would change nothing and the row would
    // fail because the export succeeds.
    withoutSst.remove(QStringLiteral("<SST>2</SST>"));
    QTest::newRow("device without SST") << deviceList(second + withoutSst) << QByteArray(MeterTemplate) << "SST";
    QTest::newRow("no List_Devices") << QByteArray("<Configuration_MBus_BACnet/>") << QByteArray(MeterTemplate)
                                     << "List_Devices";
    QTest::newRow("variable without Units")
        << deviceList(second) << QByteArray(MeterTemplate).replace("<Units>80</Units>", "") << "Units";
    // The template is empty, so it has no Device_Type either, and that is the element the message
    // is expected to name.
    QTest::newRow("template without List_Variables") << deviceList(second) << QByteArray("<Template/>")
                                                     << "Device_Type";
    // A template the template editor refuses: its message, naming template and row.
    QTest::newRow("object type outside the object table")
        << deviceList(second) << QByteArray(MeterTemplate).replace("<ObjectType>19</ObjectType>", "<ObjectType>47</ObjectType>")
        << "\"meter.xml\" (M-Bus ID \"7\" (Primary, \"meter.xml\")): [BACnet Objects] Error row 4!! Object Type must be one the device tables";
}

void tst_ede::editionStops()
{
    // The compile's own message, and no file.
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, meter);
    QFETCH(QString, named);
    ExportProject p(1001);
    writeTemplate(p, meter);
    ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV, list);
    const QString out = p.path(QStringLiteral("ede.csv"));
    QString error;
    QVERIFY(!exports::Build_EDE_File({p.ctx, Moment, out}, &error));
    // Compiles the same project directly, with the same template directory, to get the message the
    // export has to repeat. Comparing whole texts avoids keeping copies of the compile's messages
    // in this file.
    const compiler::CompileResult compiled = compiler::Compile_Banks(1001, p.ctx.paths.Project_Dir,
                                                                     p.ctx.paths.Template_Dir);
    QCOMPARE(error, compiled.error);
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(!QFile::exists(out));
}

void tst_ede::accessLines_data()
{
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access"); // empty: no access file
    QTest::addColumn<QStringList>("expected");

    // The object table's order: by type, read rows before write rows within
    // a type (the multi-state values); units as the device gets them.
    const QByteArray ids = "<BACnet_Ser_DEV_IDE>55</BACnet_Ser_DEV_IDE><BACnet_DEV_IDE>66</BACnet_DEV_IDE>";
    // The key keeps the full mnemonic while the name and description are cut to 16 characters,
    // "Supply temperatu". Type 19 counts 0 and 1 in the read group and goes on with 2 for "Raw" in
    // the write group. BACnet/IP takes instance 66 and not the serial 55.
    QTest::newRow("BACnet/IP, 16 characters, counters run on")
        << parGen("<BACnet_Type>0</BACnet_Type>" + ids) << AccessFile
        << QStringList{
               "66_Supply temperature sensor_0;66;Supply temperatu;0;0;Supply temperatu;62",
               QStringLiteral("66_été_0;66;été;1;0;été;95"),
               "66_Mode_0;66;Mode;19;0;Mode;95",
               "66_Fan, speed_1;66;Fan, speed;19;1;Fan, speed;62",
               "66_Raw_2;66;Raw;19;2;Raw;95",
           };
    // "Supply temperature sensor" has 25 characters and fits within the limit of 32, so name and
    // key agree here. The access file has no write group, which is accepted.
    QTest::newRow("MS/TP takes the serial instance; 32 characters")
        << parGen("<BACnet_Type>1</BACnet_Type><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>" + ids)
        << QByteArray("<Root><BACnet_in_Read><Row Data_Type=\"Analog Input\" Position=\"0\" Length=\"4\" Bit=\"0\" "
                      "Eng_Unit=\"62\" Mnemonic=\"Supply temperature sensor\"/></BACnet_in_Read></Root>")
        << QStringList{"55_Supply temperature sensor_0;55;Supply temperature sensor;0;0;Supply temperature sensor;62"};
    // A missing access file is not an error: the export succeeds and writes a header without
    // object lines.
    QTest::newRow("no access file") << parGen(ids) << QByteArray() << QStringList();
}

void tst_ede::accessLines()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(QStringList, expected);
    ExportProject p(12);
    ExportProject::write(p.ctx.paths.File_ParGen, parGen);
    if (!access.isEmpty())
        ExportProject::write(p.ctx.paths.File_BACnet_SetAccess, access);
    QString error;
    const QStringList lines = exportedLines(p, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    compareLines(lines, expected);
}

void tst_ede::deviceInstance_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen"); // empty: no ParGen.xml
    QTest::addColumn<QString>("instance");  // on every object line, as the compile writes it;
                                            // empty: the editor refuses the key and nothing is written;
                                            // "none": no block stores one, and nothing is written

    const QList<QPair<int, const char *>> variants{{21, "M-Bus"}, {1001, "edition"}, {7, "access"}};
    // Each variant goes through the same four cases: no file, no key, a value that is not a
    // number, and one with a leading blank in hexadecimal, where " 0x10" is 16.
    for (const auto &[model, name] : variants) {
        QTest::addRow("%s, no ParGen", name) << model << QByteArray() << "1";
        QTest::addRow("%s, key missing", name) << model << parGen("<BACnet_Type>0</BACnet_Type>") << "1";
        QTest::addRow("%s, no number", name) << model << parGen("<BACnet_DEV_IDE>12x</BACnet_DEV_IDE>") << "";
        QTest::addRow("%s, a number", name) << model << parGen("<BACnet_DEV_IDE> 0x10</BACnet_DEV_IDE>") << "16";
    }
    // The other instance key is present with 66, yet 1 is expected when the serial key is missing:
    // the default applies, and the value of the BACnet/IP side is not borrowed.
    const QByteArray mstp = "<BACnet_Type>1</BACnet_Type><BACnet_DEV_IDE>66</BACnet_DEV_IDE>";
    // Uses the M-Bus and the access variant only; the edition has no MS/TP rows in this table.
    for (const auto &[model, name] : {variants[0], variants[2]}) {
        QTest::addRow("%s, MS/TP key missing", name) << model << parGen(mstp) << "1";
        // Both editors refuse an MS/TP instance that is no number.
        QTest::addRow("%s, MS/TP no number", name)
            << model << parGen(mstp + "<BACnet_Ser_DEV_IDE>x</BACnet_Ser_DEV_IDE>") << "";
    }
    // The MS/TP side of model 1's R508 hardware takes the serial instance too.
    const QByteArray r508 = "<BACnet_Type>2</BACnet_Type><BACnet_DEV_IDE>66</BACnet_DEV_IDE>"
                            "<BACnet_Ser_DEV_IDE>55</BACnet_Ser_DEV_IDE>";
    QTest::newRow("model 1, MS/TP (NEW R508)") << 1 << parGen(r508) << "55";
    // Model 8's MS/TP block stores its instance from another key: the file
    // names the one the device answers as.
    QTest::newRow("model 8, MS/TP")
        << 8
        << parGen("<BACnet_Type>1</BACnet_Type><BACnet_Ser_DEV_IDE>55</BACnet_Ser_DEV_IDE><BACnet_Ser_ID>77</BACnet_Ser_ID>")
        << "77";
    // The gateways that answer as PROFINET and Modbus TCP devices are no
    // BACnet device: their blocks store no instance, whatever the file holds.
    for (const int model : {1002, 1003})
        QTest::addRow("model %d, no BACnet device", model)
            << model << parGen("<BACnet_DEV_IDE>66</BACnet_DEV_IDE>") << "none";
}
void tst_ede::deviceInstance()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QString, instance);
    ExportProject p(model);
    writeInputs(p, parGen);
    // Has to come after writeInputs, which fills the same file with a network that also contains
    // wireless nodes.
    if (model == 1) // every node of model 1 is wired
        ExportProject::write(p.ctx.paths.File_M_Bus,
                             R"(<M-Bus_Network><Nodo ID_Primary="3"><Variabile Enable="1" Desc="E" Type="0" )"
                             R"(Fun_Field="0" Dim="2"/></Nodo></M-Bus_Network>)");

    const QString out = p.path(QStringLiteral("ede.csv"));
    QString error;
    // "none" is told apart from an empty instance because the messages differ: here the model has
    // no BACnet device, and the value in ParGen.xml plays no part. No file may appear in either
    // case.
    if (instance == QLatin1String("none")) {
        QVERIFY(!exports::Build_EDE_File({p.ctx, Moment, out}, &error));
        QCOMPARE(error, QStringLiteral("The EDE file was not written: the converter has no BACnet device (its "
                                       "parameters store no device instance)"));
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    if (instance.isEmpty()) {
        QVERIFY(!exports::Build_EDE_File({p.ctx, Moment, out}, &error));
        // "DEV_IDE" is part of both the BACnet/IP and the serial key name, so one check serves the
        // rows of either kind.
        QVERIFY2(error.contains(QStringLiteral("ParGen.xml")) && error.contains(QStringLiteral("DEV_IDE")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    QVERIFY2(exports::Build_EDE_File({p.ctx, Moment, out}, &error), qPrintable(error));
    const QList<QByteArray> lines = ExportProject::read(out).split('\n').mid(7);
    // The empty piece after the last line end is counted too, so more than 4 pieces means at least
    // four object lines. Without this the loop below could pass without checking anything.
    QVERIFY(lines.size() > 4);
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(';');
        QCOMPARE(QString::fromLatin1(fields.at(1)), instance);
        // The instance also begins the key name, so it has to be the same in both places. The
        // underscore keeps 1 from matching a key that starts with 16.
        QVERIFY2(fields.at(0).startsWith(instance.toLatin1() + '_'), line.constData());
    }
}

void tst_ede::headerBytes()
{
    // The six header lines that do not depend on the model. The project line comes before them and
    // is spelled out in each comparison.
    const QByteArray rest = "VERSION_OF_REFERENCEFILE;1.0;;;;;;\r\n"
                            "TIMESTAMP_OF_LAST_CHANGE;09:05:03 07/03/2024;;;;;;\r\n"
                            "AUTHOR_OF_LAST_CHANGE;Kavrel;;;;;;\r\n"
                            "VERSION_OF_LAYOUT;2;;;;;;\r\n"
                            "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
                            "# keyname;device obj.-instance;object-name;object-type;object-instance;description;"
                            "unit-code;\r\n";
    // One row that holds the characters needing treatment: a semicolon in the key, accented
    // letters, a euro sign and a Cyrillic letter.
    const std::vector<exports::TBACnet_EDE_Obj> rows{
        {QStringLiteral("1_a;b_0"), QStringLiteral("1"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("0"),
         QStringLiteral("0"), QStringLiteral("x\u20acy\u0416"), QStringLiteral("95")}};
    // The semicolon becomes a comma, since it would otherwise start a new column. The text is
    // written in Windows-1252: the accented letter is the byte E9 and the euro sign 80, while the
    // Cyrillic letter has no place there and becomes a question mark. In these literals a hex
    // escape must not be followed by another hex digit, which would be read as part of it.
    QCOMPARE(exports::Write_EDE_File(12, QStringLiteral("Plant"), Moment, rows),
             "PROJECT_NAME; Kavrel-QH52332-Plant;;;;;;\r\n" + rest
                 + "1_a,b_0;1;\xe9t\xe9;0;0;x\x80y?;95;\r\n");
    // For model 1001 the part between the two hyphens is empty. With no rows the file consists of
    // the seven header lines.
    QCOMPARE(exports::Write_EDE_File(1001, QStringLiteral("Plant"), Moment, {}),
             "PROJECT_NAME; Kavrel--Plant;;;;;;\r\n" + rest);
}

void tst_ede::independentReader_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("objects");
    // The project file does not mark wired meters as present, so 7 is the three wireless objects
    // plus the four commands. The edition's 9 are two status rows, two raw values, four analog
    // values and the reset object, and the access file has 5 rows.
    QTest::newRow("M-Bus") << 21 << 7;
    QTest::newRow("edition") << 1001 << 9;
    QTest::newRow("access") << 7 << 5;
}

void tst_ede::independentReader()
{
    QFETCH(int, model);
    QFETCH(int, objects);
    ExportProject p(model);
    writeInputs(p, parGen("<BACnet_DEV_IDE>77</BACnet_DEV_IDE><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>"));

    const QString out = p.path(QStringLiteral("ede.csv"));
    QString error;
    QVERIFY2(exports::Build_EDE_File({p.ctx, Moment, out}, &error), qPrintable(error));
    int exitCode = 0;
    // The reader reports the number of objects it accepted, so a file that is well formed but
    // lacks a line fails here too.
    QCOMPARE(checkEde(out, &exitCode), QStringLiteral("ok %1").arg(objects));
    QCOMPARE(exitCode, 0);

    // The reader refuses a file whose lines end in LF alone.
    const QString broken = p.path(QStringLiteral("broken.csv"));
    // Checks the reader itself: the same content with other line ends has to be refused with code
    // 1, which shows that the "ok" above depends on the bytes of the file.
    ExportProject::write(broken, ExportProject::read(out).replace("\r\n", "\n"));
    QCOMPARE(checkEde(broken, &exitCode), QStringLiteral("a line end other than CR LF"));
    QCOMPARE(exitCode, 1);
}

QTEST_GUILESS_MAIN(tst_ede)
#include "tst_ede.moc"
