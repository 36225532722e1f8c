// Reading and writing ParGen.xml for the editor, hidden refused values and
// the byte count of the M-Bus gateway's devices.

#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "parameters/ParGenFile.h"

#include <QtTest>

#include "../mbus/gateway_fixtures.h"

using namespace parameters;

namespace {

// Checks how gateway parameters travel between field values and ParGen.xml. Field sets start from
// editorDefaults, go out through saveParGen or buildParGen, and are compared after
// core::XmlDocument and readForEditor have brought them back. Other tests feed hand-written XML to
// the reading side, to the replacement of hidden refused values, and to both the window reading
// and the checked reading, which must agree. The last group counts configuration bytes from a
// device list and its templates. The test class holds no fields, so slots share nothing and files
// made during a run live in a temporary directory of their own.
core::XmlDocument parse(const QByteArray &xml)
{
    core::XmlError error;
    const auto doc = core::XmlDocument::parse(xml, &error);
    // qFatal ends the program, so the dereference below is reached only with a document. A fixture
    // that does not parse is a mistake in the test, not a failed check.
    if (!doc)
        qFatal("fixture does not parse: %s", qPrintable(error.describe()));
    return *doc;
}

// Direct children only, in document order and with duplicates kept, because callers compare the
// whole sequence with writeOrder or look at an element's neighbour.
QStringList childNames(const core::XmlDocument &doc)
{
    QStringList names;
    for (const auto &c : doc.root().children())
        names << c.name();
    return names;
}

// Returns void because QVERIFY leaves with a plain return. That return ends only this helper: the
// test is marked as failed, but the caller goes on. The file is closed when f goes out of scope,
// so a reader started afterwards finds the bytes on disk.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test finds the private slots by name and runs a slot once for each row of the slot with the
// same name plus _data. Renaming one of such a pair without the other cuts the test off from its
// table.
class TestParGenFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void reading_data();
    void reading();
    void declarationBeforeRoot();
    void writing();
    void hiddenRefusedValues_data();
    void hiddenRefusedValues();
    void shownReading_data();
    void shownReading();
    void byteCount();
    void byteCountFailures_data();
    void byteCountFailures();
};

void TestParGenFile::roundTrip_data()
{
    QTest::addColumn<int>("model");
    // The value for BACnet_Type. 0 means that the test leaves the type as editorDefaults gives it,
    // so that default has to produce the element order of type 0.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("version"); // firmware version in the comment
    QTest::newRow("0 Modbus master") << 0 << 0 << "1.701";
    QTest::newRow("1 NEW R508") << 1 << 2 << "1.508";
    QTest::newRow("12 MS/TP") << 12 << 1 << "1.004";
    QTest::newRow("15 no type") << 15 << 0 << "1.000";
    QTest::newRow("17 SNMP") << 17 << 0 << "1.301";
    QTest::newRow("21 wireless") << 21 << 0 << "1.004";
    QTest::newRow("1001") << 1001 << 0 << "1.101";
    QTest::newRow("1002") << 1002 << 0 << "1.001";
    QTest::newRow("1003") << 1003 << 0 << "1.001";
    QTest::newRow("2016 KNX") << 2016 << 1 << "1.009";
}

