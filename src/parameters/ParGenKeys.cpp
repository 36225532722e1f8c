/*
 * Holds one table of the ParGen.xml keys, with group, kind, default, models and choice entries,
 * and answers questions about it. The table is built once on first use, and its row order is the
 * order in which readKeys and writeOrder list keys. findKey looks rows up through a hash of
 * positions, and textWidth, choiceItems and ParGenValues::value go through it. Exceptions that a
 * row cannot express, such as lists that differ by model, fixed values and the moving
 * description-limit key, are handled in the functions after the table.
 */
#include "parameters/ParGenKeys.h"

#include "access/BACnetObjects.h"
#include "core/XmlDocument.h"

#include <algorithm>

namespace parameters {

namespace {

// A key given this list belongs to each model in it; a model number missing here, such as 5, gets
// no keys at all.
const QVector<int> All = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 1001, 1002, 1003, 2016};
// Decides two things together: which models have the BACnet type and MS/TP rows, and what
// hasBACnetType answers. writeOrder and fieldOrder rely on the two agreeing.
const QVector<int> TypeList = {0, 1, 2, 3, 4, 6, 7, 8, 9, 12, 16, 17, 18, 19, 20, 21, 2016};
const QVector<int> MBusModels = {1, 20, 21, 1001, 1002, 1003};

const QStringList Parity = {"NONE", "ODD", "EVEN"};
const QStringList Serial = {"RS232", "RS485"};
const QStringList Baud1200 = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
// Positions are what the file stores, so lists must not be mixed: 5 is 250K here but 125K in the
// CAN_BAUDRATE list, which has 62.5K as an extra entry.
const QStringList CanBaud9 = {"10K", "20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"};
const QStringList DNetBaud = {"125K", "250K", "500K"};

// Collects the rows in call order. The helpers differ in what they take as default: text takes the
// value itself, choice a position and sw a flag, all stored as text.
struct Builder
{
    QVector<KeyInfo> rows;

