// The rules of the gateway edition's configuration window without a window:
// the entry check, Add, Modify and Delete over the device list, the check at
// OK, the template list and the PROFINET byte budget.

#include "mbus/GatewayConfiguration.h"
#include "access/CheckedTables.h"
#include "core/ParGenView.h"
#include "parameters/ParGenFile.h"
#include "core/TextRules.h"
#include "gateway_fixtures.h"
#include "gateway_names.h"

#include <QFileInfo>
#include <QtTest>
#include <tuple>

using mbus::DeviceRow;

// The device list travels as a data column of checkConfiguration_data. Qt treats a QVector as a
// metatype only when its element type is one, so addColumn and QFETCH of QVector<DeviceRow> depend
// on DeviceRow being known here.
Q_DECLARE_METATYPE(mbus::DeviceRow)

namespace {

// The tests lean on the defaults of a new entry. An entry with only MSB set to 9 is expected to
// give V09'01'001', so SST and Third_Field must start as 1. A changed default would shift many
// expected names and could make addresses collide.
mbus::TDevice_DV entryFor(const QString &templ)
{
    return mbus::newDeviceEntry(templ);
}

// A template T.xml of no data rows and the given status rows, named "NS"
// and "IN".
std::shared_ptr<const mbus::GatewayTemplate> statusTemplate(int statusRows = 2)
{
    auto t = std::make_shared<mbus::GatewayTemplate>();
    t->name = "T.xml";
    // The order carries meaning: the first status row serves Node State, the second Identification
    // Number. With these split parts and fields of 1 the names compose to NS01'01'001' and
    // IN01'01'001'.
    for (const char *name : {"NS", "IN"}) {
        // Tested before the append, so 0 gives a template without status rows and 1 gives NS
        // alone. More than 2 still gives two rows.
        if (t->Variables.size() >= statusRows)
            break;
        mbus::GatewayVar v;
        v.statusRow = true;
        v.FrameNumber = 0;
        v.Name = {name, "'", "'", "'"};
        t->Variables.append(v);
    }
    return t;
}

// n rows of T.xml of one device type at primary addresses from `first` on;
// the first `flagged` with Node State and Identification Number on, named
// apart.
QVector<DeviceRow> rowsOf(int n, qint32 type = 0, int flagged = 0, int first = 1)
{
    // These rows skip Add_Device and the template folder altogether, as a list read from a file
    // would. Vars_List is left unset, so a row gives object names only through its status boxes
    // unless a test fills in variables.
    QVector<DeviceRow> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i].device.Template_File = "T.xml";
        rows[i].device.tpl = statusTemplate();
        rows[i].device.ID_MBus = QString::number(first + i);
        rows[i].device.Device_Type = type;
        // The comparison is evaluated first and its result goes to both boxes: with flagged = 1,
        // row 0 has both on and the later rows have both off.
        rows[i].device.Node_State = rows[i].device.Ide_Number = i < flagged;
        // Ticked boxes give each device an NS and an IN name. Taking the MSB from the address
        // keeps them apart, NS01'... for address 1 and NS02'... for address 2. With one shared MSB
        // the devices would repeat each other's names.
        if (i < flagged)
            rows[i].device.MSB = rows[i].device.ID_MBus;
    }
    return rows;
}

// Turns a check's result into one number for the data tables: 0 for no error, otherwise the
// error's rule entry. An error from the XML parser carries -1 and therefore still differs from
// acceptance.
int entryOf(const std::optional<access::CheckError> &error)
{
    return error ? error->ruleEntry : 0;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a _data partner runs once for
// each row of that table, fetching the columns by name, so a column name must match its QFETCH
// variable. The slots share no state: device lists and template folders are locals, built anew for
// each data row, and no slot depends on an earlier one. Most drive the mbus functions on a plain
// vector of rows and compare the rule entry that comes back, then the rows themselves.
class TestGatewayConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void converters();
    void entryCheck_data();
    void entryCheck();
    void addComposesFromTypedTexts();
    void modifyFollowsTheTemplate();
    void refusedTemplates_data();
    void refusedTemplates();
    void statusBoxesNeedTheirRows_data();
    void statusBoxesNeedTheirRows();
    void oneMeterAndOneNameOnce_data();
    void oneMeterAndOneNameOnce();
    void statusObjectNamesOnce();
    void namesComparedByTheirKey_data();
    void namesComparedByTheirKey();
    void deleteNeedsARow();
    void checkConfiguration_data();
    void checkConfiguration();
    void templateList();
    void budget_data();
    void budget();
    void budgetRule_data();
    void budgetRule();
    void budgetSaveRefusesUnreadableFile();
};

void TestGatewayConfiguration::converters()
{
    // The position in this list is the converter index that Check_Configuration takes. The last
    // two numbers of the names at 0 and 4 agree with the limits used in checkConfiguration_data: 1
    // controller and 10 devices at index 0, 50 controllers and 100 devices at index 4.
    QCOMPARE(mbus::converterNames(1002).at(2), QStringLiteral("QH52339-IP-B2-15-50"));
    QCOMPARE(mbus::converterNames(1003).at(4), QStringLiteral("QH52338-IP-B2-50-100"));
    QCOMPARE(mbus::converterNames(1001).at(0), QStringLiteral("QH52337-IP-B2-1-10"));
    // A model number that is none of the three above still gets a full list, so the indexes 0 to 4
    // exist for it as well.
    QCOMPARE(mbus::converterNames(12).size(), 5);
}

