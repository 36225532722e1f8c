// The ParGen.xml key table: write order, fixed values, the movable key and
// the tie between every key and its editor field.

#include "parameters/ParGenKeys.h"
#include "parameters/ParGenLayout.h"

#include <QSet>
#include <iterator>
#include <QtTest>

using namespace parameters;

// Checks the key table and the lookups built on it against literal expectations. It first compares
// the static table row by row, tests its inner consistency and ties it to the editor's controls.
// After that come the parts that vary with model and BACnet type: the write order, the place of
// the movable key, fixed values and choice lists. The class has no members, so no slot depends on
// another having run. A key that is added, moved or renamed has to be changed in the table, in the
// rows here and in the counts and lists further down that cover it.
class TestParGenKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysOfTheFile();
    void tableShape();
    void everyKeyHasOneField();
    // Qt Test pairs slots by name: it calls the one ending in _data first, then runs its partner
    // once for each row added. Both names of a pair have to be changed together.
    void writeOrder_data();
    void writeOrder();
    void descLimitPlace_data();
    void descLimitPlace();
    void fixedValues_data();
    void fixedValues();
    void choiceListsByModel();
};

// Every key of the file in write order, with its group, kind, default and
// the models that write it, as the file format gives them.
void TestParGenKeys::keysOfTheFile()
{
    // The values are literals and are not read from keyTable(), so a change made on only one side
    // fails the comparison.
    struct Row
    {
        // Also serves as the failure message of the QVERIFY2 checks, which would otherwise not say
        // which row failed.
        const char *key;
        int group;
        Kind kind;
        // What the text means depends on the kind. A Choice stores an index into its list, such as
        // "3" for BACnet_Ser_Baudrate, a Switch stores "0" or "1", and an SnmpMode stores the list
        // entry itself, such as "MD5".
        const char *def;
        // Either one of the three names known to modelsOf below or the model numbers themselves,
        // separated by single spaces.
        const char *models;
    };
    // Position counts: row i is compared with table entry i, so a new key goes to the same place
    // in both. BACnet_Desc_Chars_Limit stands after BACnet_DEV_IDE, its place for type 0;
    // writeOrder() puts it elsewhere for some models and types.
    static const Row rows[] = {
        {"BACnet_IP1", 1, Kind::Text, "192", "every"},
        {"BACnet_IP2", 1, Kind::Text, "168", "every"},
        {"BACnet_IP3", 1, Kind::Text, "0", "every"},
        {"BACnet_IP4", 1, Kind::Text, "5", "every"},
        {"BACnet_SM1", 1, Kind::Text, "255", "every"},
        {"BACnet_SM2", 1, Kind::Text, "255", "every"},
        {"BACnet_SM3", 1, Kind::Text, "255", "every"},
        {"BACnet_SM4", 1, Kind::Text, "0", "every"},
        {"BACnet_GAT1", 1, Kind::Text, "192", "every"},
        {"BACnet_GAT2", 1, Kind::Text, "168", "every"},
        {"BACnet_GAT3", 1, Kind::Text, "0", "every"},
        {"BACnet_GAT4", 1, Kind::Text, "1", "every"},
        {"BACnet_EN_GAT", 1, Kind::Switch, "0", "every"},
        {"BACnet_PORT", 1, Kind::Text, "47808", "every"},
        {"BACnet_NAME_STA", 1, Kind::Text, "devicename1", "every"},
        {"BACnet_DEV_IDE", 1, Kind::Text, "1", "every"},
        {"BACnet_Desc_Chars_Limit", 1, Kind::Switch, "0", "notModel1001"},
        {"BACnet_EN_BBMD", 1, Kind::Switch, "0", "every"},
        {"BACnet_EN_FDR", 1, Kind::Switch, "0", "every"},
        {"BACnet_Type", 2, Kind::Choice, "0", "typeList"},
        {"BACnet_Ser_Baudrate", 2, Kind::Choice, "3", "typeList"},
        {"BACnet_Ser_Parity", 2, Kind::Choice, "0", "typeList"},
        {"BACnet_Ser_ID", 2, Kind::Text, "0", "typeList"},
        {"BACnet_Ser_NAME_STA", 2, Kind::Text, "devicename1", "typeList"},
        {"BACnet_Ser_Max_Master", 2, Kind::Text, "1", "typeList"},
        {"BACnet_Ser_Max_Info_Frames", 2, Kind::Text, "1", "typeList"},
        {"BACnet_Ser_DEV_IDE", 2, Kind::Text, "1", "typeList"},
        {"BACnet_Ser_Network", 2, Kind::Text, "1", "typeList"},
        {"Eth2_IP1", 3, Kind::Text, "192", "1"},
        {"Eth2_IP2", 3, Kind::Text, "168", "1"},
        {"Eth2_IP3", 3, Kind::Text, "0", "1"},
        {"Eth2_IP4", 3, Kind::Text, "10", "1"},
        {"Eth2_SM1", 3, Kind::Text, "255", "1"},
        {"Eth2_SM2", 3, Kind::Text, "255", "1"},
        {"Eth2_SM3", 3, Kind::Text, "255", "1"},
        {"Eth2_SM4", 3, Kind::Text, "0", "1"},
        {"Eth2_GAT1", 3, Kind::Text, "192", "1"},
        {"Eth2_GAT2", 3, Kind::Text, "168", "1"},
        {"Eth2_GAT3", 3, Kind::Text, "0", "1"},
        {"Eth2_GAT4", 3, Kind::Text, "1", "1"},
        {"Eth2_EN_GAT", 3, Kind::Switch, "0", "1"},
        {"ModbusM_SERIAL", 4, Kind::Choice, "0", "0"},
        {"ModbusM_BAUDRATE", 4, Kind::Choice, "7", "0"},
        {"ModbusM_PARITY", 4, Kind::Choice, "0", "0"},
        {"ModbusM_STOPBITS", 4, Kind::Choice, "0", "0"},
        {"ModbusM_TIMEOUT", 4, Kind::Text, "1000", "0"},
        {"ModbusM_CYCLIC", 4, Kind::Text, "100", "0"},
        {"ModbusM_Slaves_Present", 4, Kind::Switch, "0", "0"},
        {"ModbusM_Slaves_Present_Array_Position", 4, Kind::Text, "200", "0"},
        {"Meter_Baud", 5, Kind::Choice, "0", "1 20 21 1001 1002 1003"},
        {"Meter_Par", 5, Kind::Choice, "2", "1 20 21 1001 1002 1003"},
        {"Meter_Req_Delay", 5, Kind::Text, "100", "1 20 21 1001 1002 1003"},
        {"Meter_NS_Error_Code", 5, Kind::Text, "0", "1 20 21 1002 1003"},
        {"Enable_Use_Fix_C_Field", 5, Kind::Switch, "0", "1 20 21 1001 1002 1003"},
        {"Use_Fix_C_Field_Value", 5, Kind::Choice, "0", "1 20 21 1001 1002 1003"},
        {"Sel_Dev_MBus_Present", 5, Kind::Choice, "0", "21"},
        {"wMBus_Mode", 5, Kind::Choice, "0", "21"},
        {"wMBus_Radio_Channel", 5, Kind::Choice, "0", "21"},
        {"Enable_Wait_Answer", 5, Kind::Switch, "0", "1001 1002 1003"},
        {"Wait_Answer", 5, Kind::Text, "100", "1001 1002 1003"},
        {"Enable_Idle_Time", 5, Kind::Switch, "0", "1001 1002 1003"},
        {"Idle_Time", 5, Kind::Text, "100", "1001 1002 1003"},
        {"MODBUS_SLAVE_SERIAL", 6, Kind::Choice, "0", "2"},
        {"MODBUS_SLAVE_BAUDRATE", 6, Kind::Choice, "7", "2"},
        {"MODBUS_SLAVE_PARITY", 6, Kind::Choice, "0", "2"},
        {"MODBUS_SLAVE_IDDEVICE", 6, Kind::Text, "10", "2"},
        {"Modbus_TCP_Master_IP1", 7, Kind::Text, "192", "3"},
        {"Modbus_TCP_Master_IP2", 7, Kind::Text, "168", "3"},
        {"Modbus_TCP_Master_IP3", 7, Kind::Text, "0", "3"},
        {"Modbus_TCP_Master_IP4", 7, Kind::Text, "6", "3"},
        {"Modbus_TCP_Master_SM1", 7, Kind::Text, "255", "3"},
        {"Modbus_TCP_Master_SM2", 7, Kind::Text, "255", "3"},
        {"Modbus_TCP_Master_SM3", 7, Kind::Text, "255", "3"},
        {"Modbus_TCP_Master_SM4", 7, Kind::Text, "0", "3"},
        {"Modbus_TCP_Master_GAT1", 7, Kind::Text, "192", "3"},
        {"Modbus_TCP_Master_GAT2", 7, Kind::Text, "168", "3"},
        {"Modbus_TCP_Master_GAT3", 7, Kind::Text, "0", "3"},
        {"Modbus_TCP_Master_GAT4", 7, Kind::Text, "1", "3"},
        {"Modbus_TCP_Master_EN_GAT", 7, Kind::Switch, "0", "3"},
        {"ModbusTCPM_PORT", 7, Kind::Text, "502", "3"},
        {"ModbusTCPM_TIMEOUT", 7, Kind::Text, "1000", "3"},
        {"ModbusTCPM_CYCLIC", 7, Kind::Text, "100", "3"},
        {"Modbus_TCP_Slave_IP1", 8, Kind::Text, "192", "1003"},
        {"Modbus_TCP_Slave_IP2", 8, Kind::Text, "168", "1003"},
        {"Modbus_TCP_Slave_IP3", 8, Kind::Text, "0", "1003"},
        {"Modbus_TCP_Slave_IP4", 8, Kind::Text, "5", "1003"},
        {"Modbus_TCP_Slave_SM1", 8, Kind::Text, "255", "1003"},
        {"Modbus_TCP_Slave_SM2", 8, Kind::Text, "255", "1003"},
        {"Modbus_TCP_Slave_SM3", 8, Kind::Text, "255", "1003"},
        {"Modbus_TCP_Slave_SM4", 8, Kind::Text, "0", "1003"},
        {"Modbus_TCP_Slave_GAT1", 8, Kind::Text, "192", "1003"},
        {"Modbus_TCP_Slave_GAT2", 8, Kind::Text, "168", "1003"},
        {"Modbus_TCP_Slave_GAT3", 8, Kind::Text, "0", "1003"},
        {"Modbus_TCP_Slave_GAT4", 8, Kind::Text, "1", "1003"},
        {"Modbus_TCP_Slave_EN_GAT", 8, Kind::Switch, "0", "1003"},
        {"ModbusTCPS_PORT", 8, Kind::Text, "502", "4 1003"},
        {"PROFIBUS_SLAVE_ID_DEV", 9, Kind::Text, "10", "6"},
        {"PROFIBUS_SLAVE_BAUDRATE", 9, Kind::Choice, "0", "6"},
        {"PROFIBUS_SLAVE_NB_IN", 9, Kind::Text, "244", "6"},
        {"PROFIBUS_SLAVE_NB_OUT", 9, Kind::Text, "244", "6"},
        {"CAN_BAUDRATE", 10, Kind::Choice, "9", "7"},
        {"CANopen_IDDev", 11, Kind::Text, "1", "8"},
        {"CANopen_BAUDRATE", 11, Kind::Choice, "5", "8"},
        {"CANopen_Set_Operational", 11, Kind::Switch, "0", "8"},
        {"CANopen_Network_Start", 11, Kind::Switch, "0", "8"},
        {"CANopen_Delay", 11, Kind::Text, "0", "8"},
        {"CANopen_SDO_TimeOut", 11, Kind::Text, "10000", "8"},
        {"PROFINET_PORT", 12, Kind::Text, "34964", "9 1002"},
        {"PROFINET_NB_IN", 12, Kind::Text, "1439", "9"},
        {"PROFINET_NB_OUT", 12, Kind::Text, "1439", "9 1002"},
        {"PROFINET_IP1", 12, Kind::Text, "192", "9 1002"},
        {"PROFINET_IP2", 12, Kind::Text, "168", "9 1002"},
        {"PROFINET_IP3", 12, Kind::Text, "0", "9 1002"},
        {"PROFINET_IP4", 12, Kind::Text, "10", "9 1002"},
        {"PROFINET_SM1", 12, Kind::Text, "255", "9 1002"},
        {"PROFINET_SM2", 12, Kind::Text, "255", "9 1002"},
        {"PROFINET_SM3", 12, Kind::Text, "255", "9 1002"},
        {"PROFINET_SM4", 12, Kind::Text, "0", "9 1002"},
        {"PROFINET_GAT1", 12, Kind::Text, "192", "9 1002"},
        {"PROFINET_GAT2", 12, Kind::Text, "168", "9 1002"},
        {"PROFINET_GAT3", 12, Kind::Text, "0", "9 1002"},
        {"PROFINET_GAT4", 12, Kind::Text, "1", "9 1002"},
        {"PROFINET_EN_GAT", 12, Kind::Switch, "0", "9 1002"},
        {"PROFINET_NAME_STA", 12, Kind::Text, "devicename2", "9 1002"},
        {"PROFINET_AUTO_CALC_BYTE_USED", 12, Kind::Switch, "0", "1002"},
        {"DNETM_ID_DEV", 13, Kind::Text, "0", "10"},
        {"DNETM_BAUDRATE", 13, Kind::Choice, "2", "10"},
        {"DNETS_ID_DEV", 14, Kind::Text, "10", "11"},
        {"DNETS_BAUDRATE", 14, Kind::Choice, "2", "11"},
        {"DNETS_NB_IN", 14, Kind::Text, "455", "11"},
        {"DNETS_NB_OUT", 14, Kind::Text, "455", "11"},
        {"EtherNetIP_IP1", 15, Kind::Text, "192", "12"},
        {"EtherNetIP_IP2", 15, Kind::Text, "168", "12"},
        {"EtherNetIP_IP3", 15, Kind::Text, "0", "12"},
        {"EtherNetIP_IP4", 15, Kind::Text, "11", "12"},
        {"EtherNetIP_SM1", 15, Kind::Text, "255", "12"},
        {"EtherNetIP_SM2", 15, Kind::Text, "255", "12"},
        {"EtherNetIP_SM3", 15, Kind::Text, "255", "12"},
        {"EtherNetIP_SM4", 15, Kind::Text, "0", "12"},
        {"EtherNetIP_GAT1", 15, Kind::Text, "192", "12"},
        {"EtherNetIP_GAT2", 15, Kind::Text, "168", "12"},
        {"EtherNetIP_GAT3", 15, Kind::Text, "0", "12"},
        {"EtherNetIP_GAT4", 15, Kind::Text, "1", "12"},
        {"EtherNetIP_EN_GAT", 15, Kind::Switch, "0", "12"},
        {"EtherNetIP_PORT", 15, Kind::Text, "44818", "12"},
        {"EtherNetIP_NB_IN", 15, Kind::Text, "496", "12"},
        {"EtherNetIP_NB_OUT", 15, Kind::Text, "500", "12"},
        {"J1939_BAUDRATE", 16, Kind::Choice, "5", "13"},
        {"J1939_TIMEOUT", 16, Kind::Text, "0", "13"},
        {"J1939_PEER_TO_PEER", 16, Kind::Switch, "0", "13"},
        {"NMEA2000_BAUDRATE", 17, Kind::Choice, "5", "14"},
        {"NMEA2000_TIMEOUT", 17, Kind::Text, "0", "14"},
        {"NMEA2000_PEER_TO_PEER", 17, Kind::Switch, "0", "14"},
        {"Ethernet_PORT", 18, Kind::Text, "10001", "15"},
        {"KNX_TYPE", 19, Kind::Choice, "0", "16 2016"},
        {"KNX_ID_DEV", 19, Kind::Text, "1.1.200", "16 2016"},
        {"SNMP_Name_of_Station", 20, Kind::Text, "SNMPdevice1", "17"},
        {"SNMP_Contact", 20, Kind::Text, "", "17"},
        {"SNMP_Location", 20, Kind::Text, "", "17"},
        {"SNMP_VERSION1", 20, Kind::Switch, "1", "17"},
        {"SNMP_VERSION2", 20, Kind::Switch, "0", "17"},
        {"SNMP_VERSION3", 20, Kind::Switch, "0", "17"},
        {"SNMP_VER3_USER", 20, Kind::Text, "", "17"},
        {"SNMP_VER3_SECURITY_LEVEL", 20, Kind::SnmpMode, "NoAuth NoPriv", "17"},
        {"SNMP_VER3_AUTHORITY", 20, Kind::Text, "", "17"},
        {"SNMP_VER3_AUTHORITY_MODE", 20, Kind::SnmpMode, "MD5", "17"},
        {"SNMP_VER3_PRIVACY", 20, Kind::Text, "", "17"},
        {"SNMP_VER3_PRIVACY_MODE", 20, Kind::SnmpMode, "DES", "17"},
        {"DMX_DMX", 21, Kind::Choice, "1", "18"},
        {"DMX_Num_Channels", 21, Kind::Text, "512", "18"},
        {"SNMP_Agent_IP1", 22, Kind::Text, "192", "19"},
        {"SNMP_Agent_IP2", 22, Kind::Text, "168", "19"},
        {"SNMP_Agent_IP3", 22, Kind::Text, "0", "19"},
        {"SNMP_Agent_IP4", 22, Kind::Text, "10", "19"},
        {"SNMP_Agent_SM1", 22, Kind::Text, "255", "19"},
        {"SNMP_Agent_SM2", 22, Kind::Text, "255", "19"},
        {"SNMP_Agent_SM3", 22, Kind::Text, "255", "19"},
        {"SNMP_Agent_SM4", 22, Kind::Text, "0", "19"},
        {"SNMP_Agent_GAT1", 22, Kind::Text, "192", "19"},
        {"SNMP_Agent_GAT2", 22, Kind::Text, "168", "19"},
        {"SNMP_Agent_GAT3", 22, Kind::Text, "0", "19"},
        {"SNMP_Agent_GAT4", 22, Kind::Text, "1", "19"},
        {"SNMP_Agent_EN_GAT", 22, Kind::Switch, "0", "19"},
    };
    // Turns a models entry into numbers. The map is asked with the entry as its own fallback:
    // "typeList" is replaced by its 17 models, while "4 1003" is not a name, comes back unchanged
    // and splits into 4 and 1003.
    auto modelsOf = [](const QString &spec) {
        // A new model has to be added to each of these lists that applies to it. "notModel1001" is
        // "every" without 1001 and serves the one key which that model does not write.
        const QMap<QString, QString> named = {
            {"every", "0 1 2 3 4 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 1001 1002 1003 2016"},
            {"notModel1001", "0 1 2 3 4 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 1002 1003 2016"},
            {"typeList", "0 1 2 3 4 6 7 8 9 12 16 17 18 19 20 21 2016"}};
        QVector<int> models;
        for (const QString &m : named.value(spec, spec).split(' '))
            models << m.toInt();
        return models;
    };
    const auto &table = keyTable();
    // Has to come before the loop. QCOMPARE leaves the function on a mismatch, so a table longer
    // than rows never leads to a read past the end of the array.
    QCOMPARE(table.size(), int(std::size(rows)));
    for (int i = 0; i < table.size(); ++i) {
        const Row &r = rows[i];
        const KeyInfo &k = table[i];
        QCOMPARE(k.key, QString(r.key));
        QVERIFY2(k.group == r.group, r.key);
        QVERIFY2(k.kind == r.kind, r.key);
        QVERIFY2(k.defaultValue == QString(r.def), r.key);
        // Vectors are equal only with the same numbers in the same order, so the model lists in
        // the table have to be ascending like the ones here.
        QVERIFY2(k.models == modelsOf(r.models), r.key);
    }
}

