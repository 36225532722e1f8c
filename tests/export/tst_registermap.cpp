// The register map of the gateway edition: its rows from the device list and
// the templates, the block numbering of each model and its stops.

#include "../compiler/gateway_fixtures.h"
#include "compiler/CompileBanks.h"
#include "core/AppContext.h"
#include "export/UPROFINET_Map_File_339.h"
#include "mbus/DeviceList.h"
#include "mbus/GatewayConfiguration.h"
#include "parameters/ParGenFile.h"

#include <QtEndian>

#include <QtTest>

using namespace compiler_test;

namespace {

// The outcome of one export. Text and bytes are kept apart so that a test can check the refusal
// and, at the same time, what the refusal left on disk.
struct MapRun
{
    bool ok = false;
    QString error;
    QByteArray bytes;   // the file afterwards
};

// Exports the map of one model into map.csv of the project folder. The file is read back whether
// or not the export succeeded: after a refusal, bytes shows what was there before. A file that
// can't be opened leaves bytes empty, so a missing file and an empty one look the same to the
// caller.
MapRun writeMap(int model, const GatewayProject &project)
{
    core::AppContext ctx(model);
    ctx.paths.Project_Dir = project.path();
    ctx.paths.Set_Files(model);
    ctx.paths.Template_Dir = project.templateDir();
    const QString out = project.file(QStringLiteral("map.csv"));
    MapRun run;
    run.ok = exports::Write_Register_Map(exports::ExportJob{ctx, QDateTime(), out}, &run.error);
    QFile f(out);
    if (f.open(QIODevice::ReadOnly))
        run.bytes = f.readAll();
    return run;
}

// The Node State and Identification Number rows, then four data rows of
// object types 2, 5, 13 and 23.
void writeTemplate(const GatewayProject &project)
{
    // The object type is the third argument. Types 2, 13 and 23 come out as map rows; type 5 gets
    // none, even for a device that enables it.
    mbus::TStruct_BACnet flow = templateVar(1, 1, 2, QStringLiteral("Flow"), QStringLiteral("flow, \u00b0C"));
    mbus::TStruct_BACnet onOff = templateVar(1, 2, 5, QStringLiteral("Pump"), QStringLiteral("pump"));
    mbus::TStruct_BACnet setpoint = templateVar(1, 3, 13, QStringLiteral("Set"), QStringLiteral("setpoint"));
    // Options 3, here and on the limit below, goes with "Read/Write*" in the expected rows; Flow,
    // whose Options are left alone, is "Read Only".
    setpoint.Options = 3;
    mbus::TStruct_BACnet limit = templateVar(1, 4, 23, QStringLiteral("Limit"), QStringLiteral("limit"));
    limit.Options = 3;
    project.writeTemplate(QStringLiteral("meter.xml"),
                          {templateVar(0, 0, 2, QStringLiteral("NS"), QStringLiteral("state")),
                           templateVar(0, 1, 2, QStringLiteral("IN"), QStringLiteral("ident")), flow, onOff,
                           setpoint, limit},
                          {});
}

// Three list entries of which two reach the map. The first gives five values (two status rows,
// Flow, Set, Limit) and the last three, so the tests below count 5 + 3 = 8 blocks.
QVector<DeviceXml> twoDevices()
{
    DeviceXml first;
    first.ID_MBus = QStringLiteral("5");
    first.Node_State = QStringLiteral("1");
    first.Identification_Number = QStringLiteral("1");
    // These three fields make up the suffix of each data point's description, padded to two, two
    // and three digits: 7, 10 and 5 become 07'10'005'. The last device sets only the third field,
    // 234, and is expected as 00'00'234'.
    first.MSB = QStringLiteral("7");
    first.SST = QStringLiteral("10");
    first.Third_Field = QStringLiteral("5");
    // One flag for each data row of the template, in its order: Flow, Pump, Set, Limit. The status
    // rows have no flag here; Node_State and Identification_Number switch them.
    first.enables = QStringList{"1", "0", "1", "1"};
    DeviceXml gone;
    // No test writes a template of this name. The entry sits between the two others to show that
    // it adds no row and leaves no gap in the block numbering.
    gone.Template = QStringLiteral("gone.xml");
    DeviceXml second;
    second.ID_Type = QStringLiteral("1");
    second.ID_MBus = QStringLiteral("12345678");
    second.Third_Field = QStringLiteral("234");
    second.enables = QStringList{"1", "1", "1", "1"};
    return {first, gone, second};
}

// Reads four bytes, lowest first, from any offset, aligned or not. It checks no bounds, so the
// caller must know that at + 4 lies within the array.
quint32 u32At(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A template with n status rows (Node State, Identification Number, then
// one more) and, from two status rows on, two data rows: one whose value
// takes output bytes and one whose value does not.
void writeStatusTemplate(const GatewayProject &project, const QString &name, int statusRows)
{
    QVector<mbus::TStruct_BACnet> rows;
    // Three names, so statusRows may be 3 at most; at(k) has nothing to give beyond that.
    const QStringList status = {"NS", "IN", "X"};
    for (int k = 0; k < statusRows; ++k)
        rows << templateVar(0, k + 1, 2, status.at(k), QStringLiteral("s"));
    if (statusRows >= 2)
        rows << templateVar(1, 1, 2, QStringLiteral("V"), QStringLiteral("v"))
             << templateVar(1, 2, 3, QStringLiteral("B"), QStringLiteral("b"));
    project.writeTemplate(name, rows, {});
}

} // namespace

class TestRegisterMap : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void profinetBytesAreTheUsedBytes();
    void headerOnlyWithoutDevices();
    void stopsAndKeepsTheOldFile();
    void statusObjectsOneRule_data();
    void statusObjectsOneRule();
};

void TestRegisterMap::rows_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("blocks");
    // Value i, counted from 0 over all devices, takes registers 2i to 2i + 1 here and bytes 4i to
    // 4i + 3 in the PROFINET row: the last of the eight, i = 7, is 14-15 and 28-31.
    QTest::newRow("Modbus TCP: two registers a value") << 1003 << QStringList{"0-1", "2-3", "4-5", "6-7", "8-9", "10-11", "12-13", "14-15"};
    QTest::newRow("PROFINET: four bytes a value") << 1002 << QStringList{"0-3", "4-7", "8-11", "12-15", "16-19", "20-23", "24-27", "28-31"};
}