// Each field has its own rule entry: 1215 template, 1216 primary address, 1217 secondary address,
// 1218 MSB, 1219 SST, 1220 third field. The rows sit on both sides of the limits, so a limit moved
// by one shows up here.
void TestGatewayConfiguration::entryCheck_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("idType");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("msb");
    QTest::addColumn<QString>("sst");
    QTest::addColumn<QString>("third");
    QTest::addColumn<int>("entry");   // 0: accepted
    QTest::newRow("defaults") << "A.xml" << 0 << "1" << "1" << "1" << "1" << 0;
    QTest::newRow("no template") << " " << 0 << "1" << "1" << "1" << "1" << 1215;
    // The address and the MSB are wrong as well. The expected 1215 fixes the order of the checks:
    // the template is looked at before the numbers.
    QTest::newRow("template first") << "" << 0 << "x" << "x" << "1" << "1" << 1215;
    QTest::newRow("primary 255") << "A.xml" << 0 << "255" << "1" << "1" << "1" << 0;
    QTest::newRow("primary 256") << "A.xml" << 0 << "256" << "1" << "1" << "1" << 1216;
    // The same text that is refused one row earlier. ID_Type chooses the range: a primary address
    // ends at 255, a secondary one at 99999999.
    QTest::newRow("secondary 256") << "A.xml" << 1 << "256" << "1" << "1" << "1" << 0;
    QTest::newRow("secondary max") << "A.xml" << 1 << "99999999" << "1" << "1" << "1" << 0;
    QTest::newRow("secondary over") << "A.xml" << 1 << "100000000" << "1" << "1" << "1" << 1217;
    QTest::newRow("empty id") << "A.xml" << 0 << "" << "1" << "1" << "1" << 1216;
    QTest::newRow("id trailing blank") << "A.xml" << 0 << "7 " << "1" << "1" << "1" << 1216;
    // A leading $ marks hexadecimal, so $FF is read as 255, the last primary address. A blank
    // after the digits, as in the row before, is not trimmed away but refused.
    QTest::newRow("hex id") << "A.xml" << 0 << "$FF" << "1" << "1" << "1" << 0;
    QTest::newRow("negative id") << "A.xml" << 1 << "-1" << "1" << "1" << "1" << 1217;
    QTest::newRow("msb 100") << "A.xml" << 0 << "1" << "100" << "1" << "1" << 1218;
    // A leading zero is accepted, and 99 and 999 are the largest values of SST and the third
    // field. Composed names pad these fields to two, two and three digits, so larger values would
    // not fit.
    QTest::newRow("msb 05") << "A.xml" << 0 << "1" << "05" << "99" << "999" << 0;
    QTest::newRow("sst 100") << "A.xml" << 0 << "1" << "1" << "100" << "1" << 1219;
    QTest::newRow("third 1000") << "A.xml" << 0 << "1" << "1" << "1" << "1000" << 1220;
    QTest::newRow("third empty") << "A.xml" << 0 << "1" << "1" << "1" << "" << 1220;
}

void TestGatewayConfiguration::entryCheck()
{
    QFETCH(QString, templ);
    QFETCH(int, idType);
    QFETCH(QString, id);
    QFETCH(QString, msb);
    QFETCH(QString, sst);
    QFETCH(QString, third);
    QFETCH(int, entry);
    // Only the entry goes into the check, no folder and no device list. A.xml does not exist
    // anywhere here, which is why a template name that leads to no file can still be accepted.
    mbus::TDevice_DV e = entryFor(templ);
    e.ID_Type = idType;
    e.ID_MBus = id;
    e.MSB = msb;
    e.SST = sst;
    e.Third_Field = third;
    QCOMPARE(entryOf(mbus::Controllo_dati(e)), entry);
}

void TestGatewayConfiguration::addComposesFromTypedTexts()
{
    mbus_test::TemplateDir dir;
    dir.add("Three.xml", mbus_test::templateXml(7, 3));
    QVector<DeviceRow> rows;
    mbus::TDevice_DV e = entryFor("Three.xml");
    e.MSB = "5";
    e.SST = "12";
    e.Third_Field = "7";
    QCOMPARE(entryOf(mbus::Add_Device(rows, e, dir.path())), 0);
    // A refused entry adds nothing.
    e.MSB = "100";
    QCOMPARE(entryOf(mbus::Add_Device(rows, e, dir.path())), 1218);
    // A template that is not there gives a device without variables.
    e = entryFor("Gone.xml");
    // The first row already reads the default address. The duplicate check also covers a device
    // whose template is missing, so without a new address this Add would end in 340.
    e.ID_MBus = "2";
    QCOMPARE(entryOf(mbus::Add_Device(rows, e, dir.path())), 0);

    // Three calls, two rows: the entry with MSB 100 left no trace.
    QCOMPARE(rows.size(), 2);
    const mbus::TDevice_DV &d = rows.at(0).device;
    QCOMPARE(d.MSB, QStringLiteral("5"));
    QCOMPARE(d.Device_Type, 7);
    QCOMPARE(d.Vars_List.size(), 3);
    // Traced: V, MSB 5 padded to 05, ', SST 12, ', third field 7 padded to 007, then the third
    // variable's last split part '3. The padding belongs to the name alone; the MSB of the device
    // stays "5" as typed.
    QCOMPARE(d.Vars_List.at(2).ObjectName, QStringLiteral("V05'12'007'3"));
    QVERIFY(d.Vars_List.at(2).Enable);
    QCOMPARE(rows.at(1).device.Vars_List.size(), 0);
    QCOMPARE(rows.at(1).device.Device_Type, 0);
}

