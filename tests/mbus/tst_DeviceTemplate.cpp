// Device templates: the object-name pattern, reading a template for a device,
// the one path rule for template names and the template writer.

#include "core/LanguageTable.h"
#include "mbus/DeviceTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "file_fixtures.h"

using mbus::NameMarker;
using mbus::ObjectNameParts;

// Lets NameMarker travel in a QVariant, which the test table's addColumn and QFETCH need. The
// macro has to stand outside any namespace and ahead of the first use of the type in a column.
Q_DECLARE_METATYPE(NameMarker)

using mbus_test::writeFile;

namespace {

// A whole Var row as the template editor writes it, of object type 2.
QByteArray row(const char *frame, const char *position, const char *name)
{
    // ObjectName stays empty while the name sits in the four ON_Split parts, so a reader has to
    // compose names from the parts. The tests below change single values by replacing these exact
    // texts; a new spelling here would make those replacements find nothing and leave the row as
    // it was.
    return QByteArray("<Var><FrameNumber>") + frame + "</FrameNumber><PositionInFrame>" + position
           + "</PositionInFrame><Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2</ObjectType>"
             "<PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><Units>95</Units>"
             "<Options>0</Options><ObjectName/><ON_Split1>" + name + "</ON_Split1><ON_Split2>'</ON_Split2>"
             "<ON_Split3>'</ON_Split3><ON_Split4>'</ON_Split4><Description/></Var>";
}

} // namespace

// The slots ending in _data fill the tables for the tests of the same name. No state is shared
// between tests, and those that need files make their own temporary directory.
class TestDeviceTemplate : public QObject
{
    Q_OBJECT

private slots:
    void objectNames_data();
    void objectNames();
    void reading();
    void readingStatusRowsOnly();
    void templatePaths_data();
    void templatePaths();
    void unusableTemplates_data();
    void unusableTemplates();
    void writing();
};

void TestDeviceTemplate::objectNames_data()
{
    // For rows with a missing marker the parts and the name are left empty, since the test stops
    // after comparing the marker.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("fields"); // MSB, SST, third field
    QTest::addColumn<NameMarker>("missing");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("name");

    // Shorter than their places, so the name must show them padded with zeros: 01, 02 and 003.
    const QStringList f123 = {"1", "2", "3"};
    // The marker letters are taken out and their apostrophe stays at the start of the part that
    // follows. The blank before xx' is lost, but the one after zzz' is kept: "' Flow".
    QTest::newRow("blank after the last marker kept")
        << "Boiler xx'yy'zzz' Flow" << f123 << NameMarker::None << QStringList{"Boiler", "'", "'", "' Flow"}
        << "Boiler01'02'003' Flow";
    // Two-digit fields fill their places exactly, and only the third, "5", is padded, to 005.
    QTest::newRow("markers at the end") << "Txx'yy'zzz'" << QStringList{"12", "34", "5"} << NameMarker::None
                                        << QStringList{"T", "'", "'", "'"} << "T12'34'005'";
    // Padding sets a least width and never cuts: "007" stays whole in a place of two and "1234" in
    // places of two and three. The blanks at both ends of the pattern are dropped too.
    QTest::newRow("blanks next to markers lost, longer texts whole")
        << "  A xx' B yy' C zzz' D  " << QStringList{"007", "1234", "1234"} << NameMarker::None
        << QStringList{"A", "' B", "' C", "' D"} << "A007' B1234' C1234' D";
    // With nothing before xx' the first part is empty, and the name begins with the padded MSB.
    QTest::newRow("empty fields padded") << "xx'yy'zzz'" << QStringList{"", "", ""} << NameMarker::None
                                         << QStringList{"", "'", "'", "'"} << "00'00'000'";
    // The markers are looked for in the order xx', yy', zzz', and the first one not found is
    // reported.
    QTest::newRow("no xx'") << "Boiler yy'zzz'" << f123 << NameMarker::Xx << QStringList() << QString();
    QTest::newRow("upper case is no marker") << "XX'YY'ZZZ'" << f123 << NameMarker::Xx << QStringList() << QString();
    QTest::newRow("no yy'") << "xx'zzz'" << f123 << NameMarker::Yy << QStringList() << QString();
    // All three markers are present, but yy' counts only after xx'. Nothing follows xx' here, so
    // yy' is the one reported.
    QTest::newRow("yy' only before xx'") << "zzz'yy'xx'" << f123 << NameMarker::Yy << QStringList() << QString();
    // Two letters are not enough for the third marker, although they would be for the other two.
    QTest::newRow("no zzz'") << "xx'yy'zz'" << f123 << NameMarker::Zzz << QStringList() << QString();
}