void TestRegisterMap::rows()
{
    QFETCH(int, model);
    QFETCH(QStringList, blocks);

    GatewayProject project;
    writeTemplate(project);
    project.devices(twoDevices());
    const MapRun run = writeMap(model, project);
    QVERIFY2(run.ok, qPrintable(run.error));

    // The compile's order: the status objects, then the data points whose
    // values the field bus carries.
    const QStringList rows = {
        "Registers; ID Type; ID; Description;ReadWrite;",
        blocks[0] + ";Primary;5;Node State;Read Only;",
        blocks[1] + ";Primary;5;Identification Number;Read Only;",
        blocks[2] + ";Primary;5;Flow07'10'005', flow, \u00b0C;Read Only;",
        blocks[3] + ";Primary;5;Set07'10'005', setpoint;Read/Write*;",
        blocks[4] + ";Primary;5;Limit07'10'005', limit;Read/Write*;",
        blocks[5] + ";Secondary;12345678;Flow00'00'234', flow, \u00b0C;Read Only;",
        blocks[6] + ";Secondary;12345678;Set00'00'234', setpoint;Read/Write*;",
        blocks[7] + ";Secondary;12345678;Limit00'00'234', limit;Read/Write*;",
    };
    QByteArray expected;
    for (const QString &r : rows)
        expected += r.toLatin1() + "\r\n";   // Windows-1252: the degree sign is one byte, B0
    // Comparing the whole file also pins the row order, the CR LF after the last row and the
    // absence of rows for Pump and for the device without a template.
    QCOMPARE(run.bytes, expected);
}

// The PROFINET map spends exactly the output bytes the configuration window counts.
void TestRegisterMap::profinetBytesAreTheUsedBytes()
{
    GatewayProject project;
    writeTemplate(project);
    project.devices(twoDevices());
    const MapRun run = writeMap(1002, project);
    QVERIFY2(run.ok, qPrintable(run.error));
    const mbus::DeviceListFile list =
        mbus::Load_Configuration(project.file(QStringLiteral("M_Bus_Custom_DV.xml")), project.templateDir());
    // trimmed() takes off the final line end, which would otherwise leave an empty last element.
    // The CR that split leaves on the other lines does no harm, as only the first field is read.
    const QList<QByteArray> lines = run.bytes.trimmed().split('\n');
    const QByteArray last = lines.last().split(';').first();
    // Block numbers start at 0, so the last byte number plus one is the count: the eighth value
    // ends at 31, which makes 32 bytes.
    QCOMPARE(last.split('-').last().toInt() + 1, mbus::usedBytes(mbus::devicesWithTemplate(mbus::deviceRows(list))));
}

