#pragma once
// The SNMP manager's request table (SNMP_Manager.xml): per row the agent's
// address, version and credentials, the object identifier, the request kind,
// its triggers and where its value lies in the exchange memory.

#include "access/EditorDesc.h"

#include <QStringList>

namespace access {

namespace SnmpManager {
enum Column { C_N = 0, C_Enable, C_IP_Address, C_Version, C_Community, C_OID, C_Type, C_Mode, C_On_Change,
              C_On_Command, C_On_Timer, C_Time, C_Position, C_Num_Bytes, C_Convertion, C_User, C_Auth_Pass,
              C_Priv_Pass, C_Security_Level, C_Auth_Mode, C_Priv_Mode, C_Mnemonic, ColumnCount };
constexpr int Rows = 496;
constexpr int Positions = 1440;
constexpr int TextField = 15; // community, user and pass phrases in a request record
}

// The editor's description; communityWords fill the Community Name list.
EditorDesc SNMP_Manager_Desc(const QStringList &communityWords);

std::optional<CheckError> Check_SNMP_Manager(const CheckInput &input);

} // namespace access