void TestParGenFile::roundTrip()
{
    QFETCH(int, model);
    QFETCH(int, type);
    // Removed with its contents at the end of the row, so the first save of each row creates the
    // file and the second one replaces it.
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ParGenValues fields = editorDefaults(model);
    if (type != 0)
        fields.set("BACnet_Type", QString::number(type));
    QString error;
    QVERIFY2(saveParGen(path, fields, model, &error), qPrintable(error));

    core::XmlDocument doc;
    QCOMPARE(core::XmlDocument::load(path, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(doc.root().name(), QString("Par_Gen"));
    // Compares whole lists, so a missing, an extra or a misplaced element fails here even if
    // reading back by name would still work.
    QCOMPARE(childNames(doc), writeOrder(model, type));
    QFETCH(QString, version);
    // A file without a trailing comment gives an empty string and fails the comparison, instead of
    // dereferencing an empty optional. For model 0 the expected text is "SW_VERSION = 1.701".
    QCOMPARE(doc.trailingComment().value_or(QString()), "SW_VERSION = " + version);
    QCOMPARE(readForEditor(doc, model), fields);

    // Every field away from its default comes back as it was written: texts
    // with blanks and markup characters, the last entry of every list, every
    // switch ticked. Fixed values and the type stay.
    ParGenValues changed = fields;
    // Walks fields while the new values go into changed, so the container under the iterators is
    // not modified during the loop.
    for (auto it = fields.all().cbegin(); it != fields.all().cend(); ++it) {
        const QString &key = it.key();
        const KeyInfo *info = findKey(key);
        // A fixed value is written as its constant whatever the field holds, so a changed one
        // could not come back. The type decides which elements are written: changing it could drop
        // fields from the file that the final comparison expects.
        if (fixedValue(key, model) || key == "BACnet_Type")
            continue;
        switch (info->kind) {
        case Kind::Text:
            // Contains the key, so two fields swapped on the way would show. Neither saving nor
            // readForEditor checks the text: even a port field has to carry this through
            // unchanged.
            changed.set(key, " <" + key + "> & \"x\" ");
            break;
        case Kind::Choice:
            // A choice is stored as the index of its entry, so the last of nine entries is "8".
            // The list depends on the model: baud index 8 exists on model 1 but not on model 0.
            changed.set(key, QString::number(choiceItems(key, model).size() - 1));
            break;
        case Kind::Switch:
            changed.set(key, "1");
            break;
        case Kind::SnmpMode:
            // Unlike a choice, an SNMP mode is stored as the text of its entry, such as "SHA", not
            // as an index.
            changed.set(key, info->items.last());
            break;
        }
    }
    QVERIFY2(saveParGen(path, changed, model, &error), qPrintable(error));
    QCOMPARE(core::XmlDocument::load(path, doc), core::XmlDocument::LoadStatus::Ok);
    QCOMPARE(readForEditor(doc, model), changed);
    // The file holds pass phrases: readable by its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // Without this, a file that nobody may read would also pass the check above.
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
}

void TestParGenFile::reading_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");   // "<missing>" leaves the element out
    QTest::addColumn<QString>("expected");

    // Only the exact text "1" ticks a switch. "true", "01" and " 1" all read as "0", with no
    // trimming and no conversion to a number.
    QTest::newRow("switch 1") << 12 << "BACnet_EN_GAT" << "1" << "1";
    QTest::newRow("switch true") << 12 << "BACnet_EN_GAT" << "true" << "0";
    QTest::newRow("switch 01") << 12 << "BACnet_EN_GAT" << "01" << "0";
    QTest::newRow("switch blank 1") << 12 << "BACnet_EN_GAT" << " 1" << "0";
    QTest::newRow("text kept") << 12 << "BACnet_NAME_STA" << " Dev 1 " << " Dev 1 ";
    // An element that is present but empty keeps its empty text. Only a missing element gives the
    // default, as the next row shows with port 47808.
    QTest::newRow("text empty") << 12 << "BACnet_NAME_STA" << "" << "";
    QTest::newRow("text missing") << 12 << "BACnet_PORT" << "<missing>" << "47808";
    QTest::newRow("choice outside list") << 12 << "BACnet_Ser_Parity" << "9" << "0";
    QTest::newRow("choice negative") << 12 << "BACnet_Ser_Parity" << "-1" << "0";
    QTest::newRow("choice not a number") << 12 << "BACnet_Ser_Parity" << "EVEN" << "0";
    // The fallback is the default of that list, not its first entry: here 7, and 3 for the baud
    // rate two rows below.
    QTest::newRow("choice empty") << 0 << "ModbusM_BAUDRATE" << "" << "7";
    QTest::newRow("baud 8 on model 1") << 1 << "BACnet_Ser_Baudrate" << "8" << "8";
    QTest::newRow("baud 8 elsewhere") << 0 << "BACnet_Ser_Baudrate" << "8" << "3";
    // SNMP modes are matched without regard to case or surrounding blanks, and the result is the
    // spelling of the list. The match goes no further: "auth-priv" with a hyphen falls back to the
    // default.
    QTest::newRow("level lower case") << 17 << "SNMP_VER3_SECURITY_LEVEL" << " auth priv " << "Auth Priv";
    QTest::newRow("level hyphen") << 17 << "SNMP_VER3_SECURITY_LEVEL" << "auth-priv" << "NoAuth NoPriv";
    QTest::newRow("auth sha") << 17 << "SNMP_VER3_AUTHORITY_MODE" << "sha" << "SHA";
    QTest::newRow("priv other") << 17 << "SNMP_VER3_PRIVACY_MODE" << "3DES" << "DES";
    // For a fixed value the stored text is ignored, so "1234" still reads as 34964.
    QTest::newRow("PROFINET port fixed") << 9 << "PROFINET_PORT" << "1234" << "34964";
    QTest::newRow("EtherNet/IP port fixed") << 12 << "EtherNetIP_PORT" << "1" << "44818";
    QTest::newRow("PROFIBUS baud fixed") << 6 << "PROFIBUS_SLAVE_BAUDRATE" << "3" << "0";
    QTest::newRow("model 20 type") << 20 << "BACnet_Type" << "1" << "0";
    // One element in the file serves two fields, one for BACnet/IP and one for MS/TP. The part
    // after the slash belongs to the field's key only and does not appear in the XML.
    QTest::newRow("desc limit into MS/TP field") << 12 << "BACnet_Desc_Chars_Limit/MSTP" << "1" << "1";
}

void TestParGenFile::reading()
{
    QFETCH(int, model);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // Turns the field key into the element name: "BACnet_Desc_Chars_Limit/MSTP" becomes
    // "BACnet_Desc_Chars_Limit", and a key without a slash stays as it is.
    const QString fileKey = key.section('/', 0, 0);
    core::XmlDocument doc("Par_Gen");
    if (stored != "<missing>")
        doc.root().addTextChild(fileKey, stored);
    const ParGenValues fields = readForEditor(doc, model);
    QCOMPARE(fields.value(key), expected);
    // Only the keys the model reads are set.
    QCOMPARE(fields.all().size(), readKeys(model).size() + (hasBACnetType(model) ? 1 : 0));
}

void TestParGenFile::declarationBeforeRoot()
{
    // The first element is the root, whatever comes before it.
    const auto doc = parse("<?xml version=\"1.0\"?><!--x--><Par_Gen><BACnet_PORT>47809</BACnet_PORT></Par_Gen>");
    // 47809 differs from the default 47808, so a reading that missed the root and fell back to
    // defaults would fail.
    QCOMPARE(readForEditor(doc, 12).value("BACnet_PORT"), QString("47809"));
}

void TestParGenFile::writing()
{
    // Model 1: the thirteen Eth2 elements only with NEW R508.
    ParGenValues f = editorDefaults(1);
    f.set("BACnet_Type", "2");
    QCOMPARE(childNames(buildParGen(f, 1)).filter("Eth2_").size(), 13);
    f.set("BACnet_Type", "0");
    QCOMPARE(childNames(buildParGen(f, 1)).filter("Eth2_").size(), 0);

    // MS/TP writes the MS/TP switch after the network number.
    ParGenValues m12 = editorDefaults(12);
    m12.set("BACnet_Type", "1");
    // The two fields get opposite values, so the "1" found in the file can only have come from the
    // MS/TP field.
    m12.set("BACnet_Desc_Chars_Limit", "0");
    m12.set("BACnet_Desc_Chars_Limit/MSTP", "1");
    core::XmlDocument doc = buildParGen(m12, 12);
    QCOMPARE(doc.root().childText("BACnet_Desc_Chars_Limit"), QString("1"));

    // A choice without a selected entry is written as its default, never -1;
    // fixed values are written whatever the field holds.
    m12.set("BACnet_Ser_Parity", "-1");
    m12.set("EtherNetIP_PORT", "1");
    doc = buildParGen(m12, 12);
    QCOMPARE(doc.root().childText("BACnet_Ser_Parity"), QString("0"));
    QCOMPARE(doc.root().childText("EtherNetIP_PORT"), QString("44818"));

    // Model 20 always writes BACnet/IP, and a type outside the model's list is
    // written as BACnet/IP: the description switch then sits in the BACnet/IP
    // group with the value of its BACnet/IP field.
    ParGenValues m20 = editorDefaults(20);
    m20.set("BACnet_Type", "1");
    m20.set("BACnet_Desc_Chars_Limit", "1");
    ParGenValues m12Type2 = editorDefaults(12);
    m12Type2.set("BACnet_Type", "2");
    m12Type2.set("BACnet_Desc_Chars_Limit", "1");
    for (const auto &[fields, model] : {std::pair{m20, 20}, std::pair{m12Type2, 12}}) {
        doc = buildParGen(fields, model);
        QCOMPARE(doc.root().childText("BACnet_Type"), QString("0"));
        const QStringList names = childNames(doc);
        // The position shows which group the switch was written in. If the element were missing,
        // indexOf would give -1 and value(-2) an empty string, so the comparison fails without
        // reading outside the list.
        QCOMPARE(names.value(names.indexOf("BACnet_Desc_Chars_Limit") - 1), QString("BACnet_DEV_IDE"));
        QCOMPARE(doc.root().childText("BACnet_Desc_Chars_Limit"), QString("1"));
    }

    // Rewriting a file that others could read leaves it readable by its owner
    // only: it holds the SNMPv3 pass phrases.
    QTemporaryDir dir;
    const QString open = dir.filePath("open.xml");
    writeFile(open, "<Par_Gen/>");
    QVERIFY(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    QVERIFY(saveParGen(open, m12, 12));
    QCOMPARE(QFile::permissions(open) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // A save that cannot be written says so and leaves no file.
    QVERIFY(QDir(dir.path()).mkdir("ParGen.xml"));
    QString error;
    QVERIFY(!saveParGen(dir.filePath("ParGen.xml"), m12, 12, &error));
    QVERIFY(!error.isEmpty());
}

void TestParGenFile::hiddenRefusedValues_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");
    // A value is replaced only if it is both hidden on the model and refused. Node state 300
    // becomes "0" on 1002, where it is hidden, but stays on model 1, where it is shown and the
    // user can correct it. Address part 10 is hidden on 1003 but valid, so it stays too.
    QTest::newRow("1002 node state hidden") << 1002 << "Meter_NS_Error_Code" << "300" << "0";
    QTest::newRow("1002 BACnet port hidden") << 1002 << "BACnet_PORT" << "10000" << "47808";
    QTest::newRow("1003 BACnet address hidden") << 1003 << "BACnet_IP1" << "999" << "192";
    QTest::newRow("1003 hidden but valid") << 1003 << "BACnet_IP1" << "10" << "10";
    QTest::newRow("12 shown field kept") << 12 << "BACnet_PORT" << "10000" << "10000";
    QTest::newRow("1 node state shown") << 1 << "Meter_NS_Error_Code" << "300" << "300";
}

void TestParGenFile::hiddenRefusedValues()
{
    QFETCH(int, model);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, loaded);
    core::XmlDocument doc("Par_Gen");
    doc.root().addTextChild(key, stored);
    ParGenValues fields = readForEditor(doc, model);
    // A separate step after reading: readForEditor keeps texts as stored, so for model 1003 the
    // address part is still "999" here and becomes "192" only now.
    replaceHiddenRefused(fields, model);
    QCOMPARE(fields.value(key), loaded);
}

// The reading that windows take shows what the editor opens with, and is the
// compile's reading wherever the editor's check accepts the file.
void TestParGenFile::shownReading_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");      // by the compile's checked reading
    // The null array means that no file is written, which differs from a file without elements in
    // the next row. Both show defaults, and neither is refused.
    QTest::newRow("no file: default") << 12 << QByteArray() << "EtherNetIP_NB_IN" << "496" << false;
    QTest::newRow("missing key: default") << 12 << QByteArray("<Par_Gen/>") << "BACnet_PORT" << "47808" << false;
    // With a repeated element the first one counts, here 47809 and not 1. Its leading blank is
    // shown, and the checked reading accepts it.
    QTest::newRow("first element, text as stored")
        << 12 << QByteArray("<Par_Gen><BACnet_PORT> 47809</BACnet_PORT><BACnet_PORT>1</BACnet_PORT></Par_Gen>")
        << "BACnet_PORT" << " 47809" << false;
    // Shown as stored; a BACnet device without a name is refused.
    QTest::newRow("present but empty") << 12 << QByteArray("<Par_Gen><BACnet_NAME_STA/></Par_Gen>")
                                       << "BACnet_NAME_STA" << "" << true;
    QTest::newRow("refused value as typed") << 12 << QByteArray("<Par_Gen><BACnet_PORT>10000</BACnet_PORT></Par_Gen>")
                                            << "BACnet_PORT" << "10000" << true;
    QTest::newRow("hidden refused value: default") << 1003 << QByteArray("<Par_Gen><BACnet_IP1>999</BACnet_IP1></Par_Gen>")
                                                   << "BACnet_IP1" << "192" << false;
    // The two readings part here: the window falls back to type 0, while the checked reading
    // refuses the file because of the stored 7.
    QTest::newRow("choice outside its list: default") << 12 << QByteArray("<Par_Gen><BACnet_Type>7</BACnet_Type></Par_Gen>")
                                                      << "BACnet_Type" << "0" << true;
    QTest::newRow("not well-formed: defaults") << 12 << QByteArray("<Par_Gen><BACnet_PORT>1</Par_Gen>")
                                               << "BACnet_PORT" << "47808" << true;
}