void TestParGenKeys::tableShape()
{
    const auto &table = keyTable();
    // The total is the same as the number of rows in keysOfTheFile() and has to be raised with
    // them. everyKeyHasOneField() depends on it too, through its counts of controls.
    QCOMPARE(table.size(), 183);
    QSet<QString> names;
    for (const KeyInfo &k : table) {
        // Lookups such as findKey() and controlForKey() take nothing but the name, so a second
        // entry with the same name could not be told apart.
        QVERIFY2(!names.contains(k.key), qPrintable(k.key));
        names.insert(k.key);
        QVERIFY2(!k.models.isEmpty(), qPrintable(k.key));
        // The default of a choice is an index, so it has to point into the key's own list: a
        // default of 3 needs at least four items.
        if (k.kind == Kind::Choice) {
            const int def = k.defaultValue.toInt();
            QVERIFY2(def >= 0 && def < k.items.size(), qPrintable(k.key));
        }
        // These keys store the text of the entry and not its index, so the default has to be found
        // in the list word for word, as with "NoAuth NoPriv".
        if (k.kind == Kind::SnmpMode)
            QVERIFY2(k.items.contains(k.defaultValue), qPrintable(k.key));
    }
    // Groups follow each other in write order.
    for (int i = 1; i < table.size(); ++i)
        QVERIFY(table[i - 1].group <= table[i].group);
}

