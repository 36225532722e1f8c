// The compile reads ParGen.xml as the communication editor reads it, so a
// file without a key compiles as the editor's default. The rule tables keep
// fallbacks of their own, which differ from the editor's for these keys; this
// table pins that the compile never reaches them: the rules alone give the
// fallback, the compile gives the editor's default.

#include "compiler/ParamBlockA.h"
#include "compiler_fixtures.h"
#include "raw_pargen.h"
#include "core/ParGenKeyNames.h"
#include "parameters/ParGenKeys.h"

#include <QtTest>

using namespace compiler_test;

class TestParGenDefaults : public QObject
{
    Q_OBJECT

private slots:
    void editorAndCompilerDiffer_data();
    void editorAndCompilerDiffer();
    void keyNamesAreKeysOfTheTable();
};

void TestParGenDefaults::editorAndCompilerDiffer_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("context");       // other keys of the file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("editorDefault");
    QTest::addColumn<int>("offset");            // in block A
    QTest::addColumn<int>("width");
    QTest::addColumn<qint64>("whenMissing");
    QTest::addColumn<qint64>("withEditorDefault");

    const QString mstp = QStringLiteral("<BACnet_Type>1</BACnet_Type>");
    QTest::newRow("MS/TP bit rate: index 0 against 3")
        << 12 << mstp << QStringLiteral("BACnet_Ser_Baudrate") << QStringLiteral("3") << 12 << 4
        << qint64(9600) << qint64(57600);
    QTest::newRow("MS/TP device instance: 0 against 1")
        << 2 << mstp << QStringLiteral("BACnet_Ser_DEV_IDE") << QStringLiteral("1") << 328 << 4
        << qint64(0) << qint64(1);
    QTest::newRow("slaves-present position: -1 against 200")
        << 0 << QStringLiteral("<ModbusM_Slaves_Present>1</ModbusM_Slaves_Present>")
        << QStringLiteral("ModbusM_Slaves_Present_Array_Position") << QStringLiteral("200") << 616 << 4
        << qint64(0xFFFFFFFF) << qint64(200);
    QTest::newRow("Modbus master serial interface: RS485 against RS232")
        << 0 << QString() << QStringLiteral("ModbusM_SERIAL") << QStringLiteral("0") << 97 << 1
        << qint64(16) << qint64(17);
    QTest::newRow("Modbus slave serial interface: RS485 against RS232")
        << 2 << QString() << QStringLiteral("MODBUS_SLAVE_SERIAL") << QStringLiteral("0") << 97 << 1
        << qint64(64) << qint64(65);
    const QString bacnetIp = QStringLiteral("<BACnet_Type>0</BACnet_Type>");
    QTest::newRow("CANopen bit rate: index 8 against 5")
        << 8 << bacnetIp << QStringLiteral("CANopen_BAUDRATE") << QStringLiteral("5") << 0 << 4
        << qint64(1000000) << qint64(250000);
    QTest::newRow("CANopen start-up delay: 10 s against 0")
        << 8 << bacnetIp << QStringLiteral("CANopen_Delay") << QStringLiteral("0") << 324 << 4
        << qint64(10000) << qint64(0);
}

void TestParGenDefaults::editorAndCompilerDiffer()
{
    QFETCH(int, model);
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, editorDefault);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(qint64, whenMissing);
    QFETCH(qint64, withEditorDefault);

    const parameters::KeyInfo *info = parameters::findKey(key);
    QVERIFY(info);
    QCOMPARE(info->defaultValue, editorDefault);

    const auto compiled = [&](const QString &children, bool rulesAlone) {
        TempProject project;
        project.parGen(context + children);
        compiler::ParamBlockA block(model);
        const QString path = project.file(QStringLiteral("ParGen.xml"));
        if (rulesAlone)
            readRawParGen(*compiler::blockAReader(model), path, block);
        else
            compiler::readParGen(*compiler::blockAReader(model), path, model, block);
        return width == 1 ? qint64(block.at(offset)) : qint64(block.readU32(offset));
    };
    QCOMPARE(compiled(QString(), true), whenMissing);
    QCOMPARE(compiled(QString(), false), withEditorDefault);
    QCOMPARE(compiled(QStringLiteral("<%1>%2</%1>").arg(key, editorDefault), false), withEditorDefault);
}

// The names that readers below the parameters layer use are keys of the
// editor's table; address prefixes name its address groups.
void TestParGenDefaults::keyNamesAreKeysOfTheTable()
{
    for (const char *name : core::pargen::AllKeys)
        QVERIFY2(parameters::findKey(QLatin1String(name)), name);
    for (const char *prefix : core::pargen::AllAddressGroups) {
        for (const char *part : {"IP4", "SM4", "GAT4", "EN_GAT"})
            QVERIFY2(parameters::findKey(QLatin1String(prefix) + QLatin1String(part)), prefix);
    }
}

QTEST_GUILESS_MAIN(TestParGenDefaults)
#include "tst_pargen_defaults.moc"
