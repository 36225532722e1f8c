// The gateway edition's device list and M_Bus_Custom_DV.xml: loading with the
// variables rebuilt from the templates, devices whose template is missing kept
// apart, saving, and the output byte count.

#include "mbus/DeviceList.h"
#include "mbus/GatewayDevices.h"
#include "parameters/ParGenFile.h"
#include "xmllint_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "gateway_fixtures.h"

using mbus::DeviceListStatus;
using mbus::TDevice_DV;

using mbus_test::readFile;
using mbus_test::writeFile;

namespace {

// A template of type 3 with the two status rows and n variables of object type 2.
QByteArray templateWith(int n)
{
    // The two status rows come on top of n, so templateWith(5) has seven rows and gives a device
    // five variables. roundTrip expects the type 3 back as Device_Type.
    return mbus_test::templateXml(3, n);
}

// A throwaway project for one test: the list path lies beside the TEMPLATE directory, and no list
// exists until the test writes one. The tests rely on the variable counts behind the two names,
// five for Five.xml and one for One.xml.
struct Project
{
    Project()
    {
        QDir().mkpath(templateDir());
        QVERIFY(writeFile(templateDir() + "/Five.xml", templateWith(5)));
        QVERIFY(writeFile(templateDir() + "/One.xml", templateWith(1)));
    }
    QString templateDir() const { return dir.filePath("TEMPLATE"); }
    QString listPath() const { return dir.filePath("M_Bus_Custom_DV.xml"); }

    // Deletes the directory and its content when the Project goes out of scope, so the paths built
    // from it are of use only while it lives.
    QTemporaryDir dir;
};

// The window's devices counted by the one count.
int windowCount(const QVector<TDevice_DV> &devices)
{
    // The count takes GatewayDevice values, so loaded and hand-built devices go through the same
    // conversion first.
    QVector<mbus::GatewayDevice> read;
    for (const TDevice_DV &d : devices)
        read.append(mbus::gatewayDevice(d));
    return mbus::usedBytes(read);
}

// Both arguments are inserted as raw XML without escaping, which lets rest carry whole elements.
// An empty templ still writes a Template element, just without text.
QByteArray deviceXml(const QByteArray &templ, const QByteArray &rest = QByteArray())
{
    return "<Device><Template>" + templ + "</Template>" + rest + "</Device>";
}

// The index is passed as text and not as a number, so that reading_data can store values such as
// "x".
QByteArray listXml(const QByteArray &index, const QByteArray &devices)
{
    return "<Configuration_MBus_BACnet><Type_Converter><Index>" + index
           + "</Index></Type_Converter><List_Devices>" + devices + "</List_Devices></Configuration_MBus_BACnet>";
}

} // namespace

// Qt Test runs the private slots as tests; reading_data is no test itself but is matched by its
// name and supplies the rows for reading. The tests share no members, and those that write files
// build their own Project.
class TestDeviceList : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void reading_data();
    void reading();
    void variablesFollowTheTemplate();
    void missingTemplatesKeptApart();
    void failures();
    void emptyList();
    void byteCount();
};