// A project without devices is no error: the export succeeds and writes the header line alone.
void TestRegisterMap::headerOnlyWithoutDevices()
{
    GatewayProject project;
    const MapRun run = writeMap(1003, project);
    QVERIFY2(run.ok, qPrintable(run.error));
    QCOMPARE(run.bytes, QByteArray("Registers; ID Type; ID; Description;ReadWrite;\r\n"));
}

void TestRegisterMap::stopsAndKeepsTheOldFile()
{
    GatewayProject project;
    writeTemplate(project);
    QVector<DeviceXml> devices = twoDevices();
    // Index 2 is the secondary device, behind one that is complete. The export thus fails after
    // rows it could have written, and the old map must still be untouched.
    devices[2].leaveOut << QStringLiteral("MSB");
    project.devices(devices);
    project.write(QStringLiteral("map.csv"), "old map");
    const MapRun run = writeMap(1003, project);
    QVERIFY(!run.ok);
    QVERIFY2(run.error.contains(QStringLiteral("M-Bus ID \"12345678\" (Secondary, \"meter.xml\")")) && run.error.contains(QStringLiteral("MSB")),
             qPrintable(run.error));
    QCOMPARE(run.bytes, QByteArray("old map"));
}

void TestRegisterMap::statusObjectsOneRule_data()
{
    QTest::addColumn<int>("statusRows");
    QTest::addColumn<bool>("nodeState");
    QTest::addColumn<bool>("identNumber");
    for (int rows = 0; rows <= 3; ++rows) {
        // The two low bits of boxes run through the four tick combinations: 2, for example, is
        // Node State off and Identification Number on. With 0 to 3 status rows that makes 16
        // cases.
        for (int boxes = 0; boxes < 4; ++boxes) {
            const bool ns = boxes & 1;
            const bool in = boxes & 2;
            QTest::addRow("%d status rows, Node State %s, Identification Number %s", rows, ns ? "on" : "off",
                          in ? "on" : "off")
                << rows << ns << in;
        }
    }
}

