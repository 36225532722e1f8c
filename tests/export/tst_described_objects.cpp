// The description files list exactly the objects of the bank the update
// sends: for each project the EDE file's (type, instance, name, unit) lines
// and the objects map's or register map's rows are compared with what an
// independent reader finds in the bank files that the same compile wrote.

#include "compiler/CompileBanks.h"
#include "export/ExportRegistry.h"
#include "export/UBACnet_EDE_File.h"
#include "export/UBACnet_Objects_Map.h"
#include "export/UPROFINET_Map_File_339.h"

#include "export_fixtures.h"

#include <QDir>
#include <QProcess>

namespace {

// A fixed time for the exporters, so that their output does not depend on the clock. The
// comparisons below skip the EDE header, so the value itself is not checked here.
const QDateTime Moment(QDate(2024, 3, 7), QTime(9, 5, 3));

// The bank objects as the reader prints them ("type;instance;name;unit;R|W"),
// or a failure text.
QStringList bankObjects(const QStringList &arguments)
{
    QProcess checker;
    checker.start(QStringLiteral("python3"),
                  QStringList{QStringLiteral(MELVASTRIN_FIXTURES "/checkers/bank_objects.py")} + arguments);
    // waitForFinished returns false both when python3 cannot be started and when it takes longer
    // than 30 seconds. The reason is returned as a one-line list, so the caller's comparison fails
    // and shows it in place of the objects.
    if (!checker.waitForFinished(30000) || checker.exitStatus() != QProcess::NormalExit)
        return {QStringLiteral("python3 did not run: ") + checker.errorString()};
    // Error output is appended to the normal output, so a message from the reader ends up in the
    // list and spoils the comparison visibly. Trimming removes the last line end, which would
    // otherwise add an empty object after the split.
    const QString out = QString::fromLatin1(checker.readAllStandardOutput() + checker.readAllStandardError()).trimmed();
    // Splitting an empty string gives a list with one empty element, not an empty list, so a bank
    // without objects is handled apart.
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// "type;instance;name;unit" of each object line of an EDE file.
QStringList edeObjects(const QByteArray &file)
{
    QStringList objects;
    // The first seven lines are the header: five lines of project data and two comment lines with
    // the column rules and column names. Object lines start at index 7.
    const QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(7);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(';'));
        // The columns are key name, device instance, object name, type, object instance,
        // description and unit. A line "77_P-5_kW_3;77;kW;48;3;kW;48" therefore becomes
        // "48;3;kW;48", the order in which the reader prints. value() gives an empty string for a
        // missing column, so a short line shows up as a mismatch and does not stop the program.
        objects << QStringList{f.value(3), f.value(4), f.value(2), f.value(6)}.join(QLatin1Char(';'));
    }
    return objects;
}

// The EDE file has no read or write column, so the fifth field is cut off before comparing:
// "0;3;Flow;135;R" becomes "0;3;Flow;135". A failure text without semicolons passes through
// unchanged and stays readable in the test output.
QStringList withoutDirection(const QStringList &bank)
{
    QStringList out;
    for (const QString &line : bank)
        out << line.section(QLatin1Char(';'), 0, 3);
    return out;
}

// "instance;name;unit text;direction" of the objects map's rows, and of the bank's objects.
QStringList mapObjects(const QByteArray &file, bool mbus)
{
    QStringList rows;
    // The first line holds the column headings and is skipped.
    const QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
    for (const QString &line : lines) {
        QStringList f = line.split(QLatin1Char(';'));
        for (QString &field : f)
            field = field.trimmed();
        // The M-Bus map has one more column in front. Once it is removed, both layouts have the
        // name at 0, the instance at 1, the unit text at 3 and the direction at 4. Column 2 is not
        // compared.
        if (mbus)
            f.removeFirst();
        rows << QStringList{f.value(1), f.value(0), f.value(3), f.value(4)}.join(QLatin1Char(';'));
    }
    return rows;
}
// Brings the reader's lines into the form mapObjects returns. The type is dropped, and the unit
// number is turned into text by the exporter's own Unit_Text, so the comparison covers which unit
// a row shows, not the wording of that unit. A direction other than "W" counts as "Read".
QStringList bankAsMap(const QStringList &bank)
{
    QStringList rows;
    for (const QString &line : bank) {
        const QStringList f = line.split(QLatin1Char(';'));
        rows << QStringList{f.value(1), f.value(2), exports::Unit_Text(f.value(3).toInt()),
                            f.value(4) == QLatin1String("W") ? QStringLiteral("Write") : QStringLiteral("Read")}
                    .join(QLatin1Char(';'));
    }
    return rows;
}

