// The ParGen.xml key table: write order, fixed values, the movable key and
// the tie between every key and its editor field.

#include "parameters/ParGenKeys.h"
#include "parameters/ParGenLayout.h"

#include <QSet>
#include <QtTest>

using namespace parameters;

class TestParGenKeys : public QObject
{
    Q_OBJECT

private slots:
    void tableShape();
    void everyKeyHasOneField();
    void writeOrder_data();
    void writeOrder();
    void descLimitPlace_data();
    void descLimitPlace();
    void fixedValues_data();
    void fixedValues();
    void choiceListsByModel();
    void valuesFallBackToDefaults();
};

void TestParGenKeys::tableShape()
{
    const auto &table = keyTable();
    QCOMPARE(table.size(), 183);
    QSet<QString> names;
    for (const KeyInfo &k : table) {
        QVERIFY2(!names.contains(k.key), qPrintable(k.key));
        names.insert(k.key);
        QVERIFY2(!k.models.isEmpty(), qPrintable(k.key));
        if (k.kind == Kind::Choice) {
            const int def = k.defaultValue.toInt();
            QVERIFY2(def >= 0 && def < k.items.size(), qPrintable(k.key));
        }
        if (k.kind == Kind::SnmpMode)
            QVERIFY2(k.items.contains(k.defaultValue), qPrintable(k.key));
    }
    // Groups follow each other in write order.
    for (int i = 1; i < table.size(); ++i)
        QVERIFY(table[i - 1].group <= table[i].group);
}

void TestParGenKeys::everyKeyHasOneField()
{
    int switches = 0, fields = 0, octets = 0;
    for (const ControlSpec &c : controlTable()) {
        if (c.octet)
            ++octets;
        if (c.key.isEmpty())
            continue;
        QVERIFY2(findKey(c.key), qPrintable(c.key));
        (c.type == ControlType::Check ? switches : fields)++;
        // Switch keys sit on check boxes, choices and modes on lists.
        const Kind kind = findKey(c.key)->kind;
        QCOMPARE(c.type == ControlType::Check, kind == Kind::Switch);
        QCOMPARE(c.type == ControlType::List, kind == Kind::Choice || kind == Kind::SnmpMode);
    }
    QCOMPARE(switches, 23);
    QCOMPARE(fields, 161);
    QCOMPARE(octets, 84);
    for (const KeyInfo &k : keyTable())
        QVERIFY2(controlForKey(k.key) >= 0, qPrintable(k.key));
    QVERIFY(controlForKey(DescLimitMstpField) != controlForKey(DescLimitKey));
}

void TestParGenKeys::writeOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");

    const QStringList group1Head = {"BACnet_IP1", "BACnet_IP2", "BACnet_IP3", "BACnet_IP4", "BACnet_SM1",
                                    "BACnet_SM2", "BACnet_SM3", "BACnet_SM4", "BACnet_GAT1", "BACnet_GAT2",
                                    "BACnet_GAT3", "BACnet_GAT4", "BACnet_EN_GAT", "BACnet_PORT",
                                    "BACnet_NAME_STA", "BACnet_DEV_IDE"};
    const QStringList group1Tail = {"BACnet_EN_BBMD", "BACnet_EN_FDR"};
    const QStringList mstp = {"BACnet_Type", "BACnet_Ser_Baudrate", "BACnet_Ser_Parity", "BACnet_Ser_ID",
                              "BACnet_Ser_NAME_STA", "BACnet_Ser_Max_Master", "BACnet_Ser_Max_Info_Frames",
                              "BACnet_Ser_DEV_IDE", "BACnet_Ser_Network"};
    auto block = [](const QString &p) {
        return QStringList{p + "IP1", p + "IP2", p + "IP3", p + "IP4", p + "SM1", p + "SM2", p + "SM3",
                           p + "SM4", p + "GAT1", p + "GAT2", p + "GAT3", p + "GAT4", p + "EN_GAT"};
    };
    const QStringList eip = block("EtherNetIP_") + QStringList{"EtherNetIP_PORT", "EtherNetIP_NB_IN", "EtherNetIP_NB_OUT"};
    const QStringList desc = {"BACnet_Desc_Chars_Limit"};

    QTest::newRow("12 BACnet/IP") << 12 << 0 << group1Head + desc + group1Tail + mstp + eip;
    QTest::newRow("12 MS/TP") << 12 << 1 << group1Head + group1Tail + mstp + desc + eip;
    QTest::newRow("1 NEW R508 adds Eth2")
        << 1 << 2
        << group1Head + group1Tail + mstp + desc + block("Eth2_")
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Meter_NS_Error_Code",
                             "Enable_Use_Fix_C_Field", "Use_Fix_C_Field_Value"};
    QTest::newRow("1 MS/TP has no Eth2")
        << 1 << 1
        << group1Head + group1Tail + mstp + desc
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Meter_NS_Error_Code",
                             "Enable_Use_Fix_C_Field", "Use_Fix_C_Field_Value"};
    QTest::newRow("4 port only") << 4 << 0 << group1Head + desc + group1Tail + mstp + QStringList{"ModbusTCPS_PORT"};
    QTest::newRow("1001 no desc limit")
        << 1001 << 0
        << group1Head + group1Tail
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Enable_Use_Fix_C_Field",
                             "Use_Fix_C_Field_Value", "Enable_Wait_Answer", "Wait_Answer", "Enable_Idle_Time",
                             "Idle_Time"};
    QTest::newRow("1002 type ignored")
        << 1002 << 1
        << group1Head + desc + group1Tail
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Meter_NS_Error_Code",
                             "Enable_Use_Fix_C_Field", "Use_Fix_C_Field_Value", "Enable_Wait_Answer",
                             "Wait_Answer", "Enable_Idle_Time", "Idle_Time", "PROFINET_PORT", "PROFINET_NB_OUT"}
               + block("PROFINET_") + QStringList{"PROFINET_NAME_STA", "PROFINET_AUTO_CALC_BYTE_USED"};
    QTest::newRow("1003 slave address")
        << 1003 << 0
        << group1Head + desc + group1Tail
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Meter_NS_Error_Code",
                             "Enable_Use_Fix_C_Field", "Use_Fix_C_Field_Value", "Enable_Wait_Answer",
                             "Wait_Answer", "Enable_Idle_Time", "Idle_Time"}
               + block("Modbus_TCP_Slave_") + QStringList{"ModbusTCPS_PORT"};
    QTest::newRow("15 alone") << 15 << 0 << group1Head + desc + group1Tail + QStringList{"Ethernet_PORT"};
}