void TestGatewayConfiguration::modifyFollowsTheTemplate()
{
    mbus_test::TemplateDir dir;
    dir.add("Three.xml", mbus_test::templateXml(0, 3));
    // Differs from Three.xml in device type (6), number of variables (5) and object type (13), so
    // the checks below can tell a refreshed variable from one left as it was.
    dir.add("Five.xml", mbus_test::templateXml(6, 5, 13));
    dir.add("One.xml", mbus_test::templateXml(1, 1));
    QVector<DeviceRow> rows;
    QCOMPARE(entryOf(mbus::Add_Device(rows, entryFor("Three.xml"), dir.path())), 0);
    // Switched off at both ends with the middle one left on. This pattern shows after the Modify
    // whether Enable stayed with its own position.
    rows[0].device.Vars_List[0].Enable = false;
    rows[0].device.Vars_List[2].Enable = false;

    // More variables: the first three refreshed with their Enable kept, two appended.
    mbus::TDevice_DV e = entryFor("Five.xml");
    e.Description = "Boiler";
    e.MSB = "9";
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 0, e, dir.path())), 0);
    const mbus::TDevice_DV *d = &rows.at(0).device;
    QCOMPARE(d->Description, QStringLiteral("Boiler"));
    QCOMPARE(d->Device_Type, 6);
    QCOMPARE(d->Vars_List.size(), 5);
    QCOMPARE(d->Vars_List.at(0).Enable, false);
    QCOMPARE(d->Vars_List.at(1).Enable, true);
    QCOMPARE(d->Vars_List.at(2).Enable, false);
    QCOMPARE(d->Vars_List.at(4).Enable, true);
    // Variable 0 existed before the Modify, so type 13 proves that it was refreshed from the new
    // template. Its name is composed again too, now with MSB 9; only Enable is carried over.
    QCOMPARE(d->Vars_List.at(0).Object_Type, 13);
    QCOMPARE(d->Vars_List.at(0).ObjectName, QStringLiteral("V09'01'001'"));

    // Fewer variables: the surplus is dropped.
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 0, entryFor("One.xml"), dir.path())), 0);
    // Fetched again after the call: Modify_Device changes the vector, and a pointer taken earlier
    // may no longer point into its storage.
    d = &rows.at(0).device;
    QCOMPARE(d->Device_Type, 1);
    QCOMPARE(d->Vars_List.size(), 1);
    QCOMPARE(d->Vars_List.at(0).Enable, false);

    // A missing template changes only the fields; a refused entry nothing.
    e = entryFor("Gone.xml");
    e.Description = "Other";
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 0, e, dir.path())), 0);
    QCOMPARE(rows.at(0).device.Template_File, QStringLiteral("Gone.xml"));
    QCOMPARE(rows.at(0).device.Device_Type, 1);
    QCOMPARE(rows.at(0).device.Vars_List.size(), 1);
    // Address and description change together. Finding "Other" still in place afterwards shows
    // that a refused entry is not written in part.
    e.ID_MBus = "256";
    e.Description = "Refused";
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 0, e, dir.path())), 1216);
    QCOMPARE(rows.at(0).device.Description, QStringLiteral("Other"));

    // No row selected: nothing happens, not even the check.
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 1, e, dir.path())), 0);
    QCOMPARE(entryOf(mbus::Modify_Device(rows, -1, e, dir.path())), 0);
    QCOMPARE(rows.size(), 1);
}

// A template that the compile refuses (the template editor's check, or not
// well-formed) refuses Add and Modify with that message, the template named
// first; the rows stay as they were.
void TestGatewayConfiguration::refusedTemplates_data()
{
    // The row numbers count from 1 over all variables of the template. The fixture puts two status
    // rows first, so its data rows are 3, 4 and 5.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rule");   // -1: the parser's message
    const QByteArray three = mbus_test::templateXml(0, 3);
    // The third data row gets position 2, which the second already has, and the later of the two,
    // row 5, is reported. The replacement works on a copy because replace changes the array it is
    // called on.
    QTest::newRow("frame and position of the row before")
        << QByteArray(three).replace("<PositionInFrame>3<", "<PositionInFrame>2<") << 5 << 1582;
    QTest::newRow("object type outside the object table")
        << QByteArray(three).replace("<ObjectType>2<", "<ObjectType>47<") << 3 << 1552;
    QTest::newRow("dimension over 192")
        << QByteArray(three).replace("<Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2<",
                                     "<Dimension>193</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>2<")
        << 3 << 1467;
    // Cut off after 100 bytes, the document ends inside an open element. The parser stops before
    // there are any rows to check, hence row 0 and no rule entry.
    QTest::newRow("not well-formed") << three.left(100) << 0 << -1;
}

void TestGatewayConfiguration::refusedTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, row);
    QFETCH(int, rule);
    mbus_test::TemplateDir dir;
    dir.add("Good.xml", mbus_test::templateXml(0, 3));
    dir.add("Bad.xml", xml);
    QVector<DeviceRow> rows;
    // Modify needs a valid row to work on, and that same row serves below as proof that nothing
    // was changed.
    QCOMPARE(entryOf(mbus::Add_Device(rows, entryFor("Good.xml"), dir.path())), 0);

    mbus::TDevice_DV e = entryFor("Bad.xml");
    e.ID_MBus = "2";
    // Both calls run, Add first, before the loop body sees either result. An Add that wrongly took
    // the device would therefore show up in the row count after the loop.
    for (const auto &error : {mbus::Add_Device(rows, e, dir.path()), mbus::Modify_Device(rows, 0, e, dir.path())}) {
        // On failure QVERIFY returns from the slot, so the dereferences below are reached only
        // with an error present.
        QVERIFY(error);
        QCOMPARE(error->lead, QStringLiteral("\"Bad.xml\": "));
        QCOMPARE(error->ruleEntry, rule);
        QCOMPARE(error->row, row);
    }
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).device.Template_File, QStringLiteral("Good.xml"));
    QCOMPARE(rows.at(0).device.Vars_List.size(), 3);
}

// A ticked Node State or Identification Number whose status row the
// template lacks would give the device nothing: Add and Modify refuse it.
void TestGatewayConfiguration::statusBoxesNeedTheirRows_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<bool>("nodeState");
    QTest::addColumn<bool>("identNumber");
    QTest::addColumn<int>("entry");
    QTest::newRow("both rows, both boxes") << "Both.xml" << true << true << 0;
    QTest::newRow("first row, Node State") << "First.xml" << true << false << 0;
    // First.xml has a single status row, and that one belongs to Node State. Identification Number
    // needs the second, so it is refused with 1648, while a missing Node State row gives 1647.
    QTest::newRow("first row, Identification Number") << "First.xml" << false << true << 1648;
    QTest::newRow("no rows, Node State") << "None.xml" << true << false << 1647;
    QTest::newRow("no rows, no boxes") << "None.xml" << false << false << 0;
}