void TestDeviceTemplate::objectNames()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, fields);
    QFETCH(NameMarker, missing);
    QFETCH(QStringList, parts);
    QFETCH(QString, name);

    const mbus::NameSplit split = mbus::splitObjectName(pattern);
    QCOMPARE(split.missing, missing);
    // A failed split has no parts worth composing, so the remaining columns do not apply.
    if (missing != NameMarker::None)
        return;
    const ObjectNameParts &p = split.parts;
    QCOMPARE((QStringList{p.ON_Split1, p.ON_Split2, p.ON_Split3, p.ON_Split4}), parts);
    // The name is the four parts with the padded fields between them: "T" + 12 + "'" + 34 + "'" +
    // 005 + "'" gives T12'34'005'.
    QCOMPARE(mbus::composeObjectName(p, fields.at(0), fields.at(1), fields.at(2)), name);
    // Stored parts give back a pattern that splits into them.
    QCOMPARE(mbus::splitObjectName(mbus::objectNamePattern(p)).parts, p);
}

// The one reader, on a file written by hand: a declaration and a comment
// before the root, the root's children out of order, a data row whose
// FrameNumber is "00", a write frame and a description kept as stored.
void TestDeviceTemplate::reading()
{
    // The frame "00" has the value 0 like the status rows, yet the row must count as data: the
    // stored text decides, not the number.
    QByteArray flow = row("00", "1", "Boiler");
    // Every search text occurs once in the row, so each replacement changes a single element. The
    // frame bytes are decimal in the file: 104 is hex 68 and 11 is hex 0B.
    flow.replace("<PostOperation>0<", "<PostOperation>3<")
            .replace("<Frame/>", "<Frame><Byte_Frame>104</Byte_Frame><Byte_Frame>11</Byte_Frame></Frame>")
            .replace("<Units>95<", "<Units>29<")
            .replace("<ON_Split4>'<", "<ON_Split4>' Flow<")
            .replace("<Description/>", "<Description> d </Description>");
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("T.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- by hand -->\n"
                                             "<Template><Device_Type><Type>7</Type></Device_Type><List_Requests/>"
                                             "<List_Variables>" + row("0", "0", "NS") + row("0", "1", "IN") + flow
                                             + "</List_Variables></Template>"));
    std::optional<access::CheckError> fault;
    const auto t = mbus::loadDeviceTemplate(dir.path(), "T.xml", &fault);
    QVERIFY2(t, qPrintable(fault ? fault->message(core::LanguageTable()) : QString()));
    QCOMPARE(t->name, QString("T.xml"));
    QCOMPARE(t->Device_Type, 7);
    // Only the NS and IN rows, whose FrameNumber is exactly "0", are counted.
    QCOMPARE(t->statusRows(), qsizetype(2));
    QCOMPARE(t->Variables.size(), 3);
    const mbus::GatewayVar &v = t->Variables.at(2);
    // Both checks belong together: the row is no status row although its frame number reads as 0.
    QVERIFY(!v.statusRow);
    QCOMPARE(v.FrameNumber, 0);
    QCOMPARE(v.PositionInFrame, 1);
    QCOMPARE(v.ObjectType, 2);
    QCOMPARE(v.PostOperation, 3);
    QCOMPARE(v.Units, 29);
    // Two hex digits and a blank for each byte, with a blank after the last one too.
    QCOMPARE(mbus::frameText(v.Frame), QString("68 0B "));
    QCOMPARE(v.Description, QString(" d "));
    // ObjectName is empty in the file, so this name can only come from the stored parts.
    QCOMPARE(mbus::composeObjectName(v.Name, "1", "2", "3"), QString("Boiler01'02'003' Flow"));
}

