#pragma once
// The node and variable records of M_Bus.xml as one declaration each: every
// attribute the network reader takes, what it reads, what the editor's
// checks accept, how the file writers write it, what the device's record
// gets and where. The reader, the page and network checks (and so OK, Import
// and the compile), both file writers (the editor's and the scan results'),
// the projection onto the compile records and the record writer all walk
// these rows, so a field is never read, checked, written and compiled by
// lists that can disagree.
//
// The rows are constant expressions: a walk (forEachRow) is expanded at
// compile time, each row's offsets, bounds and members known, so a walk
// costs what hand-written code over the same fields costs.

#include "core/LanguageTable.h"
#include "core/XmlDocument.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecords.h"
#include "mbus/RecordDecoder.h"

#include <QLatin1String>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace mbus {

// The rows of a node and of a variable. A row's key is its place in its
// declaration: the attributes in the order the editor's writer writes them
// (the older ID last, which is read and never written), then the record
// fields no attribute holds.
enum NodeKey : std::size_t {
    Enable_Node, ID_Primary, ID_Secondary, Descrizione, Send_SND_NKE, Reset_App, Node_State, Ident_Num,
    BCDtoINT_IN, Swap_IN, Node_ID_Type, Var_List_Type, Cut_After, NS_VarType, IN_VarType, MBus_Type,
    wMBus_ManID, wMBus_Add, wMBus_Ver, wMBus_DevType, wMBus_En_Key, wMBus_Key_1,
    ID = wMBus_Key_1 + 16,
    NodeKeys, // the attributes
    PolledAddress = NodeKeys, NodeVarCount, NodeVarAddress, NodeStateAddress, IdentNumAddress,
    NodeFieldCount
};
enum VariableKey : std::size_t {
    Enable, Desc, Type, Fun_Field, Dim, Unit, StoNumber, Tariff, VIFE, BCDtoINT, VIF_ASCII, Length, Position,
    BACnet_EngUnits, BACnet_DataType, Post_Operation,
    VariableKeys, // the attributes
    VarValueAddress = VariableKeys, VarTextLength, VarTextAddress,
    VariableFieldCount
};

// How the reader takes an attribute and the writers write it.
enum class FieldKind {
    Number,   // a whole number of [readLow, readHigh], else the reading stops
    Required, // the same, and the attribute must be there
    Lenient,  // a number of [readLow, readHigh]; any other text reads as unread, for the check to refuse
    Flag,     // "1" or "0": a missing attribute is its fallback, and only the other digit turns it
    Text,     // kept as it stands; its own checks (wireless fields, descriptions) read it
    Address,  // a node's address: its number, or 1 with the text kept (UnreadAddresses); read by its own rule
    Older,    // an older file's form, read by its own rule and never written
    Fixed,    // written as its fallback, never read
    Computed, // no attribute: a record field the projection or the compile fills
};

// Where a value outside the accepted values is refused.
enum class FieldRule {
    Range,   // accepted: [low, high]; a value outside is a field fault (fieldFault)
    List,    // accepted: the positions of list, and extra when it is >= 0
    Page,    // the page's own rule, in Check_Var_Values or the node page
    None,    // a flag or text, or a computed field
};

// The values a record's field of width bytes holds.
constexpr qint64 widthHigh(int width)
{
    return width >= 4 ? 0xFFFFFFFFLL : (qint64(1) << (8 * width)) - 1;
}

