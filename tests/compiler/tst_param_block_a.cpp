// The parameter readers of every model that writes block A, on worked
// examples: fixed values, the shared BACnet section and each model's keys.

#include "compiler/CompileError.h"
#include "compiler/ParamBlockA.h"
#include "compiler_fixtures.h"
#include "raw_pargen.h"

#include <QtTest>

using namespace compiler_test;

// Checks which bytes a reader writes for given ParGen.xml keys, and which inputs stop the compile
// with a CompileError. The reading tests put their keys into a TempProject, let readRawParGen()
// apply a reader's rules to that file and a parameter block, then compare bytes of the block. Qt
// Test runs a slot once for each row of the slot with the same name plus _data, so those pairs
// must agree on column names and types. Projects and blocks are locals, so the tests share no
// state and can run in any order.
class TestParamBlockA : public QObject
{
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void everyReaderModel();
    void readerOfAnotherLayout();
    void customRuleSeesOnlyWhatItDeclares();
    void canopenDelayNeverWraps_data();
    void canopenDelayNeverWraps();
};

// An expected entry is offset=bytes, with the offset in decimal or 0x form and the bytes in hex as
// they lie in the block. Numbers are stored low byte first: 0=90d00300 is 0x0003d090, or 250000.
// IP addresses keep their written order: c0a80005 is 192.168.0.5.
void TestParamBlockA::readers_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("parGen"); // null: no ParGen.xml
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("longNames");

    // Default-constructed, so the string is null and not merely empty, which is how a row asks for
    // a project without the file.
    const QString none;
    QTest::newRow("model 0 initial values without ParGen.xml")
        << 0 << none << QStringLiteral("0=90d00300 24=00000000 96=24 97=10 60=00000000 616=ffffffff") << false;
    QTest::newRow("model 0 serial keys with BACnet/IP")
        << 0 << QStringLiteral("<ModbusM_SERIAL>0</ModbusM_SERIAL><ModbusM_STOPBITS>1</ModbusM_STOPBITS>"
                               "<ModbusM_PARITY>2</ModbusM_PARITY><ModbusM_Slaves_Present>1</ModbusM_Slaves_Present>"
                               "<ModbusM_Slaves_Present_Array_Position>5</ModbusM_Slaves_Present_Array_Position>"
                               "<BACnet_EN_BBMD>1</BACnet_EN_BBMD>")
        // Modbus rate: default index 7, copied to the first line; stop bits 1 stored as 2
        << QStringLiteral("97=11 60=00c20100 12=00c20100 66=0200 18=0200 68=02000000 20=02000000 "
                          "32=e8030000 36=64000000 616=05000000 0x25c=01000000 608=00000000")
        << false;
    // The two lines use different rate lists: MS/TP index 1 gives 19200 (004b0000) at 12, Modbus
    // index 3 gives 9600 (80250000) at 60. BACnet_EN_BBMD is 1 here too, yet 0x25c stays 0, unlike
    // in the BACnet/IP row above.
    QTest::newRow("model 0 with MS/TP keeps the lines apart")
        << 0 << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_Ser_Baudrate>1</BACnet_Ser_Baudrate>"
                               "<BACnet_Ser_Parity>1</BACnet_Ser_Parity><ModbusM_BAUDRATE>3</ModbusM_BAUDRATE>"
                               "<ModbusM_PARITY>1</ModbusM_PARITY><BACnet_EN_BBMD>1</BACnet_EN_BBMD>"
                               "<ModbusM_Slaves_Present>0</ModbusM_Slaves_Present>")
        << QStringLiteral("12=004b0000 18=0200 60=80250000 66=0100 20=00000000 0x25c=00000000 616=ffffffff "
                          "333=0101 336=0100 80=646576696365")
        << false;
    QTest::newRow("model 2 rate and parity copied for BACnet/IP")
        << 2 << QStringLiteral("<MODBUS_SLAVE_BAUDRATE>4</MODBUS_SLAVE_BAUDRATE><MODBUS_SLAVE_PARITY>1</MODBUS_SLAVE_PARITY>"
                               "<MODBUS_SLAVE_SERIAL>1</MODBUS_SLAVE_SERIAL>")
        << QStringLiteral("60=004b0000 12=004b0000 66=0100 18=0100 24=0a000000 96=24 97=40") << false;
    // Index 8 does not stop the compile; the rate falls back to 9600 (80250000).
    QTest::newRow("model 2 rate index outside the list")
        << 2 << QStringLiteral("<MODBUS_SLAVE_BAUDRATE>8</MODBUS_SLAVE_BAUDRATE><MODBUS_SLAVE_SERIAL>0</MODBUS_SLAVE_SERIAL>")
        << QStringLiteral("60=80250000 97=41") << false;
    // The one port key fills two 16-bit fields: 1502 is 0x05de, so de05 appears twice from 54. The
    // 12 bytes at 372 are address, mask and gateway.
    QTest::newRow("model 3 second interface and ports")
        << 3 << QStringLiteral("<ModbusTCPM_PORT>1502</ModbusTCPM_PORT><Modbus_TCP_Master_EN_GAT>1</Modbus_TCP_Master_EN_GAT>")
        << QStringLiteral("96=25 372=c0a80006ffffff00c0a80001 54=de05de05 32=e8030000 36=64000000 48=ffffffff") << false;
    // No port key is given, so both fields hold 502 (f601). The key that is given sets the reader
    // state's longNames, the last column.
    QTest::newRow("model 4 port")
        << 4 << QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
        << QStringLiteral("96=64 97=00 54=f601f601 24=01000000") << true;
    // The input size 32 lands at 120 and the output size 16 at 116. BACnet_EN_BBMD leaves 0x25c at
    // 0 for this model, while model 0 stores 1.
    QTest::newRow("model 6 sizes the other way round")
        << 6 << QStringLiteral("<PROFIBUS_SLAVE_NB_IN>32</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>16</PROFIBUS_SLAVE_NB_OUT>"
                               "<BACnet_EN_BBMD>1</BACnet_EN_BBMD>")
        << QStringLiteral("116=10000000 120=20000000 620=0a 96=00 0x25c=00000000") << false;
    QTest::newRow("model 7 CAN rate 90909")
        << 7 << QStringLiteral("<CAN_BAUDRATE>10</CAN_BAUDRATE><BACnet_EN_FDR>1</BACnet_EN_FDR>")
        << QStringLiteral("0=1d630100 96=24 99=01 240=00000600 0x25c=02000000") << false;
    QTest::newRow("model 7 CAN rate missing")
        << 7 << QStringLiteral("<BACnet_Type>0</BACnet_Type>") << QStringLiteral("0=40420f00") << false;
    QTest::newRow("model 9 without ParGen.xml")
        << 9 << none << QStringLiteral("56=9388 96=26 372=000000000000000000000000 588=00000000000000000000000000000000")
        << false;
    // Even one unrelated key makes the file rules run, so the name and address zeroed in the row
    // above now get defaults. The name takes 11 bytes from 588, and the zeros from 599 show that
    // the rest of its field is cleared. With the gateway switched off, 380 holds ffffffff.
    QTest::newRow("model 9 station name default")
        << 9 << QStringLiteral("<PROFINET_EN_GAT>0</PROFINET_EN_GAT>")
        << QStringLiteral("588=6465766963656e616d6532 599=0000000000 116=9f050000 120=9f050000 372=c0a8000a 380=ffffffff")
        << false;
    // BACnet_IP1 is ignored, so 40 keeps the default 192.168.0.11. Number keys accept a 0x prefix
    // (0x7F gives 7f) and a negative value is stored in two's complement: -2 in 16 bits is feff.
    QTest::newRow("model 12 MS/TP reads no BACnet/IP address")
        << 12 << QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_IP1>1</BACnet_IP1><BACnet_Ser_ID>0x7F</BACnet_Ser_ID>"
                                "<BACnet_Ser_DEV_IDE>99</BACnet_Ser_DEV_IDE><BACnet_Ser_Network>-2</BACnet_Ser_Network>")
        << QStringLiteral("40=c0a8000b 332=7f 328=63000000 336=feff 104=0000") << false;
    QTest::newRow("a type outside the list reads neither station")
        << 2 << QStringLiteral("<BACnet_Type>5</BACnet_Type><BACnet_DEV_IDE>9</BACnet_DEV_IDE><BACnet_Ser_ID>9</BACnet_Ser_ID>")
        << QStringLiteral("40=c0a80005 168=00000000 332=00 104=0000 80=00") << false;
}