void TestParGenKeys::writeOrder()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    QCOMPARE(parameters::writeOrder(model, type), expected);
}

void TestParGenKeys::descLimitPlace_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("after"); // key written right before it, empty: absent
    for (int model : allModels()) {
        if (model == 1001) {
            QTest::addRow("%d", model) << model << 0 << QString();
            continue;
        }
        const int types = hasBACnetType(model) ? (model == 1 ? 3 : 2) : 2;
        for (int type = 0; type < types; ++type) {
            const bool mstp = hasBACnetType(model) && type > 0;
            QTest::addRow("%d type %d", model, type)
                << model << type << QString(mstp ? "BACnet_Ser_Network" : "BACnet_DEV_IDE");
        }
    }
}

void TestParGenKeys::descLimitPlace()
{
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(QString, after);
    const QStringList order = parameters::writeOrder(model, type);
    const int at = order.indexOf(DescLimitKey);
    QCOMPARE(order.count(DescLimitKey), after.isEmpty() ? 0 : 1);
    if (!after.isEmpty())
        QCOMPARE(order.value(at - 1), after);
    // Every model writes exactly the keys it reads, at most once each.
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
    for (const QString &key : order)
        QVERIFY2(readKeys(model).contains(key), qPrintable(key));
}

void TestParGenKeys::fixedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("fixed"); // empty: not fixed
    QTest::newRow("PROFINET port") << "PROFINET_PORT" << 9 << "34964";
    QTest::newRow("PROFINET port 1002") << "PROFINET_PORT" << 1002 << "34964";
    QTest::newRow("EtherNet/IP port") << "EtherNetIP_PORT" << 12 << "44818";
    QTest::newRow("PROFIBUS baud") << "PROFIBUS_SLAVE_BAUDRATE" << 6 << "0";
    QTest::newRow("type of model 20") << "BACnet_Type" << 20 << "0";
    QTest::newRow("type of model 1") << "BACnet_Type" << 1 << "";
    QTest::newRow("BACnet port") << "BACnet_PORT" << 12 << "";
    QTest::newRow("byte count 1002") << "PROFINET_NB_OUT" << 1002 << "";
}

void TestParGenKeys::fixedValues()
{
    QFETCH(QString, key);
    QFETCH(int, model);
    QFETCH(QString, fixed);
    QCOMPARE(fixedValue(key, model).value_or(QString()), fixed);
}

void TestParGenKeys::choiceListsByModel()
{
    QCOMPARE(choiceItems("BACnet_Type", 1).size(), 3);
    QCOMPARE(choiceItems("BACnet_Type", 12).size(), 2);
    // The stored index means 9600 baud on model 1 and 57600 elsewhere.
    const int def = findKey("BACnet_Ser_Baudrate")->defaultValue.toInt();
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 1).value(def), QString("9600"));
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 0).value(def), QString("57600"));
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 1).value(8), QString("76800"));
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 0).size(), 6);
}

void TestParGenKeys::valuesFallBackToDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Par_Gen><BACnet_PORT> 47809</BACnet_PORT><BACnet_PORT>1</BACnet_PORT><BACnet_NAME_STA/></Par_Gen>"
            "<!--SW_VERSION = 1.004-->");
    f.close();
    bool ok = false;
    const ParGenValues v = ParGenValues::fromFile(path, &ok);
    QVERIFY(ok);
    QCOMPARE(v.value("BACnet_PORT"), QString(" 47809")); // first element, text as stored
    QCOMPARE(v.value("BACnet_NAME_STA"), QString());   // present but empty
    QCOMPARE(v.value("BACnet_DEV_IDE"), QString("1"));  // missing: default
    QCOMPARE(v.value("EtherNetIP_NB_OUT"), QString("500"));
    const ParGenValues none = ParGenValues::fromFile(dir.filePath("missing.xml"), &ok);
    QVERIFY(!ok);
    QCOMPARE(none.value("Meter_Par"), QString("2"));
}

QTEST_GUILESS_MAIN(TestParGenKeys)
#include "tst_pargen_keys.moc"
