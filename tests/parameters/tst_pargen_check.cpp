// The check of the communication fields before ParGen.xml is written.

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "parameters/ParGenCheck.h"
#include "parameters/ParGenFile.h"

#include <QtTest>

using namespace parameters;

class TestParGenCheck : public QObject
{
    Q_OBJECT

private slots:
    void defaultsPass();
    void rules_data();
    void rules();
    void snmpAgent_data();
    void snmpAgent();
    void deviceName_data();
    void deviceName();
    void message();
};

void TestParGenCheck::defaultsPass()
{
    for (int model : allModels()) {
        // A new configuration starts with values its editor accepts (the SNMP
        // agent serves version 1).
        const ParGenValues defaults = editorDefaults(model);
        const auto failure = Controllo_Dati(defaults, model);
        QVERIFY2(!failure, qPrintable(QString("%1: %2").arg(model).arg(failure ? failure->entry : 0)));
    }
}

void TestParGenCheck::rules_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("changes"); // "key=value" over the model's defaults
    QTest::addColumn<int>("entry");           // 0: passes
    QTest::addColumn<QString>("number");

    auto row = [](const char *name, int model, const QStringList &changes, int entry, const QString &number = {}) {
        QTest::newRow(name) << model << changes << entry << number;
    };
    // Address blocks.
    row("octet empty", 12, {"BACnet_IP1="}, 206);
    row("octet 256", 12, {"BACnet_SM4=256"}, 213);
    row("octet -1", 12, {"BACnet_IP3=-1"}, 208);
    row("octets 0 and 255", 12, {"BACnet_IP1=0", "BACnet_IP2=255"}, 0);
    row("gateway unticked untested", 12, {"BACnet_GAT1=999"}, 0);
    row("gateway ticked tested", 12, {"BACnet_EN_GAT=1", "BACnet_GAT4=999"}, 217);
    row("route B block", 10, {"BACnet_IP1=x"}, 223);
    row("first failure wins", 12, {"BACnet_PORT=10000", "BACnet_IP2=300"}, 207);
    // BACnet port and identifier by route.
    row("route A port 10001", 12, {"BACnet_PORT=10001"}, 218);
    row("route B port 10001", 10, {"BACnet_PORT=10001"}, 0);
    row("route B port 10000", 10, {"BACnet_PORT=10000"}, 235);
    row("route A id 4194303", 12, {"BACnet_DEV_IDE=4194303"}, 0);
    row("route A id 4194304", 12, {"BACnet_DEV_IDE=4194304"}, 220);
    row("route B id 65536", 10, {"BACnet_DEV_IDE=65536"}, 0);
    row("route B id 65537", 10, {"BACnet_DEV_IDE=65537"}, 237);
    row("hex id", 12, {"BACnet_DEV_IDE=0x10"}, 0);
    row("trailing blank", 12, {"BACnet_DEV_IDE=1 "}, 220);
    // MS/TP.
    row("MS/TP MAC 128", 12, {"BACnet_Type=1", "BACnet_Ser_ID=128"}, 222);
    row("MS/TP max master 0", 12, {"BACnet_Type=1", "BACnet_Ser_Max_Master=0"}, 1053);
    row("MS/TP frames 101", 12, {"BACnet_Type=1", "BACnet_Ser_Max_Info_Frames=101"}, 1054);
    row("MS/TP network 65535", 12, {"BACnet_Type=1", "BACnet_Ser_Network=65535"}, 1056);
    row("MS/TP skips IP port", 12, {"BACnet_Type=1", "BACnet_PORT=10000"}, 0);
    row("1 MS/TP 4800 baud", 1, {"BACnet_Type=1", "BACnet_Ser_Baudrate=2"}, 221);
    row("1 MS/TP 9600 goes to Eth2", 1, {"BACnet_Type=1", "BACnet_Ser_Baudrate=3", "Eth2_IP1=300"}, 1985);
    row("21 MS/TP MAC 200", 21, {"BACnet_Type=1", "BACnet_Ser_ID=200"}, 222);
    // The BACnet interface the device keeps on MS/TP for the Ethernet update,
    // refused with the BACnet/IP route's entries.
    row("MS/TP Ethernet update address", 0, {"BACnet_Type=1", "BACnet_IP1=300", "BACnet_IP4=256"}, 206);
    row("MS/TP Ethernet update mask", 16, {"BACnet_Type=1", "BACnet_SM4=1000"}, 213);
    row("MS/TP Ethernet update gateway", 9, {"BACnet_Type=1", "BACnet_EN_GAT=1", "BACnet_GAT1=999"}, 214);
    row("21 MS/TP name", 21, {"BACnet_Type=1", "BACnet_Ser_NAME_STA=Dev\u20ACx"}, core::ObjectNameEntry,
        QStringLiteral("\"Dev\u20ACx\": \"\u20AC\" U+20AC"));
    row("17 contact beyond one byte", 17, {"SNMP_Contact=\u0141ukasz"}, OneByteTextEntry,
        QStringLiteral("SNMP_Contact \"\u0141ukasz\": \"\u0141\" U+0141"));
    row("17 station one byte", 17, {"SNMP_Name_of_Station=H\u00E9le7"}, 0);
    row("1002 data size 1440", 1002, {"PROFINET_NB_OUT=1440"}, GatewaySizeEntry);
    row("1002 data size 0", 1002, {"PROFINET_NB_OUT=0"}, 0);
    // Ports of the other side against the remembered BACnet port.
    row("3 same port", 3, {"BACnet_PORT=502", "ModbusTCPM_PORT=502"}, 244, "502");
    row("3 MS/TP port 0", 3, {"BACnet_Type=1", "ModbusTCPM_PORT=0"}, 244, "0");
    row("4 port 10000", 4, {"ModbusTCPS_PORT=10000"}, 247, "47808");
    row("1003 slave block", 1003, {"Modbus_TCP_Slave_IP4=256"}, 1971);
    row("15 same port", 15, {"Ethernet_PORT=47808"}, 266, "47808");
    row("15 port 10001", 15, {"Ethernet_PORT=10001"}, 0);
    row("15 port equal route B 10001", 15, {"BACnet_PORT=10001", "Ethernet_PORT=10001"}, 266, "10001");
    // Model groups.
    row("0 two stop bits none", 0, {"ModbusM_STOPBITS=1", "ModbusM_PARITY=0"}, 0);
    row("0 two stop bits even", 0, {"ModbusM_STOPBITS=1", "ModbusM_PARITY=2"}, 238);
    row("0 array 1422", 0, {"ModbusM_Slaves_Present=1", "ModbusM_Slaves_Present_Array_Position=1422"}, 0);
    row("0 array 1423", 0, {"ModbusM_Slaves_Present=1", "ModbusM_Slaves_Present_Array_Position=1423"}, 2315,
        "1422");
    row("0 array unticked", 0, {"ModbusM_Slaves_Present_Array_Position=9999"}, 0);
    row("2 id 0", 2, {"MODBUS_SLAVE_IDDEVICE=0"}, 243);
    row("6 bytes in 245", 6, {"PROFIBUS_SLAVE_NB_IN=245"}, 249);
    row("8 delay unticked", 8, {"CANopen_Delay=300"}, 252);
    row("8 delay ticked", 8, {"CANopen_Network_Start=1", "CANopen_Delay=300"}, 252);
    row("9 BACnet name underscore", 9, {"BACnet_NAME_STA=dev_1"}, 219);
    row("9 BACnet name blank", 9, {"BACnet_NAME_STA=dev 1"}, 219);
    // A BACnet device needs a name: one of blanks or no-break spaces is none.
    row("9 BACnet name empty", 9, {"BACnet_NAME_STA="}, DeviceNameEntry);
    row("12 BACnet name blanks", 12, {"BACnet_NAME_STA=   "}, DeviceNameEntry);
    row("1001 BACnet name no-break space", 1001, {"BACnet_NAME_STA=\u00A0"}, DeviceNameEntry);
    row("1 MS/TP name empty", 1, {"BACnet_Type=1", "BACnet_Ser_NAME_STA="}, DeviceNameEntry);
    row("21 MS/TP name tab", 21, {"BACnet_Type=2", "BACnet_Ser_NAME_STA=\t"}, DeviceNameEntry);
    row("21 BACnet/IP name unused on MS/TP", 21, {"BACnet_Type=1", "BACnet_NAME_STA="}, 0);
    row("1 MS/TP name with blanks around", 1, {"BACnet_Type=1", "BACnet_Ser_NAME_STA= dev "}, 0);
    // Every stored text holds at most its field's width.
    row("12 BACnet name of 16", 12, {"BACnet_NAME_STA=abcdefghijklmnop"}, 0);
    row("12 BACnet name of 17", 12, {"BACnet_NAME_STA=abcdefghijklmnopq"}, TextWidthEntry,
        "BACnet_NAME_STA, at most 16");
    row("1 MS/TP name of 19", 1, {"BACnet_Type=1", "BACnet_Ser_NAME_STA=abcdefghijklmnopqrs"}, TextWidthEntry,
        "BACnet_Ser_NAME_STA, at most 16");
    row("1002 station of 17", 1002, {"PROFINET_NAME_STA=abcdefghijklmnopq"}, TextWidthEntry,
        "PROFINET_NAME_STA, at most 16");
    row("9 station of 17", 9, {"PROFINET_NAME_STA=abcdefghijklmnopq"}, TextWidthEntry, "PROFINET_NAME_STA, at most 16");
    row("17 station of 15", 17, {"SNMP_Name_of_Station=abcdefghijklmno"}, 0);
    row("17 station of 20", 17, {"SNMP_Name_of_Station=abcdefghijklmnopqrst"}, TextWidthEntry,
        "SNMP_Name_of_Station, at most 15");
    row("17 contact of 17", 17, {"SNMP_Contact=abcdefghijklmnopq"}, TextWidthEntry, "SNMP_Contact, at most 16");
    // Width counts characters: a full-width name ending above U+FFFF (two
    // UTF-16 units) is refused for that character, not as too long.
    const QString smiley = QString::fromUcs4(U"\U0001F600", 1);
    const QString name16 = QString(15, 'a') + smiley;
    row("12 BACnet name of 16 ending above U+FFFF", 12, {"BACnet_NAME_STA=" + name16}, core::ObjectNameEntry,
        *core::unstorableNameDetail(name16));
    row("17 contact of 16 ending above U+FFFF", 17, {"SNMP_Contact=" + name16}, OneByteTextEntry,
        "SNMP_Contact " + *core::wideCharacterDetail(name16));
    row("12 BACnet name of 17 ending above U+FFFF", 12, {"BACnet_NAME_STA=a" + name16}, TextWidthEntry,
        "BACnet_NAME_STA, at most 16");
    // Control characters, as in object names.
    row("17 location with a tab", 17, {"SNMP_Location=a\tb"}, ControlCharacterEntry,
        "SNMP_Location \"a\tb\": U+0009");
    row("1002 station with DEL", 1002, {"PROFINET_NAME_STA=dev\u007F"}, ControlCharacterEntry,
        "PROFINET_NAME_STA \"dev\u007F\": U+007F");
    row("12 BACnet name underscore", 12, {"BACnet_NAME_STA=dev_1"}, 0);
    row("9 PROFINET name", 9, {"PROFINET_NAME_STA=a.b"}, 236);
    row("9 bytes out 0", 9, {"PROFINET_NB_OUT=0"}, 256);
    row("11 bytes out 456", 11, {"DNETS_NB_OUT=456"}, 260);
    row("12 bytes in 497", 12, {"EtherNetIP_NB_IN=497"}, 262);
    row("16 KNX 1.1.1", 16, {"KNX_ID_DEV= 1.1.1 "}, 0);
    row("16 KNX zero", 16, {"KNX_ID_DEV=0.0.0"}, 1017);
    row("2016 KNX group", 2016, {"KNX_ID_DEV=1/2/3"}, 1017);
    row("18 channels 23", 18, {"DMX_Num_Channels=23"}, 1061);
    row("19 manager block", 19, {"SNMP_Agent_SM1=x"}, 1085);
    row("20 delay", 20, {"Meter_Req_Delay=65536"}, 241);
    row("1002 hidden node state", 1002, {"Meter_NS_Error_Code=256"}, 242);
    row("1001 node state untested", 1001, {"Meter_NS_Error_Code=256"}, 0);
    row("1003 M-Bus cyclic delay", 1003, {"Meter_Req_Delay=-5"}, 241);
    // The remaining entries, each rule's own number, and the order inside a model.
    row("route B mask", 11, {"BACnet_SM1=256"}, 227);
    row("route B gateway", 13, {"BACnet_EN_GAT=1", "BACnet_GAT1=256"}, 231);
    row("MS/TP instance", 12, {"BACnet_Type=1", "BACnet_Ser_DEV_IDE=4194304"}, 1050);
    row("1 Eth2 mask", 1, {"BACnet_Type=2", "Eth2_SM1=256"}, 1989);
    row("1 Eth2 gateway", 1, {"BACnet_Type=2", "Eth2_EN_GAT=1", "Eth2_GAT1=-1"}, 1993);
    row("1 Eth2 before MAC", 1, {"BACnet_Type=1", "Eth2_IP4=256", "BACnet_Ser_ID=128"}, 1988);
    row("0 stop bits first", 0, {"ModbusM_STOPBITS=1", "ModbusM_PARITY=1", "ModbusM_TIMEOUT=-1"}, 238);
    row("0 timeout", 0, {"ModbusM_TIMEOUT=100001"}, 239);
    row("0 cyclic", 0, {"ModbusM_CYCLIC=10001"}, 240);
    row("1 node state", 1, {"Meter_NS_Error_Code=256"}, 242);
    row("3 master block first", 3, {"Modbus_TCP_Master_IP1=256", "ModbusTCPM_PORT=10000"}, 2300);
    row("3 timeout", 3, {"ModbusTCPM_TIMEOUT=100001"}, 245);
    row("3 cyclic", 3, {"ModbusTCPM_CYCLIC=10001"}, 246);
    row("1003 slave gateway", 1003, {"Modbus_TCP_Slave_EN_GAT=1", "Modbus_TCP_Slave_GAT1=256"}, 1976);
    row("1003 port", 1003, {"ModbusTCPS_PORT=47808"}, 247, "47808");
    row("6 id 126", 6, {"PROFIBUS_SLAVE_ID_DEV=126"}, 248);
    row("6 bytes out 245", 6, {"PROFIBUS_SLAVE_NB_OUT=245"}, 250);
    row("8 id 128", 8, {"CANopen_IDDev=128"}, 251);
    row("8 SDO timeout", 8, {"CANopen_SDO_TimeOut=100001"}, 253);
    row("9 port", 9, {"PROFINET_PORT=34965"}, 254);
    row("9 bytes in before block", 9, {"PROFINET_NB_IN=1440", "PROFINET_IP1=256"}, 255);
    row("9 block before name", 9, {"PROFINET_SM4=256", "PROFINET_NAME_STA=a_b"}, 1911);
    row("9 block gateway", 9, {"PROFINET_EN_GAT=1", "PROFINET_GAT4=256"}, 1915);
    row("10 id 64", 10, {"DNETM_ID_DEV=64"}, 257);
    row("11 id 64", 11, {"DNETS_ID_DEV=64"}, 258);
    row("11 bytes in 456", 11, {"DNETS_NB_IN=456"}, 259);
    row("12 block", 12, {"EtherNetIP_IP2=256"}, 2321);
    row("12 port", 12, {"EtherNetIP_PORT=44819"}, 261);
    row("12 bytes out 501", 12, {"EtherNetIP_NB_OUT=501"}, 263);
    row("13 timeout", 13, {"J1939_TIMEOUT=100001"}, 264);
    row("14 timeout", 14, {"NMEA2000_TIMEOUT=100001"}, 265);
    row("18 channels 513", 18, {"DMX_Num_Channels=513"}, 1061);
    row("19 manager gateway", 19, {"SNMP_Agent_EN_GAT=1", "SNMP_Agent_GAT2=256"}, 1090);
    row("19 MS/TP keeps the block", 19, {"BACnet_Type=1", "SNMP_Agent_IP1=256"}, 1081);
    row("7 nothing beyond BACnet", 7, {"CAN_BAUDRATE=3"}, 0);
    // The SNMP agent's version 3 user: a name, and pass phrases of 8 or more
    // for the keys its security level uses.
    const QStringList v3{"SNMP_VERSION3=1", "SNMP_VER3_USER=admin"};
    row("v3 without a user", 17, {"SNMP_VERSION3=1", "SNMP_VER3_USER="}, 1513);
    row("v3 off, no user", 17,
        {"SNMP_VERSION1=1", "SNMP_VERSION3=0", "SNMP_VER3_USER=", "SNMP_VER3_SECURITY_LEVEL=Auth Priv"}, 0);
    row("v3 no auth, no phrases", 17, v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=NoAuth NoPriv"}, 0);
    row("v3 auth, 7-character phrase", 17,
        v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=Auth NoPriv", "SNMP_VER3_AUTHORITY=abcdefg"}, 1512);
    row("v3 auth, 8-character phrase", 17,
        v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=Auth NoPriv", "SNMP_VER3_AUTHORITY=abcdefgh"}, 0);
    row("v3 auth priv, 7-character privacy phrase", 17,
        v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=Auth Priv", "SNMP_VER3_AUTHORITY=abcdefgh", "SNMP_VER3_PRIVACY=1234567"},
        1512);
    row("v3 auth priv, both 8", 17,
        v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=Auth Priv", "SNMP_VER3_AUTHORITY=abcdefgh", "SNMP_VER3_PRIVACY=12345678"},
        0);
    // Wait Answer and Idle Time against the M-Bus bit time.
    row("wait 84 at 9600", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer=84"}, 1282, "85");
    row("wait 85 at 9600", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer=85"}, 0);
    row("wait 2000", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer=2000"}, 0);
    row("wait 2001", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer=2001"}, 1282, "85");
    row("wait text at 9600", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer=abc"}, 1282, "85");
    row("wait empty at 9600", 1001, {"Meter_Baud=5", "Enable_Wait_Answer=1", "Wait_Answer="}, 1282, "85");
    row("idle text at 9600", 1001, {"Meter_Baud=5", "Enable_Idle_Time=1", "Idle_Time=1e3"}, 1284, "4");
    row("wait text at 300", 1001, {"Meter_Baud=0", "Enable_Wait_Answer=1", "Wait_Answer=abc"}, 1282, "1150");
    row("wait unticked", 1001, {"Meter_Baud=0", "Wait_Answer=1"}, 0);
    row("wait no baud", 1002, {"Meter_Baud=-1", "Enable_Wait_Answer=1", "Wait_Answer=187"}, 1282, "188");
    row("wait 67 at 19200", 1002, {"Meter_Baud=6", "Enable_Wait_Answer=1", "Wait_Answer=67"}, 1282, "68");
    row("wait 68 at 19200", 1002, {"Meter_Baud=6", "Enable_Wait_Answer=1", "Wait_Answer=68"}, 0);
    row("wait 1150 at 300", 1001, {"Meter_Baud=0", "Enable_Wait_Answer=1", "Wait_Answer=1150"}, 0);
    row("wait 1149 at 300", 1001, {"Meter_Baud=0", "Enable_Wait_Answer=1", "Wait_Answer=1149"}, 1282, "1150");
    row("idle 3 at 9600", 1001, {"Meter_Baud=5", "Enable_Idle_Time=1", "Idle_Time=3"}, 1284, "4");
    row("idle 4 at 9600", 1001, {"Meter_Baud=5", "Enable_Idle_Time=1", "Idle_Time=4"}, 0);
    row("idle 110 at 300", 1002, {"Meter_Baud=0", "Enable_Idle_Time=1", "Idle_Time=109"}, 1284, "110");
}

void TestParGenCheck::rules()
{
    QFETCH(int, model);
    QFETCH(QStringList, changes);
    QFETCH(int, entry);
    QFETCH(QString, number);
    ParGenValues fields = editorDefaults(model);
    for (const QString &change : changes)
        fields.set(change.section('=', 0, 0), change.section('=', 1));
    const auto failure = Controllo_Dati(fields, model);
    QCOMPARE(failure ? failure->entry : 0, entry);
    if (failure) {
        QCOMPARE(failure->number, number);
        QVERIFY(changes.join(' ').contains(failure->key));
        // Every failure found in one run begins with the first.
        QCOMPARE(allFailures(fields, model).value(0).entry, entry);
        // The lowest time shown is itself accepted.
        if (entry == 1282 || entry == 1284) {
            fields.set(failure->key, failure->number);
            const auto again = Controllo_Dati(fields, model);
            QVERIFY(!again || again->key != failure->key);
        }
    }
}

void TestParGenCheck::snmpAgent_data()
{
    // The SNMP agent's settings by the SNMP manager table's rules.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message"); // empty: passes
    const QStringList v3{"SNMP_VERSION3=1", "SNMP_VER3_SECURITY_LEVEL=Auth Priv", "SNMP_VER3_USER=admin",
                         "SNMP_VER3_AUTHORITY=abcdefgh", "SNMP_VER3_PRIVACY=12345678"};
    // A new agent serves version 1, so its defaults pass.
    QTest::newRow("defaults") << QStringList{} << "" << "";
    QTest::newRow("no version") << QStringList{"SNMP_VERSION1=0"} << "SNMP_VERSION1"
                                << "Error SNMP!! At least one SNMP Version must be ticked";
    QTest::newRow("version 2 alone") << QStringList{"SNMP_VERSION1=0", "SNMP_VERSION2=1"} << "" << "";
    // The user and the pass phrases are held to their fields' widths, as the
    // edits' typing limits: a user of 20, pass phrases of 16.
    const QString width = "Error!! The text is longer than its field in the device: ";
    QTest::newRow("v3, full fields of letters and digits")
        << v3 + QStringList{"SNMP_VER3_USER=" + QString(20, 'u'), "SNMP_VER3_AUTHORITY=" + QString(16, 'a'),
                            "SNMP_VER3_PRIVACY=" + QString(15, 'p') + "9"}
        << "" << "";
    QTest::newRow("user of 21") << v3 + QStringList{"SNMP_VER3_USER=" + QString(21, 'u')} << "SNMP_VER3_USER"
                                << width + "SNMP_VER3_USER, at most 20";
    QTest::newRow("user with a hyphen") << v3 + QStringList{"SNMP_VER3_USER=ad-min"} << "SNMP_VER3_USER"
                                        << "Error SNMP!! User string can contains only number and letters";
    QTest::newRow("user with a blank") << v3 + QStringList{"SNMP_VER3_USER=admin "} << "SNMP_VER3_USER"
                                       << "Error SNMP!! User string can contains only number and letters";
    QTest::newRow("empty user") << v3 + QStringList{"SNMP_VER3_USER="} << "SNMP_VER3_USER"
                                << "Error SNMP!! User Name is required with SNMP Version 3";
    QTest::newRow("authority of 17, not cut") << v3 + QStringList{"SNMP_VER3_AUTHORITY=" + QString(17, 'a')}
                                              << "SNMP_VER3_AUTHORITY" << width + "SNMP_VER3_AUTHORITY, at most 16";
    QTest::newRow("privacy of 17, not cut") << v3 + QStringList{"SNMP_VER3_PRIVACY=" + QString(17, 'p')}
                                            << "SNMP_VER3_PRIVACY" << width + "SNMP_VER3_PRIVACY, at most 16";
    QTest::newRow("privacy of 16 with a hyphen") << v3 + QStringList{"SNMP_VER3_PRIVACY=" + QString(15, 'p') + "-"}
                                                 << "SNMP_VER3_PRIVACY"
                                                 << "Error SNMP!! Priv Pass string can contains only number and letters";
    QTest::newRow("privacy of 7") << v3 + QStringList{"SNMP_VER3_PRIVACY=1234567"} << "SNMP_VER3_PRIVACY"
                                  << "Error SNMP!! Pass Phrase must have at least 8 characters for this Security Level";
    QTest::newRow("authority with a blank") << v3 + QStringList{"SNMP_VER3_AUTHORITY=abcd efgh"}
                                            << "SNMP_VER3_AUTHORITY"
                                            << "Error SNMP!! Auth Pass string can contains only number and letters";
    QTest::newRow("privacy unused by the level")
        << v3 + QStringList{"SNMP_VER3_SECURITY_LEVEL=Auth NoPriv", "SNMP_VER3_PRIVACY=" + QString(17, 'p')} << ""
        << "";
}

void TestParGenCheck::snmpAgent()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, key);
    QFETCH(QString, message);
    core::LanguageTable texts;
    texts.Load_English_Texts();
    ParGenValues fields = editorDefaults(17);
    for (const QString &change : changes)
        fields.set(change.section('=', 0, 0), change.section('=', 1));
    const auto failure = Controllo_Dati(fields, 17);
    QCOMPARE(failure ? failure->message(texts) : QString(), message);
    QCOMPARE(failure ? failure->key : QString(), key);
}

void TestParGenCheck::deviceName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("letters digits") << "Dev01abcZ" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("underscore") << "a_b" << true;
    QTest::newRow("blank") << "a b" << true;
    QTest::newRow("accented") << QString::fromUtf8("caf\u00e9") << true;
    QTest::newRow("fullwidth digit") << QString::fromUtf8("a\uff11") << true;
}

void TestParGenCheck::deviceName()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    QCOMPARE(Check_Device_Name(name), refused);
}

void TestParGenCheck::message()
{
    core::LanguageTable texts;
    texts.Load_English_Texts();
    ParGenValues f = editorDefaults(1001);
    f.set("Meter_Baud", "5");
    f.set("Enable_Wait_Answer", "1");
    f.set("Wait_Answer", "1");
    QCOMPARE(Controllo_Dati(f, 1001)->message(texts),
             QString("Error M-Bus!! Wait Answer must be between 85 and 2000 ms"));
    ParGenValues m3 = editorDefaults(3);
    m3.set("ModbusTCPM_PORT", "47808");
    QCOMPARE(Controllo_Dati(m3, 3)->message(texts),
             QString("Error Modbus TCP Master!! Port must be between 0 and 65535, and different from 10000 and 47808"));
    ParGenValues m17 = editorDefaults(17);
    m17.set("SNMP_Name_of_Station", QString(16, 'a'));
    QCOMPARE(Controllo_Dati(m17, 17)->message(texts),
             QString("Error!! The text is longer than its field in the device: SNMP_Name_of_Station, at most 15"));
    ParGenValues m1 = editorDefaults(1);
    m1.set("BACnet_NAME_STA", " ");
    QCOMPARE(Controllo_Dati(m1, 1)->message(texts),
             QString("Error!! A BACnet device needs a name: the Device Name holds no character but blanks"));
}

QTEST_GUILESS_MAIN(TestParGenCheck)
#include "tst_pargen_check.moc"