// A row's parts that do not depend on the members it names.
struct FieldParts
{
    std::size_t key = 0;
    const char *attribute = nullptr; // null for a record field no attribute holds
    const char *label = nullptr;     // such a field's name in messages
    FieldKind kind = FieldKind::Computed;
    int element = -1;                // of an array member: the element
    qint64 readLow = 0;              // the reading's bounds: a byte unless declared
    qint64 readHigh = 255;
    qint64 fallback = 0;             // a missing attribute
    qint64 unread = 0;               // Lenient: a text that is no number of the bounds
    int entry = -1;                  // the entry whose text states the reading's bounds, or -1
    FieldRule rule = FieldRule::None;
    qint64 low = 0;                  // with Range: [low, high]; with List: the list's positions
    qint64 high = 0;
    ValueList list = ValueList::Unit;
    int extra = -1;                  // with Range or List: one accepted value beyond them, else -1
    bool wirelessModel = false;      // read and written for model 21 only (other models: the fallback)
    bool wiredReading = false;       // a wireless meter's record holds none of it (the compile zeroes it)
    int offset = -1;                 // in the device's record; -1: not in it
    int width = 0;                   // bytes from offset
    bool msbFirst = false;           // the record holds it most significant byte first
    bool projects = false;           // the projection is the row's own (Field::projection)
    bool encodes = false;            // the record's bytes are the row's own (Field::encoding)
};

// One row, built by naming each part: node(Key, "Name").number(&TNodo::x)
// .accepts(0, 1).into(&TMBus_Nodo::y).recordAt(11).bytes(1). Stored is the
// network's record, Record the compile's; Value and RecordValue the types of
// the members the row names.
template <typename Stored, typename Record, typename Value = int, typename RecordValue = int>
struct Field : FieldParts
{
    Value Stored::*member = nullptr;                               // the network's value
    std::optional<QString> UnreadAddresses::*unreadText = nullptr; // Address: its text kept
    RecordValue Record::*projectedInto = nullptr;                  // the compile record's member
    qint64 (*projection)(const Stored &, qint64) = nullptr;        // with projects: the value from the stored one
    qint64 (*encoding)(qint64) = nullptr;                          // with encodes: the record's bytes of the member

    constexpr Field() = default;
    constexpr Field(std::size_t k, const char *name)
    {
        key = k;
        attribute = name;
    }

    // What the reader takes and the writers write.
    template <typename V>
    constexpr Field<Stored, Record, V, RecordValue> number(V Stored::*m) const { return as<V>(FieldKind::Number, m); }
    template <typename V>
    constexpr Field<Stored, Record, V, RecordValue> required(V Stored::*m) const
    {
        return as<V>(FieldKind::Required, m);
    }
    constexpr Field<Stored, Record, bool, RecordValue> flag(bool Stored::*m) const
    {
        return as<bool>(FieldKind::Flag, m);
    }
    template <typename V>
    constexpr Field<Stored, Record, V, RecordValue> text(V Stored::*m, int arrayElement = -1) const
    {
        auto f = as<V>(FieldKind::Text, m);
        f.element = arrayElement;
        return f;
    }
    constexpr Field<Stored, Record, qint32, RecordValue> address(qint32 Stored::*m,
                                                                 std::optional<QString> UnreadAddresses::*kept) const
    {
        auto f = as<qint32>(FieldKind::Address, m);
        f.unreadText = kept;
        return f;
    }
    constexpr Field older() const { return with([](Field &f) { f.kind = FieldKind::Older; }); }
    constexpr Field fixed(qint64 value) const
    {
        return with([value](Field &f) { f.kind = FieldKind::Fixed; f.fallback = value; });
    }
    constexpr Field readWithin(qint64 l, qint64 h) const
    {
        return with([l, h](Field &f) { f.readLow = l; f.readHigh = h; });
    }
    constexpr Field missingAs(qint64 value) const { return with([value](Field &f) { f.fallback = value; }); }
    constexpr Field unreadAs(qint64 value) const
    {
        return with([value](Field &f) { f.kind = FieldKind::Lenient; f.unread = value; });
    }
    constexpr Field readFaultStates(int e) const { return with([e](Field &f) { f.entry = e; }); }
    constexpr Field wirelessModelOnly() const { return with([](Field &f) { f.wirelessModel = true; }); }
    constexpr Field wiredReadingOnly() const { return with([](Field &f) { f.wiredReading = true; }); }

