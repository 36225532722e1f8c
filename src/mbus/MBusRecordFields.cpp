#include "mbus/MBusRecordFields.h"

#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/RecordDecoder.h"

#include <limits>

namespace mbus {

namespace {

constexpr qint64 Int32Low = std::numeric_limits<qint32>::min();
constexpr qint64 Int32High = std::numeric_limits<qint32>::max();

template <typename Field>
struct Make
{
    using Stored = decltype(Field::stored);
    using Projected = decltype(Field::projected);

    static Field text(const char *attribute)
    {
        return {attribute, FieldKind::Text, -1, 0, 0, 0, 0, FieldRule::None, 0, 0, ValueList::Unit, -1, -1,
                nullptr, nullptr};
    }
    static Field flag(const char *attribute, int offset = -1, Projected projected = nullptr)
    {
        return {attribute, FieldKind::Flag, offset, offset >= 0 ? 1 : 0, 0, 1, 0, FieldRule::None, 0, 1,
                ValueList::Unit, -1, -1, nullptr, projected};
    }
    static Field computed(int offset, int width)
    {
        return {nullptr, FieldKind::Computed, offset, width, 0, 0, 0, FieldRule::None, 0, 0, ValueList::Unit, -1, -1,
                nullptr, nullptr};
    }
    // A number of its byte(s), accepted in [low, high].
    static Field range(const char *attribute, int offset, int width, qint64 low, qint64 high, qint64 fallback,
                       Stored stored, Projected projected)
    {
        const qint64 top = widthHigh(width == 0 ? 1 : width);
        return {attribute, FieldKind::Number, offset, width, 0, top, fallback, FieldRule::Range, low, high,
                ValueList::Unit, -1, -1, stored, projected};
    }
    // A list position read as a number of its byte, accepted within the list.
    static Field list(const char *attribute, int offset, ValueList values, qint64 fallback, Stored stored,
                      Projected projected, int extra = -1)
    {
        return {attribute, FieldKind::Number, offset, offset >= 0 ? 1 : 0, 0, 255, fallback, FieldRule::List, 0,
                valueListCount(values) - 1, values, extra, -1, stored, projected};
    }
    // A number the page's entry bounds, under the page's conditions.
    static Field page(const char *attribute, int offset, int width, qint64 readLow, qint64 readHigh, qint64 low,
                      qint64 high, int entry, qint64 fallback, Stored stored, Projected projected)
    {
        return {attribute, FieldKind::Number, offset, width, readLow, readHigh, fallback, FieldRule::Page, low, high,
                ValueList::Unit, -1, entry, stored, projected};
    }
};

using N = Make<NodeField>;
using V = Make<VariableField>;

std::array<NodeField, NodeKeys + 4> makeNodeFields()
{
    std::array<NodeField, NodeKeys + 4> f{};
    f[Enable_Node] = N::text("Enable_Node");
    f[Enable_Node].kind = FieldKind::Flag;
    f[Descrizione] = N::text("Descrizione");
    // 0 primary, 1 secondary address: the values the editor writes.
    f[Node_ID_Type] = N::range("Node_ID_Type", 0, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.Node_ID_Type); },
                               [](const TMBus_Nodo &n) { return quint32(n.ID_Type); });
    // The polled address (the older ID or the one Node_ID_Type chooses),
    // checked by the node page's address entries.
    f[ID] = N::text("ID");
    f[ID_Primary] = N::text("ID_Primary");
    f[ID_Primary].offset = 1;
    f[ID_Primary].width = 4;
    f[ID_Primary].msbFirst = true;
    f[ID_Primary].projected = [](const TMBus_Nodo &n) { return n.ID; };
    f[ID_Secondary] = N::text("ID_Secondary");
    // Boxes of the node page: the editor writes 0 or 1, and any other value
    // would show a ticked box the device reads otherwise.
    f[Send_SND_NKE] = N::range("Send_SND_NKE", 11, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.Send_SNK); },
                               [](const TMBus_Nodo &n) { return quint32(n.SND_NKE); });
    f[Reset_App] = N::range("Reset_App", 12, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.Reset_App); },
                            [](const TMBus_Nodo &n) { return quint32(n.Reset_App); });
    // The editor's box writes 0 or 1; the record holds 1, or 129 for an
    // analog node state (NS_VarType). Any other stored value would tick the
    // box and build no object, or one without memory of its own (MS/TP
    // serves only 1), so it is refused.
    f[Node_State] = N::range("Node_State", 13, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.Node_State); },
                             [](const TMBus_Nodo &n) { return quint32(n.Node_State); });
    f[Ident_Num] = N::range("Ident_Num", 16, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.Ident_Num); },
                            [](const TMBus_Nodo &n) { return quint32(n.Ident_Num); });
    f[BCDtoINT_IN] = N::range("BCDtoINT_IN", 19, 1, 0, 1, 0, [](const TNodo &n) { return qint64(n.BCDtoINT_IN); },
                              [](const TMBus_Nodo &n) { return quint32(n.BCDtoINT_IN); });
    f[Swap_IN] = N::list("Swap_IN", 20, ValueList::Swap, 0, [](const TNodo &n) { return qint64(n.Swap_Ident); },
                         [](const TMBus_Nodo &n) { return quint32(n.Swap_IN); });
    f[Var_List_Type] = N::list("Var_List_Type", 21, ValueList::VarListType, 0,
                               [](const TNodo &n) { return qint64(n.Var_List_Type); },
                               [](const TMBus_Nodo &n) { return quint32(n.Var_Type); });
    // A node without the attribute is read for every frame (250), as files
    // written before the choice existed were; the record holds the frames.
    f[Cut_After] = N::list("Cut_After", 22, ValueList::Frames, FramesCount - 1,
                           [](const TNodo &n) { return qint64(n.Cut_After); },
                           [](const TMBus_Nodo &n) { return quint32(n.Cut_After); });
    f[Cut_After].readHigh = FramesCount - 1;
    // Chooses how the node state is served (its record value: 1 or 129).
    f[NS_VarType] = N::list("NS_VarType", -1, ValueList::NodeStateType, 0,
                            [](const TNodo &n) { return qint64(n.NS_VarType); }, nullptr);
    // Model 21 only: which table the node goes to.
    f[MBus_Type] = N::list("MBus_Type", -1, ValueList::MBusType, 1, [](const TNodo &n) { return qint64(n.MBus_Type); },
                           nullptr);
    // The wireless device record: its own check (storedWirelessFields).
    f[wMBus_ManID] = N::text("wMBus_ManID");
    f[wMBus_Add] = N::text("wMBus_Add");
    f[wMBus_Ver] = N::text("wMBus_Ver");
    f[wMBus_DevType] = N::text("wMBus_DevType");
    f[wMBus_En_Key] = N::text("wMBus_En_Key");
    static const char *const keyNames[16] = {
        "wMBus_Key_1", "wMBus_Key_2", "wMBus_Key_3", "wMBus_Key_4", "wMBus_Key_5", "wMBus_Key_6",
        "wMBus_Key_7", "wMBus_Key_8", "wMBus_Key_9", "wMBus_Key_10", "wMBus_Key_11", "wMBus_Key_12",
        "wMBus_Key_13", "wMBus_Key_14", "wMBus_Key_15", "wMBus_Key_16"};
    for (std::size_t i = 0; i < 16; ++i)
        f[wMBus_Key_1 + i] = N::text(keyNames[i]);
    f[NodeVarCount] = N::computed(5, 2);
    f[NodeVarAddress] = N::computed(7, 4);
    f[NodeStateAddress] = N::computed(14, 2);
    f[IdentNumAddress] = N::computed(17, 2);
    return f;
}