void TestDeviceList::roundTrip()
{
    Project p;
    TDevice_DV d;
    d.Template_File = "Five.xml";
    // Blanks at both ends and characters that XML has to escape must come back unchanged.
    d.Description = " Boiler <1> & \"2\" ";
    d.ID_Type = 1;
    // Kept as text: read as a number, the leading zeros would be lost.
    d.ID_MBus = "007";
    d.Node_State = true;
    d.MSB = "7";
    d.SST = "";
    d.Third_Field = "1234";
    TDevice_DV second;
    // No applyTemplate call is made for this device, so the one variable it has after loading can
    // only come from One.xml.
    second.Template_File = "One.xml";
    second.Ide_Number = true;
    const auto five = mbus::loadDeviceTemplate(p.templateDir(), "Five.xml");
    QVERIFY(five);
    // Fills d from the template before the save, as the stored Num_Variables and Var rows are
    // checked to be five further down.
    mbus::applyTemplate(d, five);

    QString error;
    QVERIFY2(mbus::Save_Configuration(p.listPath(), 3, {d, second}, {}, &error), qPrintable(error));
    const QByteArray bytes = readFile(p.listPath());
    QVERIFY(bytes.contains("</Configuration_MBus_BACnet>\n<!--SW_VERSION = 2.001-->"));
    QVERIFY(bytes.contains("<ID_MBus>007</ID_MBus>"));

    const mbus::DeviceListFile read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.status, DeviceListStatus::Read);
    QCOMPARE(read.converterIndex, 3);
    QVERIFY(read.apart.isEmpty());
    QCOMPARE(read.devices.size(), 2);
    const TDevice_DV &r = read.devices.at(0);
    QCOMPARE(r.Template_File, d.Template_File);
    QCOMPARE(r.Description, d.Description);
    QCOMPARE(r.ID_Type, 1);
    QCOMPARE(r.ID_MBus, QString("007"));
    QCOMPARE(r.Node_State, true);
    QCOMPARE(r.Ide_Number, false);
    QCOMPARE(r.MSB, QString("7"));
    QCOMPARE(r.SST, QString(""));
    QCOMPARE(r.Third_Field, QString("1234"));
    // The test never sets the type on d itself; the 3 originates in the template.
    QCOMPARE(r.Device_Type, 3);
    QCOMPARE(r.Vars_List.size(), 5);
    // Positions count the data rows from 1 and leave out the two status rows, so the last of five
    // has Position 5 and not 7.
    QCOMPARE(r.Vars_List.at(4).Position, 5);
    // MSB "7" is padded to 07 and the empty SST to 00, while "1234" is longer than its three
    // places and stays whole. The fields themselves keep their unpadded texts, as compared above.
    QCOMPARE(r.Vars_List.at(4).ObjectName, QString("V07'00'1234'5"));
    QVERIFY(r.Vars_List.at(4).Enable);
    QCOMPARE(read.devices.at(1).Ide_Number, true);
    QCOMPARE(read.devices.at(1).Vars_List.size(), 1);

    // The independent reader sees one Var per data row of the template.
    const QString count = mbus_test::xmllintXPath(p.listPath(), "count(//List_Devices/Device[1]/List_Vars/Var)", &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(count, QString("5"));
    QCOMPARE(mbus_test::xmllintXPath(p.listPath(), "string(//Device[1]/Num_Variables)", &error), QString("5"));
    QCOMPARE(mbus_test::xmllintXPath(p.listPath(), "string(/*/Type_Converter/Index)", &error), QString("3"));
}

void TestDeviceList::reading_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("nodeState");
    QTest::addColumn<int>("idType");

    // "$1" must read as the number 1; the idType column of the rows that use this device says so.
    const QByteArray one = deviceXml("One.xml", "<Node_State>1</Node_State><ID_Type>$1</ID_Type>");
    QTest::newRow("index 4") << listXml("4", one) << 4 << true << 1;
    QTest::newRow("index 7: no converter") << listXml("7", one) << int(mbus::No_Converter) << true << 1;
    QTest::newRow("index -1: no converter") << listXml("-1", one) << int(mbus::No_Converter) << true << 1;
    // A text that is no number gives index 0, whereas the numbers 7 and -1 in the rows above give
    // No_Converter.
    QTest::newRow("index not a number") << listXml("x", one) << 0 << true << 1;
    // The root has another name here as well, so the list must be found without relying on the
    // root's name.
    QTest::newRow("no converter element")
        << QByteArray("<C><List_Devices>" + one + "</List_Devices></C>") << 0 << true << 1;
    // An ID type that is no number is no type (the entry check refuses it).
    QTest::newRow("yes is not 1, bad ID_Type")
        << listXml("0", deviceXml("One.xml", "<Node_State>yes</Node_State><ID_Type>1 </ID_Type>")) << 0 << false
        << -1;
    // An entry counts as a device by its place in List_Devices, not by its element name. A missing
    // Node_State reads as false and a missing ID_Type as -1.
    QTest::newRow("any element name, missing elements")
        << listXml("0", "<Other><Template>One.xml</Template></Other>") << 0 << false << -1;
}

void TestDeviceList::reading()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, index);
    QFETCH(bool, nodeState);
    QFETCH(int, idType);
    Project p;
    QVERIFY(writeFile(p.listPath(), xml));
    const mbus::DeviceListFile read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.status, DeviceListStatus::Read);
    QCOMPARE(read.converterIndex, index);
    QCOMPARE(read.devices.size(), 1);
    QCOMPARE(read.devices.at(0).Node_State, nodeState);
    QCOMPARE(read.devices.at(0).ID_Type, idType);
    // The XML of these rows stores no Var elements, so the variable is built from One.xml alone.
    QCOMPARE(read.devices.at(0).Vars_List.size(), 1);
}