    // What the checks accept.
    constexpr Field accepts(qint64 l, qint64 h) const
    {
        return with([l, h](Field &f) { f.rule = FieldRule::Range; f.low = l; f.high = h; });
    }
    constexpr Field listed(ValueList values) const
    {
        return with([values](Field &f) { f.rule = FieldRule::List; f.list = values; });
    }
    constexpr Field orAlso(int value) const { return with([value](Field &f) { f.extra = value; }); }
    constexpr Field checkedByPage() const { return with([](Field &f) { f.rule = FieldRule::Page; }); }

    // What the compile record and the device's record get: the stored value,
    // or what projected makes of it.
    template <typename R>
    constexpr Field<Stored, Record, Value, R> into(R Record::*m) const
    {
        return retyped(member, m);
    }
    template <typename R>
    constexpr Field<Stored, Record, Value, R> into(R Record::*m, qint64 (*projected)(const Stored &, qint64)) const
    {
        auto f = into(m);
        f.projection = projected;
        f.projects = true;
        return f;
    }
    constexpr Field recordAt(int o) const { return with([o](Field &f) { f.offset = o; }); }
    constexpr Field bytes(int w) const { return with([w](Field &f) { f.width = w; }); }
    constexpr Field mostSignificantFirst() const { return with([](Field &f) { f.msbFirst = true; }); }
    constexpr Field recordedAs(qint64 (*encoded)(qint64)) const
    {
        return with([encoded](Field &f) { f.encoding = encoded; f.encodes = true; });
    }
    constexpr Field labelled(const char *name) const { return with([name](Field &f) { f.label = name; }); }

private:
    template <typename Change>
    constexpr Field with(Change change) const
    {
        Field f = *this;
        change(f);
        return f;
    }
    // The row naming other members, its other parts kept.
    template <typename V, typename R>
    constexpr Field<Stored, Record, V, R> retyped(V Stored::*m, R Record::*projected) const
    {
        Field<Stored, Record, V, R> f;
        static_cast<FieldParts &>(f) = *this;
        f.member = m;
        f.unreadText = unreadText;
        f.projectedInto = projected;
        f.projection = projection;
        f.encoding = encoding;
        return f;
    }
    template <typename V>
    constexpr Field<Stored, Record, V, RecordValue> as(FieldKind k, V Stored::*m) const
    {
        auto f = retyped(m, projectedInto);
        f.kind = k;
        return f;
    }
};

constexpr Field<TNodo, TMBus_Nodo> node(std::size_t key, const char *attribute = nullptr) { return {key, attribute}; }
constexpr Field<TVariabile, TMBus_Variabile> variable(std::size_t key, const char *attribute = nullptr)
{
    return {key, attribute};
}

// The data field code a Dimension list position is stored as.
constexpr qint64 dataFieldCode(qint64 dimension)
{
    constexpr quint8 codes[] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension >= 0 && dimension < qint64(sizeof codes) ? codes[dimension] : 2;
}

namespace projections {
// The address the node is polled by: the secondary one when Node_ID_Type is 1.
constexpr qint64 polledAddress(const TNodo &n, qint64)
{
    return n.Node_ID_Type != 0 ? n.Node_ID_Secondary : n.Node_ID_Primary;
}
// The frames read: the list position plus 1.
constexpr qint64 framesRead(const TNodo &, qint64 position) { return position + 1; }
// The device counts minimum and maximum the other way round.
constexpr qint64 deviceFunction(const TVariabile &, qint64 f) { return f == 1 ? 2 : f == 2 ? 1 : f; }
// A length only for a variable-length value (Dimension 7).
constexpr qint64 variableLength(const TVariabile &v, qint64 length) { return v.Dimension == 7 ? length : 0; }
} // namespace projections

