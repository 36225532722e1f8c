// The scan results writers: register counting per dialect, the wired and
// wireless node forms, appending to an editor's file, and every output read
// back by the network reader (and once by xmllint).
#include "decoder_fixtures.h"
#include "file_fixtures.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/NodeAddresses.h"
#include "mbus/ScanSave.h"
#include "mbus/WirelessDecoder.h"
#include "xmllint_check.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mbus;
using decoder_fixtures::hex;

namespace {

TVariable_MBus record(int dataField, int nbyte = 0, int typeData = 0)
{
    TVariable_MBus r;
    r.dimension = quint8(dataField);
    r.nbyte = nbyte;
    r.type_data = quint16(typeData);
    r.Desc_Type_Data = QStringLiteral("Energy Wh");
    return r;
}

TSlave_MBus slave(int primary, const QList<int> &dataFields)
{
    TSlave_MBus s;
    s.Primary_Addresss = quint16(primary);
    s.Secondary_Addresss = QStringLiteral("12345678");
    s.descManufacture = QStringLiteral("ELS");
    for (int f : dataFields)
        s.List_Var << record(f, f == 13 ? 4 : 0);
    return s;
}

// The wired example frame of the public meter, as the scan stores it.
TSlave_MBus exampleSlave()
{
    const QByteArray frame = hex("68 20 20 68 08 01 72 78 56 34 12 93 15 33 03 2A 00 00 00 0C 14 27 04 85 02 "
                                 "04 6D 32 37 1F 15 02 FD 17 00 00 8D 16");
    TSlave_MBus s;
    s.Primary_Addresss = 1;
    s.Secondary_Addresss = QStringLiteral("12345678");
    s.descManufacture = Trova_Man(0x1593);
    Decode_Records(s.List_Var, int(frame.size()) - 3 - 19, QByteArrayView(frame).sliced(19),
                   decoder_fixtures::pinnedContext(), Fillers::Skip);
    return s;
}

// The public wireless meter as heard once the radio module holds its key.
TSlaveWList exampleMeter()
{
    TSlaveWList list;
    Decode_wMBus_Telegram(list, decoder_fixtures::omsExampleDecrypted() + hex("00 50"), rmTelit,
                          decoder_fixtures::pinnedContext());
    return list;
}

QStringList attributeOf(const core::XmlElement &node, const QString &name)
{
    QStringList out;
    for (const core::XmlElement &v : node.children())
        out << v.attribute(name, QStringLiteral("-"));
    return out;
}

// The first element of that name, depth first.
const core::XmlElement *firstElement(const core::XmlElement &from, const QString &name)
{
    for (const core::XmlElement &e : from.children()) {
        if (e.name() == name)
            return &e;
        if (const core::XmlElement *inner = firstElement(e, name))
            return inner;
    }
    return nullptr;
}

core::XmlDocument load(const QString &path)
{
    core::XmlDocument doc;
    core::XmlDocument::load(path, doc);
    return doc;
}

} // namespace

class TestScanSave : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); m_file = m_dir.filePath(QStringLiteral("M_Bus.xml")); }

    void registers_data();
    void registers();
    void bacnetDialectWithExampleSlave();
    void wirelessExampleMeter();
    void cutAfterAndAddresses_data();
    void cutAfterAndAddresses();
    void appendKeepsTheEditorsFile();
    void knownSlavesAndSkip_data();
    void knownSlavesAndSkip();
    void knownWirelessMeter();
    void meterHeardTwice_data();
    void meterHeardTwice();
    void nothingWritten();
    void rowsTheEditorRefuses_data();
    void rowsTheEditorRefuses();
    void valuesAsTheReaderReadsThem();
    void identificationNumberNotDecimal();
    void uniqueObjectNames_data();
    void uniqueObjectNames();
    void addKeepsTheNamesOfUnnamedVariables_data();
    void addKeepsTheNamesOfUnnamedVariables();
    void decoderTextsBecomeNames();
    void declaredAttributesOfEveryDialect_data();
    void declaredAttributesOfEveryDialect();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestScanSave::registers_data()
{
    QTest::addColumn<TSlaveList>("slaves");
    QTest::addColumn<int>("startModnode");
    QTest::addColumn<QStringList>("modRegs"); // per node
    QTest::addColumn<QStringList>("dims");    // per node
    QTest::addColumn<QStringList>("nodeRegisters"); // Node_State/Ident_Num per node

    QTest::newRow("fixed sizes") << TSlaveList{slave(5, {4, 4, 4, 4, 4, 2, 2, 4, 4, 2, 1, 4})} << 0
                                 << QStringList{"1 3 5 7 9 11 12 13 15 17 18 19"}
                                 << QStringList{"2 2 2 2 2 1 1 2 2 1 0 2"} << QStringList{"-/-"};
    TSlave_MBus variable = slave(5, {13, 13, 13, 1, 3, 5, 6, 7, 9, 10, 11, 12, 14, 15});
    variable.List_Var[0].nbyte = 3;
    variable.List_Var[2].nbyte = 5;
    QTest::newRow("variable and BCD sizes")
            << TSlaveList{variable} << 0 << QStringList{"1 3 5 8 9 11 13 16 20 21 22 24 26 29"}
            << QStringList{"7 7 7 0 4 6 5 3 0 1 4 2 5 255"} << QStringList{"-/-"};
    TSlave_MBus cleared = slave(6, {4, 4});
    cleared.List_Var[0].Enable = false;
    QTest::newRow("a start per node") << TSlaveList{slave(5, {4, 2}), cleared} << 1
                                      << QStringList{"103 105", "203 203"} << QStringList{"2 1", "2 2"}
                                      << QStringList{"100/102", "200/202"};
    // A node past the list of starts starts at 1.
    QTest::newRow("a start missing") << TSlaveList{slave(5, {4}), slave(6, {4}), slave(7, {4})} << 1
                                     << QStringList{"103", "203", "4"} << QStringList{"2", "2", "2"}
                                     << QStringList{"100/102", "200/202", "1/3"};
}

