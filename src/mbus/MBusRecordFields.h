#pragma once
// The node and variable records of M_Bus.xml as one declaration each: every
// attribute the network reader takes, what it reads, what the editor's
// checks accept and where the compile writes it in the device's record. The
// reader, the page and network checks (and so OK, Import and the compile)
// and the record writer walk these tables, so a field is never read, checked
// and written by three lists.

#include "core/LanguageTable.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecords.h"

#include <QLatin1String>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <optional>

namespace mbus {

// The names a reader takes from a node and from a variable; a name's place
// in its list is its key.
enum NodeKey : std::size_t {
    Enable_Node, Descrizione, Node_ID_Type, ID, ID_Primary, ID_Secondary, Send_SND_NKE, Reset_App, Node_State,
    Ident_Num, BCDtoINT_IN, Swap_IN, Var_List_Type, Cut_After, NS_VarType, MBus_Type, wMBus_ManID, wMBus_Add,
    wMBus_Ver, wMBus_DevType, wMBus_En_Key, wMBus_Key_1, NodeKeys = wMBus_Key_1 + 16
};
enum VariableKey : std::size_t {
    Enable, Desc, Type, Fun_Field, Dim, Unit, StoNumber, Tariff, VIFE, BCDtoINT, VIF_ASCII, Length, Position,
    BACnet_EngUnits, BACnet_DataType, Post_Operation, VariableKeys
};

// How the reader takes an attribute.
enum class FieldKind {
    Number,   // a whole number of [readLow, readHigh], else the reading stops
    Required, // the same, and the attribute must be there
    Flag,     // "1" or "0" by the reader's own rule for the attribute
    Text,     // kept as it stands; its own checks (addresses, wireless fields) read it
    Computed, // no attribute: the compile fills it (counts, addresses)
};

// Where a value outside the accepted values is refused.
enum class FieldRule {
    Range,   // accepted: [low, high]; a value outside is a field fault (fieldFault)
    List,    // accepted: the positions of list, and extra when it is >= 0
    Page,    // the page's own rule, entry (with the page's conditions), in Check_Var_Values or the node page
    None,    // a flag or text, or a computed field
};

template <typename Stored, typename Projected>
struct RecordField
{
    const char *attribute; // null for a computed field
    FieldKind kind;
    int offset;            // in the device's record; -1: not stored in it
    int width;             // bytes from offset
    qint64 readLow;
    qint64 readHigh;
    qint64 fallback;       // a missing attribute
    FieldRule rule;
    qint64 low;            // with Range (and Page: the range the page's entry states)
    qint64 high;
    ValueList list;        // with List
    int extra;             // with Range or List: one accepted value beyond them, else -1
    int entry;             // the entry whose text states the reading's range, or -1 (the page may bound it more narrowly)
    qint64 (*stored)(const Stored &);     // the value as the network holds it; null for texts and computed fields
    quint32 (*projected)(const Projected &); // the value the record gets; null when the writer computes it
    bool msbFirst = false; // the record holds it most significant byte first
};

using NodeField = RecordField<TNodo, TMBus_Nodo>;
using VariableField = RecordField<TVariabile, TMBus_Variabile>;

constexpr int NodeRecordSize = 23;
constexpr int VarRecordSize = 24;

// The node record's fields: the attributes in NodeKey order (every wireless
// key byte a text of its own), then the computed fields.
const std::array<NodeField, NodeKeys + 4> &nodeFields();
// The variable record's fields: the attributes in VariableKey order, then the
// computed fields.
const std::array<VariableField, VariableKeys + 3> &variableFields();

// Computed fields, after the attributes.
enum NodeComputed : std::size_t { NodeVarCount = NodeKeys, NodeVarAddress, NodeStateAddress, IdentNumAddress };
enum VariableComputed : std::size_t { VarValueAddress = VariableKeys, VarTextLength, VarTextAddress };

// The accepted values of a Range or List field.
template <typename Field>
bool acceptedValue(const Field &f, qint64 value)
{
    if (f.rule == FieldRule::Range)
        return (value >= f.low && value <= f.high) || (f.extra >= 0 && value == f.extra);
    if (f.rule == FieldRule::List)
        return (value >= 0 && value < valueListCount(f.list)) || (f.extra >= 0 && value == f.extra);
    return true;
}

// The values a record's field of width bytes holds.
constexpr qint64 widthHigh(int width)
{
    return width >= 4 ? 0xFFFFFFFFLL : (qint64(1) << (8 * width)) - 1;
}

// A field fault: a stored value outside the accepted values of a Range or
// List field, as the checks return it (in place of a page's entry): the
// field and its value, which a byte holds, are in the number.
constexpr int FieldFaultEntry = 1706;
int fieldFault(bool variable, std::size_t key, qint64 value);
bool isFieldFault(int code);
// The refusal's text: the entry's words, the attribute, its value and what
// it accepts.
QString fieldFaultText(const core::LanguageTable &lang, int code);

// The first Range or List field of a node (a variable) whose value is not
// accepted, as a field fault; MBus_Type only for model 21, which reads it.
std::optional<int> nodeFieldFault(int productType, const TNodo &node);
std::optional<int> variableFieldFault(const TVariabile &var);

// The entry refusing a VIF text with a character the device cannot compare
// (one above U+00FF reaches it as its low byte).
constexpr int VifTextCharacterEntry = 1705;
QString vifTextCharacterText(const core::LanguageTable &lang);

// The data field code a Dimension list position is stored as.
quint8 dataFieldCode(int dimension);

} // namespace mbus