// A device on a full template, both boxes ticked, then the device under test:
// each node's flag is set exactly where its status object is built and
// points at that object; the data area is one count for the windows, the
// ParGen.xml count, the bank and the register map.
void TestRegisterMap::statusObjectsOneRule()
{
    QFETCH(int, statusRows);
    QFETCH(bool, nodeState);
    QFETCH(bool, identNumber);

    GatewayProject project;
    // The first device is the same in all cases and brings three values: Node State,
    // Identification Number and V. The device under test therefore never starts at place 0, and a
    // position wrongly left at 0 would show.
    writeStatusTemplate(project, QStringLiteral("full.xml"), 2);
    writeStatusTemplate(project, QStringLiteral("meter.xml"), statusRows);
    DeviceXml full;
    full.Template = QStringLiteral("full.xml");
    full.ID_MBus = QStringLiteral("5");
    full.MSB = QStringLiteral("1");
    full.Node_State = full.Identification_Number = QStringLiteral("1");
    full.enables = QStringList{"1", "1"};
    DeviceXml tested;
    tested.ID_MBus = QStringLiteral("6");
    tested.MSB = QStringLiteral("2");
    tested.Node_State = nodeState ? QStringLiteral("1") : QStringLiteral("0");
    tested.Identification_Number = identNumber ? QStringLiteral("1") : QStringLiteral("0");
    // A template with fewer than two status rows has no data rows either, so there is nothing to
    // enable.
    if (statusRows >= 2)
        tested.enables = QStringList{"1", "1"};
    project.devices({full, tested});
    project.parGen(QStringLiteral("<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED>"));

    const QString listPath = project.file(QStringLiteral("M_Bus_Custom_DV.xml"));
    const int windowCount =
            mbus::usedBytes(mbus::devicesWithTemplate(mbus::deviceRows(mbus::Load_Configuration(listPath, project.templateDir()))));
    // The comparison is with a filled optional, so a count that could not be made fails here
    // instead of passing as 0.
    QCOMPARE(parameters::usedBytesConfiguration(listPath, project.templateDir()), std::optional<int>(windowCount));

    for (int model : {1001, 1002, 1003}) {
        const compiler::CompileResult result = compiler::Compile_Banks(model, project.path(), project.templateDir());
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QByteArray &bank3 = result.files.at(0).bytes;
        const std::vector<compiler::CompiledObject> &objects = *result.objectsOf(compiler::ObjectImage::Main);

        // Node records follow the 2048-byte general block, 34 bytes each.
        const struct { quint32 meter; bool ns, in; } nodes[] = {
            {5, true, true}, {6, nodeState && statusRows >= 1, identNumber && statusRows >= 2}};
        // Records come in device list order, the full device at 2048 and the tested one at 2082.
        // The flags lie at 24 and 29 in a record, each followed by a four-byte position; the
        // second position fills bytes 30 to 33 and so ends the record.
        for (int n = 0; n < 2; ++n) {
            const int at = 2048 + 34 * n;
            const struct { compiler::ObjectRole role; bool expected; int flag; } status[] = {
                {compiler::ObjectRole::NodeState, nodes[n].ns, 24},
                {compiler::ObjectRole::IdentNumber, nodes[n].in, 29}};
            for (const auto &st : status) {
                const auto own = std::find_if(objects.begin(), objects.end(), [&](const compiler::CompiledObject &o) {
                    return o.role == st.role && o.origin.address == nodes[n].meter;
                });
                QCOMPARE(quint8(bank3.at(at + st.flag)), quint8(st.expected));
                // This check must stay ahead of the next one: it leaves the test when the object
                // is missing, so own is not the end iterator when its position is read.
                QCOMPARE(own != objects.end(), st.expected);
                if (st.expected)
                    QCOMPARE(u32At(bank3, at + st.flag + 1), own->position);
            }
        }
        // No two values share a place in the data array.
        QSet<quint32> places;
        for (const compiler::CompiledObject &o : objects) {
            // Command objects are exempt from the rule, and so is model 1001, for which the loop
            // ends below without a map.
            if (o.role != compiler::ObjectRole::Command && model != 1001) {
                QVERIFY2(!places.contains(o.position), qPrintable(QString::number(o.position)));
                places.insert(o.position);
            }
        }
        if (model == 1001)
            continue;
        const MapRun map = writeMap(model, project);
        QVERIFY2(map.ok, qPrintable(map.error));
        const QList<QByteArray> lines = map.bytes.trimmed().split('\n');
        const int values = int(lines.size()) - 1;
        // places holds one entry for each object that isn't a command, so its size can be held
        // against the map's rows without the header.
        QCOMPARE(values, int(places.size()));
        QCOMPARE(values * mbus::OutputValueBytes, windowCount);
        // Row for row, the map gives each value the place the bank gives it,
        // inside the data area.
        const int unit = model == 1003 ? 2 : 1;
        for (int row = 1; row <= values; ++row) {
            // The map numbers 1003 in registers of two bytes, the bank in bytes: a row starting at
            // register 10 has its place at byte 20.
            const quint32 place = lines.at(row).split('-').first().toUInt() * unit;
            QVERIFY2(places.contains(place) && place + mbus::OutputValueBytes <= quint32(windowCount),
                     lines.at(row).constData());
        }
        // Only the PROFINET model is checked for the size of its output area, in the bank and in
        // the compile result. The automatic count switched on in ParGen.xml above makes it the
        // counted bytes.
        if (model == 1002) {
            QCOMPARE(int(u32At(bank3, 116)), windowCount);
            QVERIFY(result.areas);
            QCOMPARE(result.areas->nbOut, windowCount);
            // Without values the last line would be the header, whose first field reads as 0 and
            // would give 1 against a count of 0.
            if (values > 0)
                QCOMPARE(lines.last().split(';').first().split('-').last().toInt() + 1, windowCount);
        }
    }
}

// Runs on QCoreApplication, with no window system, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestRegisterMap)
#include "tst_registermap.moc"