    void add(const QString &key, int group, Kind kind, const QString &def, const QVector<int> &models,
             const QStringList &items = {})
    {
        rows.append(KeyInfo{key, group, kind, def, models, items});
    }
    void text(const QString &key, int group, const QString &def, const QVector<int> &models)
    {
        add(key, group, Kind::Text, def, models);
    }
    // A text the device stores in a field of width characters.
    void storedText(const QString &key, int group, const QString &def, const QVector<int> &models, int width)
    {
        add(key, group, Kind::Text, def, models);
        // Relies on add having just appended the row; nothing may be added between the two lines.
        rows.last().width = width;
    }
    // def is a position in items, counted from 0: 2 with Parity means EVEN, and 7 with Baud1200
    // means 115200.
    void choice(const QString &key, int group, int def, const QVector<int> &models, const QStringList &items)
    {
        add(key, group, Kind::Choice, QString::number(def), models, items);
    }
    void sw(const QString &key, int group, const QVector<int> &models, bool ticked = false)
    {
        add(key, group, Kind::Switch, ticked ? QStringLiteral("1") : QStringLiteral("0"), models);
    }
    // IP, mask and gateway octets and the gateway switch, in the file's order:
    // IP1..4, SM1..4, GAT1..4, EN_GAT.
    void addressBlock(const QString &prefix, int group, const QString &lastIp, const QVector<int> &models)
    {
        const QStringList ip = {"192", "168", "0", lastIp};
        const QStringList sm = {"255", "255", "255", "0"};
        const QStringList gat = {"192", "168", "0", "1"};
        for (int i = 0; i < 4; ++i)
            text(prefix + "IP" + QString::number(i + 1), group, ip[i], models);
        for (int i = 0; i < 4; ++i)
            text(prefix + "SM" + QString::number(i + 1), group, sm[i], models);
        for (int i = 0; i < 4; ++i)
            text(prefix + "GAT" + QString::number(i + 1), group, gat[i], models);
        sw(prefix + "EN_GAT", group, models);
    }
};

// Moving a call moves its keys in the written file as well. A key must be added once: findKey
// would find the later of two rows, while readKeys would list both.
QVector<KeyInfo> buildTable()
{
    Builder b;
    // Group 1: BACnet/IP side, every model.
    b.addressBlock("BACnet_", G_BACnet, "5", All);
    b.text("BACnet_PORT", G_BACnet, "47808", All);
    b.storedText("BACnet_NAME_STA", G_BACnet, "devicename1", All, 16);
    b.text("BACnet_DEV_IDE", G_BACnet, "1", All);
    // Model 1001 gets no description-limit key. It is not in TypeList either, so writeOrder does
    // not add the key back in the MS/TP place.
    QVector<int> notModel1001 = All;
    notModel1001.removeAll(1001);
    b.sw(DescLimitKey, G_BACnet, notModel1001);
    b.sw("BACnet_EN_BBMD", G_BACnet, All);
    b.sw("BACnet_EN_FDR", G_BACnet, All);

    // Group 2: BACnet type and MS/TP.
    b.choice("BACnet_Type", G_BACnet_Serial, 0, TypeList, {"BACnet/IP", "BACnet MS/TP"});
    // Position 3 is 57600 in this list, but choiceItems gives model 1 another list, in which 3 is
    // 9600.
    b.choice("BACnet_Ser_Baudrate", G_BACnet_Serial, 3, TypeList,
             {"9600", "19200", "38400", "57600", "76800", "115200"});
    b.choice("BACnet_Ser_Parity", G_BACnet_Serial, 0, TypeList, Parity);
    b.text("BACnet_Ser_ID", G_BACnet_Serial, "0", TypeList);
    b.storedText("BACnet_Ser_NAME_STA", G_BACnet_Serial, "devicename1", TypeList, 16);
    b.text("BACnet_Ser_Max_Master", G_BACnet_Serial, "1", TypeList);
    b.text("BACnet_Ser_Max_Info_Frames", G_BACnet_Serial, "1", TypeList);
    b.text("BACnet_Ser_DEV_IDE", G_BACnet_Serial, "1", TypeList);
    b.text("BACnet_Ser_Network", G_BACnet_Serial, "1", TypeList);

    // Group 3: second Ethernet port of model 1 (BACnet type 2 only).
    b.addressBlock("Eth2_", G_Eth2, "10", {1});

    // Group 4: Modbus master.
    b.choice("ModbusM_SERIAL", G_Modbus_Master, 0, {0}, Serial);
    b.choice("ModbusM_BAUDRATE", G_Modbus_Master, 7, {0}, Baud1200);
    b.choice("ModbusM_PARITY", G_Modbus_Master, 0, {0}, Parity);
    b.choice("ModbusM_STOPBITS", G_Modbus_Master, 0, {0}, {"1 Stop Bits", "2 Stop Bits"});
    b.text("ModbusM_TIMEOUT", G_Modbus_Master, "1000", {0});
    b.text("ModbusM_CYCLIC", G_Modbus_Master, "100", {0});
    b.sw("ModbusM_Slaves_Present", G_Modbus_Master, {0});
    b.text("ModbusM_Slaves_Present_Array_Position", G_Modbus_Master, "200", {0});

    // Group 5: M-Bus.
    b.choice("Meter_Baud", G_MBus, 0, MBusModels, {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"});
    b.choice("Meter_Par", G_MBus, 2, MBusModels, Parity);
    b.text("Meter_Req_Delay", G_MBus, "100", MBusModels);
    // Same models as MBusModels except 1001.
    b.text("Meter_NS_Error_Code", G_MBus, "0", {1, 20, 21, 1002, 1003});
    b.sw("Enable_Use_Fix_C_Field", G_MBus, MBusModels);
    b.choice("Use_Fix_C_Field_Value", G_MBus, 0, MBusModels, {"0x5X", "0x7X"});
    b.choice("Sel_Dev_MBus_Present", G_MBus, 0, {21}, {"Not Present", "Present"});
    b.choice("wMBus_Mode", G_MBus, 0, {21}, {"S", "T", "N1", "N2", "C"});
    b.choice("wMBus_Radio_Channel", G_MBus, 0, {21},
             {"1a @ 4800 bps", "1b @ 4800 bps", "2a @ 2400 bps", "2b @ 2400 bps", "3a @ 4800 bps",
              "3b @ 4800 bps", "0 @ 19200 bps", "2a @ 4800 bps", "2b @ 4800 bps"});
    const QVector<int> gateways = {1001, 1002, 1003};
    b.sw("Enable_Wait_Answer", G_MBus, gateways);
    b.text("Wait_Answer", G_MBus, "100", gateways);
    b.sw("Enable_Idle_Time", G_MBus, gateways);
    b.text("Idle_Time", G_MBus, "100", gateways);

    // Group 6: Modbus slave.
    b.choice("MODBUS_SLAVE_SERIAL", G_Modbus_Slave, 0, {2}, Serial);
    b.choice("MODBUS_SLAVE_BAUDRATE", G_Modbus_Slave, 7, {2}, Baud1200);
    b.choice("MODBUS_SLAVE_PARITY", G_Modbus_Slave, 0, {2}, Parity);
    b.text("MODBUS_SLAVE_IDDEVICE", G_Modbus_Slave, "10", {2});

    // Group 7: Modbus TCP master.
    b.addressBlock("Modbus_TCP_Master_", G_Modbus_TCP_Master, "6", {3});
    b.text("ModbusTCPM_PORT", G_Modbus_TCP_Master, "502", {3});
    b.text("ModbusTCPM_TIMEOUT", G_Modbus_TCP_Master, "1000", {3});
    b.text("ModbusTCPM_CYCLIC", G_Modbus_TCP_Master, "100", {3});

    // Group 8: Modbus TCP slave; the address by model 1003 only.
    b.addressBlock("Modbus_TCP_Slave_", G_Modbus_TCP_Slave, "5", {1003});
    b.text("ModbusTCPS_PORT", G_Modbus_TCP_Slave, "502", {4, 1003});

    // Group 9: PROFIBUS slave.
    b.text("PROFIBUS_SLAVE_ID_DEV", G_PROFIBUS_Slave, "10", {6});
    // The list has a single entry, so 0 is the one valid position; fixedValue returns it without
    // asking the file.
    b.choice("PROFIBUS_SLAVE_BAUDRATE", G_PROFIBUS_Slave, 0, {6}, {"Auto Baudrate"});
    b.text("PROFIBUS_SLAVE_NB_IN", G_PROFIBUS_Slave, "244", {6});
    b.text("PROFIBUS_SLAVE_NB_OUT", G_PROFIBUS_Slave, "244", {6});

    // Group 10: CAN.
    b.choice("CAN_BAUDRATE", G_CAN, 9, {7},
             {"10K", "20K", "50K", "62.5K", "100K", "125K", "250K", "500K", "800K", "1000K", "90909"});

    // Group 11: CANopen.
    b.text("CANopen_IDDev", G_CANopen, "1", {8});
    b.choice("CANopen_BAUDRATE", G_CANopen, 5, {8}, CanBaud9);
    b.sw("CANopen_Set_Operational", G_CANopen, {8});
    b.sw("CANopen_Network_Start", G_CANopen, {8});
    b.text("CANopen_Delay", G_CANopen, "0", {8});
    b.text("CANopen_SDO_TimeOut", G_CANopen, "10000", {8});

    // Group 12: PROFINET.
    b.text("PROFINET_PORT", G_PROFINET, "34964", {9, 1002});
    // Taken from the constant of the object table code, so that the default size follows when the
    // area changes there.
    const QString area = QString::number(access::BACnetObj::Profinet_Area);
    b.text("PROFINET_NB_IN", G_PROFINET, area, {9});
    // Model 1002 has an output size but no input size, so code shared with model 9 must not expect
    // PROFINET_NB_IN in its file.
    b.text("PROFINET_NB_OUT", G_PROFINET, area, {9, 1002});
    b.addressBlock("PROFINET_", G_PROFINET, "10", {9, 1002});
    b.storedText("PROFINET_NAME_STA", G_PROFINET, "devicename2", {9, 1002}, 16);
    b.sw("PROFINET_AUTO_CALC_BYTE_USED", G_PROFINET, {1002});

    // Group 13, 14: DeviceNet master and slave.
    b.text("DNETM_ID_DEV", G_DNET_Master, "0", {10});
    b.choice("DNETM_BAUDRATE", G_DNET_Master, 2, {10}, DNetBaud);
    b.text("DNETS_ID_DEV", G_DNET_Slave, "10", {11});
    b.choice("DNETS_BAUDRATE", G_DNET_Slave, 2, {11}, DNetBaud);
    b.text("DNETS_NB_IN", G_DNET_Slave, "455", {11});
    b.text("DNETS_NB_OUT", G_DNET_Slave, "455", {11});

    // Group 15: EtherNet/IP.
    b.addressBlock("EtherNetIP_", G_EtherNetIP, "11", {12});
    b.text("EtherNetIP_PORT", G_EtherNetIP, "44818", {12});
    b.text("EtherNetIP_NB_IN", G_EtherNetIP, "496", {12});
    b.text("EtherNetIP_NB_OUT", G_EtherNetIP, "500", {12});

    // Group 16, 17: J1939 and NMEA 2000.
    b.choice("J1939_BAUDRATE", G_J1939, 5, {13}, CanBaud9);
    b.text("J1939_TIMEOUT", G_J1939, "0", {13});
    b.sw("J1939_PEER_TO_PEER", G_J1939, {13});
    b.choice("NMEA2000_BAUDRATE", G_NMEA2000, 5, {14}, CanBaud9);
    b.text("NMEA2000_TIMEOUT", G_NMEA2000, "0", {14});
    b.sw("NMEA2000_PEER_TO_PEER", G_NMEA2000, {14});

    // Group 18: Ethernet.
    b.text("Ethernet_PORT", G_Ethernet, "10001", {15});

    // Group 19: KNX.
    b.choice("KNX_TYPE", G_KNX, 0, {16, 2016}, {"KNX TP", "KNXnet/IP"});
    b.text("KNX_ID_DEV", G_KNX, "1.1.200", {16, 2016});

    // Group 20: SNMP agent.
    b.storedText("SNMP_Name_of_Station", G_SNMP, "SNMPdevice1", {17}, 15);
    b.storedText("SNMP_Contact", G_SNMP, "", {17}, 16);
    b.storedText("SNMP_Location", G_SNMP, "", {17}, 16);
    // A new agent serves version 1, so that its defaults pass the check.
    b.sw("SNMP_VERSION1", G_SNMP, {17}, true);
    b.sw("SNMP_VERSION2", G_SNMP, {17});
    b.sw("SNMP_VERSION3", G_SNMP, {17});
    b.storedText("SNMP_VER3_USER", G_SNMP, "", {17}, 20);
    // Added directly because the default is the entry's text. choice would store a position, which
    // buildParGen would not find among the items.
    b.add("SNMP_VER3_SECURITY_LEVEL", G_SNMP, Kind::SnmpMode, "NoAuth NoPriv", {17},
          {"NoAuth NoPriv", "Auth NoPriv", "Auth Priv"});
    b.storedText("SNMP_VER3_AUTHORITY", G_SNMP, "", {17}, 16);
    b.add("SNMP_VER3_AUTHORITY_MODE", G_SNMP, Kind::SnmpMode, "MD5", {17}, {"MD5", "SHA"});
    b.storedText("SNMP_VER3_PRIVACY", G_SNMP, "", {17}, 16);
    b.add("SNMP_VER3_PRIVACY_MODE", G_SNMP, Kind::SnmpMode, "DES", {17}, {"DES", "AES"});

    // Group 21: DMX.
    b.choice("DMX_DMX", G_DMX, 1, {18}, {"IN", "OUT"});
    b.text("DMX_Num_Channels", G_DMX, "512", {18});

    // Group 22: SNMP manager (address of the SNMP side).
    b.addressBlock("SNMP_Agent_", G_SNMP_Manager, "10", {19});
    return b.rows;
}

// Looks at the model alone. Rows that also depend on the BACnet type are sorted out in writeOrder.
bool writes(const KeyInfo &info, int model)
{
    return info.models.contains(model);
}

} // namespace

const QVector<int> &allModels()
{
    return All;
}

bool hasBACnetType(int model)
{
    return TypeList.contains(model);
}

const QVector<KeyInfo> &keyTable()
{
    // Built at the first call and constant afterwards, so pointers from findKey stay valid while
    // the program runs. The first call must come after this file's lists are initialised, so do
    // not make it from a static initialiser elsewhere.
    static const QVector<KeyInfo> table = buildTable();
    return table;
}

int textWidth(const QString &key)
{
    const KeyInfo *info = findKey(key);
    // 0 means that no width applies: the key is unknown, or its row was not added with storedText.
    return info ? info->width : 0;
}

const KeyInfo *findKey(const QString &key)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &t = keyTable();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].key, i);
        // The MS/TP field has no row of its own and shares that of DescLimitKey. The info found
        // for it therefore carries DescLimitKey as its key, not the name asked for. This has to
        // follow the loop, which enters the position being copied.
        h.insert(QString::fromLatin1(DescLimitMstpField), h.value(QString::fromLatin1(DescLimitKey)));
        return h;
    }();
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &keyTable()[it.value()];
}

