/*
 * Describes the communication editor as data and works out, for a given state, which boxes and
 * controls are seen and where. Two static tables hold the controls and boxes at their usual
 * places, and lookups by name and by key lead back to rows of the control table. computeLayout
 * copies the usual places, lets the model, BACnet type, wire and SNMP choices hide or move
 * controls, then applies folding and stacks the boxes, in that order. shownKeys runs computeLayout
 * over the states a model can take and remembers the keys found. Results refer to controls by
 * table index, so the names used in the steps must match the table exactly.
 */
#include "parameters/ParGenLayout.h"

#include "parameters/ParGenKeys.h"

#include <QHash>
#include <QMutex>
#include <algorithm>

namespace parameters {

// Drops the three characters "GB_" from the box name, so GB_CAN gives Btn_CAN_Collapse. A box name
// without that prefix would lose part of its own text.
QString BoxSpec::collapseButton() const
{
    return QStringLiteral("Btn_") + name.mid(3) + QStringLiteral("_Collapse");
}

QString BoxSpec::expandButton() const
{
    // Same derivation with the other suffix: GB_CAN gives Btn_CAN_Expande. The spelling is part of
    // the name.
    return QStringLiteral("Btn_") + name.mid(3) + QStringLiteral("_Expande");
}

namespace {

// These heights also feed the box heights in computeLayout, which adds them to a control's y, so
// changing one resizes the unfolded boxes whose lowest shown control is of that type.
constexpr int LabelHeight = 13;
constexpr int EditHeight = 21;
constexpr int ListHeight = 22;
constexpr int CheckHeight = 17;
constexpr int CheckWidth = 250;
// Both field shapes end at the same right edge: 82 + 192 = 274 and 148 + 126 = 274. The full-width
// name fields (16 + 258) and the fourth octet (214 + 60) end there too.
constexpr int WideX = 82, WideW = 192, NarrowX = 148, NarrowW = 126;

// Fills name, type and geometry. The other members keep their ControlSpec defaults until the
// Builder method that called this sets them, and the box is stamped in add().
ControlSpec spec(const QString &name, ControlType type, int x, int y, int w, int h)
{
    ControlSpec s;
    s.name = name;
    s.type = type;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    return s;
}

// Collects the control table row by row. The box member acts as a cursor: it has to be set before
// the controls of that box are added, because add() copies it into the row.
struct Builder
{
    QVector<ControlSpec> c;
    Box box = GB_BACnet;