void TestDeviceTemplate::readingStatusRowsOnly()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("T.xml"), "<Template><List_Variables>" + row("0", "0", "NS") + row("0", "1", "IN")
                                             + "</List_Variables><List_Requests/><Device_Type><Type>7</Type>"
                                               "</Device_Type></Template>"));
    const auto t = mbus::loadDeviceTemplate(dir.path(), "T.xml");
    QVERIFY(t);
    QCOMPARE(t->Device_Type, 7);
    // A template without data rows still loads; all of its rows are then status rows.
    QCOMPARE(t->statusRows(), t->Variables.size());
}

void TestDeviceTemplate::templatePaths_data()
{
    // found is what templatePath answers and loads what loadDeviceTemplate answers; the test works
    // out from the two whether a fault is due.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("loads");
    QTest::newRow("plain name") << "Heat meter.xml" << true << true;
    QTest::newRow("missing file") << "Gone.xml" << false << false;
    QTest::newRow("parent directory") << "../Outside.xml" << false << false;
    // The real path is known only once the temporary directory exists, so the test swaps this word
    // for it.
    QTest::newRow("absolute path") << "ABSOLUTE" << false << false;
    // The test creates a file of this very name, so the refusal comes from the rule on names and
    // not from a missing file.
    QTest::newRow("backslash") << "a\\b.xml" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // There, and refused by the loader with the reason: no missing template.
    QTest::newRow("directory") << "d.xml" << true << false;
    QTest::newRow("link whose target is missing") << "Dangling.xml" << true << false;
}

void TestDeviceTemplate::templatePaths()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(bool, loads);
    QTemporaryDir root;
    const QString dir = root.filePath("TEMPLATE");
    // Creates TEMPLATE on the way, together with a directory named like a template inside it.
    QVERIFY(QDir().mkpath(dir + "/d.xml"));
    // The link points to Gone.xml, which is never created. The link itself exists, and that is
    // enough for the name to count as found.
    QVERIFY(QFile::link(dir + "/Gone.xml", dir + "/Dangling.xml"));
    // Empty lists and a type are enough for the loader, so a refusal in the table cannot be blamed
    // on the content.
    const QByteArray empty = "<Template><List_Variables/><List_Requests/><Device_Type><Type>0</Type></Device_Type>"
                             "</Template>";
    QVERIFY(writeFile(dir + "/Heat meter.xml", empty));
    QVERIFY(writeFile(dir + "/a\\b.xml", empty));
    // Exists and is usable, so the parent and absolute rows fail for their path alone.
    QVERIFY(writeFile(root.filePath("Outside.xml"), empty));
    if (name == "ABSOLUTE")
        name = root.filePath("Outside.xml");

    const QString path = mbus::templatePath(dir, name);
    // A name that is refused or not there gives an empty path; otherwise the path is the directory
    // and the name joined by a slash.
    QCOMPARE(path, found ? dir + "/" + name : QString());
    std::optional<access::CheckError> fault;
    QCOMPARE(mbus::loadDeviceTemplate(dir, name, &fault) != nullptr, loads);
    // A fault is reported only for a template that is there and cannot be used. A missing or
    // refused name gives a null template and no fault, which lets a caller tell the two apart.
    QCOMPARE(fault.has_value(), found && !loads);
    // Without a template directory no name is found, even one that is otherwise good.
    QVERIFY(mbus::templatePath(QString(), "Heat meter.xml").isEmpty());
}