// Compiles as Update Device does and writes the banks into bin.
compiler::CompileResult compileAndSave(const ExportProject &p)
{
    // The template directory is taken from the context, so a gateway test has to set it before
    // calling this function.
    compiler::CompileResult r =
        compiler::Compile_Banks(p.ctx.Product_Type, p.ctx.paths.Project_Dir, p.ctx.paths.Template_Dir);
    // QCOMPARE leaves the enclosing function with a plain return, which a function returning a
    // CompileResult does not allow; the lambda gives it a void function to leave. An empty list
    // from Save_Banks is the expected outcome. A refused project skips this step, and its error
    // stays in the returned result.
    if (r.ok())
        [&] { QCOMPARE(compiler::Save_Banks(p.ctx.paths.Project_Dir, r.files), QStringList()); }();
    return r;
}

QString bin(const ExportProject &p, const char *name)
{
    return p.ctx.paths.Project_Dir + QStringLiteral("/bin/") + QLatin1String(name);
}

QByteArray parGen(const QString &children)
{
    return QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(children).toUtf8();
}

// A wireless meter saved before two wired slaves; the first wired slave has a
// reactive energy (VIFE 137) between two energies, a disabled row and a unit
// stored in hexadecimal; a disabled node follows; the last is a scanned
// record (no unit stored: the unit follows its type and VIFE).
const char *const Network = R"(<M-Bus_Network>
  <Nodo Enable_Node="1" MBus_Type="0" wMBus_Add="0x1234ABCD" wMBus_ManID="0x2C2D" Descrizione="Radio" Node_State="1" NS_VarType="1">
    <Variabile Enable="1" Desc="Radio heat" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="19"/>
    <Variabile Enable="1" Desc="Radio stamp" Type="20" Fun_Field="0" Dim="2" BACnet_EngUnits="95"/>
  </Nodo>
  <Nodo Enable_Node="1" MBus_Type="1" ID_Primary="5" Descrizione="Heat" Ident_Num="1">
    <Variabile Enable="1" Desc="Energy 1" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="19"/>
    <Variabile Enable="1" Desc="Reactive" Type="19" Fun_Field="0" Dim="2" VIFE="137" BACnet_EngUnits="95"/>
    <Variabile Enable="0" Desc="Switched off" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="19"/>
    <Variabile Enable="1" Desc="Energy 2" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="0x13"/>
  </Nodo>
  <Nodo Enable_Node="0" MBus_Type="1" ID_Primary="9" Descrizione="Off">
    <Variabile Enable="1" Desc="Unread" Type="0" Fun_Field="0" Dim="2" BACnet_EngUnits="19"/>
  </Nodo>
  <Nodo Enable_Node="1" MBus_Type="1" Node_ID_Type="1" ID_Secondary="12345678" Descrizione="Scanned">
    <Variabile Enable="1" Desc="Volume" Type="19" Fun_Field="0" Dim="2" VIFE="39"/>
    <Variabile Enable="1" Desc="Fabrication" Type="23" Fun_Field="0" Dim="2"/>
  </Nodo>
</M-Bus_Network>)";