    // The reference points into the vector and holds until the next append, which may move the
    // storage. Callers therefore set extra flags at once, as in wideEdit(...).disabled = true, and
    // do not keep it.
    ControlSpec &add(ControlSpec s)
    {
        s.box = box;
        c.append(s);
        return c.last();
    }
    // An entry of -1 goes with a fixed text, as for the "Port" label; otherwise the number is
    // stored and the fixed text stays empty. The width of 0 does not disturb the layout, since box
    // heights use y and height alone.
    ControlSpec &label(const QString &name, int y, int entry, const QString &fixed = QString(), int x = 16)
    {
        ControlSpec s = spec(name, ControlType::Label, x, y, 0, LabelHeight);
        s.entry = entry;
        s.fixedText = fixed;
        return add(s);
    }
    // An edit's typing limit is its key's width: the check and the writers
    // take the same one.
    ControlSpec &edit(const QString &name, int x, int y, int w, const QString &key)
    {
        // The key ties the field to its value, and controlForKey finds the row through it.
        ControlSpec s = spec(name, ControlType::Edit, x, y, w, EditHeight);
        s.key = key;
        s.maxLength = textWidth(key);
        return add(s);
    }
    ControlSpec &wideEdit(const QString &name, int y, const QString &key) { return edit(name, WideX, y, WideW, key); }
    ControlSpec &narrowEdit(const QString &name, int y, const QString &key) { return edit(name, NarrowX, y, NarrowW, key); }
    ControlSpec &list(const QString &name, int x, int y, int w, const QString &key)
    {
        ControlSpec s = spec(name, ControlType::List, x, y, w, ListHeight);
        s.key = key;
        return add(s);
    }
    ControlSpec &wideList(const QString &name, int y, const QString &key) { return list(name, WideX, y, WideW, key); }
    ControlSpec &narrowList(const QString &name, int y, const QString &key) { return list(name, NarrowX, y, NarrowW, key); }
    ControlSpec &check(const QString &name, int x, int y, int w, int entry, const QString &key,
                       const QString &fixed = QString())
    {
        // Unlike an edit or list, a check box carries its own caption, so it takes an entry or
        // fixed text as well as a key.
        ControlSpec s = spec(name, ControlType::Check, x, y, w, CheckHeight);
        s.entry = entry;
        s.fixedText = fixed;
        s.key = key;
        return add(s);
    }
    // Label "IP ADDRESS" with four octets, "SUBNET Mask" with four octets,
    // the "GATEWAY" check box with four octets. fieldName(part, n) names an
    // octet field ("IP", "SM", "GAT"; n 1..4); entry -1 takes the fixed text.
    template <typename NameFn>
    void addressBlock(const QString &ipLabel, const QString &smLabel, const QString &gatCheck, NameFn fieldName,
                      const QString &keyPrefix, int ipEntry, int smEntry, int gatEntry)
    {
        // Four fields 60 wide stand 66 apart, and each dot sits 1 past the end of the field before
        // it: 16 + 60 = 76, dot at 77.
        const int xs[4] = {16, 82, 148, 214};
        const int dots[3] = {77, 143, 209};
        // Adds one row of four fields with three dots between them. The part text goes into both
        // the field name and the key, so prefix "BACnet_" with part "IP" and n = 1 gives the key
        // BACnet_IP1.
        auto octets = [&](const QString &part, int y) {
            for (int n = 1; n <= 4; ++n) {
                ControlSpec &e = edit(fieldName(part, n), xs[n - 1], y, 60, keyPrefix + part + QString::number(n));
                // Set before the dot is added below: that append may move the vector's storage and
                // leave e dangling.
                e.octet = true;
                if (n < 4) {
                    // Dots have no name and no key, so neither lookup can find them. They follow
                    // their box's visibility and are hidden one by one only where a step walks the
                    // table by index, as model 4 does.
                    ControlSpec d = spec(QString(), ControlType::Dot, dots[n - 1], y + 3, 0, LabelHeight);
                    d.fixedText = QStringLiteral(".");
                    add(d);
                }
            }
        };
        label(ipLabel, 24, ipEntry, ipEntry < 0 ? QStringLiteral("IP ADDRESS") : QString());
        octets(QStringLiteral("IP"), 43);
        label(smLabel, 79, smEntry, smEntry < 0 ? QStringLiteral("SUBNET Mask") : QString());
        octets(QStringLiteral("SM"), 98);
        // The gateway switch takes its key from the same prefix: "PROFINET_" gives
        // PROFINET_EN_GAT. The last octet row ends at 154 + 21 = 175, so further rows of a box
        // have to start below that.
        check(gatCheck, 16, 134, CheckWidth, gatEntry, keyPrefix + QStringLiteral("EN_GAT"),
              gatEntry < 0 ? QStringLiteral("GATEWAY") : QString());
        octets(QStringLiteral("GAT"), 154);
    }
};

// Joins an octet name from its pieces: prefix "E_", part "IP" and 1 give E_IP1. The chains in
// nextOctetField spell the same names again, so a changed prefix has to be changed in both places.
QString n(const QString &prefix, const QString &part, int i)
{
    return prefix + part + QString::number(i);
}

// Builds the control table box by box. Coordinates are relative to the box and are the starting
// places that computeLayout may override. Names have to be unique, because the name index keeps
// one row per name and a repeated one would replace the earlier row.
QVector<ControlSpec> buildControls()
{
    Builder b;
    const QString desc = QString::fromLatin1(DescLimitKey);

    b.box = GB_BACnet;
    b.addressBlock("L_BACnet_IP", "L_BACnet_SM", "CB_EN_GAT",
                   [](const QString &p, int i) { return n("E_", p, i); }, "BACnet_", 129, 130, 131);
    b.label("L_BACnet_Port", 191, 132);
    b.wideEdit("E_PORT", 188, "BACnet_PORT");
    b.label("L_BACnet_Dev_Name", 223, 133);
    b.edit("E_BACnet_Name_Station", 16, 242, 258, "BACnet_NAME_STA");
    b.label("L_BACnet_Dev_Ident", 279, 134);
    b.narrowEdit("E_BACnet_Dev_Ide", 276, "BACnet_DEV_IDE");
    // This row and the two below it are 34 apart, and computeLayout depends on that spacing when
    // it drops one. With all three shown the box is 381 + 17 + 15 = 413 high; with the limit as
    // the last one it is 313 + 17 + 15 = 345.
    b.check("CB_BACnet_IP_Desc_Limit", 16, 313, 257, 1152, desc);
    b.check("CB_BACnet_IP_EN_BBMD", 16, 347, CheckWidth, 1920, "BACnet_EN_BBMD");
    b.check("CB_BACnet_IP_EN_FDR", 16, 381, CheckWidth, 1921, "BACnet_EN_FDR");

    b.box = GB_BACnet_Serial;
    b.label("L_BACnet_Serial_Baud", 24, 136);
    b.wideList("CB_BACnet_Ser_Baud", 21, "BACnet_Ser_Baudrate");
    b.label("L_BACnet_Serial_Parity", 58, 137);
    b.wideList("CB_BACnet_Ser_Parity", 55, "BACnet_Ser_Parity");
    b.label("L_BACnet_Serial_Dev_Name", 92, 139);
    b.edit("E_BACnet_Ser_Name_Station", 16, 111, 258, "BACnet_Ser_NAME_STA");
    b.label("L_BACnet_Serial_MAC_Add", 148, 138);
    b.narrowEdit("E_BACnet_Ser_ID", 145, "BACnet_Ser_ID");
    b.label("L_BACnetSer_MaxMaster", 182, 1051);
    b.narrowEdit("E_BACnet_Ser_MaxMaster", 179, "BACnet_Ser_Max_Master");
    b.label("L_BACnetSer_MaxInfoFrames", 216, 1052);
    b.narrowEdit("E_BACnet_Ser_MaxInfoFrames", 213, "BACnet_Ser_Max_Info_Frames");
    b.label("L_BACnet_Ser_Dev_Ide", 250, 1049);
    b.narrowEdit("E_BACnet_Ser_Dev_Ide", 247, "BACnet_Ser_DEV_IDE");
    b.label("L_BACnet_Ser_Network", 284, 1055);
    b.narrowEdit("E_BACnet_Ser_Network", 281, "BACnet_Ser_Network");
    // Uses the field name instead of DescLimitKey, so the two switches of that one key have
    // separate entries in controlForKey and separate values.
    b.check("CB_BACnet_MSTP_Desc_Limit", 16, 318, 257, 1153, QString::fromLatin1(DescLimitMstpField));

    b.box = GB_BACnet_Type;
    b.label("L_BACnet_Type_Type", 24, 141);
    b.wideList("CB_BACnet_Type", 21, "BACnet_Type");

    b.box = GB_Modbus_Master;
    b.label("L_Modbus_Master_Serial", 24, 143);
    b.wideList("CB_Serial_Modbus_Master", 21, "ModbusM_SERIAL");
    b.label("L_Modbus_Master_Baud", 58, 144);
    b.wideList("CB_Baud_Modbus_Master", 55, "ModbusM_BAUDRATE");
    b.label("L_Modbus_Master_Parity", 92, 145);
    b.wideList("CB_Par_Modbus_Master", 89, "ModbusM_PARITY");
    b.label("L_Modbus_Master_Stop_Bit", 126, 146);
    b.wideList("CB_StopBits_Modbus_Master", 123, "ModbusM_STOPBITS");
    b.label("L_Modbus_Master_TimeOut", 160, 147);
    b.narrowEdit("E_TO_Modbus_Master", 157, "ModbusM_TIMEOUT");
    b.label("L_Modbus_Master_Cyclic_Delay", 194, 148);
    b.narrowEdit("E_CD_Modbus_Master", 191, "ModbusM_CYCLIC");
    b.check("CB_Modbus_Master_Slaves_Present", 16, 228, CheckWidth, 2312, "ModbusM_Slaves_Present");
    b.label("L_Modbus_Master_Array_Pos", 262, 2313);
    b.edit("E_Modbus_Master_Array_Pos", 214, 259, 60, "ModbusM_Slaves_Present_Array_Position");

    b.box = GB_Modbus_Slave;
    b.label("L_Modbus_Slave_Serial", 24, 150);
    b.wideList("CB_Serial_Modbus_Slave", 21, "MODBUS_SLAVE_SERIAL");
    b.label("L_Modbus_Slave_Baud", 58, 151);
    b.wideList("CB_Baud_Modbus_Slave", 55, "MODBUS_SLAVE_BAUDRATE");
    b.label("L_Modbus_Slave_Parity", 92, 152);
    b.wideList("CB_Par_Modbus_Slave", 89, "MODBUS_SLAVE_PARITY");
    b.label("L_Modbus_Slave_ID", 126, 153);
    b.wideEdit("E_ID_Modbus_Slave", 123, "MODBUS_SLAVE_IDDEVICE");

    b.box = GB_Modbus_TCP_Master;
    b.addressBlock("L_Modbus_TCP_Master_IP", "L_Modbus_TCP_Master_SM", "CB_Modbus_TCP_Master_GAT_En",
                   [](const QString &p, int i) { return n("E_Modbus_TCP_Master_", p, i); },
                   "Modbus_TCP_Master_", 1997, 1998, 1999);
    b.label("L_Modbus_TCP_Master_TimeOut", 191, 155);
    b.narrowEdit("E_TO_Modbus_TCP_Master", 188, "ModbusTCPM_TIMEOUT");
    b.label("L_Modbus_TCP_Master_Cyclic_Delay", 225, 156);
    b.narrowEdit("E_CD_Modbus_TCP_Master", 222, "ModbusTCPM_CYCLIC");
    // Negative entry with fixed text. This row stays in the table although computeLayout hides it
    // at the start and no later step shows it again.
    b.label("L_Modbus_TCP_Master_Port", 259, -1, "Port");
    b.narrowEdit("E_Port_Modbus_TCP_Master", 258, "ModbusTCPM_PORT");

    b.box = GB_Modbus_TCP_Slave;
    b.addressBlock("L_Modbus_TCP_Slave_IP", "L_Modbus_TCP_Slave_SM", "CB_Modbus_TCP_Slave_GAT_En",
                   [](const QString &p, int i) { return n("E_Modbus_TCP_Slave_", p, i); },
                   "Modbus_TCP_Slave_", -1, -1, -1);
    b.label("L_Modbus_TCP_Slave_Port", 191, 158);
    b.wideEdit("E_Port_Modbus_TCP_Slave", 188, "ModbusTCPS_PORT");

    b.box = GB_DNET_Master;
    b.label("L_DNET_Master_ID_Dev", 24, 160);
    b.wideEdit("E_ID_DNET_Master", 21, "DNETM_ID_DEV");
    b.label("L_DNET_Master_Baud", 58, 161);
    b.wideList("CB_Baud_DNET_Master", 55, "DNETM_BAUDRATE");

    b.box = GB_PROFIBUS_Slave;
    b.label("L_PROFIBUS_Slave_ID_Dev", 24, 163);
    b.wideEdit("E_ID_DEV_PROFI_Slave", 21, "PROFIBUS_SLAVE_ID_DEV");
    b.label("L_PROFIBUS_Slave_Baud", 58, 164);
    // The flag is set through the reference add() returned, while it still points at this row.
    b.wideList("CB_Baud_PROFI_Slave", 55, "PROFIBUS_SLAVE_BAUDRATE").disabled = true;
    b.label("L_PROFIBUS_Slave_NB_IN", 92, 165);
    b.narrowEdit("E_B_IN_PROFI_Slave", 89, "PROFIBUS_SLAVE_NB_IN");
    b.label("L_PROFIBUS_Slave_NB_OUT", 126, 166);
    b.narrowEdit("E_B_OUT_PROFI_Slave", 123, "PROFIBUS_SLAVE_NB_OUT");

    b.box = GB_CAN;
    b.label("L_CAN_Baud", 24, 168);
    b.wideList("CAN_Baud", 21, "CAN_BAUDRATE");

    b.box = GB_CANopen;
    b.label("L_CANopen_ID_Dev", 24, 170);
    b.wideEdit("E_ID_CANopen", 21, "CANopen_IDDev");
    b.label("L_CANopen_Baud", 58, 171);
    b.wideList("CB_Baud_CANopen", 55, "CANopen_BAUDRATE");
    b.check("CB_Set_Ope_CANopen", 16, 92, CheckWidth, 172, "CANopen_Set_Operational");
    b.check("CB_Net_Ope_CANopen", 16, 126, 220, 173, "CANopen_Network_Start");
    b.edit("E_NO_Delay_CANopen", 239, 124, 35, "CANopen_Delay");
    b.label("L_CANopen_TimeOut", 160, 174);
    b.edit("E_SDO_TO_CANopen", 197, 157, 77, "CANopen_SDO_TimeOut");

    b.box = GB_PROFINET;
    b.addressBlock("L_PROFINET_IP", "L_PROFINET_SM", "CB_PROFINET_En_Gat",
                   [](const QString &p, int i) { return n("E_PROFINET_", p, i); }, "PROFINET_", 1900, 1901, 1902);
    b.label("L_PROFINET_Port", 191, 176);
    b.wideEdit("E_PORT_PROFINET", 188, "PROFINET_PORT").disabled = true;
    b.label("L_PROFINET_NameStation", 223, 1903);
    // Sets the lower-case flag for this name field alone; no other row in the table has it.
    b.edit("E_PROFINET_Name", 16, 242, 258, "PROFINET_NAME_STA").lowerCase = true;
    b.label("L_PROFINET_NByteIn", 279, 177);
    b.narrowEdit("E_B_IN_PROFINET", 276, "PROFINET_NB_IN");
    b.label("L_PROFINET_NByteOut", 313, 178);
    b.narrowEdit("E_B_OUT_PROFINET", 310, "PROFINET_NB_OUT");
    b.check("CB_PROFINET_Auto_Calc_Bytes", 16, 347, 261, 1926, "PROFINET_AUTO_CALC_BYTE_USED");

    b.box = GB_DNET_Slave;
    b.label("L_DNET_Slave_ID_Dev", 24, 180);
    b.wideEdit("E_ID_DNET_Slave", 21, "DNETS_ID_DEV");
    b.label("L_DNET_Slave_Baud", 58, 181);
    b.wideList("CB_Baud_DNET_Slave", 55, "DNETS_BAUDRATE");
    b.label("L_DNET_Slave_NB_IN", 92, 182);
    b.narrowEdit("E_NB_IN_DNET_Slave", 89, "DNETS_NB_IN");
    b.label("L_DNET_Slave_NB_OUT", 126, 183);
    b.narrowEdit("E_NB_OUT_DNET_Slave", 123, "DNETS_NB_OUT");

    b.box = GB_EtherNetIP;
    b.addressBlock("L_EtherNetIP_IP", "L_EtherNetIP_SM", "CB_EtherNetIP_GAT_En",
                   [](const QString &p, int i) { return n("E_EtherNetIP_", p, i); }, "EtherNetIP_", 2317, 2318,
                   2319);
    b.label("L_EtherNetIP_Port", 191, 185);
    b.wideEdit("E_Port_EtherNetIP", 188, "EtherNetIP_PORT").disabled = true;
    b.label("L_EtherNetIP_NB_IN", 225, 186);
    b.narrowEdit("E_B_IN_EtherNetIP", 222, "EtherNetIP_NB_IN");
    b.label("L_EtherNetIP_NB_OUT", 259, 187);
    b.narrowEdit("E_B_OUT_EtherNetIP", 256, "EtherNetIP_NB_OUT");

    b.box = GB_J1939;
    b.label("L_J1939_Baud", 24, 189);
    b.wideList("CB_Baud_J1939", 21, "J1939_BAUDRATE");
    b.label("L_J1939_TimeOut", 58, 190);
    b.narrowEdit("E_TO_J1939", 55, "J1939_TIMEOUT");
    b.check("CB_En_Peer_J1939", 16, 92, CheckWidth, 191, "J1939_PEER_TO_PEER");

    b.box = GB_NMEA2000;
    b.label("L_NMEA2000_Baud", 24, 193);
    b.wideList("CB_Baud_NMEA2000", 21, "NMEA2000_BAUDRATE");
    b.label("L_NMEA2000_TimeOut", 58, 194);
    b.narrowEdit("E_TO_NMEA2000", 55, "NMEA2000_TIMEOUT");
    b.check("CB_En_Peer_NMEA2000", 16, 92, CheckWidth, 195, "NMEA2000_PEER_TO_PEER");

    b.box = GB_Ethernet;
    b.label("L_Ethernet_Port", 24, 197);
    b.wideEdit("E_Port_Ethernet", 21, "Ethernet_PORT");

    b.box = GB_MBus;
    b.label("L_MBus_Baud", 24, 199);
    b.wideList("CB_Baud_Mbus", 21, "Meter_Baud");
    b.label("L_MBus_Parity", 58, 200);
    b.wideList("CB_Parity_Mbus", 55, "Meter_Par");
    b.label("L_MBus_Cyclic_Delay", 92, 201);
    b.narrowEdit("E_CD_Mbus", 89, "Meter_Req_Delay");
    b.label("L_MBus_NodeState_1", 126, 202);
    b.label("L_MBus_NodeState_2", 145, 203);
    b.wideEdit("E_NSE_MBus", 142, "Meter_NS_Error_Code");
    // Width 121 instead of 250 leaves room for the edit on the same row: the check ends at 16 +
    // 121 = 137 and the edit starts at 148. Check and edit are separate controls, so steps that
    // show or move the row must name both.
    b.check("CB_MBus_WaitAnswer", 16, 179, 121, 1286, "Enable_Wait_Answer");
    b.narrowEdit("E_MBus_WaitAnswer", 177, "Wait_Answer");
    b.check("CB_MBus_IdleTime", 16, 213, 121, 1287, "Enable_Idle_Time");
    b.narrowEdit("E_MBus_IdleTime", 211, "Idle_Time");
    b.check("CB_MBus_Fix_CField", 16, 247, 121, 2316, "Enable_Use_Fix_C_Field");
    b.narrowList("CB_MBus_Fix_CField_Val", 245, "Use_Fix_C_Field_Value");

    b.box = GB_KNX;
    b.label("L_KNX_Type", 24, -1, "Type");
    b.wideList("CB_KNX_Type", 21, "KNX_TYPE").disabled = true;
    b.label("L_KNX_ID_Dev", 58, 939);
    b.wideEdit("E_ID_DEV_KNX", 55, "KNX_ID_DEV");

    b.box = GB_DMX;
    b.label("L_DMX_DMX", 24, 1071);
    b.wideList("CB_DMX_DMX", 21, "DMX_DMX");
    b.label("L_DMX_Num_Channel", 58, 1060);
    b.narrowEdit("E_DMX_Num_Channel", 55, "DMX_Num_Channels");

    b.box = GB_SNMP_Manager;
    // These names have the part first and a suffix last, E_IP1_SNMP_Manager, so they cannot use
    // n(). The keys start with SNMP_Agent_, not with the box's name.
    b.addressBlock("L_SNMP_Manager_IP_Add", "L_SNMP_Manager_SM_Add", "CB_SNMP_Manager_En_GAT",
                   [](const QString &p, int i) { return QStringLiteral("E_") + p + QString::number(i) + "_SNMP_Manager"; },
                   "SNMP_Agent_", 1078, 1079, 1080);

    b.box = GB_wMBus;
    b.label("L_wMBus_Mode", 24, 1222);
    b.wideList("CB_wMBus_Mode", 21, "wMBus_Mode");
    b.label("L_wMBus_Radio_Channel", 58, 1223);
    b.narrowList("CB_wMBus_Radio_Channel", 55, "wMBus_Radio_Channel");

    b.box = GB_Sel_Dev_Wire_Present;
    b.label("L_SD_Wire_Present_MBus", 24, 1225);
    b.narrowList("CB_SD_Wire_Present_MBus", 21, "Sel_Dev_MBus_Present");

    b.box = GB_SNMP;
    b.label("L_SNMP_Name_of_Station", 24, -1, "SNMP Name of Station");
    b.edit("E_SNMP_Name_of_Station", 16, 43, 258, "SNMP_Name_of_Station");
    b.label("L_SNMP_Contact", 80, -1, "Contact");
    b.wideEdit("E_SNMP_Contact", 77, "SNMP_Contact");
    b.label("L_SNMP_Location", 114, -1, "Location");
    b.wideEdit("E_SNMP_Location", 111, "SNMP_Location");
    b.label("L_PROFI_SNMP_Version", 148, 1933);
    // The three version switches share one row with their label and take the x places of the
    // second to fourth octet columns.
    b.check("CB_PROFI_SNMP_Ver1", 82, 147, 60, 1934, "SNMP_VERSION1");
    b.check("CB_PROFI_SNMP_Ver2", 148, 147, 60, 1935, "SNMP_VERSION2");
    b.check("CB_PROFI_SNMP_Ver3", 214, 147, 60, 1936, "SNMP_VERSION3");
    b.label("L_PROFI_SNMP_User", 182, 1937);
    b.wideEdit("E_PROFI_SNMP_User", 179, "SNMP_VER3_USER");
    b.label("L_PROFI_SNMP_Secure_Lev", 216, 1938);
    b.narrowList("CB_PROFI_SNMP_Secure_Lev", 213, "SNMP_VER3_SECURITY_LEVEL");
    b.label("L_PROFI_SNMP_Auth_Pass", 250, 1939);
    // Marks the field as masked; the privacy password below has the same flag.
    b.wideEdit("E_PROFI_SNMP_Auth_Pass", 247, "SNMP_VER3_AUTHORITY").masked = true;
    b.label("L_PROFI_SNMP_Auth_Mode", 284, 1940);
    b.narrowList("CB_PROFI_SNMP_Auth_Mode", 281, "SNMP_VER3_AUTHORITY_MODE");
    b.label("L_PROFI_SNMP_Priv_Pass", 318, 1941);
    b.wideEdit("E_PROFI_SNMP_Priv_Pass", 315, "SNMP_VER3_PRIVACY").masked = true;
    b.label("L_PROFI_SNMP_Priv_Mode", 352, 1942);
    b.narrowList("CB_PROFI_SNMP_Priv_Mode", 349, "SNMP_VER3_PRIVACY_MODE");

    b.box = GB_Eth2;
    b.addressBlock("L_Eth2_IP", "L_Eth2_SM", "CB_Eth2_GAT",
                   [](const QString &p, int i) { return n("E_Eth2_", p, i); }, "Eth2_", 1982, 1983, 1984);
    return b.c;
}

// Rows have to stand in the order of the Box enum, because computeLayout uses one index for this
// table and for state.unfolded. The inner name list holds the controls hidden while the box is
// folded; each name must exist in the control table, since its index is used without a check.
QVector<BoxSpec> buildBoxes()
{
    return {
        {"GB_BACnet", 128, {}, {"L_BACnet_IP"}, true},
        {"GB_BACnet_Serial", 135, {}, {"L_BACnet_Serial_Baud", "CB_BACnet_Ser_Baud"}, true},
        {"GB_BACnet_Type", 140, {}, {"L_BACnet_Type_Type", "CB_BACnet_Type"}, true},
        {"GB_Modbus_Master", 142, {}, {"L_Modbus_Master_Serial", "CB_Serial_Modbus_Master"}, true},
        {"GB_Modbus_Slave", 149, {}, {"L_Modbus_Slave_Serial", "CB_Serial_Modbus_Slave"}, true},
        {"GB_Modbus_TCP_Master", 154, {},
         {"L_Modbus_TCP_Master_IP", "L_Modbus_TCP_Master_TimeOut", "E_TO_Modbus_TCP_Master"}, true},
        {"GB_Modbus_TCP_Slave", 157, {}, {"L_Modbus_TCP_Slave_Port", "E_Port_Modbus_TCP_Slave"}, true},
        {"GB_DNET_Master", 159, {}, {"L_DNET_Master_ID_Dev", "E_ID_DNET_Master"}, true},
        {"GB_PROFIBUS_Slave", 162, {}, {"L_PROFIBUS_Slave_ID_Dev", "E_ID_DEV_PROFI_Slave"}, true},
        {"GB_CAN", 167, {}, {"L_CAN_Baud", "CAN_Baud"}, true},
        {"GB_CANopen", 169, {}, {"L_CANopen_ID_Dev", "E_ID_CANopen"}, true},
        {"GB_PROFINET", 175, {}, {"L_PROFINET_Port", "E_PORT_PROFINET"}, true},
        {"GB_DNET_Slave", 179, {}, {"L_DNET_Slave_ID_Dev", "E_ID_DNET_Slave"}, true},
        {"GB_EtherNetIP", 184, {}, {"L_EtherNetIP_IP"}, true},
        {"GB_J1939", 188, {}, {"L_J1939_Baud", "CB_Baud_J1939"}, true},
        {"GB_NMEA2000", 192, {}, {"L_NMEA2000_Baud", "CB_Baud_NMEA2000"}, true},
        {"GB_Ethernet", 196, {}, {"L_Ethernet_Port", "E_Port_Ethernet"}, true},
        {"GB_MBus", 198, {}, {"L_MBus_Baud", "CB_Baud_Mbus"}, true},
        {"GB_KNX", 938, {}, {"L_KNX_Type", "CB_KNX_Type"}, true},
        {"GB_DMX", 1059, {}, {"L_DMX_DMX", "CB_DMX_DMX"}, false},
        {"GB_SNMP_Manager", 1077, {}, {"L_SNMP_Manager_IP_Add"}, false},
        {"GB_wMBus", 1221, {}, {"L_wMBus_Mode", "CB_wMBus_Mode"}, false},
        {"GB_Sel_Dev_Wire_Present", 1224, {}, {"L_SD_Wire_Present_MBus", "CB_SD_Wire_Present_MBus"}, false},
        {"GB_SNMP", -1, " SNMP ", {"L_SNMP_Name_of_Station"}, false},
        {"GB_Eth2", 1981, {}, {"L_Eth2_IP"}, true},
    };
}

// Sets visibility and, where given, the place of named controls.
struct Placer
{
    // A reference to the layout's own vector, so show and move change the result directly. When
    // two steps touch the same control, the later one wins.
    QVector<ControlPlacement> &p;
    void show(std::initializer_list<const char *> names, bool visible)
    {
        // An unknown name would give -1 from controlIndex, which is no valid position in the
        // vector, so the names here have to match the table letter for letter.
        for (const char *name : names)
            p[controlIndex(QString::fromLatin1(name))].visible = visible;
    }
    void move(const char *name, int x, int y)
    {
        // Changes the place alone. A hidden control stays hidden after a move, and needs show() as
        // well.
        ControlPlacement &c = p[controlIndex(QString::fromLatin1(name))];
        c.x = x;
        c.y = y;
    }
};

// The ways the BACnet part of the window is built. WithType and Models1And20 start with the type
// box and then depend on the chosen type; Alone and Model1001 show the BACnet box whatever the
// type; None shows no BACnet box.
enum class BACnetForm { WithType, Models1And20, Alone, Model1001, None };

// A model number not listed here falls into WithType, so a new model gets the type box unless it
// is given a case.
BACnetForm bacnetForm(int model)
{
    switch (model) {
    case 1: case 20: return BACnetForm::Models1And20;
    case 10: case 11: case 13: case 14: case 15: return BACnetForm::Alone;
    case 1001: return BACnetForm::Model1001;
    case 1002: case 1003: return BACnetForm::None;
    default: return BACnetForm::WithType;
    }
}

// The M-Bus box of the gateway edition: node state hidden, wait and idle
// rows moved up, no fixed C field.
void gatewayMBus(Placer &pl)
{
    pl.show({"L_MBus_NodeState_1", "L_MBus_NodeState_2", "E_NSE_MBus"}, false);
    pl.show({"CB_MBus_WaitAnswer", "E_MBus_WaitAnswer", "CB_MBus_IdleTime", "E_MBus_IdleTime"}, true);
    // Both rows move up by 53, the wait row into the space of the hidden node state lines. The
    // edits stay 2 above their checks, as in the table. The lowest control is then the idle time
    // edit, and the box is 158 + 21 + 15 = 194 high.
    pl.move("CB_MBus_WaitAnswer", 16, 126);
    pl.move("E_MBus_WaitAnswer", NarrowX, 124);
    pl.move("CB_MBus_IdleTime", 16, 160);
    pl.move("E_MBus_IdleTime", NarrowX, 158);
}

// The M-Bus box of models 1, 20 and 21: the fixed C field moved up.
void wiredMBus(Placer &pl)
{
    // Shows the row that computeLayout hid at the start and puts it where the table has the wait
    // row, which stays hidden here. The box then ends at 177 + 22 + 15 = 214.
    pl.show({"CB_MBus_Fix_CField", "CB_MBus_Fix_CField_Val"}, true);
    pl.move("CB_MBus_Fix_CField", 16, 179);
    pl.move("CB_MBus_Fix_CField_Val", NarrowX, 177);
}

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
// Initialisation of a local static is thread-safe.
const QVector<BoxSpec> &boxTable()
{
    static const QVector<BoxSpec> boxes = buildBoxes();
    return boxes;
}

const QVector<ControlSpec> &controlTable()
{
    static const QVector<ControlSpec> controls = buildControls();
    return controls;
}

// Gives the row of a control in controlTable, which is also its position in Layout::controls, or
// -1 for an unknown name.
int controlIndex(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &t = controlTable();
        for (int i = 0; i < t.size(); ++i) {
            // The dots share the empty name and would overwrite one another under a single entry,
            // so they are left out. An empty name therefore gives -1.
            if (!t[i].name.isEmpty())
                h.insert(t[i].name, i);
        }
        return h;
    }();
    return index.value(name, -1);
}

// Gives the row of the control that edits a key, or -1 when no control has it. The MS/TP field
// name counts as a key of its own here. If two controls had the same key, the later row would be
// returned.
int controlForKey(const QString &key)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &t = controlTable();
        for (int i = 0; i < t.size(); ++i) {
            if (!t[i].key.isEmpty())
                h.insert(t[i].key, i);
        }
        return h;
    }();
    return index.value(key, -1);
}