void TestDeviceTemplate::unusableTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");   // empty: no file
    QTest::addColumn<int>("row");          // of the fault; -1: no template
    QTest::addColumn<int>("rule");         // the template editor's entry; -1: the parser's message

    // Two status rows and two data rows; each case changes one text.
    const QByteArray good = "<Template><List_Variables>" + row("0", "0", "NS") + row("0", "1", "IN")
                            + row("1", "1", "A") + row("1", "2", "B") + "</List_Variables><List_Requests/>"
                            "<Device_Type><Type>0</Type></Device_Type></Template>";
    // Works on a copy and replaces every match. Dimension, object type and ON_Split2 are the same
    // in all four rows, so those faults are reported for row 1, the first; position 2 occurs in
    // the last row only, hence row 4.
    const auto changed = [&](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
    // Row 0 with rule 0 marks the one case that must load.
    QTest::newRow("as written") << good << 0 << 0;
    QTest::newRow("no file") << QByteArray() << -1 << -1;
    // Sixty bytes end inside the first Var, so the parser fails before any row is checked: row 0
    // and no rule entry.
    QTest::newRow("not well-formed") << good.left(60) << 0 << -1;
    QTest::newRow("frame and position of the row before")
        << changed("<PositionInFrame>2<", "<PositionInFrame>1<") << 4 << 1582;
    QTest::newRow("object type outside the object table") << changed("<ObjectType>2<", "<ObjectType>47<") << 1 << 1552;
    QTest::newRow("dimension over 192") << changed("<Dimension>4<", "<Dimension>193<") << 1 << 1467;
    QTest::newRow("name without markers") << changed("<ON_Split2>'<", "<ON_Split2><") << 1 << 1478;
}

// The configuration window's reading refuses what the compile's refuses:
// the template editor's check with its row and rule, or the parser's message.
void TestDeviceTemplate::unusableTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, row);
    QFETCH(int, rule);
    QTemporaryDir dir;
    if (!xml.isEmpty())
        QVERIFY(writeFile(dir.filePath("T.xml"), xml));
    std::optional<access::CheckError> fault;
    const auto t = mbus::loadDeviceTemplate(dir.path(), "T.xml", &fault);
    // Loading and reporting a fault exclude each other, but both can be absent: with no file, row
    // -1, there is neither a template nor a fault.
    QCOMPARE(t != nullptr, row == 0 && rule == 0);
    QCOMPARE(fault.has_value(), row > 0 || (row == 0 && rule == -1));
    if (!fault)
        return;
    QCOMPARE(fault->ruleEntry, rule);
    QCOMPARE(fault->row, row);
    if (rule < 0)
        QVERIFY2(fault->suffix.contains("line 1"), qPrintable(fault->suffix));
}