// The node record: M_Bus.xml's node attributes and the device's node record
// of 23 bytes.
inline constexpr auto nodeDeclaration = std::make_tuple(
    node(Enable_Node, "Enable_Node").flag(&TNodo::Enable).missingAs(1),
    // The node page's address entries check them.
    node(ID_Primary, "ID_Primary").address(&TNodo::Node_ID_Primary, &UnreadAddresses::primary),
    node(ID_Secondary, "ID_Secondary").address(&TNodo::Node_ID_Secondary, &UnreadAddresses::secondary),
    node(Descrizione, "Descrizione").text(&TNodo::Description),
    // Boxes of the node page: the editor writes 0 or 1, and any other value
    // would show a ticked box the device reads otherwise.
    node(Send_SND_NKE, "Send_SND_NKE").number(&TNodo::Send_SNK).accepts(0, 1).wiredReadingOnly()
        .into(&TMBus_Nodo::SND_NKE).recordAt(11).bytes(1),
    node(Reset_App, "Reset_App").number(&TNodo::Reset_App).accepts(0, 1).wiredReadingOnly()
        .into(&TMBus_Nodo::Reset_App).recordAt(12).bytes(1),
    // The editor's box writes 0 or 1; the record holds 1, or 129 for an
    // analog node state (NS_VarType, MBus_Node_Of). Any other stored value
    // would tick the box and build no object, or one without memory of its
    // own (MS/TP serves only 1), so it is refused.
    node(Node_State, "Node_State").number(&TNodo::Node_State).accepts(0, 1)
        .into(&TMBus_Nodo::Node_State).recordAt(13).bytes(1),
    node(Ident_Num, "Ident_Num").number(&TNodo::Ident_Num).accepts(0, 1)
        .into(&TMBus_Nodo::Ident_Num).recordAt(16).bytes(1),
    node(BCDtoINT_IN, "BCDtoINT_IN").number(&TNodo::BCDtoINT_IN).accepts(0, 1)
        .into(&TMBus_Nodo::BCDtoINT_IN).recordAt(19).bytes(1),
    node(Swap_IN, "Swap_IN").number(&TNodo::Swap_Ident).listed(ValueList::Swap)
        .into(&TMBus_Nodo::Swap_IN).recordAt(20).bytes(1),
    // 0 primary, 1 secondary address: the values the editor writes.
    node(Node_ID_Type, "Node_ID_Type").number(&TNodo::Node_ID_Type).accepts(0, 1).wiredReadingOnly()
        .into(&TMBus_Nodo::ID_Type).recordAt(0).bytes(1),
    node(Var_List_Type, "Var_List_Type").number(&TNodo::Var_List_Type).listed(ValueList::VarListType)
        .into(&TMBus_Nodo::Var_Type).recordAt(21).bytes(1),
    // A node without the attribute is read for every frame (250), as files
    // written before the choice existed were; the record holds the frames.
    node(Cut_After, "Cut_After").number(&TNodo::Cut_After).readWithin(0, FramesCount - 1).missingAs(FramesCount - 1)
        .listed(ValueList::Frames).wiredReadingOnly()
        .into(&TMBus_Nodo::Cut_After, projections::framesRead).recordAt(22).bytes(1),
    // Chooses how the node state is served (its record value: 1 or 129).
    node(NS_VarType, "NS_VarType").number(&TNodo::NS_VarType).listed(ValueList::NodeStateType),
    node(IN_VarType, "IN_VarType").fixed(0),
    // Which table the node goes to; every other model reads every node as wired.
    node(MBus_Type, "MBus_Type").number(&TNodo::MBus_Type).missingAs(1).listed(ValueList::MBusType)
        .wirelessModelOnly().into(&TMBus_Nodo::MBus_Type),
    // The wireless device record: their own check (storedWirelessFields).
    node(wMBus_ManID, "wMBus_ManID").text(&TNodo::wMBus_ManID).wirelessModelOnly(),
    node(wMBus_Add, "wMBus_Add").text(&TNodo::wMBus_Add).wirelessModelOnly(),
    node(wMBus_Ver, "wMBus_Ver").text(&TNodo::wMBus_Ver).wirelessModelOnly(),
    node(wMBus_DevType, "wMBus_DevType").text(&TNodo::wMBus_DevType).wirelessModelOnly(),
    // Key use is 0 or 1; any other stored text is kept as a value the
    // network check refuses, never read as off.
    node(wMBus_En_Key, "wMBus_En_Key").number(&TNodo::wMBus_En_Key).unreadAs(UnreadKeyUse).wirelessModelOnly(),
    node(wMBus_Key_1 + 0, "wMBus_Key_1").text(&TNodo::wMBus_Key, 0).wirelessModelOnly(),
    node(wMBus_Key_1 + 1, "wMBus_Key_2").text(&TNodo::wMBus_Key, 1).wirelessModelOnly(),
    node(wMBus_Key_1 + 2, "wMBus_Key_3").text(&TNodo::wMBus_Key, 2).wirelessModelOnly(),
    node(wMBus_Key_1 + 3, "wMBus_Key_4").text(&TNodo::wMBus_Key, 3).wirelessModelOnly(),
    node(wMBus_Key_1 + 4, "wMBus_Key_5").text(&TNodo::wMBus_Key, 4).wirelessModelOnly(),
    node(wMBus_Key_1 + 5, "wMBus_Key_6").text(&TNodo::wMBus_Key, 5).wirelessModelOnly(),
    node(wMBus_Key_1 + 6, "wMBus_Key_7").text(&TNodo::wMBus_Key, 6).wirelessModelOnly(),
    node(wMBus_Key_1 + 7, "wMBus_Key_8").text(&TNodo::wMBus_Key, 7).wirelessModelOnly(),
    node(wMBus_Key_1 + 8, "wMBus_Key_9").text(&TNodo::wMBus_Key, 8).wirelessModelOnly(),
    node(wMBus_Key_1 + 9, "wMBus_Key_10").text(&TNodo::wMBus_Key, 9).wirelessModelOnly(),
    node(wMBus_Key_1 + 10, "wMBus_Key_11").text(&TNodo::wMBus_Key, 10).wirelessModelOnly(),
    node(wMBus_Key_1 + 11, "wMBus_Key_12").text(&TNodo::wMBus_Key, 11).wirelessModelOnly(),
    node(wMBus_Key_1 + 12, "wMBus_Key_13").text(&TNodo::wMBus_Key, 12).wirelessModelOnly(),
    node(wMBus_Key_1 + 13, "wMBus_Key_14").text(&TNodo::wMBus_Key, 13).wirelessModelOnly(),
    node(wMBus_Key_1 + 14, "wMBus_Key_15").text(&TNodo::wMBus_Key, 14).wirelessModelOnly(),
    node(wMBus_Key_1 + 15, "wMBus_Key_16").text(&TNodo::wMBus_Key, 15).wirelessModelOnly(),
    // The one address of older files, whose meaning Node_ID_Type gives.
    node(ID, "ID").older(),
    // The address the node is polled by; a wireless meter's record holds its
    // wireless address instead.
    node(PolledAddress).labelled("polled address").wiredReadingOnly().into(&TMBus_Nodo::ID, projections::polledAddress)
        .recordAt(1).bytes(4).mostSignificantFirst(),
    node(NodeVarCount).recordAt(5).bytes(2),
    node(NodeVarAddress).recordAt(7).bytes(4),
    node(NodeStateAddress).recordAt(14).bytes(2),
    node(IdentNumAddress).recordAt(17).bytes(2));