void TestParGenFile::shownReading()
{
    QFETCH(int, model);
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // Tests for null rather than empty, since the null array is the table's mark for a file that
    // must not exist.
    if (!content.isNull())
        writeFile(path, content);
    const core::XmlDocument read = shownParGen(path, model);
    // The fallback text tells an absent element from an empty one. The row with the empty device
    // name expects "", which a plain lookup could also give for a missing element.
    QCOMPARE(read.root().childText(key, QStringLiteral("(missing)")), shown);
    core::LanguageTable english;
    english.Load_English_Texts();
    QString error;
    const std::optional<CheckedParGen> checked = readCheckedParGen(path, model, english, &error);
    QCOMPARE(!checked, refused);
    // Compares the complete documents, so the readings must agree on every element and not just on
    // the row's key. A refused file has no checked document to compare.
    if (checked)
        QCOMPARE(read.toBytes(), checked->document.toBytes());
}

void TestParGenFile::byteCount()
{
    const QString dir = QStringLiteral(MELVASTRIN_FIXTURES) + "/pargen/bytes";
    QString error;
    // Two devices with their templates, each with its Node State and the
    // values of types 2 and 13; the second's type-13 row is disabled in the
    // list, as the compile reads it: 12 + 8 bytes. A missing template and a
    // template name outside the directory add nothing.
    QCOMPARE(usedBytesConfiguration(dir + "/M_Bus_Custom_DV.xml", dir + "/TEMPLATE", &error), std::optional<int>(20));
    // A device list that does not exist, or an empty path, counts as 0 bytes. That is a result,
    // not a failure, which would be an empty optional.
    QCOMPARE(usedBytesConfiguration(dir + "/none.xml", dir + "/TEMPLATE"), std::optional<int>(0));
    QCOMPARE(usedBytesConfiguration(QString(), dir + "/TEMPLATE"), std::optional<int>(0));
}