void TestParamBlockA::readers()
{
    QFETCH(int, model);
    QFETCH(QString, parGen);
    QFETCH(QString, expected);
    QFETCH(bool, longNames);

    TempProject project;
    project.parGen(parGen);
    compiler::ParamBlockA block(model);
    const compiler::BlockAReader *reader = compiler::blockAReader(model);
    QVERIFY(reader);
    const compiler::ReaderState state = readRawParGen(*reader, project.file(QStringLiteral("ParGen.xml")), block);
    QCOMPARE(state.longNames, longNames);
    // The comparison uses the sealed bytes, so the size and the block sum are verified on the same
    // data as the row's fields.
    const QByteArray sealed = block.sealed();
    QCOMPARE(sealed.size(), 2048);
    QVERIFY(blockSumHolds(sealed));
    checkBytes(sealed, expected);
}

void TestParamBlockA::everyReaderModel()
{
    // Models 1, 8 and 20 have no row in readers_data(), so this list is what notices a missing
    // reader for them there.
    for (int model : {0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 20})
        QVERIFY2(compiler::blockAReader(model), qPrintable(QString::number(model)));
    for (int model : {10, 17, 21, 1001})
        QVERIFY(!compiler::blockAReader(model));
}

// The engine knows no layout: a reader in the shape of block B (address for
// every type, copies of the MS/TP line, a conversion of its own) fills its
// own offsets; fixed rules run without a file, file rules only with one.
void TestParamBlockA::readerOfAnotherLayout()
{
    using namespace compiler::rule;
    const compiler::ParamReader reader{
        {set(248, 4, 0x55000)},
        {longNames(), address(compiler::AnyType, QStringLiteral("BACnet_IP"), 40, 192, 168, 0, 5),
         rate(compiler::Type1, QStringLiteral("BACnet_Ser_Baudrate"), 12, compiler::RateMap::Mstp, 0),
         copy(compiler::Type1, 12, 400, 4),
         custom(compiler::AnyType, {storesNumber("KNX_ID_DEV", 1, 65535)}, [](const compiler::RuleValues &v, compiler::ParamBlock &b, compiler::ReaderState &) {
             // Stores the length of the text, so 1.1.20 gives 6 (0600 at 462). The declared range
             // 1 to 65535 does not stop a text that is no number.
             b.u16(462, quint32(v.text(QStringLiteral("KNX_ID_DEV"), QString()).size()));
         })}};
    const auto read = [&](const QString &parGen, bool *longNames = nullptr) {
        TempProject project;
        project.parGen(parGen);
        compiler::ParamBlock block(QStringLiteral("block B"));
        const compiler::ReaderState state = readRawParGen(reader, project.file(QStringLiteral("ParGen.xml")), block);
        if (longNames)
            *longNames = state.longNames;
        return block.sealed();
    };
    // Without a file only the set() rule leaves a trace: 0x55000 at 248, while the address default
    // at 40 stays zero.
    checkBytes(read(QString()), QStringLiteral("248=00500500 40=00000000 400=00000000 462=0000"));
    bool longNames = false;
    checkBytes(read(QStringLiteral("<BACnet_Type>1</BACnet_Type><BACnet_Ser_Baudrate>5</BACnet_Ser_Baudrate>"
                                   "<KNX_ID_DEV>1.1.20</KNX_ID_DEV><BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>"),
                    &longNames),
               QStringLiteral("248=00500500 40=c0a80005 12=00c20100 400=00c20100 462=0600"));
    QVERIFY(longNames);
}