void TestDeviceTemplate::writing()
{
    mbus::TStruct_BACnet o;
    o.FrameNumber = 1;
    o.PositionInFrame = 100;
    o.Dimension = 4;
    o.ObjectType = 2;
    o.PostOperation = 12;
    o.LengthWriteFrame = 2;
    // The length is given so that the bytes are taken as counted. 0xFF is negative where char is
    // signed, and must still be written as 255.
    o.WriteFrame = QByteArray("\x68\xFF", 2);
    o.Units = 95;
    o.Options = 3;
    // The pattern and its split are set by hand to match, as both are written to the file.
    o.ObjectName = "Txx'yy'zzz'";
    o.Split = {"T", "'", "'", "'"};
    o.Description = "Flow";
    // Left at its defaults to show that empty texts and an empty frame become self-closed elements
    // and numbers 0.
    mbus::TStruct_BACnet noFrame;
    mbus::TStruct_MBus r;
    r.Step = 1;
    r.FrameNumber = 1;
    r.FrameLength = 5;
    // Written in decimal as 16, 91 and 254. NextStep is not set here and is expected as 0.
    r.Frame = QByteArray("\x10\x5B\xFE", 3);
    r.ByteToChange = 3;
    r.Reply = 229;
    r.VariablesForFrame = 10;

    const QByteArray expected = "<Template>\n"
                                "  <List_Variables>\n"
                                "    <Var>\n"
                                "      <FrameNumber>1</FrameNumber>\n"
                                "      <PositionInFrame>100</PositionInFrame>\n"
                                "      <Dimension>4</Dimension>\n"
                                "      <UsedInMoreVars>0</UsedInMoreVars>\n"
                                "      <ObjectType>2</ObjectType>\n"
                                "      <PostOperation>12</PostOperation>\n"
                                "      <LengthWriteFrame>2</LengthWriteFrame>\n"
                                "      <Frame>\n"
                                "        <Byte_Frame>104</Byte_Frame>\n"
                                "        <Byte_Frame>255</Byte_Frame>\n"
                                "      </Frame>\n"
                                "      <Units>95</Units>\n"
                                "      <Options>3</Options>\n"
                                "      <ObjectName>Txx'yy'zzz'</ObjectName>\n"
                                "      <ON_Split1>T</ON_Split1>\n"
                                "      <ON_Split2>'</ON_Split2>\n"
                                "      <ON_Split3>'</ON_Split3>\n"
                                "      <ON_Split4>'</ON_Split4>\n"
                                "      <Description>Flow</Description>\n"
                                "    </Var>\n"
                                "    <Var>\n"
                                "      <FrameNumber>0</FrameNumber>\n"
                                "      <PositionInFrame>0</PositionInFrame>\n"
                                "      <Dimension>0</Dimension>\n"
                                "      <UsedInMoreVars>0</UsedInMoreVars>\n"
                                "      <ObjectType>0</ObjectType>\n"
                                "      <PostOperation>0</PostOperation>\n"
                                "      <LengthWriteFrame>0</LengthWriteFrame>\n"
                                "      <Frame/>\n"
                                "      <Units>0</Units>\n"
                                "      <Options>0</Options>\n"
                                "      <ObjectName/>\n"
                                "      <ON_Split1/>\n"
                                "      <ON_Split2/>\n"
                                "      <ON_Split3/>\n"
                                "      <ON_Split4/>\n"
                                "      <Description/>\n"
                                "    </Var>\n"
                                "  </List_Variables>\n"
                                "  <List_Requests>\n"
                                "    <Request>\n"
                                "      <Step>1</Step>\n"
                                "      <FrameNumber>1</FrameNumber>\n"
                                "      <FrameLength>5</FrameLength>\n"
                                "      <Frame>\n"
                                "        <Byte_Frame>16</Byte_Frame>\n"
                                "        <Byte_Frame>91</Byte_Frame>\n"
                                "        <Byte_Frame>254</Byte_Frame>\n"
                                "      </Frame>\n"
                                "      <ByteToChange>3</ByteToChange>\n"
                                "      <Reply>229</Reply>\n"
                                "      <NextStep>0</NextStep>\n"
                                "      <VariablesForFrame>10</VariablesForFrame>\n"
                                "    </Request>\n"
                                "  </List_Requests>\n"
                                "  <Device_Type>\n"
                                "    <Type>0</Type>\n"
                                "  </Device_Type>\n"
                                "</Template>\n";
    // Variables and requests keep the order they are passed in. No device type is given, and the
    // element is still written, with 0.
    QCOMPARE(mbus::templateDocument({o, noFrame}, {r}).toBytes(), expected);

    // What is written reads back for a device.
    QTemporaryDir dir;
    QString error;
    // A name with its markers is needed here: the loader refuses rows whose parts lack them, as
    // the table of unusable templates shows.
    mbus::TStruct_BACnet status = noFrame;
    status.ObjectName = "Sxx'yy'zzz'";
    status.Split = {"S", "'", "'", "'"};
    // Shares frame 0 and position 0 with the row before. The pair loads as the two status rows,
    // although a data row repeating the place of the row before it is refused.
    mbus::TStruct_BACnet ident = status;
    ident.Split.ON_Split1 = "I";
    QVERIFY2(mbus::Create_Template_XML_File(dir.filePath("T.xml"), {status, ident, o}, {r}, &error),
             qPrintable(error));
    std::optional<access::CheckError> fault;
    const auto t = mbus::loadDeviceTemplate(dir.path(), "T.xml", &fault);
    QVERIFY2(t, qPrintable(fault ? fault->message(core::LanguageTable()) : QString()));
    QCOMPARE(t->Variables.size(), 3);
    // The first two rows have frame 0 and the third frame 1, so the third is the data row checked
    // below.
    QCOMPARE(t->statusRows(), qsizetype(2));
    // The byte FF has gone out as decimal 255 and come back unchanged.
    QCOMPARE(mbus::frameText(t->Variables.at(2).Frame), QString("68 FF "));
    QCOMPARE(mbus::composeObjectName(t->Variables.at(2).Name, "1", "2", "3"), QString("T01'02'003'"));
}

QTEST_GUILESS_MAIN(TestDeviceTemplate)
#include "tst_DeviceTemplate.moc"