// The variable record: M_Bus.xml's variable attributes and the device's
// variable record of 24 bytes, its VIF text after the records.
inline constexpr auto variableDeclaration = std::make_tuple(
    variable(Enable, "Enable").flag(&TVariabile::Enable),
    variable(Desc, "Desc").text(&TVariabile::Description),
    // Type of Data goes on past its list: the decoder's codes, and 255 (no
    // type) where the scan found none.
    variable(Type, "Type").required(&TVariabile::Type_Of_Data).accepts(0, 255)
        .into(&TMBus_Variabile::Type_Of_Data).recordAt(0).bytes(1),
    variable(Fun_Field, "Fun_Field").required(&TVariabile::Function_Field).listed(ValueList::FunctionField)
        .into(&TMBus_Variabile::Function_Field, projections::deviceFunction).recordAt(1).bytes(1),
    // A record of no data (NoDataDimension) is kept disabled; the page
    // refuses it enabled. The record holds the data field code.
    variable(Dim, "Dim").required(&TVariabile::Dimension).listed(ValueList::Dimension).orAlso(NoDataDimension)
        .into(&TMBus_Variabile::Dimension).recordedAs(dataFieldCode).recordAt(2).bytes(1),
    // The subunit takes one bit of each DIFE a record may carry: read up to
    // ten of them; the page's SubunitTooHigh refuses it beyond the record's byte.
    variable(Unit, "Unit").number(&TVariabile::Unita).readWithin(0, (1 << MaxDife) - 1).checkedByPage()
        .into(&TMBus_Variabile::Unita).recordAt(5).bytes(1),
    variable(StoNumber, "StoNumber").number(&TVariabile::Storage_Number).readWithin(0, 0xFFFFFFFFLL)
        .readFaultStates(327).checkedByPage().into(&TMBus_Variabile::Storage_Num).recordAt(6).bytes(4),
    // Read as its 32 bits; the page's 328 states its own range.
    variable(Tariff, "Tariff").number(&TVariabile::Tariff)
        .readWithin(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()).checkedByPage()
        .into(&TMBus_Variabile::Tarif).recordAt(10).bytes(4),
    // The VIFE holds the decoder's codes beyond the editor's list.
    variable(VIFE, "VIFE").number(&TVariabile::VIFE).accepts(0, 255)
        .into(&TMBus_Variabile::VIFE).recordAt(14).bytes(1),
    variable(BCDtoINT, "BCDtoINT").flag(&TVariabile::BCDtoINT).into(&TMBus_Variabile::BCDtoINT).recordAt(15).bytes(1),
    variable(VIF_ASCII, "VIF_ASCII").text(&TVariabile::VIF_ASCII),
    // Bytes of a variable-length value: the page holds it to 0..191 with
    // Dimension "Variable Length", the only one the record stores it for.
    variable(Length, "Length").number(&TVariabile::Length).checkedByPage()
        .into(&TMBus_Variabile::Length, projections::variableLength).recordAt(16).bytes(1),
    // 1..100 where the node selects by position, the only layout that reads it.
    variable(Position, "Position").number(&TVariabile::Position).missingAs(1).checkedByPage()
        .into(&TMBus_Variabile::Position).recordAt(22).bytes(1),
    // Not in the record: the object's unit (a missing one: the unit the type
    // of data and VIFE give, readVariable).
    variable(BACnet_EngUnits, "BACnet_EngUnits").number(&TVariabile::BACnet_EngUnit).readWithin(0, 0xFFFF)
        .readFaultStates(331).checkedByPage().into(&TMBus_Variabile::BACnet_EngUnit),
    // Not in the record: the object's type and the value's size.
    variable(BACnet_DataType, "BACnet_DataType").number(&TVariabile::BACnet_DataType)
        .listed(ValueList::BACnetDataType).into(&TMBus_Variabile::BACnet_DataType),
    variable(Post_Operation, "Post_Operation").number(&TVariabile::Post_Operation).listed(ValueList::PostOperation)
        .into(&TMBus_Variabile::Post_Ope).recordAt(23).bytes(1),
    variable(VarValueAddress).recordAt(3).bytes(2),
    variable(VarTextLength).recordAt(17).bytes(1),
    variable(VarTextAddress).recordAt(18).bytes(4));