void TestDeviceList::variablesFollowTheTemplate()
{
    // Stored with 3 variables, the second off; the template now has 5: the
    // stored switches as the compile reads them ("1" only), the new ones on.
    Project p;
    // The third switch is neither 0 nor 1; it has to come out as off.
    const QByteArray vars = "<Var><Enable>1</Enable></Var><Var><Enable>0</Enable></Var><Var><Enable>yes</Enable></Var>";
    QVERIFY(writeFile(p.listPath(),
              listXml("0", deviceXml("Five.xml", "<Node_State>1</Node_State><Num_Variables>3</Num_Variables>"
                                                 "<List_Vars>" + vars + "</List_Vars>"))));
    const mbus::DeviceListFile read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.devices.size(), 1);
    QList<bool> enabled;
    for (const mbus::TVar_Dev &v : read.devices.at(0).Vars_List)
        enabled << v.Enable;
    // Places 1 to 3 take the stored switches, with "0" and "yes" both off; places 4 and 5 have no
    // stored Var and start switched on.
    QCOMPARE(enabled, (QList<bool>{true, false, false, true, true}));
    // The Node State and the three values switched on.
    QCOMPARE(windowCount(read.devices), 16);

    // Written back as read: no switch turned on unasked.
    QVERIFY(mbus::Save_Configuration(p.listPath(), read.converterIndex, read.devices, read.apart));
    QString error;
    QCOMPARE(mbus_test::xmllintXPath(p.listPath(), "string(//Device/Num_Variables)", &error), QString("5"));
    QCOMPARE(mbus_test::xmllintXPath(p.listPath(), "count(//Device/List_Vars/Var[Enable='1'])", &error),
             QString("3"));
    QCOMPARE(mbus_test::xmllintXPath(p.listPath(), "string(//Device/List_Vars/Var[2]/Enable)", &error), QString("0"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDeviceList::missingTemplatesKeptApart()
{
    Project p;
    // A directory that carries a template's name: the path exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(p.templateDir() + "/Dir.xml"));
    QVERIFY(writeFile(p.templateDir() + "/Bad.xml", "<Template><List_Variables>"));
    // One the template editor refuses: Dimension 193 in its fourth row.
    QVERIFY(writeFile(p.templateDir() + "/Refused.xml",
                      templateWith(2).replace("<PositionInFrame>2</PositionInFrame><Dimension>4<",
                                              "<PositionInFrame>2</PositionInFrame><Dimension>193<")));
    // A usable template one level above TEMPLATE, so only the path rule, and not a missing or
    // broken file, can keep its device apart.
    QVERIFY(writeFile(p.dir.filePath("Outside.xml"), templateWith(2)));
    const QByteArray kept = "<Num_Variables>3</Num_Variables><List_Vars><Var><Enable>1</Enable></Var>"
                            "<Var><Enable>0</Enable></Var><Var><Enable>1</Enable></Var></List_Vars>";
    // Places in the list: 0 Gone, 1 One, 2 Outside, 3 Bad, 4 Dir, 5 the empty name, 6 Five, 7
    // Refused. Only 1 and 6 have a usable template.
    const QByteArray devices = deviceXml("Gone.xml", "<MSB>1</MSB>" + kept) + deviceXml("One.xml")
                               + deviceXml("../Outside.xml") + deviceXml("Bad.xml") + deviceXml("Dir.xml")
                               + deviceXml("", "<Description>none</Description>") + deviceXml("Five.xml")
                               + deviceXml("Refused.xml");
    QVERIFY(writeFile(p.listPath(), listXml("2", devices)));

    const mbus::DeviceListFile read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.status, DeviceListStatus::Read);
    QCOMPARE(read.devices.size(), 2);
    QCOMPARE(read.devices.at(0).Template_File, QString("One.xml"));
    QCOMPARE(read.devices.at(1).Template_File, QString("Five.xml"));
    QCOMPARE(read.apart.size(), 6);
    QList<int> positions;
    for (const mbus::ApartDevice &a : read.apart)
        positions << a.position;
    // A position is the place in the whole stored list, usable devices included, which is why 1
    // and 6 are left out. Saving needs it to put the kept devices back in order.
    QCOMPARE(positions, (QList<int>{0, 2, 3, 4, 5, 7}));
    // A missing template has no fault; one that is there says why it gives no device.
    QVERIFY(!read.apart.at(0).fault);
    QVERIFY(read.apart.at(2).fault);
    QVERIFY2(read.apart.at(2).fault->suffix.contains("(line "), qPrintable(read.apart.at(2).fault->suffix));
    QVERIFY(read.apart.at(5).fault);
    // The row number includes the status rows: two of them and then the second data row make row
    // 4.
    QCOMPARE(read.apart.at(5).fault->row, 4);
    QCOMPARE(read.apart.at(5).fault->ruleEntry, 1467);

    // Kept devices are written back as read, at their places.
    QVERIFY(mbus::Save_Configuration(p.listPath(), read.converterIndex, read.devices, read.apart));
    const auto before = core::XmlDocument::parse(listXml("2", devices));
    const auto after = core::XmlDocument::parse(readFile(p.listPath()));
    QVERIFY(before && after);
    const auto &was = before->root().child("List_Devices")->children();
    const auto &now = after->root().child("List_Devices")->children();
    QCOMPARE(now.size(), was.size());
    // Wrapping both elements in the same otherwise empty root makes their serialised bytes
    // comparable, so a change in any child or text of a kept device shows.
    for (int i : {0, 2, 3, 4, 5, 7}) {
        core::XmlDocument a("A"), b("A");
        a.root().children().push_back(was.at(size_t(i)));
        b.root().children().push_back(now.at(size_t(i)));
        QCOMPARE(b.toBytes(), a.toBytes());
    }
    QCOMPARE(now.at(1).childText("Template"), QString("One.xml"));
    // This device was stored without Num_Variables; the 5 comes from its template. So usable
    // devices are written anew while the kept ones stay as they were.
    QCOMPARE(now.at(6).childText("Num_Variables"), QString("5"));

    // Devices the user drops are not written.
    QVERIFY(mbus::Save_Configuration(p.listPath(), 0, read.devices, {}));
    QCOMPARE(mbus::Load_Configuration(p.listPath(), p.templateDir()).apart.size(), 0);
}

void TestDeviceList::failures()
{
    Project p;
    // A list that does not exist has a status of its own and is told apart from one that cannot be
    // read.
    mbus::DeviceListFile read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.status, DeviceListStatus::Missing);
    QVERIFY(read.devices.isEmpty());

    // Cutting five bytes off the end breaks the root's end tag. The reader must then give no
    // devices at all, not those it had already seen.
    QVERIFY(writeFile(p.listPath(), listXml("0", deviceXml("One.xml")).chopped(5)));
    read = mbus::Load_Configuration(p.listPath(), p.templateDir());
    QCOMPARE(read.status, DeviceListStatus::Failed);
    QVERIFY2(read.error.startsWith("M_Bus_Custom_DV.xml: "), qPrintable(read.error));
    QVERIFY(read.devices.isEmpty() && read.apart.isEmpty());

    // A failed save names the file and leaves the old one whole.
    QVERIFY(QDir().mkpath(p.dir.filePath("Taken.xml")));
    QString error;
    QVERIFY(!mbus::Save_Configuration(p.dir.filePath("Taken.xml"), 0, {}, {}, &error));
    QVERIFY2(error.contains("Taken.xml"), qPrintable(error));
}