void TestScanSave::registers()
{
    QFETCH(TSlaveList, slaves);
    QFETCH(int, startModnode);
    QFETCH(QStringList, modRegs);
    QFETCH(QStringList, dims);
    QFETCH(QStringList, nodeRegisters);

    TSaveConfXML in;
    // A Modbus dialect of the family: its node registers are no node states
    // of this program's network check.
    in.XML_Code_Dev = 9;
    in.Mod_Start = 1;
    in.StartModnode = startModnode;
    in.SMN_Array = {100, 200};
    in.En_NodeState = in.En_IdeNum = true;
    in.File_Name = m_file;
    QString error;
    QVERIFY(Save_XML_Conf_Wired(slaves, in, &error));
    QVERIFY(error.isEmpty());

    const core::XmlDocument doc = load(m_file);
    QCOMPARE(int(doc.root().children().size()), slaves.size());
    for (int i = 0; i < slaves.size(); ++i) {
        const core::XmlElement &node = doc.root().children().at(size_t(i));
        QCOMPARE(attributeOf(node, "ModReg").join(' '), modRegs.at(i));
        QCOMPARE(attributeOf(node, "Dim").join(' '), dims.at(i));
        QCOMPARE(node.attribute("Node_State", "-") + "/" + node.attribute("Ident_Num", "-"), nodeRegisters.at(i));
    }
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 20, read), MBusReadStatus::Read);
    QCOMPARE(read.front().Node_ID_Primary, 5);
    QCOMPARE(read.front().Node_ID_Secondary, 12345678);
    QCOMPARE(read.front().Description, QStringLiteral("ELS"));
}

void TestScanSave::bacnetDialectWithExampleSlave()
{
    TSlave_MBus s = exampleSlave();
    s.List_Var[1].Enable = false;
    TSlave_MBus off = exampleSlave();
    off.Enable = false;
    TSaveConfXML in;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wired({s, off}, in));

    const QByteArray bytes = mbus_test::readFile(m_file);
    QVERIFY(!bytes.contains("ModReg"));
    QVERIFY(!bytes.contains("SW_VERSION"));
    QCOMPARE(QFile::permissions(m_file) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(2));
    const TNodo &n = read.front();
    QVERIFY(n.Enable);
    QVERIFY(!read.back().Enable);
    QCOMPARE(n.Node_ID_Secondary, 12345678);
    QCOMPARE(n.Description, QStringLiteral("ELS"));
    QCOMPARE(n.MBus_Type, quint8(1));
    QCOMPARE(n.Cut_After, quint8(2));
    QCOMPARE(n.Var_List.size(), size_t(3));
    const TVariabile &volume = n.Var_List.front();
    QCOMPARE(volume.Type_Of_Data, 2);
    QCOMPARE(volume.BACnet_EngUnit, quint16(80));
    QCOMPARE(volume.Dimension, 2); // 8 BCD digits: 32 bits
    QVERIFY(volume.Enable);
    QVERIFY(!n.Var_List[1].Enable);
    // Cut to the device's 16 characters, the quantity gives way to the record's place.
    QCOMPARE(volume.Description, QStringLiteral("Volume (U0S0T0)"));
}