constexpr int NodeRecordSize = 23;
constexpr int VarRecordSize = 24;

// A row of a declaration as a walk sees it: Row::key its key, Row::field the
// row itself, both constant expressions.
template <const auto &Declaration, std::size_t Key>
struct RowAt
{
    static constexpr std::size_t key = Key;
    static constexpr const auto &field = std::get<Key>(Declaration);
};

// Calls visit(RowAt<...>{}) for every row of the declaration, in key order;
// the walk is expanded at compile time.
template <const auto &Declaration, typename Visit, std::size_t... Key>
constexpr void forEachRow(Visit &&visit, std::index_sequence<Key...>)
{
    (visit(RowAt<Declaration, Key>{}), ...);
}
template <const auto &Declaration, typename Visit>
constexpr void forEachRow(Visit &&visit)
{
    using Rows = std::remove_cv_t<std::remove_reference_t<decltype(Declaration)>>;
    forEachRow<Declaration>(visit, std::make_index_sequence<std::tuple_size_v<Rows>>{});
}

// A declaration is sound when each row stands at its key and a record
// member holds every value its bytes do (what the width check lets through).
template <typename Stored, typename Record, typename Value, typename RecordValue>
constexpr bool soundRow(const Field<Stored, Record, Value, RecordValue> &f, std::size_t key)
{
    const bool holdsBytes = f.offset < 0 || f.projectedInto == nullptr || f.encodes
                            || qint64(std::numeric_limits<RecordValue>::max()) >= widthHigh(f.width);
    return f.key == key && holdsBytes;
}
template <typename Rows, std::size_t... Key>
constexpr bool soundDeclaration(const Rows &rows, std::index_sequence<Key...>)
{
    return (soundRow(std::get<Key>(rows), Key) && ...);
}
static_assert(std::tuple_size_v<std::remove_const_t<decltype(nodeDeclaration)>> == NodeFieldCount);
static_assert(std::tuple_size_v<std::remove_const_t<decltype(variableDeclaration)>> == VariableFieldCount);
static_assert(soundDeclaration(nodeDeclaration, std::make_index_sequence<NodeFieldCount>{}));
static_assert(soundDeclaration(variableDeclaration, std::make_index_sequence<VariableFieldCount>{}));