// A template of the two status rows and three data rows, one of them a
// multi-state value (19).
const char *const MeterTemplate = R"(<Template><Device_Type><Type>3</Type></Device_Type><List_Variables>
  <Var><FrameNumber>0</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>1</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>48</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>NS</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Node state</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>0</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>1</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>48</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>IN</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Ident</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>1</FrameNumber><PositionInFrame>10</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>E</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Energy</Description><Units>19</Units><Options>0</Options></Var>
  <Var><FrameNumber>1</FrameNumber><PositionInFrame>14</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>19</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>R</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Raw</Description><Units>95</Units><Options>0</Options></Var>
  <Var><FrameNumber>2</FrameNumber><PositionInFrame>0</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType><PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><ON_Split1>V</ON_Split1><ON_Split2>'</ON_Split2><ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description>Volume</Description><Units>80</Units><Options>0</Options></Var>
</List_Variables><List_Requests/></Template>)";

// One device entry for meter.xml. SST and Third_Field are fixed at 2 and 3, so the MSB argument is
// what tells the names of two devices apart: with 1 the energy is named E01'02'003', with 4 it is
// E04'02'003'.
QString device(int idType, int id, int nodeState, int ident, int msb)
{
    QString vars;
    // Three entries, one for each data row of MeterTemplate. The two status rows are not counted
    // here; they are switched by Node_State and Identification_Number.
    for (int i = 0; i < 3; ++i)
        vars += QStringLiteral("<Var><Enable>1</Enable></Var>");
    return QStringLiteral("<Device><Template>meter.xml</Template><Description>d</Description><ID_Type>%1</ID_Type>"
                          "<ID_MBus>%2</ID_MBus><Node_State>%3</Node_State><Identification_Number>%4"
                          "</Identification_Number><MSB>%5</MSB><SST>2</SST><Third_Field>3</Third_Field>"
                          "<List_Vars>%6</List_Vars></Device>")
        .arg(idType).arg(id).arg(nodeState).arg(ident).arg(msb).arg(vars);
}

void writeGateway(ExportProject &p)
{
    // The context has to point at this directory before the compile and the exports run, because
    // both find meter.xml through it.
    p.ctx.paths.Template_Dir = p.path(QStringLiteral("TEMPLATE"));
    QVERIFY(QDir().mkpath(p.ctx.paths.Template_Dir));
    ExportProject::write(p.ctx.paths.Template_Dir + QStringLiteral("/meter.xml"), MeterTemplate);
    // The first device has a secondary ID and only its node state switched on, the second a
    // primary ID and only its identification number. Each status row thus appears for exactly one
    // device, and a mix-up of the two flags or the two ID types changes the result.
    ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV,
                         QStringLiteral("<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter>"
                                        "<List_Devices>%1</List_Devices></Configuration_MBus_BACnet>")
                             .arg(device(1, 12345678, 1, 0, 1) + device(0, 7, 0, 1, 4))
                             .toUtf8());
}

// Access rows of several types in both groups, with units stored as
// hexadecimal and with a leading blank.
const char *const AccessFile = R"(<Root>
  <BACnet_in_Read>
    <Row Data_Type="Analog Input" Position="0" Length="4" Bit="0" Eng_Unit="0x3E" Mnemonic="Supply temperature sensor"/>
    <Row Data_Type="MULTI STATE VALUE" Position="4" Length="2" Bit="0" Eng_Unit="95" Mnemonic="Mode"/>
    <Row Data_Type="analog input" Position="8" Length="4" Bit="0" Eng_Unit=" 62" Mnemonic="Return"/>
  </BACnet_in_Read>
  <BACnet_in_Write>
    <Row Data_Type="Binary Out" Position="0" Length="1" Bit="3" Eng_Unit="95" Mnemonic="Pump"/>
    <Row Data_Type="Analog Value" Position="4" Length="4" Bit="0" Eng_Unit="98" Mnemonic="Set point"/>
  </BACnet_in_Write>
</Root>)";

} // namespace

// The compile result is the reference in each test. Where the compile succeeds, the exported rows
// have to match its output; where it refuses the project, the export has to fail with the same
// error text and leave no file.
class tst_described_objects : public QObject
{
    Q_OBJECT

private slots:
    void mbusProjects_data();
    void mbusProjects();
    void accessModels_data();
    void accessModels();
    void refusedProjectWritesNothing_data();
    void refusedProjectWritesNothing();
    void unplacedRowIsNeverListed();
};

