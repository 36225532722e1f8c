#pragma once
// The network as the compile paths and the exports take it: each enabled
// node with its enabled variables, in the converter's own codes. They are
// projections of the network reader's records, so that every consumer sees
// the values the editor shows.

#include "mbus/MBusNetwork.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace mbus {

struct TMBus_Variabile
{
    quint8 Type_Of_Data = 0;
    quint8 Function_Field = 0;   // data record code: minimum 2, maximum 1
    quint8 Dimension = 0;
    qint32 Unita = 0;            // subunit; the node tables hold one byte
    quint32 Storage_Num = 0;
    quint32 Tarif = 0;
    quint8 VIFE = 0;
    quint8 BCDtoINT = 0;
    quint8 Length = 0;           // with Dimension 7 only
    QString VIF_ASCII;           // with Type of Data "VIF is in ASCII" only
    quint8 Position = 1;
    quint16 BACnet_EngUnit = 95;
    quint16 BACnet_DataType = 0;
    quint8 Post_Ope = 0;
    QString Desc;
};

struct TMBus_Nodo
{
    quint32 ID = 0;              // primary or secondary address, after ID_Type
    quint8 SND_NKE = 0;
    quint8 Reset_App = 0;
    quint8 Node_State = 0;       // 1, or 129 when served as an analog input
    quint8 Ident_Num = 0;
    quint8 BCDtoINT_IN = 0;
    quint8 Swap_IN = 0;
    quint8 ID_Type = 0;          // 0 primary, 1 secondary address
    quint8 Var_Type = 0;         // Var_List_Type: 0 by type of data, other by BACnet data type
    quint8 Cut_After = 0;        // frames read: the list position plus 1
    quint8 MBus_Type = 1;        // 1 wired, 0 wireless node (model 21)
    quint32 wMBus_Add = 0;       // wireless address
    std::vector<TMBus_Variabile> Vars;
    QString Desc;
};

// The names of the converter's four command objects, which every M-Bus
// image holds after the nodes' objects.
inline constexpr const char *CommandObjectNames[] = {"AppReset_SUBCODE", "Address", "Execute_Command",
                                                     "Reset_Converter"};

// The record of an enabled node with at least one enabled variable; nothing
// otherwise. Each field is projected as its declaration says
// (mbus/MBusRecordFields.h). NS_VarType 1 adds 128 to a node state of 1
// unless nodeStateType is false (the MS/TP bank does not serve it).
std::optional<TMBus_Nodo> MBus_Node_Of(const TNodo &node, bool nodeStateType = true);

// A field of the device's record whose projected value its bytes cannot
// hold: where (variable 0 the node, else the variable's number in the
// node's list), its name, the value and the bytes.
struct FieldBeyond
{
    int variable = 0;
    const char *name = nullptr; // null: every field fits
    qint64 value = 0;
    int width = 0;

    explicit operator bool() const { return name != nullptr; }
};

// The same, with the first field whose projected value its record's bytes
// cannot hold in beyond (the node's first, then its enabled variables' in
// order); a wireless meter's record (wirelessRecord) takes none of the wired
// reading's fields, so they are not bounded.
std::optional<TMBus_Nodo> MBus_Node_Of(const TNodo &node, bool nodeStateType, bool wirelessRecord,
                                       FieldBeyond &beyond);

// A wireless meter's record: the wired reading's fields (the polled address
// among them) cleared.
void clearWiredReading(TMBus_Nodo &record);

} // namespace mbus