// Works from the state and the two tables alone and keeps nothing between calls, so equal states
// give equal layouts. The steps run from general to particular: starting places, common steps,
// BACnet form, model, folding, stacking.
Layout computeLayout(const LayoutState &state)
{
    const auto &table = controlTable();
    Layout out;
    // One placement per table row at the same index. Controls start visible even if their box is
    // not shown, so a control is really on screen only when its box is visible too.
    out.controls.resize(table.size());
    for (int i = 0; i < table.size(); ++i)
        out.controls[i] = ControlPlacement{true, table[i].x, table[i].y};

    Placer pl{out.controls};
    const int model = state.model;
    // No later step shows this row again, so it does not count towards the box height: for model 3
    // the box ends at the cyclic delay edit, 222 + 21 + 15 = 258.
    pl.show({"L_Modbus_TCP_Master_Port", "E_Port_Modbus_TCP_Master"}, false);

    // Steps common to every model but the two gateway editions with PROFINET
    // and Modbus TCP; the model's own steps below may change them.
    pl.show({"L_PROFINET_NByteIn", "E_B_IN_PROFINET"}, true);
    // Hidden here and shown again for model 1002 alone.
    pl.show({"CB_PROFINET_Auto_Calc_Bytes"}, false);
    // Has to run before the model switch, because wiredMBus and gatewayMBus each turn some of
    // these rows on again.
    pl.show({"CB_MBus_WaitAnswer", "E_MBus_WaitAnswer", "CB_MBus_IdleTime", "E_MBus_IdleTime",
             "CB_MBus_Fix_CField", "CB_MBus_Fix_CField_Val"}, false);
    pl.show({"L_MBus_NodeState_1", "L_MBus_NodeState_2", "E_NSE_MBus"}, true);

    // The boxes on screen from top to bottom. BACnet boxes are appended first and the model's own
    // boxes after them; a box that is not appended gets no placement.
    QVector<Box> order;
    const int type = state.bacnetType;
    // Covers the rows between the address block and the three switches. The address block is not
    // part of it and stays visible when these rows are hidden.
    auto bacnetIpRows = [&](bool shown) {
        pl.show({"L_BACnet_Port", "E_PORT", "L_BACnet_Dev_Name", "E_BACnet_Name_Station", "L_BACnet_Dev_Ident",
                 "E_BACnet_Dev_Ide"}, shown);
    };
    switch (bacnetForm(model)) {
    case BACnetForm::WithType:
        order << GB_BACnet_Type;
        if (type == 0) {
            bacnetIpRows(true);
            pl.show({"CB_BACnet_IP_Desc_Limit", "CB_BACnet_IP_EN_BBMD", "CB_BACnet_IP_EN_FDR"}, true);
            order << GB_BACnet;
        } else {
            order << GB_BACnet_Serial;
            // With a type other than 0 the BACnet box still follows the serial box, reduced to the
            // address block and with caption entry 127 where the box table has 128. Its height is
            // then 154 + 21 + 15 = 190. Models 12 and 19 show the serial box without it.
            if (model != 12 && model != 19) {
                out.bacnetCaptionEntry = 127;
                bacnetIpRows(false);
                pl.show({"CB_BACnet_IP_Desc_Limit", "CB_BACnet_IP_EN_BBMD", "CB_BACnet_IP_EN_FDR"}, false);
                order << GB_BACnet;
            }
        }
        break;
    case BACnetForm::Models1And20:
        order << GB_BACnet_Type;
        if (type == 0) {
            bacnetIpRows(true);
            // The box ends below the description limit: BBMD and FDR are not seen.
            pl.show({"CB_BACnet_IP_Desc_Limit"}, true);
            pl.show({"CB_BACnet_IP_EN_BBMD", "CB_BACnet_IP_EN_FDR"}, false);
            order << GB_BACnet;
        } else {
            // Unlike the WithType form, no reduced BACnet box follows here.
            order << GB_BACnet_Serial;
        }
        break;
    case BACnetForm::Alone:
        bacnetIpRows(true);
        pl.show({"CB_BACnet_IP_Desc_Limit"}, true);
        pl.show({"CB_BACnet_IP_EN_BBMD", "CB_BACnet_IP_EN_FDR"}, false);
        order << GB_BACnet;
        break;
    case BACnetForm::Model1001:
        bacnetIpRows(true);
        pl.show({"CB_BACnet_IP_Desc_Limit"}, false);
        pl.show({"CB_BACnet_IP_EN_BBMD", "CB_BACnet_IP_EN_FDR"}, true);
        // The description limit is hidden for this model, so both switches move up one row of 34
        // to close the gap. The box ends at 347 + 17 + 15 = 379.
        pl.move("CB_BACnet_IP_EN_BBMD", 16, 313);
        pl.move("CB_BACnet_IP_EN_FDR", 16, 347);
        order << GB_BACnet;
        break;
    case BACnetForm::None:
        break;
    }

    // Adds the model's own boxes and makes its changes to the common steps. The order of appending
    // is the order on screen.
    switch (model) {
    case 0: order << GB_Modbus_Master; break;
    case 1: case 20:
        wiredMBus(pl);
        order << GB_MBus;
        // For these models type 2 adds a second address box at the end, after the M-Bus box.
        if (type == 2)
            order << GB_Eth2;
        break;
    case 2: order << GB_Modbus_Slave; break;
    case 3: order << GB_Modbus_TCP_Master; break;
    case 4:
        // Hides the whole box by index, which also reaches the unnamed dots that show() cannot
        // name. The port row must be shown after this loop; it moves to the top, and the box is 21
        // + 21 + 15 = 57 high.
        for (int i = 0; i < table.size(); ++i) {
            if (table[i].box == GB_Modbus_TCP_Slave)
                out.controls[i].visible = false;
        }
        pl.show({"L_Modbus_TCP_Slave_Port", "E_Port_Modbus_TCP_Slave"}, true);
        pl.move("L_Modbus_TCP_Slave_Port", 16, 24);
        pl.move("E_Port_Modbus_TCP_Slave", WideX, 21);
        order << GB_Modbus_TCP_Slave;
        break;
    case 6: order << GB_PROFIBUS_Slave; break;
    case 7: order << GB_CAN; break;
    case 8: order << GB_CANopen; break;
    case 9: order << GB_PROFINET; break;
    case 10: order << GB_DNET_Master; break;
    case 11: order << GB_DNET_Slave; break;
    case 12: order << GB_EtherNetIP; break;
    case 13: order << GB_J1939; break;
    case 14: order << GB_NMEA2000; break;
    case 15: order << GB_Ethernet; break;
    case 16: case 2016: order << GB_KNX; break;
    case 17: {
        order << GB_SNMP;
        // The fields open in steps. Without version 3 the box ends at the version switches; with
        // it, level 0 adds user and level, level 1 adds the authentication pair, and level 2 adds
        // the privacy pair too. The heights are 179, 250, 318 and 386. A level outside 0 to 2
        // shows neither pair.
        const bool v3 = state.snmpVersion3;
        const int level = state.snmpSecurityLevel;
        pl.show({"L_PROFI_SNMP_User", "E_PROFI_SNMP_User", "L_PROFI_SNMP_Secure_Lev", "CB_PROFI_SNMP_Secure_Lev"}, v3);
        pl.show({"L_PROFI_SNMP_Auth_Pass", "E_PROFI_SNMP_Auth_Pass", "L_PROFI_SNMP_Auth_Mode",
                 "CB_PROFI_SNMP_Auth_Mode"}, v3 && (level == 1 || level == 2));
        pl.show({"L_PROFI_SNMP_Priv_Pass", "E_PROFI_SNMP_Priv_Pass", "L_PROFI_SNMP_Priv_Mode",
                 "CB_PROFI_SNMP_Priv_Mode"}, v3 && level == 2);
        break;
    }
    case 18: order << GB_DMX; break;
    case 19: order << GB_SNMP_Manager; break;
    case 21:
        order << GB_Sel_Dev_Wire_Present << GB_wMBus;
        // The M-Bus box appears below the other two only for this choice. With another value its
        // keys are not on screen, which is why computeShownKeys tries both.
        if (state.wirePresent == 1) {
            wiredMBus(pl);
            order << GB_MBus;
        }
        break;
    case 1001:
        gatewayMBus(pl);
        order << GB_MBus;
        break;
    case 1002:
        pl.show({"L_PROFINET_NByteIn", "E_B_IN_PROFINET"}, false);
        pl.show({"CB_PROFINET_Auto_Calc_Bytes"}, true);
        // Takes the row of the hidden bytes-in field. The bytes-out row below keeps its place, so
        // the box height is 310 + 21 + 15 = 346, as for model 9.
        pl.move("CB_PROFINET_Auto_Calc_Bytes", 16, 279);
        gatewayMBus(pl);
        order << GB_PROFINET << GB_MBus;
        break;
    case 1003:
        // These are the places the table already gives. The port row stays below the address
        // block, which model 4 hides and this model shows.
        pl.move("L_Modbus_TCP_Slave_Port", 16, 191);
        pl.move("E_Port_Modbus_TCP_Slave", WideX, 188);
        gatewayMBus(pl);
        order << GB_Modbus_TCP_Slave << GB_MBus;
        break;
    // A model number without a case gets no box here and shows just what the BACnet part added.
    default: break;
    }

    // Folded boxes hide the controls on their caption line.
    const auto &boxes = boxTable();
    // Comes after the model steps, because a later show() would bring a folded control back. It
    // runs over boxes that are not on screen as well, which has no effect on the result's order or
    // heights.
    for (int b = 0; b < BoxCount; ++b) {
        if (state.unfolded[b])
            continue;
        for (const QString &name : boxes[b].foldHides)
            out.controls[controlIndex(name)].visible = false;
    }

    // Stack the boxes from the top; an unfolded box ends 15 below its last
    // shown control.
    int top = FirstBoxTop;
    // Starts at the top of the first box so that the button row and client height are still
    // defined when no box was added.
    int bottom = top;
    for (Box box : order) {
        int height = FoldedHeight;
        if (state.unfolded[box]) {
            // This box has fixed heights. The general rule would also give 21 + 22 + 15 = 58; once
            // typeBoxFoldedOnce is set the box is 1 lower.
            if (box == GB_BACnet_Type) {
                height = state.typeBoxFoldedOnce ? 57 : 58;
            } else {
                // Uses the placed y, not the table's, so moved rows count at their new place and
                // hidden ones not at all. The CAN box gives max(24 + 13, 21 + 22) + 15 = 58.
                int last = 0;
                for (int i = 0; i < table.size(); ++i) {
                    if (table[i].box == box && out.controls[i].visible)
                        last = std::max(last, out.controls[i].y + table[i].height);
                }
                height = last + 15;
            }
        }
        out.boxes[box] = BoxPlacement{true, top, height};
        bottom = top + height;
        // The gap goes into top and not into bottom, so after the last box bottom is still that
        // box's edge and the buttons and client height are measured from there.
        top = bottom + BoxGap;
    }
    out.order = order;
    out.buttonsTop = bottom + ButtonGap;
    out.clientHeight = bottom + ClientBelowBox;
    out.clientWidth = ClientWidth;
    return out;
}