// A custom rule that reads a key it did not declare stops the compile: the
// stored-field list (and the check's test over it) cannot miss a key it stores.
void TestParamBlockA::customRuleSeesOnlyWhatItDeclares()
{
    using namespace compiler::rule;
    const auto reader = [](std::vector<compiler::StoredField> declared) {
        return compiler::ParamReader{
            {},
            {custom(compiler::AnyType, std::move(declared),
                    [](const compiler::RuleValues &v, compiler::ParamBlock &b, compiler::ReaderState &) {
                        b.u8(0, quint32(v.number(QStringLiteral("Meter_NS_Error_Code"), 0)));
                    })}};
    };
    TempProject project;
    project.parGen(QStringLiteral("<Meter_NS_Error_Code>7</Meter_NS_Error_Code>"));
    const QString path = project.file(QStringLiteral("ParGen.xml"));
    compiler::ParamBlock block(QStringLiteral("block"));
    readRawParGen(reader({storesNumber("Meter_NS_Error_Code", 0, 255)}), path, block);
    QCOMPARE(int(block.at(0)), 7);
    // The second name differs from the key being read by one trailing letter, so a lookup that
    // matched on prefixes would be caught.
    for (const char *other : {"Meter_Req_Delay", "Meter_NS_Error_Codes"}) {
        try {
            readRawParGen(reader({storesNumber(other, 0, 255)}), path, block);
            QFAIL("an undeclared key was read");
        } catch (const compiler::CompileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Meter_NS_Error_Code")), qPrintable(e.message()));
        }
    }
    // The list comes from the declarations alone: the rule's function still reads a key, but
    // nothing is declared and so nothing is listed.
    QVERIFY(compiler::storedFields(reader({}), 0).empty());
}

void TestParamBlockA::canopenDelayNeverWraps_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("stored"); // -1: the compile stops
    // 4294967 s is 4294967000 ms, just under the 32-bit limit of 4294967295. One second more is
    // 4294968000, which would wrap to 704.
    QTest::newRow("most the field holds") << QStringLiteral("4294967") << qint64(4294967000);
    QTest::newRow("one second more") << QStringLiteral("4294968") << qint64(-1);
    QTest::newRow("negative") << QStringLiteral("-1") << qint64(-1);
}

// The delay is entered in seconds and stored in milliseconds in 32 bits: a
// delay the field cannot hold stops the compile instead of wrapping.
void TestParamBlockA::canopenDelayNeverWraps()
{
    QFETCH(QString, seconds);
    QFETCH(qint64, stored);
    TempProject project;
    project.parGen(QStringLiteral("<CANopen_Delay>%1</CANopen_Delay>").arg(seconds));
    compiler::ParamBlockA block(8);
    const QString path = project.file(QStringLiteral("ParGen.xml"));
    // The block has no defined result after a stopped compile, so these rows end here and only the
    // exception counts.
    if (stored < 0) {
        QVERIFY_THROWS_EXCEPTION(compiler::CompileError, readRawParGen(*compiler::blockAReader(8), path, block));
        return;
    }
    readRawParGen(*compiler::blockAReader(8), path, block);
    QCOMPARE(qint64(block.readU32(compiler::blockA::CANopenDelay)), stored);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestParamBlockA)
#include "tst_param_block_a.moc"