void TestGatewayConfiguration::statusBoxesNeedTheirRows()
{
    QFETCH(QString, templ);
    QFETCH(bool, nodeState);
    QFETCH(bool, identNumber);
    QFETCH(int, entry);
    const QByteArray tail = "<List_Requests/><Device_Type><Type>0</Type></Device_Type></Template>";
    mbus_test::TemplateDir dir;
    dir.add("Both.xml", mbus_test::templateXml(0, 1));
    // Written out by hand because the templates from templateXml bring both status rows. The
    // shared tail closes the document with an empty request list and device type 0.
    dir.add("First.xml", "<Template><List_Variables>" + mbus_test::varXml(0, 0, 0, "NS", "", "") + "</List_Variables>" + tail);
    dir.add("None.xml", "<Template><List_Variables/>" + tail);
    QVector<DeviceRow> rows;
    QCOMPARE(entryOf(mbus::Add_Device(rows, entryFor("Both.xml"), dir.path())), 0);
    mbus::TDevice_DV e = entryFor(templ);
    e.Node_State = nodeState;
    e.Ide_Number = identNumber;
    // Another meter, other names each time.
    e.ID_MBus = e.MSB = "2";
    QCOMPARE(entryOf(mbus::Add_Device(rows, e, dir.path())), entry);
    // An Add that was accepted has just taken address 2. Keeping it would let Modify of row 0 fail
    // with 340 and hide the result this row is about.
    e.ID_MBus = e.MSB = "3";
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 0, e, dir.path())), entry);
    QCOMPARE(rows.at(0).device.Template_File, entry ? QStringLiteral("Both.xml") : templ);
}

// Rows: Three.xml at primary 1 with names V05'12'007'..., then Three.xml at
// primary 2 with names V06'12'007'..., then Long.xml at primary 9 with names of
// 1 MiB. A device that reads a row's meter or repeats its object names is
// refused by Add and by Modify of another row; a huge name is quoted short.
void TestGatewayConfiguration::oneMeterAndOneNameOnce_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<int>("idType");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("msb");
    QTest::addColumn<int>("modifyRow"); // -1: Add
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("same address") << "Three.xml" << 0 << "1" << "7" << -1 << 340 << "- M-Bus ID \"1\" (Primary, \"Three.xml\")";
    // Addresses are compared as numbers: "001" reads as 1. The message quotes the existing row's
    // text, "1", and not the one just typed.
    QTest::newRow("same address by value") << "Three.xml" << 0 << "001" << "7" << -1 << 340
                                           << "- M-Bus ID \"1\" (Primary, \"Three.xml\")";
    QTest::newRow("no template, same address") << "Gone.xml" << 0 << "2" << "7" << -1 << 340
                                               << "- M-Bus ID \"2\" (Primary, \"Three.xml\")";
    // Primary 1 and secondary 1 are different meters, so the type is part of the comparison.
    QTest::newRow("secondary 1") << "Three.xml" << 1 << "1" << "7" << -1 << 0 << "";
    QTest::newRow("same names") << "Three.xml" << 0 << "3" << "5" << -1 << 1517 << "V05'12'007'";
    // One.xml has a single variable, and its name equals the first one of the Three.xml device
    // with MSB 6. Names are compared across templates; a different file does not make a device
    // distinct.
    QTest::newRow("same names, other template") << "One.xml" << 0 << "3" << "6" << -1 << 1517 << "V06'12'007'";
    // Address 2 and MSB 6 are what row 1 already has. Modify must leave the row being changed out
    // of the comparison, or no device could be edited without changing its address.
    QTest::newRow("modify: its own address and names") << "Three.xml" << 0 << "2" << "6" << 1 << 0 << "";
    QTest::newRow("modify: the other's address") << "Three.xml" << 0 << "1" << "6" << 1 << 340
                                                  << "- M-Bus ID \"1\" (Primary, \"Three.xml\")";
    QTest::newRow("modify: the other's names") << "Three.xml" << 0 << "2" << "5" << 1 << 1517 << "V05'12'007'";
    // A template that gives two rows one name, or names the device does not
    // store as typed, is refused as the template editor refuses it.
    QTest::newRow("its own names twice") << "Twice.xml" << 0 << "3" << "8" << -1 << 1511 << "row 3";
    // The composed start V05'12'007' has 11 characters, so 11 plus QuotedValueLength - 11 letters
    // fill the quoted length exactly, and the dots mark the cut.
    QTest::newRow("same 1 MiB names") << "Long.xml" << 0 << "4" << "5" << -1 << 1517
                                      << "V05'12'007'" + QString(core::QuotedValueLength - 11, QLatin1Char('L')) + "...";
    // A template written by hand: names and descriptions the device would not store as typed.
    QTest::newRow("a name with a separator") << "Semicolon.xml" << 0 << "3" << "8" << -1 << core::RowNameEntry
                                             << "\"Vxx'yy'zzz';\": \";\" U+003B";
    QTest::newRow("a description above Latin-1") << "Euro.xml" << 0 << "3" << "8" << -1 << core::RowDescriptionEntry
                                                 << QStringLiteral("\"d1 \u20AC\": \"\u20AC\" U+20AC");
}