QStringList choiceItems(const QString &key, int model)
{
    if (key == QLatin1String("BACnet_Type")) {
        QStringList items = {"BACnet/IP", "BACnet MS/TP"};
        // The third entry has position 2, the type for which writeOrder includes the Eth2_ keys.
        if (model == 1)
            items << "BACnet MS/TP (NEW R508)";
        return items;
    }
    // Model 1 counts differently from the shared list: 5 is 38400 here and 115200 there. 76800
    // stands last, out of numeric order, at position 8; sorting the list would change the meaning
    // of stored files.
    if (key == QLatin1String("BACnet_Ser_Baudrate") && model == 1)
        return {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "76800"};
    const KeyInfo *info = findKey(key);
    return info ? info->items : QStringList();
}

std::optional<QString> fixedValue(const QString &key, int model)
{
    // The first three answers do not depend on the model, so a value here does not mean that the
    // model has the key.
    if (key == QLatin1String("PROFIBUS_SLAVE_BAUDRATE"))
        return QStringLiteral("0");
    if (key == QLatin1String("PROFINET_PORT"))
        return QStringLiteral("34964");
    if (key == QLatin1String("EtherNetIP_PORT"))
        return QStringLiteral("44818");
    // Model 20 is in TypeList and keeps its MS/TP rows, but its type cannot leave BACnet/IP.
    if (key == QLatin1String("BACnet_Type") && model == 20)
        return QStringLiteral("0");
    return std::nullopt;
}