void tst_described_objects::mbusProjects_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("parGen");   // empty: no ParGen.xml
    QTest::addColumn<QStringList>("edeBank"); // the checker's arguments for the EDE's image
    QTest::addColumn<QStringList>("mapBank"); // the map's image; empty: the register map or no map
    QTest::addColumn<QString>("instance");    // the device instance on every EDE line
    QTest::addColumn<int>("leftOut");         // wired nodes Update Device reports left out; 0: no notice

    // The model 21 image is read from bank1.bin, while model 1 has its combined image in bank3.bin
    // and its classic one in bank2.bin and bank1.bin. For model 1 the EDE file and the objects map
    // are therefore checked against different images of one compile.
    const QStringList combined21{QStringLiteral("combined"), QStringLiteral("bank1.bin"), QStringLiteral("2048")};
    const QStringList combined{QStringLiteral("combined"), QStringLiteral("bank3.bin"), QStringLiteral("2048")};
    const QStringList classic{QStringLiteral("classic"), QStringLiteral("bank2.bin"), QStringLiteral("bank1.bin"),
                              QStringLiteral("2048")};
    // The two instances differ so that the EDE lines reveal which key was used: 77 is expected on
    // BACnet/IP and 55 on MS/TP.
    const QByteArray ids = "<BACnet_DEV_IDE>77</BACnet_DEV_IDE><BACnet_Ser_DEV_IDE>55</BACnet_Ser_DEV_IDE>";
    QTest::newRow("21, wired present") << 21 << parGen(ids + "<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>")
                                       << combined21 << combined21 << "77" << 0;
    // Two wired nodes of Network are enabled, "Heat" and "Scanned", and both are left out when
    // wired meters are not present. "Off" is disabled in the project itself and is not counted, so
    // the notice says 2 and not 3.
    QTest::newRow("21, wired not present") << 21 << parGen(ids + "<Sel_Dev_MBus_Present>0</Sel_Dev_MBus_Present>")
                                           << combined21 << combined21 << "77" << 2;
    QTest::newRow("21, no ParGen: wired not present") << 21 << QByteArray() << combined21 << combined21 << "1" << 2;
    // With BACnet_Desc_Chars_Limit set to 1 the reader is given 1024 in place of 2048. The two
    // settings belong together: a row that changes one needs the other changed as well.
    QTest::newRow("21, long names") << 21
                                    << parGen(ids + "<Sel_Dev_MBus_Present>1</Sel_Dev_MBus_Present>"
                                                    "<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
                                    << QStringList{QStringLiteral("combined"), QStringLiteral("bank1.bin"),
                                                   QStringLiteral("1024")}
                                    << QStringList{QStringLiteral("combined"), QStringLiteral("bank1.bin"),
                                                   QStringLiteral("1024")}
                                    << "77" << 0;
    QTest::newRow("1, BACnet/IP") << 1 << parGen(ids) << combined << classic << "77" << 0;
    QTest::newRow("1, MS/TP (NEW R508)") << 1 << parGen(ids + "<BACnet_Type>2</BACnet_Type>") << combined
                                         << QStringList{QStringLiteral("mstp"), QStringLiteral("bank1.bin")} << "55"
                                         << 0;
    QTest::newRow("1, MS/TP") << 1 << parGen(ids + "<BACnet_Type>1</BACnet_Type>") << combined
                              << QStringList{QStringLiteral("mstp"), QStringLiteral("bank1.bin")} << "55" << 0;
    // An empty list for the EDE image skips the EDE part of the test, so the instance given in
    // this row is not looked at.
    QTest::newRow("20, BACnet/IP") << 20 << parGen(ids) << QStringList{} << classic << "77" << 0;
    QTest::newRow("gateway 1001") << 1001 << parGen(ids)
                                  << QStringList{QStringLiteral("gateway"), QStringLiteral("bank3.bin"),
                                                 QStringLiteral("bank4.bin")}
                                  << QStringList{} << "77" << 0;
    // Both image lists are empty, which leaves only the register map check at the end of the test.
    QTest::newRow("gateway 1002") << 1002 << QByteArray() << QStringList{} << QStringList{} << "" << 0;
}