// Walks the tie in both directions: from each control that carries a key to the table, then from
// each table key back to a control. The totals in between catch a control that was added twice or
// dropped.
void TestParGenKeys::everyKeyHasOneField()
{
    int switches = 0, fields = 0, octets = 0;
    for (const ControlSpec &c : controlTable()) {
        // Counted before controls without a key are skipped, so the octet total does not depend on
        // the control having a key.
        if (c.octet)
            ++octets;
        if (c.key.isEmpty())
            continue;
        // Guards the findKey() result that is dereferenced a few lines below; a control with an
        // unknown key ends the test here.
        QVERIFY2(findKey(c.key), qPrintable(c.key));
        (c.type == ControlType::Check ? switches : fields)++;
        // Switch keys sit on check boxes, choices and modes on lists.
        const Kind kind = findKey(c.key)->kind;
        // Both comparisons work in both directions: a switch on a list fails just as a choice on a
        // check box does. A Text key has to be on a control that is neither.
        QCOMPARE(c.type == ControlType::Check, kind == Kind::Switch);
        QCOMPARE(c.type == ControlType::List, kind == Kind::Choice || kind == Kind::SnmpMode);
    }
    // The table has 22 switch keys. The 23rd check box is the second field of the description
    // limit, DescLimitMstpField, which findKey() also resolves.
    QCOMPARE(switches, 23);
    // Together with the 23 check boxes this makes 184 controls with a key, one more than the 183
    // keys, again because the description limit has two fields.
    QCOMPARE(fields, 161);
    // Seven address blocks of twelve fields each: four for the address, four for the mask and four
    // for the gateway, 7 * 12 = 84.
    QCOMPARE(octets, 84);
    for (const KeyInfo &k : keyTable())
        QVERIFY2(controlForKey(k.key) >= 0, qPrintable(k.key));
    // The two fields of the one movable key have to be separate controls, since they are looked up
    // under different names.
    QVERIFY(controlForKey(DescLimitMstpField) != controlForKey(DescLimitKey));
}