// Finds the field that follows an octet field in the order IP, SM, GAT, four fields each. E_IP4
// gives E_SM1. The last field, E_GAT4, and a field outside the model's chains give an empty
// string.
QString nextOctetField(int model, const QString &field)
{
    struct Chain { int model; QString prefix; QString suffix; };
    // model -1: every model.
    static const QVector<Chain> chains = {
        {-1, "E_", ""},
        {3, "E_Modbus_TCP_Master_", ""},
        {9, "E_PROFINET_", ""},
        {12, "E_EtherNetIP_", ""},
        {19, "E_", "_SNMP_Manager"},
        {1003, "E_Modbus_TCP_Slave_", ""},
    };
    static const QStringList parts = {"IP", "SM", "GAT"};
    for (const Chain &chain : chains) {
        // A chain with a model number counts for that model alone: E_PROFINET_IP1 has a successor
        // for model 9 and none for model 3.
        if (chain.model != -1 && chain.model != model)
            continue;
        QStringList names;
        for (const QString &part : parts) {
            for (int i = 1; i <= 4; ++i)
                names << chain.prefix + part + QString::number(i) + chain.suffix;
        }
        // Compares whole names, so the general chain with prefix "E_" does not catch
        // E_IP1_SNMP_Manager, and the search goes on to the chain of model 19.
        const int at = names.indexOf(field);
        if (at >= 0)
            return at + 1 < names.size() ? names[at + 1] : QString();
    }
    return QString();
}