void TestScanSave::wirelessExampleMeter()
{
    TSlaveWList meters = exampleMeter();
    QCOMPARE(meters.size(), 1);
    meters[0].Enable_Key = true;
    meters[0].Key[0] = 1;
    meters[0].Key[15] = 0x11;
    TSaveConfXML in;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wireless(meters, in));

    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    const TNodo &n = read.front();
    QCOMPARE(n.MBus_Type, quint8(0));
    QCOMPARE(n.wMBus_ManID, QStringLiteral("5523"));
    QCOMPARE(n.wMBus_Add, QStringLiteral("305419896"));
    QCOMPARE(n.wMBus_Ver, QStringLiteral("51"));
    QCOMPARE(n.wMBus_En_Key, quint8(1));
    QCOMPARE(n.wMBus_Key[0], QStringLiteral("1"));
    QCOMPARE(n.wMBus_Key[15], QStringLiteral("17"));
    QCOMPARE(n.Cut_After, quint8(3));
    QCOMPARE(n.Description, QStringLiteral("ELS"));
    QStringList positions;
    for (const TVariabile &v : n.Var_List)
        positions << QString::number(v.Position);
    QCOMPARE(positions, QStringList({"3", "4", "5"})); // after two idle fillers
    QCOMPARE(QFile::permissions(m_file) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser);

    QString error;
    QCOMPARE(mbus_test::xmllintXPath(m_file, "count(//Nodo/Variabile)", &error), QStringLiteral("3"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(mbus_test::xmllintXPath(m_file, "string(//Nodo/@wMBus_Add)", &error), QStringLiteral("305419896"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestScanSave::cutAfterAndAddresses_data()
{
    QTest::addColumn<int>("cutAfter");
    QTest::addColumn<int>("stored");
    QTest::newRow("3 frames") << 3 << 2;
    QTest::newRow("0 frames reads one") << 0 << 0;
    QTest::newRow("300 frames: all 250") << 300 << 249;
}

// Cut After is a frame count on the scan window and a list position in the file.
void TestScanSave::cutAfterAndAddresses()
{
    QFETCH(int, cutAfter);
    QFETCH(int, stored);
    TSlave_MBus s = slave(5, {4});
    s.List_Var[0].type_data = 21;
    s.List_Var[0].VIF_ASCII = QStringLiteral("k\x01W");
    TSaveConfXML in;
    in.Cut_After = cutAfter;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wired({s}, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 20, read), MBusReadStatus::Read);
    QCOMPARE(int(read.front().Cut_After), stored);
    QCOMPARE(read.front().Var_List.front().VIF_ASCII, QStringLiteral("k?W"));

    // A meter address with its top bit set is written unsigned; older
    // signed forms still read as the same 32 bits.
    TSlaveWList meters = exampleMeter();
    meters[0].ALA_Address = qint32(0x80000000u);
    in.XML_Code_Dev = 12; // a wired model's file holds no wireless meter
    QVERIFY(Save_XML_Conf_Wireless(meters, in));
    QCOMPARE(load(m_file).root().children().front().attribute("wMBus_Add"), QStringLiteral("2147483648"));
    QCOMPARE(wMBusAddressValue("2147483648"), std::optional<quint32>(0x80000000u));
    QCOMPARE(wMBusAddressValue("-2147483648"), std::optional<quint32>(0x80000000u));
    QCOMPARE(wMBusAddressValue("4294967296"), std::nullopt);
}

void TestScanSave::appendKeepsTheEditorsFile()
{
    TNodo manual;
    manual.Enable = true;
    manual.Description = QStringLiteral("Heat");
    manual.Node_ID_Primary = 9;
    manual.Var_List.resize(1);
    QVERIFY(writeMBusNetwork(m_file, {manual}, 20));
    TSaveConfXML in;
    in.Append = 1;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wired({slave(5, {4})}, in));

    QVERIFY(mbus_test::readFile(m_file).contains("<!--SW_VERSION = 1.508-->"));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 20, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(2));
    QCOMPARE(read[0].Description, QStringLiteral("Heat"));
    QCOMPARE(read[0].Node_ID_Primary, 9);
    QCOMPARE(read[1].Node_ID_Primary, 5);
}

// The file holds primary 1 and secondary 12345678; the scan found primary 1,
// 2 and 3, the first two with identification number 12345678.
void TestScanSave::knownSlavesAndSkip_data()
{
    QTest::addColumn<int>("nodeIdType");
    QTest::addColumn<QVector<int>>("known");
    QTest::addColumn<QList<int>>("added"); // primary addresses of the nodes added when the known are skipped
    // By either address a node carries: slave 2 is the meter the secondary node reads.
    QTest::newRow("by primary") << 0 << QVector<int>{0, 1} << QList<int>{3};
    QTest::newRow("by secondary") << 1 << QVector<int>{0, 1} << QList<int>{3};
}

void TestScanSave::knownSlavesAndSkip()
{
    QFETCH(int, nodeIdType);
    QFETCH(QVector<int>, known);
    QFETCH(QList<int>, added);
    TNodo byPrimary;
    byPrimary.Node_ID_Primary = 1;
    TNodo bySecondary;
    bySecondary.Node_ID_Primary = 9;
    bySecondary.Node_ID_Secondary = 12345678;
    bySecondary.Node_ID_Type = 1;
    const MBusNetwork network{byPrimary, bySecondary};
    QVERIFY(writeMBusNetwork(m_file, network, 20));
    TSlaveList slaves{slave(1, {4}), slave(2, {4}), slave(3, {4})};
    slaves[2].Secondary_Addresss = QStringLiteral("87654321");
    QCOMPARE(slavesInNetwork(slaves, nodeIdType, network, 20), known);

    TSaveConfXML in;
    in.Append = 1;
    in.File_Name = m_file;
    in.Node_ID_Type = nodeIdType;
    in.Skip = known;
    QVERIFY(Save_XML_Conf_Wired(slaves, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 20, read), MBusReadStatus::Read);
    QList<int> primaries;
    for (size_t i = 2; i < read.size(); ++i)
        primaries << read[i].Node_ID_Primary;
    QCOMPARE(primaries, added);
    QCOMPARE(slavesInNetwork(slaves, nodeIdType, read, 20).size(), qsizetype(3));

    // Every slave skipped: nothing to add, the file stays as it is.
    const QByteArray before = mbus_test::readFile(m_file);
    in.Skip = {0, 1, 2};
    QString error = QStringLiteral("x");
    QVERIFY(!Save_XML_Conf_Wired(slaves, in, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(mbus_test::readFile(m_file), before);
}

void TestScanSave::knownWirelessMeter()
{
    const TSlaveWList meters = exampleMeter();
    TNodo node;
    node.MBus_Type = 0;
    node.wMBus_ManID = QString::number(meters[0].ALA_Manufacturer);
    node.wMBus_Add = QString::number(quint32(meters[0].ALA_Address));
    node.wMBus_Ver = QString::number(meters[0].ALA_Version);
    node.wMBus_DevType = QString::number(meters[0].ALA_DeviceType);
    QCOMPARE(slavesInNetwork(meters, {node}), QVector<int>{0});
    node.wMBus_Add = QStringLiteral("1");
    QVERIFY(slavesInNetwork(meters, {node}).isEmpty());
    node.wMBus_Add = QString::number(quint32(meters[0].ALA_Address));
    node.MBus_Type = 1; // a wired node is another meter
    QVERIFY(slavesInNetwork(meters, {node}).isEmpty());
}

// One meter heard twice in a listen (its whole address alike) is one node,
// the later telegram's; each row: the entries (marked "M1", "M2"...),
// cleared entries, the entry with a field of its address changed, skipped
// entries.
void TestScanSave::meterHeardTwice_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("cleared");
    QTest::addColumn<QString>("other"); // the field the second entry changes
    QTest::addColumn<QVector<int>>("skip");
    QTest::addColumn<QStringList>("nodes"); // "mark:enabled" in file order

    QTest::newRow("heard twice") << 2 << QVector<int>{} << "" << QVector<int>{} << QStringList{"M2:1"};
    QTest::newRow("three times") << 3 << QVector<int>{} << "" << QVector<int>{} << QStringList{"M3:1"};
    QTest::newRow("the later one cleared") << 2 << QVector<int>{1} << "" << QVector<int>{} << QStringList{"M1:1", "M2:0"};
    QTest::newRow("both cleared") << 2 << QVector<int>{0, 1} << "" << QVector<int>{} << QStringList{"M2:0"};
    QTest::newRow("the later one skipped") << 2 << QVector<int>{} << "" << QVector<int>{1} << QStringList{"M1:1"};
    // One number under another address field: two meters, both saved.
    for (const char *field : {"address", "version", "device type"})
        QTest::newRow(field) << 2 << QVector<int>{} << field << QVector<int>{} << QStringList{"M1:1", "M2:1"};
}

void TestScanSave::meterHeardTwice()
{
    QFETCH(int, count);
    QFETCH(QVector<int>, cleared);
    QFETCH(QString, other);
    QFETCH(QVector<int>, skip);
    QFETCH(QStringList, nodes);

    const TSlave_wMBus heard = exampleMeter().at(0);
    TSlaveWList meters;
    for (int i = 0; i < count; ++i) {
        TSlave_wMBus m = heard;
        m.ALA_Manu_str = QStringLiteral("M%1").arg(i + 1);
        m.Enable = !cleared.contains(i);
        if (i == 1 && other == QLatin1String("address"))
            m.ALA_Address += 1;
        if (i == 1 && other == QLatin1String("version"))
            m.ALA_Version += 1;
        if (i == 1 && other == QLatin1String("device type"))
            m.ALA_DeviceType = 0x06;
        meters << m;
    }
    TSaveConfXML in;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    in.Skip = skip;
    QVERIFY(Save_XML_Conf_Wireless(meters, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    QStringList got;
    for (const TNodo &n : read)
        got << n.Description + QLatin1Char(':') + QString::number(n.Enable);
    QCOMPARE(got, nodes);
    QVERIFY(!Check_Network_Nodes(21, read));
}

void TestScanSave::nothingWritten()
{
    const QByteArray before = "<M-Bus_Network/>";
    QVERIFY(mbus_test::writeFile(m_file, before));
    TSaveConfXML in;
    in.File_Name = m_file;
    QString error = QStringLiteral("x");
    QVERIFY(!Save_XML_Conf_Wired({}, in, &error));
    QVERIFY(!Save_XML_Conf_Wireless({}, in, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(mbus_test::readFile(m_file), before);

    // A file to add to that cannot be read stops the save with a message.
    const QByteArray broken = "<M-Bus_Network><Nodo>";
    QVERIFY(mbus_test::writeFile(m_file, broken));
    in.Append = 1;
    QVERIFY(!Save_XML_Conf_Wired({slave(5, {4})}, in, &error));
    QVERIFY(error.contains(m_file));
    QCOMPARE(mbus_test::readFile(m_file), broken);
    in.File_Name = m_dir.filePath("missing.xml");
    QVERIFY(!Save_XML_Conf_Wireless(exampleMeter(), in, &error));
    QVERIFY(!QFile::exists(in.File_Name));
}

// A node or variable the network editor's page refuses stops the save of
// the network file with the page's message; the file stays as it was.
void TestScanSave::rowsTheEditorRefuses_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<int>("length"); // bytes of the variable-length record
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("error"); // empty: saved

    const QByteArray empty = "<M-Bus_Network/>";
    const QString tooLong = QStringLiteral(": node 1 (ID 5 - ELS), variable 1: "
                                           "Error!! Length (Variable Len) must be between 0 and 191");
    QTest::newRow("191 bytes") << 6 << 191 << empty << QString();
    QTest::newRow("192 bytes") << 6 << 192 << empty << tooLong;
    QTest::newRow("192 bytes, model 20") << 0 << 192 << empty << tooLong;
    QTest::newRow("192 bytes, another family member's file") << 2 << 192 << empty << QString();
    QTest::newRow("a node of the file refused")
        << 6 << 4 << QByteArray("<M-Bus_Network><Nodo ID_Primary=\"300\"/></M-Bus_Network>")
        << QStringLiteral(": node 1 (ID 300 - ): Error!! Primary ID Node M-Bus must be between 0 and 255");
}

void TestScanSave::rowsTheEditorRefuses()
{
    QFETCH(int, dialect);
    QFETCH(int, length);
    QFETCH(QByteArray, before);
    QFETCH(QString, error);

    QVERIFY(mbus_test::writeFile(m_file, before));
    TSlave_MBus s = slave(5, {});
    s.List_Var << record(13, length);
    s.List_Var[0].Enable = true;
    TSaveConfXML in;
    in.XML_Code_Dev = dialect;
    in.File_Name = m_file;
    in.Append = 1;
    QString why;
    QCOMPARE(Save_XML_Conf_Wired({s}, in, &why), error.isEmpty());
    QCOMPARE(why, error.isEmpty() ? QString() : m_file + error);
    if (!error.isEmpty())
        QCOMPARE(mbus_test::readFile(m_file), before);
}

// A value the network reader would read as another is written as it reads
// it, or the save is refused; never changed on the way.
void TestScanSave::valuesAsTheReaderReadsThem()
{
    TSlave_MBus s = slave(5, {});
    for (int i = 0; i < 257; ++i)
        s.List_Var << record(4);
    s.List_Var[0].type_data = 19;
    s.List_Var[0].Type_Data_Vife = -1; // a reserved extension table entry
    TSaveConfXML in;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wired({s}, in));
    const core::XmlDocument written = load(m_file);
    const core::XmlElement &node = written.root().children().front();
    QCOMPARE(node.children().at(0).attribute("VIFE"), QStringLiteral("0"));
    QCOMPARE(node.children().at(254).attribute("Position"), QStringLiteral("255"));
    QCOMPARE(node.children().at(255).attribute("Position"), QStringLiteral("0"));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    QCOMPARE(int(read[0].Var_List[0].VIFE), 0);
    QCOMPARE(mbusNetworkDocument(read, 21).root().children().front().children().at(255).attribute("Position"),
             QStringLiteral("0"));

    // A storage number beyond the record's 32 bits: nothing is written.
    const QByteArray before = mbus_test::readFile(m_file);
    s.List_Var[3].storage_number = 0x100000000LL;
    QCOMPARE(recordsBeyondStorage(TSlaveList{s}), QStringList{"5 - 12345678: record 4"});
    QVERIFY(recordsBeyondStorage(TSlaveList{s}, {0}).isEmpty());
    QString error;
    QVERIFY(!Save_XML_Conf_Wired({s}, in, &error));
    QVERIFY(error.contains(QStringLiteral("record 4")));
    QCOMPARE(mbus_test::readFile(m_file), before);
    TSlaveWList meters = exampleMeter();
    meters[0].List_Var[2].storage_number = 0x100000000LL;
    QCOMPARE(recordsBeyondStorage(meters), QStringList{"ELS 12345678: record 3"});
    QVERIFY(!Save_XML_Conf_Wireless(meters, in, &error));
    QCOMPARE(mbus_test::readFile(m_file), before);
}

// A scan by secondary address stores a meter whose identification number is
// not decimal by its primary address.
void TestScanSave::identificationNumberNotDecimal()
{
    TSlaveList slaves{slave(5, {4}), slave(6, {4})};
    slaves[1].Secondary_Addresss = QStringLiteral("1234ABCD");
    QCOMPARE(slavesWithoutSecondaryAddress(slaves, 1), QVector<int>{1});
    QVERIFY(slavesWithoutSecondaryAddress(slaves, 0).isEmpty());
    TSaveConfXML in;
    in.Node_ID_Type = 1;
    in.File_Name = m_file;
    QVERIFY(Save_XML_Conf_Wired(slaves, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 20, read), MBusReadStatus::Read);
    QCOMPARE(int(read[0].Node_ID_Type), 1);
    QCOMPARE(identifyingAddress(read[0]), qint64(12345678));
    QCOMPARE(int(read[1].Node_ID_Type), 0);
    QCOMPARE(identifyingAddress(read[1]), qint64(6));
}

void TestScanSave::uniqueObjectNames_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("stored");    // the file's variable
    QTest::addColumn<QStringList>("names"); // of the scanned records
    // The file holds "Energy Wh (U0S0T0)". Each meter: energy now, at storage
    // 1, and its maximum (named as the energy now); two meters of one kind.
    // Cut to the device's length, the quantity gives way: storage, tariff
    // and the meter mark survive.
    const QString file = QStringLiteral("Energy Wh (U0S0T0)");
    QTest::newRow("16 characters")
        << 16 << file << QStringList{"Energy (U0S0T0)", "Energy (U0S1T0)", "Energ (U0S0T0)#2", "Energ (U0S0T0)#3",
                                     "Energ (U0S1T0)#2", "Energ (U0S0T0)#4"};
    QTest::newRow("32 characters")
        << 32 << file << QStringList{"Energy Wh (U0S0T0)#2", "Energy Wh (U0S1T0)", "Energy Wh (U0S0T0)#3",
                                     "Energy Wh (U0S0T0)#4", "Energy Wh (U0S1T0)#2", "Energy Wh (U0S0T0)#5"};
    // A client that trims sees the file's "Energy (U0S0T0) " as the first name given.
    QTest::newRow("16 characters, the file's name with a blank after it")
        << 16 << QStringLiteral("Energy (U0S0T0) ")
        << QStringList{"Energ (U0S0T0)#2", "Energy (U0S1T0)", "Energ (U0S0T0)#3", "Energ (U0S0T0)#4",
                       "Energ (U0S1T0)#2", "Energ (U0S0T0)#5"};
}

// The scan writer gives every object of the device its own name as stored,
// the names of the file it adds to included.
void TestScanSave::uniqueObjectNames()
{
    QFETCH(int, nameLength);
    QFETCH(QString, stored);
    QFETCH(QStringList, names);
    TNodo manual;
    manual.Enable = true;
    manual.Node_ID_Primary = 9;
    manual.Var_List.resize(1);
    manual.Var_List[0].Enable = true;
    manual.Var_List[0].Description = stored;
    QVERIFY(writeMBusNetwork(m_file, {manual}, 21));
    TSlave_MBus meter = slave(5, {4, 4, 4});
    meter.List_Var[1].storage_number = 1;
    meter.List_Var[2].function_fild = 1; // the maximum of the current value
    TSlave_MBus second = meter;
    second.Primary_Addresss = 6;
    TSaveConfXML in;
    in.Append = 1;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    in.Name_Length = nameLength;
    QVERIFY(Save_XML_Conf_Wired({meter, second}, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    QStringList written;
    for (const TNodo &n : read) {
        for (const TVariabile &v : n.Var_List)
            written << v.Description;
    }
    written.removeFirst();
    QCOMPARE(written, names);
    QVERIFY(!Check_Network(21, read, nameLength));
}

void TestScanSave::addKeepsTheNamesOfUnnamedVariables_data()
{
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("subunit"); // of the file's unnamed variable and of the scanned record
    QTest::newRow("wired, 16 characters") << false << 16 << 0;
    // "Energy (U10S0T0)" fills 16 characters: a scanned "Energy (U10S0T0)#2"
    // shares them, and the file read again would name the variable anew.
    QTest::newRow("wired, 32 characters, a given name of 16") << false << 32 << 10;
    QTest::newRow("wireless, 16 characters") << true << 16 << 0;
    QTest::newRow("wireless, 32 characters, a given name of 16") << true << 32 << 10;
}

// The file's enabled variable of a blank Desc is known by the name the
// network reader gives it ("Energy (U0S0T0)"): a scanned record of that
// name gives way, and the file read again names every object as before.
void TestScanSave::addKeepsTheNamesOfUnnamedVariables()
{
    QFETCH(bool, wireless);
    QFETCH(int, nameLength);
    QFETCH(int, subunit);
    const int model = wireless ? 21 : 20;
    TNodo manual;
    manual.Enable = true;
    manual.Description = QStringLiteral("Heat");
    manual.Node_ID_Primary = 9;
    manual.Node_State = 1;
    manual.MBus_Type = 1;
    manual.Var_List.resize(3);
    manual.Var_List[0].Enable = true; // Type of Data 0, "Energy (Wh)"
    manual.Var_List[0].Unita = subunit;
    manual.Var_List[1].Description = QStringLiteral("Flow");
    manual.Var_List[1].Enable = true;
    QVERIFY(writeMBusNetwork(m_file, {manual}, model));
    const auto names = [](const TNodo &node) {
        QStringList out{node.Description};
        for (const TVariabile &v : node.Var_List)
            out << v.Description;
        return out;
    };
    MBusNetwork before;
    QCOMPARE(readMBusNetwork(m_file, model, before), MBusReadStatus::Read);
    QCOMPARE(names(before[0]), QStringList({"Heat", "Energy (U" + QString::number(subunit) + "S0T0)", "Flow", ""}));

    TVariable_MBus r = record(4);
    r.Desc_Type_Data = QStringLiteral("Energy");
    r.device = quint16(subunit);
    TSaveConfXML in;
    in.Append = 1;
    in.XML_Code_Dev = wireless ? 12 : 0;
    in.File_Name = m_file;
    in.Name_Length = nameLength;
    QString error;
    if (wireless) {
        TSlave_wMBus meter;
        meter.Enable = true;
        meter.ALA_Manufacturer = 5523;
        meter.ALA_Address = 0x12345678;
        meter.List_Var << r;
        QVERIFY2(Save_XML_Conf_Wireless({meter}, in, &error), qPrintable(error));
    } else {
        TSlave_MBus meter = slave(5, {});
        meter.List_Var << r;
        QVERIFY2(Save_XML_Conf_Wired({meter}, in, &error), qPrintable(error));
    }
    MBusNetwork after;
    QCOMPARE(readMBusNetwork(m_file, model, after), MBusReadStatus::Read);
    QCOMPARE(after.size(), size_t(2));
    QCOMPARE(names(after[0]), names(before[0]));
    QVERIFY(!Check_Network(model, after, nameLength));
}

// Texts off the bus become names the device stores as typed: "³" stays, a
// separator, a control character and a character above U+00FF do not.
void TestScanSave::decoderTextsBecomeNames()
{
    TSlave_MBus meter = slave(5, {4});
    meter.descManufacture = QStringLiteral("\u00C4cme;\u20AC");
    meter.List_Var[0].Desc_Type_Data = QStringLiteral("Volume (m\u00B3);\u20AC") + QChar(0x85);
    TSaveConfXML in;
    in.XML_Code_Dev = 12;
    in.File_Name = m_file;
    in.Name_Length = 32;
    QVERIFY(Save_XML_Conf_Wired({meter}, in));
    MBusNetwork read;
    QCOMPARE(readMBusNetwork(m_file, 21, read), MBusReadStatus::Read);
    QCOMPARE(read.size(), size_t(1));
    QCOMPARE(read[0].Description, QStringLiteral("\u00C4cme,?"));
    const QString variable = read[0].Var_List.at(0).Description;
    QVERIFY2(variable.startsWith(QStringLiteral("Volume (m\u00B3),? ")), qPrintable(variable));
    read[0].Node_State = 1;
    QVERIFY(!Check_Network(21, read, 32));
}

QTEST_GUILESS_MAIN(TestScanSave)
#include "tst_ScanSave.moc"

namespace {

QStringList attributeNames(const core::XmlElement &e)
{
    QStringList names;
    for (const auto &a : e.attributes())
        names << a.first;
    return names;
}

// The names of the declaration's attributes that the editor's writer writes
// for model 21 (every one but the older ID), but those of leftOut, and a
// wired node's wireless meter identity.
template <typename Fields>
QStringList declaredNames(const Fields &fields, const QStringList &leftOut, bool wiredNode)
{
    QStringList names;
    for (std::size_t key = 0; key < fields.size(); ++key) {
        const auto &f = fields[key];
        const QString name = QLatin1String(f.attribute);
        const bool identity = f.wirelessModel && name != QLatin1String("MBus_Type");
        if (f.attribute && f.kind != FieldKind::Older && !leftOut.contains(name) && !(wiredNode && identity))
            names << name;
    }
    return names;
}

// The names of actual that are also in those, in actual's order.
QStringList within(const QStringList &actual, const QStringList &those)
{
    QStringList kept;
    for (const QString &name : actual) {
        if (those.contains(name))
            kept << name;
    }
    return kept;
}

} // namespace

void TestScanSave::declaredAttributesOfEveryDialect_data()
{
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<QStringList>("leftOut");       // declared attributes the dialect does not write
    QTest::addColumn<QStringList>("nodeOrder");     // attributes the dialect places, in their order
    QTest::addColumn<QStringList>("variableOrder");

    const QStringList head = {"Enable_Node", "ID_Primary", "ID_Secondary", "Node_ID_Type", "Descrizione",
                              "Send_SND_NKE", "Reset_App", "Cut_After"};
    const QStringList gateway = {"Node_State", "Ident_Num", "BCDtoINT_IN", "Swap_IN", "Var_List_Type", "NS_VarType",
                                 "IN_VarType"};
    const QStringList gatewayVariable = {"BACnet_EngUnits", "BACnet_DataType", "Post_Operation"};
    const QStringList variableHead = {"Enable", "Position", "Desc", "Type", "VIF_ASCII", "Fun_Field", "Length"};
    const QStringList value = {"Dim", "Unit", "StoNumber", "Tariff", "VIFE"};
    QStringList identity = {"MBus_Type", "wMBus_ManID", "wMBus_Add", "wMBus_Ver", "wMBus_DevType", "wMBus_En_Key"};
    for (int k = 1; k <= 16; ++k)
        identity << QStringLiteral("wMBus_Key_%1").arg(k);

    const QStringList modbusVariable =
        variableHead + QStringList{"ModReg"} + value + QStringList{"ModScale", "BCDtoINT", "SWAP"};
    QTest::newRow("dialect 0") << 0 << false << gateway + gatewayVariable + QStringList{"MBus_Type"} << head
                               << modbusVariable;
    QTest::newRow("dialect 6") << 6 << false << gateway + gatewayVariable + QStringList{"MBus_Type"} << head
                               << modbusVariable;
    QTest::newRow("dialect 4: a group, the older addresses")
        << 4 << false << gateway + gatewayVariable + QStringList{"MBus_Type"}
        << QStringList{"Enable_Node", "ID", "Secondary_address"} + head.mid(1) << modbusVariable;
    const QStringList bacnetVariable = variableHead + value + gatewayVariable + QStringList{"BCDtoINT", "SWAP"};
    QTest::newRow("dialect 12, wired") << 12 << false << QStringList() << head + QStringList{"MBus_Type"} + gateway
                                       << bacnetVariable;
    QTest::newRow("dialect 12, wireless") << 12 << true << QStringList() << head + gateway + identity
                                          << bacnetVariable;
}

// Both file writers write the attributes the declaration lists: the scan's
// nodes and variables hold every declared attribute its dialect does not
// leave out, in the dialect's order, the others after them; a field added
// to the declaration is written without a line of its own.
void TestScanSave::declaredAttributesOfEveryDialect()
{
    QFETCH(int, dialect);
    QFETCH(bool, wireless);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, nodeOrder);
    QFETCH(QStringList, variableOrder);

    TSaveConfXML in;
    in.XML_Code_Dev = dialect;
    in.File_Name = m_file;
    QVERIFY(wireless ? Save_XML_Conf_Wireless(exampleMeter(), in) : Save_XML_Conf_Wired({exampleSlave()}, in));
    const core::XmlDocument doc = load(m_file);
    const core::XmlElement *node = firstElement(doc.root(), MBusNodeElement);
    QVERIFY(node && !node->children().empty());
    const QStringList nodeNames = attributeNames(*node);
    const QStringList variableNames = attributeNames(node->children().front());

    QCOMPARE(within(nodeNames, nodeOrder), nodeOrder);
    QCOMPARE(within(variableNames, variableOrder), variableOrder);
    // The declared attributes written are those the dialect writes, each once.
    const QStringList nodeDeclared = declaredNames(mbus::nodeFields(), leftOut, !wireless);
    const QStringList variableDeclared = declaredNames(mbus::variableFields(), leftOut, !wireless);
    const auto asSet = [](const QStringList &names) { return QSet<QString>(names.cbegin(), names.cend()); };
    QCOMPARE(asSet(within(nodeNames, declaredNames(mbus::nodeFields(), {}, false))), asSet(nodeDeclared));
    QCOMPARE(asSet(within(variableNames, declaredNames(mbus::variableFields(), {}, false))), asSet(variableDeclared));
}