void TestParGenKeys::writeOrder_data()
{
    // QFETCH finds a column by its name and type, so both have to match the fetches in
    // writeOrder().
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");

    // The sixteen keys of group 1 that come before the description limit. The list is split here
    // so that the rows can put the limit either between head and tail or after the serial keys.
    const QStringList group1Head = {"BACnet_IP1", "BACnet_IP2", "BACnet_IP3", "BACnet_IP4", "BACnet_SM1",
                                    "BACnet_SM2", "BACnet_SM3", "BACnet_SM4", "BACnet_GAT1", "BACnet_GAT2",
                                    "BACnet_GAT3", "BACnet_GAT4", "BACnet_EN_GAT", "BACnet_PORT",
                                    "BACnet_NAME_STA", "BACnet_DEV_IDE"};
    const QStringList group1Tail = {"BACnet_EN_BBMD", "BACnet_EN_FDR"};
    // Models with a BACnet type write these nine keys for type 0 as well, as the first row shows;
    // the type only decides where the description limit goes.
    const QStringList mstp = {"BACnet_Type", "BACnet_Ser_Baudrate", "BACnet_Ser_Parity", "BACnet_Ser_ID",
                              "BACnet_Ser_NAME_STA", "BACnet_Ser_Max_Master", "BACnet_Ser_Max_Info_Frames",
                              "BACnet_Ser_DEV_IDE", "BACnet_Ser_Network"};
    // Builds the thirteen keys of an address block in file order: block("Eth2_") runs from
    // Eth2_IP1 to Eth2_EN_GAT. The prefix has to bring its own underscore.
    auto block = [](const QString &p) {
        return QStringList{p + "IP1", p + "IP2", p + "IP3", p + "IP4", p + "SM1", p + "SM2", p + "SM3",
                           p + "SM4", p + "GAT1", p + "GAT2", p + "GAT3", p + "GAT4", p + "EN_GAT"};
    };
    const QStringList eip = block("EtherNetIP_") + QStringList{"EtherNetIP_PORT", "EtherNetIP_NB_IN", "EtherNetIP_NB_OUT"};
    const QStringList desc = {"BACnet_Desc_Chars_Limit"};

    // The lists are joined with +, which binds tighter than <<, so the whole sum enters the row as
    // one QStringList. This row has 16 + 1 + 2 + 9 + 16 = 44 keys.
    QTest::newRow("12 BACnet/IP") << 12 << 0 << group1Head + desc + group1Tail + mstp + eip;
    // Same 44 keys as the row above; only the description limit has moved, from before
    // BACnet_EN_BBMD to behind BACnet_Ser_Network.
    QTest::newRow("12 MS/TP") << 12 << 1 << group1Head + group1Tail + mstp + desc + eip;
    // Type 2 is the only one of the two tested for model 1 that writes the Eth2 block. The table
    // lists these keys for model 1 without regard to the type, so writeOrder() has to filter them
    // itself.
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
    // Model 4 shares ModbusTCPS_PORT with model 1003 but has none of the slave address keys, so
    // its own group consists of a single key.
    QTest::newRow("4 port only") << 4 << 0 << group1Head + desc + group1Tail + mstp + QStringList{"ModbusTCPS_PORT"};
    // Model 1001 lacks both the description limit and Meter_NS_Error_Code, and it has no serial
    // keys, so the Meter keys follow group 1 directly.
    QTest::newRow("1001 no desc limit")
        << 1001 << 0
        << group1Head + group1Tail
               + QStringList{"Meter_Baud", "Meter_Par", "Meter_Req_Delay", "Enable_Use_Fix_C_Field",
                             "Use_Fix_C_Field_Value", "Enable_Wait_Answer", "Wait_Answer", "Enable_Idle_Time",
                             "Idle_Time"};
    // Type 1 is passed on purpose: the model has no BACnet type, so the limit stays in group 1 as
    // for type 0. PROFINET_NB_IN is absent too, as the table gives it to model 9 alone.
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
    // The qualifier is needed: inside the class the plain name means this slot, which hides the
    // function of the namespace.
    QCOMPARE(parameters::writeOrder(model, type), expected);
}