void TestGatewayConfiguration::oneMeterAndOneNameOnce()
{
    QFETCH(QString, templ);
    QFETCH(int, idType);
    QFETCH(QString, id);
    QFETCH(QString, msb);
    QFETCH(int, modifyRow);
    QFETCH(int, entry);
    QFETCH(QString, suffix);
    mbus_test::TemplateDir dir;
    dir.add("Three.xml", mbus_test::templateXml(0, 3));
    dir.add("One.xml", mbus_test::templateXml(0, 1));
    // The second variable loses the 2 that sets its name apart, so both rows compose to the same
    // name. The refusal then points at row 3, the first data row.
    dir.add("Twice.xml", mbus_test::templateXml(0, 2).replace("<ON_Split4>'2<", "<ON_Split4>'<"));
    dir.add("Semicolon.xml", mbus_test::templateXml(0, 1).replace("'</ON_Split4><Description>d1", "';</ON_Split4><Description>d1"));
    // The three bytes are the UTF-8 form of U+20AC. Latin-1 ends at U+00FF, so the description
    // cannot be stored in it.
    dir.add("Euro.xml", mbus_test::templateXml(0, 1).replace("d1</Description>", "d1 \xE2\x82\xAC</Description>"));
    dir.add("Long.xml", mbus_test::templateXml(0, 1).replace("<ON_Split4>'<", "<ON_Split4>'" + QByteArray(1 << 20, 'L') + '<'));
    QVector<DeviceRow> rows;
    // The first and the last device share MSB 5, SST 12 and third field 7. They can coexist
    // because the long tail from Long.xml makes their names differ.
    for (const auto &[existingTempl, existingId, existingMsb] :
         {std::tuple{"Three.xml", "1", "5"}, std::tuple{"Three.xml", "2", "6"}, std::tuple{"Long.xml", "9", "5"}}) {
        mbus::TDevice_DV e = entryFor(existingTempl);
        e.ID_MBus = existingId;
        e.MSB = existingMsb;
        e.SST = "12";
        e.Third_Field = "7";
        QCOMPARE(entryOf(mbus::Add_Device(rows, e, dir.path())), 0);
    }
    const QVector<DeviceRow> before = rows;
    mbus::TDevice_DV e = entryFor(templ);
    e.ID_Type = idType;
    e.ID_MBus = id;
    e.MSB = msb;
    e.SST = "12";
    e.Third_Field = "7";
    const auto error = modifyRow < 0 ? mbus::Add_Device(rows, e, dir.path())
                                     : mbus::Modify_Device(rows, modifyRow, e, dir.path());
    QCOMPARE(entryOf(error), entry);
    if (error) {
        QCOMPARE(error->suffix, suffix);
        QCOMPARE(rows.size(), before.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).device.ID_MBus, before.at(i).device.ID_MBus);
    }
}

// The status rows give objects too (Node State, Identification Number):
// their names count against the other devices' names as the data rows' do.
void TestGatewayConfiguration::statusObjectNamesOnce()
{
    mbus_test::TemplateDir dir;
    dir.add("Heat.xml", mbus_test::templateXml(0, 1));
    // W in place of V keeps the data names of the two templates apart, so a clash between them can
    // come only from the status rows.
    dir.add("Water.xml", mbus_test::templateXml(0, 1).replace("<ON_Split1>V<", "<ON_Split1>W<"));
    QVector<DeviceRow> rows;
    mbus::TDevice_DV heat = entryFor("Heat.xml");
    heat.Ide_Number = true;
    QCOMPARE(entryOf(mbus::Add_Device(rows, heat, dir.path())), 0);
    // The status name comes first in the list, then the data name. Only Identification Number is
    // ticked, so there is no NS name.
    QCOMPARE(mbus::deviceObjectNames(rows.at(0).device), (QStringList{"IN01'01'001'", "V01'01'001'"}));

    mbus::TDevice_DV water = entryFor("Water.xml");
    water.ID_MBus = "2";
    QCOMPARE(entryOf(mbus::Add_Device(rows, water, dir.path())), 0);
    water.ID_MBus = "3";
    water.Ide_Number = true;
    const auto error = mbus::Add_Device(rows, water, dir.path());
    QCOMPARE(entryOf(error), 1517);
    // W01'01'001' is taken as well, by the second row. The message names the IN object because it
    // stands earlier in the new device's list: the first clash found is the one reported.
    QCOMPARE(error->suffix, QStringLiteral("IN01'01'001'"));
    // Node State takes the first status row.
    water.Ide_Number = false;
    water.Node_State = true;
    // With MSB 1 the data name W01'01'001' would repeat the one in the second row, and the Add
    // would be refused whatever the status rows give.
    water.MSB = "2";
    QCOMPARE(entryOf(mbus::Add_Device(rows, water, dir.path())), 0);
    QCOMPARE(mbus::deviceObjectNames(rows.at(2).device), (QStringList{"NS02'01'001'", "W02'01'001'"}));
}

// Names apart only by blanks and no-break spaces around them are one name
// at Add, at Modify and at OK (a list read as it stands).
void TestGatewayConfiguration::namesComparedByTheirKey_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("oneName");
    for (const mbus_test::GatewayNameEnds &e : mbus_test::gatewayNameEnds())
        QTest::addRow("%s", e.tag) << e.before << e.after << e.oneName;
}