void TestParGenFile::byteCountFailures_data()
{
    QTest::addColumn<QByteArray>("devices");
    QTest::addColumn<QByteArray>("templateXml");
    QTest::addColumn<QString>("refusal"); // empty: the count is made, 8 bytes

    const QByteArray fields = "<Template>T.xml</Template><ID_Type>0</ID_Type><ID_MBus>1</ID_MBus>"
                              "<Identification_Number>1</Identification_Number><MSB>1</MSB><SST>1</SST>"
                              "<Third_Field>1</Third_Field>";
    const QByteArray vars = "<List_Vars><Var><Enable>1</Enable></Var></List_Vars>";
    // Wraps one device in the smallest list that can be counted. The root is simply called D, and
    // the "counted" row still succeeds, so the count does not depend on the root's name.
    const auto list = [](const QByteArray &device) {
        return "<D><List_Devices><Device>" + device + "</Device></List_Devices></D>";
    };
    const QByteArray device = list(fields + "<Node_State>0</Node_State>" + vars);
    // The identification number and one value of type 23.
    const QByteArray goodTemplate = mbus_test::templateXml(0, 1, 23);
    // The accepted pair of device list and template. The rows below spoil one part of it at a
    // time, so each refusal has a single cause.
    QTest::newRow("counted") << device << goodTemplate << "";
    // The compile's reading and its messages.
    QTest::newRow("no device list") << QByteArray("<D/>") << goodTemplate << "List_Devices";
    QTest::newRow("no node state") << list(fields + vars) << goodTemplate << "Node_State";
    QTest::newRow("List_Vars shorter than the data rows")
        << list(fields + "<Node_State>0</Node_State><List_Vars/>") << goodTemplate << "List_Vars";
    // Works on a copy, because replace changes the array in place. If the searched text were no
    // longer in the fixture, the template would stay valid, the count would succeed and the row
    // would fail, so an outdated search text is noticed.
    QTest::newRow("no device type")
        << device << QByteArray(goodTemplate).replace("<Device_Type><Type>0</Type></Device_Type>", "") << "Device_Type";
    QTest::newRow("no object type")
        << device << QByteArray(goodTemplate).replace("<ObjectType>23</ObjectType>", "") << "ObjectType";
    // 193 is one above the upper limit of 192. The search text runs on to object type 23 so that
    // it matches the value's row and not another row with the same dimension.
    QTest::newRow("a template the template editor refuses")
        << device << QByteArray(goodTemplate).replace("<Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>23<",
                                                      "<Dimension>193</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>23<")
        << "Error row 3!! Dimension must be between 0 and 192";
    QTest::newRow("template not XML") << device << QByteArray("<Template>") << "T.xml";
}

void TestParGenFile::byteCountFailures()
{
    QFETCH(QByteArray, devices);
    QFETCH(QByteArray, templateXml);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    writeFile(dir.filePath("M_Bus_Custom_DV.xml"), devices);
    writeFile(dir.filePath("T.xml"), templateXml);
    QString error;
    // The temporary directory also serves as the template directory, so the name T.xml in the
    // device list leads to the file written above.
    const auto bytes = usedBytesConfiguration(dir.filePath("M_Bus_Custom_DV.xml"), dir.path(), &error);
    if (refusal.isEmpty()) {
        QVERIFY2(bytes.has_value(), qPrintable(error));
        QCOMPARE(*bytes, 8);
    } else {
        QVERIFY(!bytes.has_value());
        // The table holds only a part of the message, usually the name of the element or file at
        // fault, so the wording around it may change.
        QVERIFY2(error.contains(refusal), qPrintable(error));
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestParGenFile)
#include "tst_pargen_file.moc"