void tst_described_objects::mbusProjects()
{
    QFETCH(int, model);
    QFETCH(QByteArray, parGen);
    QFETCH(QStringList, edeBank);
    QFETCH(QStringList, mapBank);
    QFETCH(QString, instance);
    QFETCH(int, leftOut);
    ExportProject p(model);
    if (!parGen.isEmpty())
        ExportProject::write(p.ctx.paths.File_ParGen, parGen);
    if (model >= 1001)
        writeGateway(p);
    else if (model == 21)
        ExportProject::write(p.ctx.paths.File_M_Bus, Network);
    else // a wired model refuses the radio's meter: there it is a wired node; and
         // the reactive energy, which its classic image does not serve, is cleared
        ExportProject::write(p.ctx.paths.File_M_Bus,
                             QByteArray(Network)
                                 .replace("MBus_Type=\"0\"", "MBus_Type=\"1\"")
                                 .replace("Enable=\"1\" Desc=\"Reactive\"", "Enable=\"0\" Desc=\"Reactive\""));

    // The banks have to be in the bin directory before the reader is started, so compiling and
    // saving come ahead of the exports.
    const compiler::CompileResult compiled = compileAndSave(p);
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
    // Update Device says how many wired nodes the device does not read.
    QCOMPARE(compiled.notices.size(), size_t(leftOut ? 1 : 0));
    if (leftOut) {
        QCOMPARE(compiled.notices[0].entry, 1550);
        QCOMPARE(compiled.notices[0].value, QString::number(leftOut));
    }
    // Turns the bare bank names of the data rows into full paths, which are known only once the
    // project directory exists. Other arguments, such as "combined" or "2048", pass unchanged. The
    // list is taken by value because it is edited in place.
    const auto banked = [&](QStringList args) {
        for (QString &a : args) {
            if (a.endsWith(QLatin1String(".bin")))
                a = p.ctx.paths.Project_Dir + QStringLiteral("/bin/") + a;
        }
        return bankObjects(args);
    };

    QString error;
    if (!edeBank.isEmpty()) {
        const QString out = p.path(QStringLiteral("ede.csv"));
        QVERIFY2(exports::Build_EDE_File({p.ctx, Moment, out}, &error), qPrintable(error));
        const QByteArray file = ExportProject::read(out);
        const QStringList bank = withoutDirection(banked(edeBank));
        // Two empty lists would compare equal, so the reader has to have found some objects before
        // the comparison means anything.
        QVERIFY(bank.size() >= 4);
        // The lists are compared in order, so the file has to follow the order of the bank and not
        // merely hold the same objects.
        QCOMPARE(edeObjects(file), bank);
        // Splitting at LF leaves a CR on each line and one empty piece after the last line end;
        // trimming lets the loop skip that piece. Field 1 is the device instance, which edeObjects
        // leaves out of its lines.
        for (const QByteArray &line : file.split('\n').mid(7)) {
            if (!line.trimmed().isEmpty())
                QCOMPARE(QString::fromLatin1(line.split(';').at(1)), instance);
        }
    }
    if (!mapBank.isEmpty()) {
        const QString out = p.path(QStringLiteral("map.csv"));
        QVERIFY2(exports::Build_Objects_Map(p.ctx, out, &error), qPrintable(error));
        QCOMPARE(mapObjects(ExportProject::read(out), true), bankAsMap(banked(mapBank)));
    }
    if (model == 1002) {
        // The register map's rows are the compile's status objects and the
        // data points that take output bytes: here two devices' Node State,
        // Identification Number and two energies and volumes each.
        QByteArray text;
        QVERIFY2(exports::Register_Map_Text(p.ctx, text, &error), qPrintable(error));
        // Each of the six rows takes four registers, so the ranges run from 0-3 to 20-23 without a
        // gap. The template's multi-state row "Raw" is enabled for both devices but takes no
        // registers and is not listed.
        QCOMPARE(QString::fromLatin1(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                 QStringList({"Registers; ID Type; ID; Description;ReadWrite;",
                              "0-3;Secondary;12345678;Node State;Read Only;",
                              "4-7;Secondary;12345678;E01'02'003', Energy;Read Only;",
                              "8-11;Secondary;12345678;V01'02'003', Volume;Read Only;",
                              "12-15;Primary;7;Identification Number;Read Only;",
                              "16-19;Primary;7;E04'02'003', Energy;Read Only;",
                              "20-23;Primary;7;V04'02'003', Volume;Read Only;"}));
    }
}

void tst_described_objects::accessModels_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("bank"); // the checker's arguments; the bank file is bank1.bin
    QTest::addColumn<bool>("longNames");

    // Builds the reader's arguments for the models that share this layout; long names go with 1023
    // in place of 2047. The path of the bank file is still missing here, because the project
    // directory does not exist yet.
    const auto blockA = [](bool longNames) {
        return QStringList{QStringLiteral("access"), QStringLiteral("0x18800"), QStringLiteral("A"),
                           longNames ? QStringLiteral("1023") : QStringLiteral("2047"), QStringLiteral("0x4F800")};
    };
    // Four models with two name lengths give eight rows; models 17 and 16 follow with layouts of
    // their own and short names only.
    for (int model : {0, 6, 9, 12}) {
        QTest::addRow("model %d", model) << model << blockA(false) << false;
        QTest::addRow("model %d, long names", model) << model << blockA(true) << true;
    }
    QTest::newRow("model 17") << 17
                              << QStringList{QStringLiteral("access"), QStringLiteral("0x10800"), QStringLiteral("C"),
                                             QStringLiteral("2047"), QStringLiteral("0x57800")}
                              << false;
    QTest::newRow("model 16") << 16
                              << QStringList{QStringLiteral("access"), QStringLiteral("0x13000"), QStringLiteral("B"),
                                             QStringLiteral("2047"), QStringLiteral("0x55000")}
                              << false;
}