void TestGatewayConfiguration::namesComparedByTheirKey()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, oneName);
    const int refused = oneName ? 1517 : 0;
    mbus_test::TemplateDir dir;
    dir.add("Flow.xml", mbus_test::templateXml(0, 1).replace("<ON_Split1>V<", "<ON_Split1>Flow<"));
    // The leading text goes before the first split part and the trailing text after the last. The
    // composed name is therefore the plain Flow01'01'001' with additions at its outer ends only.
    dir.add("Ends.xml", mbus_test::templateXml(0, 1)
                            .replace("<ON_Split1>V<", "<ON_Split1>" + (before + "Flow").toUtf8() + "<")
                            .replace("<ON_Split4>'<", "<ON_Split4>'" + after.toUtf8() + "<"));
    // A device of Flow.xml at address 1, and one apart by its MSB at address 2.
    const auto flowRows = [&](int devices) {
        QVector<DeviceRow> rows;
        for (int i = 1; i <= devices; ++i) {
            mbus::TDevice_DV flow = entryFor("Flow.xml");
            flow.ID_MBus = flow.MSB = QString::number(i);
            // QCOMPARE returns without a value on failure and so cannot be used in a lambda that
            // returns the rows. Ending the run here keeps a broken fixture from passing for a
            // result.
            if (entryOf(mbus::Add_Device(rows, flow, dir.path())) != 0)
                qFatal("fixture refused");
        }
        return rows;
    };
    mbus::TDevice_DV ends = entryFor("Ends.xml");
    // The MSB keeps its default, so the name matches the device at address 1. The address itself
    // is free in the Add case and is the row's own in the Modify case, which leaves the name as
    // the only ground for refusal.
    ends.ID_MBus = "2";
    QVector<DeviceRow> rows = flowRows(1);
    QCOMPARE(entryOf(mbus::Add_Device(rows, ends, dir.path())), refused);
    rows = flowRows(2);
    QCOMPARE(entryOf(mbus::Modify_Device(rows, 1, ends, dir.path())), refused);

    // OK: a list read as it stands.
    rows = rowsOf(2);
    mbus::TVar_Dev var;
    var.ObjectName = "Flow01'01'001'";
    rows[0].device.Vars_List = {var};
    var.ObjectName = before + var.ObjectName + after;
    rows[1].device.Vars_List = {var};
    // The check at OK reports a repeated name as 1561, where Add and Modify use 1517. Model 1001
    // keeps the byte budget out of it.
    QCOMPARE(entryOf(mbus::Check_Configuration(rows, 0, 1001, mbus::ByteBudget{1439, false})), oneName ? 1561 : 0);
}

void TestGatewayConfiguration::deleteNeedsARow()
{
    QVector<DeviceRow> rows = rowsOf(2);
    rows[1].device.Description = "second";
    // -1 stands for no selection and 2 is the first index past the end; both must return false and
    // leave the list alone. The description set above tells which row survives the real deletion.
    QVERIFY(!mbus::Delete_Device(rows, -1));
    QVERIFY(!mbus::Delete_Device(rows, 2));
    QCOMPARE(rows.size(), 2);
    QVERIFY(mbus::Delete_Device(rows, 0));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).device.Description, QStringLiteral("second"));
}

void TestGatewayConfiguration::checkConfiguration_data()
{
    QTest::addColumn<QVector<DeviceRow>>("rows");
    QTest::addColumn<int>("converter");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("budget");  // PROFINET_NB_OUT, the automatic count off
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("suffix");

    // Types 1 and 6 both count as controllers, which makes two where converter 0 allows one. Type
    // 3 does not count, so the next list passes. The second device starts at address 2 to keep the
    // meters distinct.
    QVector<DeviceRow> types16 = rowsOf(1, 1) + rowsOf(1, 6, 0, 2);
    QVector<DeviceRow> types13 = rowsOf(1, 1) + rowsOf(1, 3, 0, 2);
    QTest::newRow("0: types 1 and 6") << types16 << 0 << 1001 << 1439 << 1280 << " (Max 1)";
    QTest::newRow("0: types 1 and 3") << types13 << 0 << 1001 << 1439 << 0 << "";
    QTest::newRow("1: 26 devices") << rowsOf(26) << 1 << 1001 << 1439 << 1281 << " (Max 25)";
    QTest::newRow("1: 25 devices") << rowsOf(25) << 1 << 1001 << 1439 << 0 << "";
    QTest::newRow("1: 4 controllers") << rowsOf(4, 9) << 1 << 1003 << 1439 << 1280 << " (Max 3)";
    // Both limits are met exactly: 50 controllers at addresses 1 to 50 and 50 other devices at 51
    // to 100, which makes 100 devices.
    QTest::newRow("4: 100 devices, 50 controllers") << rowsOf(50, 1) + rowsOf(50, 0, 0, 51) << 4 << 1001 << 1439 << 0 << "";
    // Converter -1 means none is selected. The limits are then those of index 0: 10 devices and 1
    // controller.
    QTest::newRow("none: 11 devices") << rowsOf(11) << -1 << 1001 << 1439 << 1281 << " (Max 10)";
    QTest::newRow("none: 10 devices") << rowsOf(10) << -1 << 1001 << 1439 << 0 << "";
    QTest::newRow("none: 2 controllers") << rowsOf(2, 1) << -1 << 1001 << 1439 << 1280 << " (Max 1)";

    QVector<DeviceRow> kept = rowsOf(10);
    // A row that holds its XML element as read, with an empty device beside it. It still takes a
    // place: 10 + 1 = 11 devices, over the limit of 10.
    kept.append(DeviceRow{{}, core::XmlElement("Device")});
    QTest::newRow("kept device counted") << kept << 0 << 1001 << 1439 << 1281 << " (Max 10)";

    // One device with both status boxes on fills 8 bytes. An area of 7 is refused with its size as
    // suffix, and the next row shows that 8 is enough.
    QTest::newRow("1002: 8 bytes, budget 7") << rowsOf(1, 0, 1) << 0 << 1002 << 7 << 1927 << "7";
    QTest::newRow("1002: 8 bytes, budget 8") << rowsOf(1, 0, 1) << 0 << 1002 << 8 << 0 << "";
    QTest::newRow("1001: no budget") << rowsOf(1, 0, 1) << 0 << 1001 << 8 << 0 << "";
    // Boxes ticked on a template without status rows give no objects, and no bytes.
    QVector<DeviceRow> noStatusRows = rowsOf(1, 0, 1);
    noStatusRows[0].device.tpl = statusTemplate(0);
    QTest::newRow("1002: boxes without status rows") << noStatusRows << 0 << 1002 << 7 << 0 << "";
    QVector<DeviceRow> keptFlags = rowsOf(1, 0, 1);
    keptFlags[0].asRead = core::XmlElement("Device");
    QTest::newRow("1002: kept device has no bytes") << keptFlags << 0 << 1002 << 7 << 0 << "";
    // Eleven flagged devices break the device limit and, at 8 bytes each, the budget of 7 too. The
    // expected 1281 fixes the order: limits first, then bytes.
    QTest::newRow("1002: limits first") << rowsOf(11, 0, 11) << 0 << 1002 << 7 << 1281 << " (Max 10)";

    // A list read from the file, never checked by Add: one meter, one name.
    QVector<DeviceRow> oneMeter = rowsOf(3);
    // $02 is hexadecimal for 2, the address of the row before. The message quotes both texts as
    // they are stored, and the changed template name shows which device is which.
    oneMeter[2].device.ID_MBus = "$02";
    oneMeter[1].device.Template_File = "Heat.xml";
    QTest::newRow("read: two rows of one meter") << oneMeter << 0 << 1001 << 1439 << 1567
                                                 << "M-Bus ID \"2\" (Primary, \"Heat.xml\"); M-Bus ID \"$02\" (Primary, \"T.xml\")";
    QVector<DeviceRow> secondary = rowsOf(2);
    secondary[1].device.ID_Type = 1;
    secondary[1].device.ID_MBus = "1";
    QTest::newRow("read: primary 1 and secondary 1") << secondary << 0 << 1001 << 1439 << 0 << "";
    const auto named = [](QStringList names) {
        QVector<mbus::TVar_Dev> vars;
        for (const QString &name : names) {
            mbus::TVar_Dev v;
            v.ObjectName = name;
            v.Enable = !name.startsWith(u'-');
            vars << v;
        }
        return vars;
    };
    // 64 equal characters followed by 1 or 2: the names differ only in character 65. They count as
    // one name, so no more than the first 64 characters take part in the comparison.
    const QString cut64(64, u'N');
    QVector<DeviceRow> names = rowsOf(3);
    names[0].device.Vars_List = named({"A", cut64 + "1"});
    names[1].device.Vars_List = named({"-A", "B"});
    names[2].device.Vars_List = named({cut64 + "2"});
    QTest::newRow("read: one name as stored in two devices") << names << 0 << 1001 << 1439 << 1561
        << core::quotedValue(cut64 + "2") + ": M-Bus ID \"1\" (Primary, \"T.xml\"); M-Bus ID \"3\" (Primary, \"T.xml\")";
    // Only the third device changes from here on. The rows added earlier keep their own value of
    // the vector, so reusing the variable does not alter them.
    names[2].device.Vars_List = named({"C", "B"});
    QTest::newRow("read: one name in one device") << names << 0 << 1001 << 1439 << 1561
                                                  << "\"B\": M-Bus ID \"2\" (Primary, \"T.xml\"); M-Bus ID \"3\" (Primary, \"T.xml\")";
    // A clash inside one device is reported in the same form as one between two, so the same meter
    // appears twice in the message.
    names[2].device.Vars_List = named({"C", "C"});
    QTest::newRow("read: one name twice in a device") << names << 0 << 1001 << 1439 << 1561
                                                      << "\"C\": M-Bus ID \"3\" (Primary, \"T.xml\"); M-Bus ID \"3\" (Primary, \"T.xml\")";
    names[2].device.Vars_List = named({"C", "-B"});
    QTest::newRow("read: disabled names give no object") << names << 0 << 1001 << 1439 << 0 << "";
}