std::array<VariableField, VariableKeys + 3> makeVariableFields()
{
    std::array<VariableField, VariableKeys + 3> f{};
    f[Enable] = V::flag("Enable");
    f[Desc] = V::text("Desc");
    // Type of Data goes on past its list: the decoder's codes, and 255 (no
    // type) where the scan found none.
    f[Type] = V::range("Type", 0, 1, 0, 255, 0, [](const TVariabile &v) { return qint64(v.Type_Of_Data); },
                       [](const TMBus_Variabile &v) { return quint32(v.Type_Of_Data); });
    f[Type].kind = FieldKind::Required;
    f[Fun_Field] = V::list("Fun_Field", 1, ValueList::FunctionField, 0,
                           [](const TVariabile &v) { return qint64(v.Function_Field); },
                           [](const TMBus_Variabile &v) { return quint32(v.Function_Field); });
    f[Fun_Field].kind = FieldKind::Required;
    // A record of no data (NoDataDimension) is kept disabled; the page
    // refuses it enabled.
    f[Dim] = V::list("Dim", 2, ValueList::Dimension, 0, [](const TVariabile &v) { return qint64(v.Dimension); },
                     [](const TMBus_Variabile &v) { return quint32(dataFieldCode(v.Dimension)); }, NoDataDimension);
    f[Dim].kind = FieldKind::Required;
    f[VarValueAddress] = V::computed(3, 2);
    // The subunit takes one bit of each DIFE a record may carry: read up to
    // ten of them, refused beyond the record's byte.
    f[Unit] = V::page("Unit", 5, 1, 0, (1 << MaxDife) - 1, 0, MaxSubunit, SubunitTooHigh, 0,
                      [](const TVariabile &v) { return qint64(v.Unita); },
                      [](const TMBus_Variabile &v) { return quint32(v.Unita); });
    f[Unit].entry = -1; // the reading states its ten bits; the page's SubunitTooHigh the byte
    f[StoNumber] = V::page("StoNumber", 6, 4, 0, 0xFFFFFFFFLL, 0, 0xFFFFFFFFLL, 327, 0,
                           [](const TVariabile &v) { return qint64(v.Storage_Number); },
                           [](const TMBus_Variabile &v) { return v.Storage_Num; });
    f[Tariff] = V::page("Tariff", 10, 4, Int32Low, Int32High, 0, 0xFFFFF, 328, 0,
                        [](const TVariabile &v) { return qint64(v.Tariff); },
                        [](const TMBus_Variabile &v) { return v.Tarif; });
    f[Tariff].entry = -1; // the reading states the 32 bits; the page's 328 its own range
    // The VIFE holds the decoder's codes beyond the editor's list.
    f[VIFE] = V::range("VIFE", 14, 1, 0, 255, 0, [](const TVariabile &v) { return qint64(v.VIFE); },
                       [](const TMBus_Variabile &v) { return quint32(v.VIFE); });
    f[BCDtoINT] = V::flag("BCDtoINT", 15, [](const TMBus_Variabile &v) { return quint32(v.BCDtoINT); });
    f[VIF_ASCII] = V::text("VIF_ASCII");
    // Bytes of a variable-length value: the page holds it to 0..191 with
    // Dimension "Variable Length", the only one the record stores it for.
    f[Length] = V::page("Length", 16, 1, 0, 255, 0, 191, 329, 0, [](const TVariabile &v) { return qint64(v.Length); },
                        [](const TMBus_Variabile &v) { return quint32(v.Length); });
    f[Length].entry = -1;
    f[VarTextLength] = V::computed(17, 1);
    f[VarTextAddress] = V::computed(18, 4);
    // 1..100 where the node selects by position, the only layout that reads it.
    f[Position] = V::page("Position", 22, 1, 0, 255, 1, 100, 330, 1,
                          [](const TVariabile &v) { return qint64(v.Position); },
                          [](const TMBus_Variabile &v) { return quint32(v.Position); });
    f[Position].entry = -1;
    // Not in the record: the object's unit.
    f[BACnet_EngUnits] = V::page("BACnet_EngUnits", -1, 0, 0, 0xFFFF, 0, 0xFFFF, 331, 0,
                                 [](const TVariabile &v) { return qint64(v.BACnet_EngUnit); }, nullptr);
    // Not in the record: the object's type and the value's size.
    f[BACnet_DataType] = V::list("BACnet_DataType", -1, ValueList::BACnetDataType, 0,
                                 [](const TVariabile &v) { return qint64(v.BACnet_DataType); }, nullptr);
    f[Post_Operation] = V::list("Post_Operation", 23, ValueList::PostOperation, 0,
                                [](const TVariabile &v) { return qint64(v.Post_Operation); },
                                [](const TMBus_Variabile &v) { return quint32(v.Post_Ope); });
    return f;
}