// Whether the file writers write the row as an attribute.
constexpr bool writtenKind(FieldKind kind)
{
    return kind != FieldKind::Older && kind != FieldKind::Computed;
}
// Whether the row's member holds a number the checks and the record read.
constexpr bool numberKind(FieldKind kind)
{
    return kind == FieldKind::Number || kind == FieldKind::Required || kind == FieldKind::Lenient;
}

// A row as the run-time lists see it (the tests, the messages, the reader's
// names): the declaration's parts and its stored value as a number.
template <typename Stored>
struct RecordField : FieldParts
{
    qint64 (*stored)(const Stored &) = nullptr; // a number row's value as the network holds it
};

using NodeField = RecordField<TNodo>;
using VariableField = RecordField<TVariabile>;

// The rows of the node and the variable record in key order.
const std::array<NodeField, NodeFieldCount> &nodeFields();
const std::array<VariableField, VariableFieldCount> &variableFields();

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

// The attributes the editor's writer writes, each as its row holds it: a
// number as its digits, a flag "1" or "0", a text as it stands, an address
// text that is no number as it was read. The rows of the wireless model only
// for model 21.
void writeNodeAttributes(core::XmlElement &element, const TNodo &node, int productType);
void writeVariableAttributes(core::XmlElement &element, const TVariabile &var);
// One attribute, as the editor's writer writes it.
void writeAttribute(core::XmlElement &element, const TNodo &node, NodeKey key);
void writeAttribute(core::XmlElement &element, const TVariabile &var, VariableKey key);
// The attributes every model reads that the element does not hold yet, in
// their order, but those whose keys leftOut holds (bit 1 << key): what a
// writer of its own order adds of the declaration.
void writeOtherAttributes(core::XmlElement &element, const TNodo &node, quint64 leftOut);
void writeOtherAttributes(core::XmlElement &element, const TVariabile &var, quint64 leftOut);

// A node and a variable as an element without attributes reads: each row's
// fallback (a required attribute's 0).
TNodo declaredNode();
TVariabile declaredVariable();

// The keys as a mask of their bits, for writeOtherAttributes.
template <typename Key, std::size_t N>
constexpr quint64 keyMask(const Key (&keys)[N])
{
    quint64 mask = 0;
    for (const Key key : keys)
        mask |= quint64(1) << key;
    return mask;
}

// The entry refusing a VIF text with a character the device cannot compare
// (one above U+00FF reaches it as its low byte).
constexpr int VifTextCharacterEntry = 1705;
QString vifTextCharacterText(const core::LanguageTable &lang);

} // namespace mbus