void tst_described_objects::accessModels()
{
    QFETCH(int, model);
    QFETCH(QStringList, bank);
    QFETCH(bool, longNames);
    ExportProject p(model);
    ExportProject::write(p.ctx.paths.File_ParGen,
                         parGen(QStringLiteral("<BACnet_DEV_IDE>66</BACnet_DEV_IDE>")
                                + (longNames ? QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
                                             : QString())));
    ExportProject::write(p.ctx.paths.File_BACnet_SetAccess, AccessFile);
    const compiler::CompileResult compiled = compileAndSave(p);
    QVERIFY2(compiled.ok(), qPrintable(compiled.error));
    // The reader expects the bank file right after the word "access", ahead of the offset, hence
    // position 1.
    bank.insert(1, bin(p, "bank1.bin"));
    const QStringList objects = bankObjects(bank);
    // AccessFile has three read rows and two write rows. Checking the count first also catches a
    // failure text from the reader, which would come back as a shorter list.
    QCOMPARE(objects.size(), 5);

    QString error;
    const QString ede = p.path(QStringLiteral("ede.csv"));
    QVERIFY2(exports::Build_EDE_File({p.ctx, Moment, ede}, &error), qPrintable(error));
    const QStringList lines = edeObjects(ExportProject::read(ede));
    QCOMPARE(lines, withoutDirection(objects));
    // A unit stored as "0x3E" or " 62" is the 62 the device gets.
    QCOMPARE(lines.filter(QStringLiteral(";62")).size(), 2);

    // Only models with the access variant of the objects map are checked further; for the others
    // the test ends with the EDE file. This layout has no extra first column, hence the false.
    if (exports::objectsMapVariant(model) == exports::ObjectsMapVariant::Access) {
        const QString map = p.path(QStringLiteral("map.csv"));
        QVERIFY2(exports::Build_Objects_Map(p.ctx, map, &error), qPrintable(error));
        QCOMPARE(mapObjects(ExportProject::read(map), false), bankAsMap(objects));
    }
}