void TestParGenKeys::descLimitPlace_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("after"); // key written right before it, empty: absent
    // Rows are generated for the whole model list, so a newly added model is covered without an
    // edit here, provided it follows the rule below.
    for (int model : allModels()) {
        // The one model that does not write the key. Its empty string tells the test to expect a
        // count of zero.
        if (model == 1001) {
            QTest::addRow("%d", model) << model << 0 << QString();
            continue;
        }
        // Models without a BACnet type still run with types 0 and 1, which proves that the type is
        // ignored there. Only model 1 has a third type.
        const int types = hasBACnetType(model) ? (model == 1 ? 3 : 2) : 2;
        for (int type = 0; type < types; ++type) {
            // Any type above 0 moves the key behind the serial block, so types 1 and 2 of model 1
            // expect the same neighbour.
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
    // Comes before the neighbour check, because indexOf() returns -1 for an absent key and the
    // position would mean nothing.
    QCOMPARE(order.count(DescLimitKey), after.isEmpty() ? 0 : 1);
    // value() returns an empty string for an index outside the list, so a key wrongly put first
    // fails the comparison without reading out of range.
    if (!after.isEmpty())
        QCOMPARE(order.value(at - 1), after);
    // Every model writes exactly the keys it reads, at most once each.
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
    // readKeys() takes no type, so it may hold more than one type writes: model 1 with type 1
    // leaves out the Eth2 keys although the model reads them.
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
    // Model 20 writes the serial keys like model 1, but its type is fixed at 0, whereas model 1
    // leaves the choice open.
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
    // An unset result becomes an empty string, which is how the rows mark a key that is not fixed.
    // A key fixed to an empty text would look the same, so such a case would need its own check.
    QCOMPARE(fixedValue(key, model).value_or(QString()), fixed);
}

void TestParGenKeys::choiceListsByModel()
{
    QCOMPARE(choiceItems("BACnet_Type", 1).size(), 3);
    QCOMPARE(choiceItems("BACnet_Type", 12).size(), 2);
    // The stored index means 9600 baud on model 1 and 57600 elsewhere.
    const int def = findKey("BACnet_Ser_Baudrate")->defaultValue.toInt();
    // The default index is 3. Because the two lists differ, an index taken from one model's file
    // must be read with that model's list. value() yields an empty string if a list is too short,
    // which then fails the comparison.
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 1).value(def), QString("9600"));
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 0).value(def), QString("57600"));
    // Index 8 exists only in the longer list of model 1; the list of model 0 ends at index 5.
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 1).value(8), QString("76800"));
    QCOMPARE(choiceItems("BACnet_Ser_Baudrate", 0).size(), 6);
}

// Starts the slots under a QCoreApplication, so no display is needed. The moc include below has to
// stay, because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestParGenKeys)
#include "tst_pargen_keys.moc"
