// The register map of the gateway edition: its rows from the device list and
// the templates, the block numbering of each model and its stops.

#include "../compiler/gateway_fixtures.h"
#include "core/AppContext.h"
#include "export/UPROFINET_Map_File_339.h"
#include "mbus/DeviceList.h"

#include <QtTest>

using namespace compiler_test;

namespace {

struct MapRun
{
    bool ok = false;
    QString error;
    QByteArray bytes;   // the file afterwards
};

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

// A Node State row, four data rows of object types 2, 5, 13 and 23, and an
// Identification Number row.
void writeTemplate(const GatewayProject &project)
{
    mbus::TStruct_BACnet flow = templateVar(1, 1, 2, QStringLiteral("Flow"), QStringLiteral("flow; \u00b0C"));
    flow.Options = 2;
    mbus::TStruct_BACnet onOff = templateVar(1, 2, 5, QStringLiteral("Pump"), QStringLiteral("pump"));
    mbus::TStruct_BACnet setpoint = templateVar(1, 3, 13, QStringLiteral("Set"), QStringLiteral("setpoint"));
    setpoint.Options = 1;
    mbus::TStruct_BACnet limit = templateVar(1, 4, 23, QStringLiteral("Limit"), QStringLiteral("limit"));
    limit.Options = 3;
    project.writeTemplate(QStringLiteral("meter.xml"),
                          {templateVar(0, 0, 2, QStringLiteral("NS"), QStringLiteral("state")), flow, onOff,
                           setpoint, limit, templateVar(0, 1, 2, QStringLiteral("IN"), QStringLiteral("ident"))},
                          {});
}

QVector<DeviceXml> twoDevices()
{
    DeviceXml first;
    first.ID_MBus = QStringLiteral("5");
    first.Node_State = QStringLiteral("1");
    first.Identification_Number = QStringLiteral("1");
    first.MSB = QStringLiteral("7");
    first.SST = QStringLiteral("A");
    first.Third_Field = QStringLiteral("5");
    first.enables = QStringList{"1", "0", "1", "1"};
    DeviceXml gone;
    gone.Template = QStringLiteral("gone.xml");
    DeviceXml second;
    second.ID_Type = QStringLiteral("1");
    second.ID_MBus = QStringLiteral("12345678");
    second.Third_Field = QStringLiteral("1234");
    second.enables = QStringList{"1", "1", "1", "1"};
    return {first, gone, second};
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
};

void TestRegisterMap::rows_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("blocks");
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

    // The compile's order: each status object at its template row.
    const QStringList rows = {
        "Registers; ID Type; ID; Description;ReadWrite;",
        blocks[0] + ";Primary;5;Node State;Read Only;",
        blocks[1] + ";Primary;5;Flow07'0A'005', flow, \u00b0C;Read Only;",
        blocks[2] + ";Primary;5;Set07'0A'005', setpoint;Read/Write;",
        blocks[3] + ";Primary;5;Limit07'0A'005', limit;Read/Write*;",
        blocks[4] + ";Primary;5;Identification Number;Read Only;",
        blocks[5] + ";Secondary;12345678;Flow00'00'1234', flow, \u00b0C;Read Only;",
        blocks[6] + ";Secondary;12345678;Set00'00'1234', setpoint;Read/Write;",
        blocks[7] + ";Secondary;12345678;Limit00'00'1234', limit;Read/Write*;",
    };
    QByteArray expected;
    for (const QString &r : rows)
        expected += r.toLatin1() + "\r\n";   // Windows-1252: the degree sign is one byte, B0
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
    const QList<QByteArray> lines = run.bytes.trimmed().split('\n');
    const QByteArray last = lines.last().split(';').first();
    QCOMPARE(last.split('-').last().toInt() + 1, mbus::Used_Bytes(list.devices));
}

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
    devices[2].leaveOut << QStringLiteral("MSB");
    project.devices(devices);
    project.write(QStringLiteral("map.csv"), "old map");
    const MapRun run = writeMap(1003, project);
    QVERIFY(!run.ok);
    QVERIFY2(run.error.contains(QStringLiteral("device 3 (meter.xml)")) && run.error.contains(QStringLiteral("MSB")),
             qPrintable(run.error));
    QCOMPARE(run.bytes, QByteArray("old map"));
}

QTEST_GUILESS_MAIN(TestRegisterMap)
#include "tst_registermap.moc"