// Pairs an export kind with a model whose project the compile refuses. The kind is stored as an
// int and cast back to ExportKind in the test.
void tst_described_objects::refusedProjectWritesNothing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("kind");
    using K = exports::ExportKind;
    QTest::newRow("EtherNet/IP EDE") << 12 << int(K::EDE_File);
    QTest::newRow("EtherNet/IP objects map") << 12 << int(K::Objects_Map);
    QTest::newRow("PROFIBUS GSD") << 6 << int(K::GSD_File);
    QTest::newRow("PROFINET GSDML") << 9 << int(K::GSDML_File);
    QTest::newRow("CANopen EDS") << 8 << int(K::EDS_File);
    QTest::newRow("SNMP MIB") << 17 << int(K::MIB_File);
    QTest::newRow("gateway GSDML") << 1002 << int(K::GSDML_File);
    QTest::newRow("gateway register map") << 1002 << int(K::Register_Map);
}

void tst_described_objects::refusedProjectWritesNothing()
{
    // An object beyond the byte area the project gives (the gateway: a device
    // list that is not well-formed): the compile refuses the project, and
    // every description file stops with its message.
    QFETCH(int, model);
    QFETCH(int, kind);
    ExportProject p(model);
    // The gateway gets XML whose elements are never closed. The other models get a well-formed
    // file with one row at byte position 99999.
    if (model == 1002)
        ExportProject::write(p.ctx.paths.File_M_Bus_Custom_DV, "<Configuration_MBus_BACnet><List_Devices>");
    else
        ExportProject::write(p.ctx.paths.File_BACnet_SetAccess,
                             R"(<Root><BACnet_in_Read><Row Data_Type="Analog Input" Position="99999" Length="4" )"
                             R"(Bit="0" Eng_Unit="62" Mnemonic="Far"/></BACnet_in_Read><BACnet_in_Write/></Root>)");
    const compiler::CompileResult compiled = compileAndSave(p);
    QVERIFY(!compiled.ok());
    const QString out = p.path(QStringLiteral("out.txt"));
    QString error;
    // The export is reached through the registry entry of its kind, so one test body covers all
    // the kinds in the table. Besides returning false it has to pass on the compile's text word
    // for word and create no output file.
    QVERIFY(!exports::exportEntry(exports::ExportKind(kind)).write({p.ctx, Moment, out}, &error));
    QCOMPARE(error, compiled.error);
    QVERIFY(!QFile::exists(out));
}

void tst_described_objects::unplacedRowIsNeverListed()
{
    // A row of a type the object table has no place for (a hand-edited
    // file): the compile refuses the project naming the row, and no
    // description file is written.
    ExportProject p(12);
    // The second row is valid on its own. It shows that one bad row stops the whole file and that
    // the export does not go on with the rows it could place.
    ExportProject::write(p.ctx.paths.File_BACnet_SetAccess,
                         R"(<Root><BACnet_in_Read>)"
                         R"(<Row Data_Type="Something else" Position="0" Length="4" Bit="0" Eng_Unit="62" Mnemonic="Odd"/>)"
                         R"(<Row Data_Type="Analog Input" Position="4" Length="4" Bit="0" Eng_Unit="62" Mnemonic="Temp"/>)"
                         R"(</BACnet_in_Read><BACnet_in_Write/></Root>)");
    const compiler::CompileResult compiled = compileAndSave(p);
    QVERIFY(!compiled.ok());
    // Rows are counted from 1 in the message, so the first row of the read group is "row 1".
    QVERIFY2(compiled.error.contains(QStringLiteral("row 1, attribute Data_Type")), qPrintable(compiled.error));
    const QString out = p.path(QStringLiteral("ede.csv"));
    QString error;
    QVERIFY(!exports::Build_EDE_File({p.ctx, Moment, out}, &error));
    QCOMPARE(error, compiled.error);
    QVERIFY(!QFile::exists(out));
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc output
// is included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_described_objects)
#include "tst_described_objects.moc"