void TestGatewayConfiguration::checkConfiguration()
{
    QFETCH(QVector<DeviceRow>, rows);
    QFETCH(int, converter);
    QFETCH(int, model);
    QFETCH(int, budget);
    QFETCH(int, entry);
    QFETCH(QString, suffix);
    const auto error = mbus::Check_Configuration(rows, converter, model, mbus::ByteBudget{budget, false});
    QCOMPARE(entryOf(error), entry);
    QCOMPARE(error ? error->suffix : QString(), suffix);
}

void TestGatewayConfiguration::templateList()
{
    mbus_test::TemplateDir dir;
    // The extension is matched without regard to case and needs its dot, which leaves out a.txt
    // and the file named just xml. Both b.xml and B.xml are expected back, so the test needs a
    // file system that tells case apart.
    for (const char *name : {"b.xml", "A.XML", "c.Xml", "a.txt", "xml", "B.xml"})
        dir.add(name, "<Template/>");
    // A folder with a fitting name is not a template and must not be listed.
    QDir(dir.path()).mkdir("d.xml");
    // A link that leads nowhere is a template there, which the loader refuses
    // with the reason: listed, as the new-template check refuses its name.
    QVERIFY(QFile::link(dir.path() + "/gone", dir.path() + "/e.xml"));
    QCOMPARE(mbus::Load_Template(dir.path()), (QStringList{"A.XML", "B.xml", "b.xml", "c.Xml", "e.xml"}));

    mbus_test::TemplateDir empty;
    QDir(empty.path()).mkdir("d.xml");
    QVERIFY(mbus::Load_Template(empty.path()).isEmpty());
    QVERIFY(mbus::Load_Template(empty.dir.filePath("missing")).isEmpty());
    QVERIFY(mbus::Load_Template(QString()).isEmpty());
}

