#pragma once
// Names of the ParGen.xml keys that readers outside the communication editor
// use. The list of keys with their groups, kinds and defaults is the key
// table of the parameters layer; these constants are only its names, kept
// here so that core and the layers below parameters can reach them (a test
// checks that each names a key of that table). Each constant's text is its
// identifier; a new name is one more line in the list.

#define MELVASTRIN_PARGEN_KEYS(X) \
    X(BACnet_Type) \
    X(BACnet_Desc_Chars_Limit) \
    X(BACnet_PORT) \
    X(BACnet_NAME_STA) \
    X(BACnet_DEV_IDE) \
    X(BACnet_EN_BBMD) \
    X(BACnet_EN_FDR) \
    X(BACnet_Ser_Baudrate) \
    X(BACnet_Ser_Parity) \
    X(BACnet_Ser_ID) \
    X(BACnet_Ser_Max_Master) \
    X(BACnet_Ser_Max_Info_Frames) \
    X(BACnet_Ser_DEV_IDE) \
    X(BACnet_Ser_Network) \
    X(BACnet_Ser_NAME_STA) \
    X(ModbusM_SERIAL) \
    X(ModbusM_BAUDRATE) \
    X(ModbusM_PARITY) \
    X(ModbusM_STOPBITS) \
    X(ModbusM_TIMEOUT) \
    X(ModbusM_CYCLIC) \
    X(ModbusM_Slaves_Present) \
    X(ModbusM_Slaves_Present_Array_Position) \
    X(MODBUS_SLAVE_SERIAL) \
    X(MODBUS_SLAVE_BAUDRATE) \
    X(MODBUS_SLAVE_PARITY) \
    X(MODBUS_SLAVE_IDDEVICE) \
    X(ModbusTCPM_PORT) \
    X(ModbusTCPM_TIMEOUT) \
    X(ModbusTCPM_CYCLIC) \
    X(ModbusTCPS_PORT) \
    X(PROFIBUS_SLAVE_ID_DEV) \
    X(PROFIBUS_SLAVE_NB_IN) \
    X(PROFIBUS_SLAVE_NB_OUT) \
    X(CAN_BAUDRATE) \
    X(CANopen_IDDev) \
    X(CANopen_BAUDRATE) \
    X(CANopen_Set_Operational) \
    X(CANopen_Network_Start) \
    X(CANopen_Delay) \
    X(CANopen_SDO_TimeOut) \
    X(PROFINET_NB_IN) \
    X(PROFINET_NB_OUT) \
    X(PROFINET_AUTO_CALC_BYTE_USED) \
    X(PROFINET_NAME_STA) \
    X(DNETS_NB_IN) \
    X(DNETS_NB_OUT) \
    X(EtherNetIP_NB_IN) \
    X(EtherNetIP_NB_OUT) \
    X(KNX_ID_DEV) \
    X(DMX_DMX) \
    X(DMX_Num_Channels) \
    X(Meter_Baud) \
    X(Meter_Par) \
    X(Meter_Req_Delay) \
    X(Enable_Wait_Answer) \
    X(Wait_Answer) \
    X(Enable_Idle_Time) \
    X(Idle_Time) \
    X(SNMP_Name_of_Station) \
    X(SNMP_Contact) \
    X(SNMP_Location) \
    X(SNMP_VERSION1) \
    X(SNMP_VERSION2) \
    X(SNMP_VERSION3) \
    X(SNMP_VER3_USER) \
    X(SNMP_VER3_SECURITY_LEVEL) \
    X(SNMP_VER3_AUTHORITY) \
    X(SNMP_VER3_AUTHORITY_MODE) \
    X(SNMP_VER3_PRIVACY) \
    X(SNMP_VER3_PRIVACY_MODE) \
    X(Meter_NS_Error_Code) \
    X(Enable_Use_Fix_C_Field) \
    X(Use_Fix_C_Field_Value) \
    X(Sel_Dev_MBus_Present) \
    X(wMBus_Mode) \
    X(wMBus_Radio_Channel)

// Address groups: prefix + "IP1".."IP4", "SM1".."SM4", "GAT1".."GAT4" and
// the gateway switch prefix + "EN_GAT".
#define MELVASTRIN_PARGEN_ADDRESS_GROUPS(X) \
    X(BACnet) \
    X(Modbus_TCP_Master) \
    X(Modbus_TCP_Slave) \
    X(PROFINET) \
    X(EtherNetIP) \
    X(SNMP_Agent) \
    X(Eth2)

namespace core::pargen {

#define MELVASTRIN_PARGEN_NAME(name) inline constexpr char name[] = #name;
MELVASTRIN_PARGEN_KEYS(MELVASTRIN_PARGEN_NAME)
#undef MELVASTRIN_PARGEN_NAME

namespace address {
#define MELVASTRIN_PARGEN_PREFIX(name) inline constexpr char name[] = #name "_";
MELVASTRIN_PARGEN_ADDRESS_GROUPS(MELVASTRIN_PARGEN_PREFIX)
#undef MELVASTRIN_PARGEN_PREFIX
} // namespace address

// Every name above, for checks over the whole list.
#define MELVASTRIN_PARGEN_ITEM(name) name,
inline constexpr const char *AllKeys[] = {MELVASTRIN_PARGEN_KEYS(MELVASTRIN_PARGEN_ITEM)};
#undef MELVASTRIN_PARGEN_ITEM
#define MELVASTRIN_PARGEN_ITEM(name) address::name,
inline constexpr const char *AllAddressGroups[] = {MELVASTRIN_PARGEN_ADDRESS_GROUPS(MELVASTRIN_PARGEN_ITEM)};
#undef MELVASTRIN_PARGEN_ITEM

} // namespace core::pargen