namespace {

// Collects the keys that can come on screen for a model by laying it out for the combinations of
// type, wire, version 3 and level, and joining the results. A new LayoutState member that changes
// visibility needs a loop here too, or its keys could be missed.
QSet<QString> computeShownKeys(int model)
{
    QSet<QString> keys;
    const auto &table = controlTable();
    // A model without a type choice is laid out for type 0 alone. Otherwise the number of list
    // entries sets the range, and the index is the type.
    const int types = hasBACnetType(model) ? int(choiceItems(QStringLiteral("BACnet_Type"), model).size()) : 1;
    for (int type = 0; type < types; ++type) {
        // For model 20 the keys are taken from type 0 alone, so the serial box and the second
        // address box add nothing to its set.
        if (model == 20 && type > 0)
            break;
        for (int wire = 0; wire < 2; ++wire) {
            for (int v3 = 0; v3 < 2; ++v3) {
                for (int level = 0; level < 3; ++level) {
                    // Each type takes 2 * 2 * 3 = 12 layouts, also for models that ignore these
                    // choices. Fold flags are not set here and keep their defaults; a box folded
                    // by default would lose the keys hidden by folding.
                    LayoutState s;
                    s.model = model;
                    s.bacnetType = type;
                    s.wirePresent = wire;
                    s.snmpVersion3 = v3 != 0;
                    s.snmpSecurityLevel = level;
                    const Layout l = computeLayout(s);
                    for (int i = 0; i < table.size(); ++i) {
                        // Both tests are needed. Controls of boxes that are not on screen usually
                        // still have visible set, since placements start that way, so the
                        // control's flag alone would let in keys of other models.
                        if (!table[i].key.isEmpty() && l.boxes[table[i].box].visible && l.controls[i].visible)
                            keys.insert(table[i].key);
                    }
                }
            }
        }
    }
    return keys;
}

} // namespace

QSet<QString> shownKeys(int model)
{
    // Every compile and export reading ParGen.xml asks; the answer depends
    // on the model alone.
    static QMutex mutex;
    // Grows by one entry per model number asked for and is not cleared. That is sound as long as
    // the two tables and the choice lists stay fixed while the program runs.
    static QHash<int, QSet<QString>> known;
    // Held while the set is computed, so two threads asking for the same model do not both do the
    // work. The mutex is not recursive: computeShownKeys and what it calls must not call
    // shownKeys.
    const QMutexLocker lock(&mutex);
    auto it = known.constFind(model);
    if (it == known.constEnd())
        it = known.insert(model, computeShownKeys(model));
    // The set is copied into the return value before the lock is released, so the caller's set
    // does not depend on later inserts. QSet shares its data until one side changes it, which
    // keeps the copy cheap.
    return *it;
}

} // namespace parameters