QStringList writeOrder(int model, int bacnetType)
{
    // Type 2 counts as MS/TP too. Model 1001 gives false for any type, since it has none.
    const bool mstp = hasBACnetType(model) && (bacnetType == 1 || bacnetType == 2);
    QStringList keys;
    for (const KeyInfo &info : keyTable()) {
        if (!writes(info, model))
            continue;
        // readKeys still lists these keys for model 1. Saved under type 0 or 1 they are left out
        // of the file, and the next reading gives them their defaults.
        if (info.group == G_Eth2 && !(model == 1 && bacnetType == 2))
            continue;
        // For MS/TP the key changes place: it is skipped here, after BACnet_DEV_IDE, and added
        // below, after BACnet_Ser_Network. Both tests use the same flag, so it is written once.
        if (info.key == QLatin1String(DescLimitKey) && mstp)
            continue;
        keys << info.key;
        if (info.key == QLatin1String("BACnet_Ser_Network") && mstp)
            keys << QString::fromLatin1(DescLimitKey);
    }
    return keys;
}

QStringList readKeys(int model)
{
    // Takes no type, because the type is itself one of the values to be read; the list covers the
    // keys of all types of the model.
    QStringList keys;
    for (const KeyInfo &info : keyTable()) {
        if (writes(info, model))
            keys << info.key;
    }
    return keys;
}

ParGenValues ParGenValues::defaults()
{
    ParGenValues v;
    for (const KeyInfo &info : keyTable())
        v.set(info.key, info.defaultValue);
    // Set by hand because the loop goes over rows and this field has none.
    v.set(QString::fromLatin1(DescLimitMstpField), QStringLiteral("0"));
    return v;
}

QString ParGenValues::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // A value that was set is returned even when it is empty; the default stands in just for a key
    // that was not set. An unknown key gives an empty string.
    if (it != m_values.constEnd())
        return it.value();
    const KeyInfo *info = findKey(key);
    return info ? info->defaultValue : QString();
}

} // namespace parameters