void TestDeviceList::emptyList()
{
    const QByteArray bytes = mbus::deviceListDocument(0, {}).toBytes();
    QCOMPARE(bytes, QByteArray("<Configuration_MBus_BACnet>\n"
                               "  <Type_Converter>\n"
                               "    <Index>0</Index>\n"
                               "  </Type_Converter>\n"
                               "  <List_Devices/>\n"
                               "</Configuration_MBus_BACnet>\n"
                               "<!--SW_VERSION = 2.001-->\n"));
}

void TestDeviceList::byteCount()
{
    // The communication editor's fixture gives the same count on the loaded
    // list, a variable switched off in the list left out by both.
    const QString dir = QStringLiteral(MELVASTRIN_FIXTURES) + "/pargen/bytes";
    const mbus::DeviceListFile read = mbus::Load_Configuration(dir + "/M_Bus_Custom_DV.xml", dir + "/TEMPLATE");
    // Four entries in all; the two kept apart do not enter the window's count of 20.
    QCOMPARE(read.devices.size(), 2);
    QCOMPARE(read.apart.size(), 2);
    QCOMPARE(windowCount(read.devices), 20);
    QCOMPARE(parameters::usedBytesConfiguration(dir + "/M_Bus_Custom_DV.xml", dir + "/TEMPLATE"),
             std::optional<int>(20));

    // Data rows of types that take bytes (2, 13, 23) and of types that do not.
    const auto withStatusRows = [](int statusRows) {
        auto t = std::make_shared<mbus::GatewayTemplate>();
        for (int i = 0; i < statusRows; ++i) {
            mbus::GatewayVar v;
            v.statusRow = true;
            t->Variables.append(v);
        }
        for (int type : {0, 2, 3, 13, 23, 19}) {
            mbus::GatewayVar v;
            v.ObjectType = type;
            t->Variables.append(v);
        }
        return t;
    };
    TDevice_DV d;
    d.Node_State = true;
    d.Ide_Number = true;
    mbus::applyTemplate(d, withStatusRows(2));
    // Both ticked boxes have their status row: 4 + 4 for them and 3 * 4 for the data rows, 20 in
    // all. The variables count without being switched on by hand.
    QCOMPARE(windowCount({d}), 4 + 4 + 3 * 4);
    // A box ticked for a status row the template lacks gives no object, and no bytes.
    mbus::applyTemplate(d, withStatusRows(1));
    // The same device with both boxes still ticked, and only the template changed: one status
    // object is left, giving 16, and with no status row below, 12.
    QCOMPARE(windowCount({d}), 4 + 3 * 4);
    mbus::applyTemplate(d, withStatusRows(0));
    QCOMPARE(windowCount({d}), 3 * 4);
}

QTEST_GUILESS_MAIN(TestDeviceList)
#include "tst_DeviceList.moc"
