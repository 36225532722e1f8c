#pragma once
// The SNMP agent's object tables (SNMP_Trap.xml): the read objects, which may
// also be sent as traps, and the write objects, each under a community name
// and with a description that names it in the MIB file.

#include "access/EditorDesc.h"

#include <QStringList>
#include <vector>

namespace core {
class XmlDocument;
class XmlElement;
}

namespace access {

namespace SnmpTrap {
enum ReadColumn { R_N = 0, R_Enable, R_Community, R_Type, R_On_Change, R_On_Command, R_On_Timer, R_Time,
                  R_Position, R_Bit, R_NumBits, R_Description, R_IP_Address, R_Mnemonic };
enum WriteColumn { W_N = 0, W_Enable, W_Community, W_Type, W_Position, W_Bit, W_NumBits, W_Description,
                   W_Mnemonic };
enum Group { Read = 0, Write = 1 };
constexpr int Rows = 256;
constexpr int TextField = 16;   // community and description bytes of a trap record
constexpr int TypedLength = 15; // typing limit of those cells
}

// The editor's description; communityWords fill the Community Name lists.
EditorDesc SNMP_Trap_Desc(const QStringList &communityWords);

// True when the text breaks the naming rule: checkType 1 a description (a
// lower-case first letter, then letters and digits), 0 a community name
// (letters and digits). The empty text passes.
bool Check_Error_CommName_Desc(const QString &str, int checkType);

// True for a name that the MIB file defines or imports itself, or that its
// numbered object and notification names take.
bool isMibName(const QString &name);

// The language entry of the first description rule the text breaks in the
// group, 0 when it passes: naming rule, record length, MIB name.
int descriptionFault(const QString &description, SnmpTrap::Group group);

// Column 0 of the grid: the number of each row among the rows whose Enable
// box is ticked; other rows stay empty.
void Index_Row_Build(TableData &table);

std::optional<CheckError> Check_SNMP_Trap(const CheckInput &input);

// The rows of a group of a loaded SNMP_Trap.xml that the agent takes: those
// whose Enable box is ticked (a missing Enable is ticked, as the editor
// shows it), in file order.
struct TakenRow
{
    int row; // from 1, in the group
    const core::XmlElement *element;
};
std::vector<TakenRow> takenTrapRows(const core::XmlDocument &doc, SnmpTrap::Group group);
QString trapGroupName(SnmpTrap::Group group);

} // namespace access