// A field fault's number: above every language entry, the record, the key
// and the value (a byte) in its bits.
constexpr int FaultBase = 1 << 24;

template <typename Fields, typename Record>
std::optional<int> firstFault(const Fields &fields, const Record &record, bool variable, std::size_t skip = ~std::size_t(0))
{
    for (std::size_t key = 0; key < fields.size(); ++key) {
        const auto &f = fields[key];
        if (key == skip || !f.stored || (f.rule != FieldRule::Range && f.rule != FieldRule::List))
            continue;
        const qint64 value = f.stored(record);
        if (!acceptedValue(f, value))
            return fieldFault(variable, key, value);
    }
    return std::nullopt;
}

} // namespace

const std::array<NodeField, NodeKeys + 4> &nodeFields()
{
    static const auto fields = makeNodeFields();
    return fields;
}

const std::array<VariableField, VariableKeys + 3> &variableFields()
{
    static const auto fields = makeVariableFields();
    return fields;
}

int fieldFault(bool variable, std::size_t key, qint64 value)
{
    return FaultBase | (variable ? 1 << 16 : 0) | int(key << 8) | int(value & 0xFF);
}

bool isFieldFault(int code)
{
    return code >= FaultBase;
}

QString fieldFaultText(const core::LanguageTable &lang, int code)
{
    const bool variable = code & (1 << 16);
    const std::size_t key = std::size_t((code >> 8) & 0xFF);
    const int value = code & 0xFF;
    const auto describe = [&](const auto &f) {
        QString accepted = QStringLiteral("%1 to %2").arg(f.low).arg(f.high);
        if (f.extra >= 0)
            accepted += QStringLiteral(" or %1").arg(f.extra);
        return QStringLiteral(": \"%1\" holds %2 (%3)").arg(QLatin1String(f.attribute)).arg(value).arg(accepted);
    };
    const QString detail = variable ? describe(variableFields().at(key)) : describe(nodeFields().at(key));
    return core::trimText(lang.textOr(FieldFaultEntry,
                                      QStringLiteral("Error!! A stored value is none of those its field offers")))
           + detail;
}

std::optional<int> nodeFieldFault(int productType, const TNodo &node)
{
    return firstFault(nodeFields(), node, false, productType == 21 ? ~std::size_t(0) : std::size_t(MBus_Type));
}

std::optional<int> variableFieldFault(const TVariabile &var)
{
    return firstFault(variableFields(), var, true);
}

QString vifTextCharacterText(const core::LanguageTable &lang)
{
    return lang.textOr(VifTextCharacterEntry,
                       QStringLiteral("Error!! The VIF text holds a character the meter's plain-text VIF cannot "
                                      "carry (above U+00FF)"));
}

quint8 dataFieldCode(int dimension)
{
    static const quint8 codes[] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension >= 0 && dimension < int(sizeof codes) ? codes[dimension] : 2;
}

} // namespace mbus