// 1439 is the value used whenever the file gives no usable size: no file, no key, text that is no
// number, or a document that cannot be parsed.
void TestGatewayConfiguration::budget_data()
{
    QTest::addColumn<QByteArray>("parGen");   // empty: no file
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("no file") << QByteArray() << 1439 << false;
    QTest::newRow("stored") << QByteArray("<Par_Gen><PROFINET_NB_OUT>100</PROFINET_NB_OUT></Par_Gen>") << 100 << false;
    // The 0x form is read as hexadecimal, so 0x20 gives 32.
    QTest::newRow("hexadecimal") << QByteArray("<Par_Gen><PROFINET_NB_OUT>0x20</PROFINET_NB_OUT></Par_Gen>") << 32 << false;
    QTest::newRow("no number") << QByteArray("<Par_Gen><PROFINET_NB_OUT>many</PROFINET_NB_OUT></Par_Gen>") << 1439 << false;
    QTest::newRow("missing key") << QByteArray("<Par_Gen/>") << 1439 << false;
    // With the automatic count on, the stored 100 is passed over and the largest area, 1439,
    // applies. The next row shows that the switch is on only for 1; with yes the stored 100
    // counts.
    QTest::newRow("automatic") << QByteArray("<Par_Gen><PROFINET_NB_OUT>100</PROFINET_NB_OUT>"
                                             "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>")
                               << 1439 << true;
    QTest::newRow("automatic only for 1") << QByteArray("<Par_Gen><PROFINET_NB_OUT>100</PROFINET_NB_OUT>"
                                             "<PROFINET_AUTO_CALC_BYTE_USED>yes</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>")
                               << 100 << false;
    QTest::newRow("malformed") << QByteArray("<Par_Gen><PROFINET_NB_OUT>100</Par_Gen>") << 1439 << false;
}

void TestGatewayConfiguration::budget()
{
    QFETCH(QByteArray, parGen);
    QFETCH(int, max);
    QFETCH(bool, automatic);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // An empty array stands for the case without a file, so the path must stay free of one;
    // writing an empty file would test something else.
    if (!parGen.isEmpty())
        QVERIFY(mbus_test::writeFile(path, parGen));
    // The window's budget: ParGen.xml as the communication editor shows it.
    const core::XmlDocument shown = parameters::shownParGen(path, 1002);
    const mbus::ByteBudget b = mbus::byteBudget(core::ParGenView(shown.root()));
    QCOMPARE(b.Num_Byte_Max, max);
    QCOMPARE(b.Auto_Calc_Byte, automatic);
    // The compile's: the same budget from its checked reading, or a stop.
    QString error;
    const auto checked = parameters::readCheckedParGen(path, 1002, access::builtInTexts(), &error);
    // A size that is no number: the window keeps the area, the editor's check refuses it.
    const QByteArray tag(QTest::currentDataTag());
    // The expectation is taken from the row's tag, so renaming "malformed" or "no number" in
    // budget_data has to be followed here. A missing file is no reason to stop: the checked
    // reading succeeds there too.
    QCOMPARE(!checked, tag == "malformed" || tag == "no number");
    if (checked) {
        const mbus::ByteBudget compiled = mbus::byteBudget(core::ParGenView(checked->document.root()));
        QCOMPARE(compiled.Num_Byte_Max, max);
        QCOMPARE(compiled.Auto_Calc_Byte, automatic);
    }
}

// The one budget rule of the window and the compile: an area of n bytes
// holds n bytes of values; with the automatic count the area is what the
// values fill, at most the largest area.
void TestGatewayConfiguration::budgetRule_data()
{
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("used");
    // Serves two ends: whether it is empty says if an error is due, and its text is the suffix,
    // the size of the area that was exceeded.
    QTest::addColumn<QString>("refusal");   // empty: accepted
    QTest::newRow("fills the area") << 8 << false << 8 << QString();
    QTest::newRow("beyond the area") << 8 << false << 12 << "8";
    // 1436 and 1440 are neighbouring multiples of 4 on either side of 1439: the first still fits,
    // the second does not.
    QTest::newRow("automatic: the largest area") << 1439 << true << 1436 << QString();
    QTest::newRow("automatic: beyond the largest area") << 1439 << true << 1440 << "1439";
    // The same 1436 bytes would be far too many for an area of 100. They pass because the
    // automatic count measures against 1439 and not against max.
    QTest::newRow("automatic: the stored length does not count") << 100 << true << 1436 << QString();
    QTest::newRow("no values") << 1 << false << 0 << QString();
}

void TestGatewayConfiguration::budgetRule()
{
    QFETCH(int, max);
    QFETCH(bool, automatic);
    QFETCH(int, used);
    QFETCH(QString, refusal);
    const auto error = mbus::budgetError(mbus::ByteBudget{max, automatic}, used);
    QCOMPARE(error.has_value(), !refusal.isEmpty());
    if (error) {
        QCOMPARE(error->ruleEntry, 1927);
        QCOMPARE(error->suffix, refusal);
    }
}

// A missing ParGen.xml is left alone; one that cannot be read stops the
// save of both files.
void TestGatewayConfiguration::budgetSaveRefusesUnreadableFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    const QString list = dir.filePath("M_Bus_Custom_DV.xml");
    QString error;
    QVERIFY(mbus::saveDeviceRows(list, 0, {}, path, &error));
    QVERIFY(!QFileInfo::exists(path));
    const QByteArray saved = mbus_test::readFile(list);
    // Without this check an empty list file would make the comparison at the end meaningless.
    QVERIFY(!saved.isEmpty());

    const QByteArray malformed = "<Par_Gen><PROFINET_NB_OUT>1</Par_Gen>";
    QVERIFY(mbus_test::writeFile(path, malformed));
    // The second argument is now 1 where the first save had 0, so a list written in spite of the
    // error could differ from the saved bytes.
    QVERIFY(!mbus::saveDeviceRows(list, 1, {}, path, &error));
    QVERIFY2(error.startsWith("ParGen.xml: "), qPrintable(error));
    QCOMPARE(mbus_test::readFile(path), malformed);
    // The list must be untouched although ParGen.xml is the file at fault. This holds only if
    // ParGen.xml is read before anything is written.
    QCOMPARE(mbus_test::readFile(list), saved);
}

// The test class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be
// included after it; without that include the slots could not be found and the program would not
// link.
QTEST_MAIN(TestGatewayConfiguration)
#include "tst_GatewayConfiguration.moc"
