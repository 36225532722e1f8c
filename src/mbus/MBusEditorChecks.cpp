#include "mbus/MBusEditorChecks.h"

#include "access/BACnetObjects.h"
#include "core/TextRules.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/MBusRecords.h"
#include "mbus/NodeAddresses.h"
#include "mbus/RecordDecoder.h"
#include "mbus/VariableObjects.h"

#include <QHash>
#include <algorithm>
#include <iterator>

namespace mbus {

namespace {

bool inRange(const QString &text, qint64 low, qint64 high)
{
    const auto value = core::tryParseInt64(text);
    return value && *value >= low && *value <= high;
}

// With key use on, every key byte 0..255 (1261..1276, one per byte).
std::optional<int> checkKeys(bool keyEnable, const std::array<QString, 16> &keys)
{
    for (int i = 0; keyEnable && i < 16; ++i) {
        if (!inRange(keys[size_t(i)], 0, 255))
            return 1261 + i;
    }
    return std::nullopt;
}

std::optional<int> checkWireless(const NodeEntry &e)
{
    if (!inRange(e.manId, 0, 0xFFFF))
        return 1257;
    if (!inRange(e.address, 0, 0xFFFFFFFFLL))
        return 1258;
    if (!inRange(e.version, 0, 255))
        return 1259;
    if (!inRange(e.devType, 0, 255))
        return 1260;
    return checkKeys(e.keyEnable, e.keys);
}

// A wireless node's stored fields as the compile reads them: each a number
// of its field (wirelessField: the address also in the signed form of older
// scans, an empty text the field's default 0), and key use 0 or 1.
std::optional<int> storedWirelessFields(const TNodo &node)
{
    if (!wirelessField(node.wMBus_ManID, 0xFFFF))
        return 1257;
    if (!wirelessAddressField(node.wMBus_Add))
        return 1258;
    if (!wirelessField(node.wMBus_Ver, 0xFF))
        return 1259;
    if (!wirelessField(node.wMBus_DevType, 0xFF))
        return 1260;
    if (node.wMBus_En_Key > 1)
        return KeyUseEntry;
    return checkKeys(node.wMBus_En_Key == 1, node.wMBus_Key);
}

// The address a wired node is polled by, where the file holds it as a text
// that is no number: the attribute, its text and the address page's entry.
struct UnreadPolledAddress
{
    QString attribute;
    QString text;
    int entry = 336;
};

std::optional<UnreadPolledAddress> unreadPolledAddress(int productType, const TNodo &node)
{
    if (!isWiredNode(productType, node))
        return std::nullopt;
    const bool secondary = node.Node_ID_Type == 1;
    const int entry = secondary ? 337 : 336;
    if (const auto &text = secondary ? node.Unread.secondary : node.Unread.primary)
        return UnreadPolledAddress{secondary ? QStringLiteral("ID_Secondary") : QStringLiteral("ID_Primary"), *text, entry};
    if (node.Unread.oldId)
        return UnreadPolledAddress{QStringLiteral("ID"), *node.Unread.oldId, entry};
    return std::nullopt;
}

// How such an address was read, as messages name the node.
std::optional<QString> unreadAddressNote(int productType, const TNodo &node)
{
    const auto unread = unreadPolledAddress(productType, node);
    if (!unread)
        return std::nullopt;
    return unread->attribute + QLatin1Char(' ') + core::quotedValue(unread->text) + QStringLiteral(" is no number")
           + QStringLiteral(", read as ") + QString::number(identifyingAddress(node));
}

// A description that names objects holds only characters the device stores
// as typed.
std::optional<int> descriptionName(bool namesObjects, const QString &description)
{
    if (namesObjects && core::unstorableNameCharacter(description))
        return core::ObjectNameEntry;
    return std::nullopt;
}

void keepStored(int &pick, int stored)
{
    if (pick < 0)
        pick = stored;
}

// A node's tree text with its address text (a wireless node's as stored)
// and description as given.
QString treeText(int productType, const TNodo &node, const QString &address, const QString &description)
{
    if (!isWiredNode(productType, node)) {
        const QString letters = wirelessManufacturerText(node.wMBus_ManID);
        return QStringLiteral("wM-Bus Node - Address ") + wirelessAddressText(address)
               + (letters.isEmpty() ? QString() : QStringLiteral(" (") + letters + QLatin1Char(')'))
               + QStringLiteral(" - ") + description;
    }
    return QStringLiteral("ID ") + address + QStringLiteral(" - ") + description;
}

// The variable page's rules over a variable's numbers (values) and its
// record: the page's entries, a list value none of its list offers, then an
// enabled variable that would give the model no object.
std::optional<int> checkVariable(int productType, const VarValues &values, const TVariabile &record,
                                 int varListType)
{
    if (const auto failure = Check_Var_Values(values, varListType))
        return failure;
    if (const auto failure = variableFieldFault(record))
        return failure;
    return variableWithoutObject(productType, record, varListType);
}

} // namespace

std::optional<int> Check_Node_Fields(int productType, const NodeEntry &entry)
{
    if (!entry.enable)
        return std::nullopt;
    if (entry.isWireless(productType)) {
        if (const auto failure = checkWireless(entry))
            return failure;
        if (const auto failure = descriptionName(entry.wNodeState || entry.wIdentNum, entry.description))
            return failure;
    } else {
        const QString &text = entry.secondaryChosen ? entry.secondary : entry.primary;
        if (!entry.secondaryChosen && !inRange(text, 0, 255))
            return 336;
        if (entry.secondaryChosen && !inRange(text, 0, 99999999))
            return 337;
        if (const auto failure = descriptionName(entry.nodeState || entry.identNum, entry.description))
            return failure;
    }
    // The lists' picks, a stored value kept where nothing was picked.
    return nodeFieldFault(productType, nodeFromEntry(productType, entry));
}

std::optional<int> Controllo_Dati_New_Nodo(int productType, const NodeEntry &entry,
                                           const MBusNetwork &nodes, const MBusSelection &selection,
                                           int *conflict)
{
    if (conflict)
        *conflict = -1;
    if (!entry.enable)
        return std::nullopt;
    if (const auto failure = Check_Node_Fields(productType, entry))
        return failure;
    return Check_Node_ID(productType, nodeFromEntry(productType, entry), nodes, selection, conflict);
}

std::optional<int> Check_Node_ID(int productType, const TNodo &candidate, const MBusNetwork &nodes,
                                 const MBusSelection &selection, int *conflict)
{
    if (conflict)
        *conflict = -1;
    const MeterIdentity meter = meterIdentity(productType, candidate);
    for (int i = 0; i < int(nodes.size()); ++i) {
        const bool selected = i == selection.node;
        if (selected && selection.var < 0)
            continue; // the node being modified
        if (sameMeter(meterIdentity(productType, nodes[size_t(i)]), meter)) {
            if (conflict)
                *conflict = i;
            return selected ? 339 : 340;
        }
    }
    return std::nullopt;
}

std::optional<int> Check_Node_ID2(int productType, const TNodo &candidate, const MBusNetwork &nodes, int *conflict)
{
    return Check_Node_ID(productType, candidate, nodes, {}, conflict).has_value() ? std::optional<int>(338)
                                                                                   : std::nullopt;
}

QString nodePlace(int productType, const MBusNetwork &nodes, int node, const QString &note)
{
    if (node >= 0 && node < int(nodes.size()))
        return nodePlace(productType, node, nodes[size_t(node)], note);
    return QStringLiteral("node %1").arg(node + 1);
}

QString nodePlace(int productType, int node, const TNodo &record, const QString &note)
{
    // Each stored text is cut on its own: a long address text never cuts the
    // description after it.
    const QString address = isWiredNode(productType, record) ? QString::number(identifyingAddress(record))
                                                             : core::shortValue(record.wMBus_Add);
    return QStringLiteral("node %1").arg(node + 1) + QStringLiteral(" (")
           + treeText(productType, record, address, core::shortValue(record.Description))
           + (note.isEmpty() ? QString() : QStringLiteral("; ") + note) + QLatin1Char(')');
}

QString nodeConflictMessage(const core::LanguageTable &lang, int entry, int productType, const MBusNetwork &nodes,
                            int conflict)
{
    const QString text = lang.text(entry).trimmed();
    return conflict < 0 ? text : text + QStringLiteral(": ") + nodePlace(productType, nodes, conflict);
}

TNodo pastedNode(const TNodo &copy, bool wireless, bool secondaryChosen, const QString &primary,
                 const QString &secondary, const QString &wirelessAddress)
{
    TNodo node = copy;
    node.Node_ID_Type = secondaryChosen ? 1 : 0;
    node.Unread = {};
    node.Node_ID_Primary = addressFromText(primary, node.Unread.primary);
    node.Node_ID_Secondary = addressFromText(secondary, node.Unread.secondary);
    if (wireless)
        node.wMBus_Add = wirelessAddress;
    return node;
}

QString NetworkFault::message(const core::LanguageTable &lang, int productType, const MBusNetwork &nodes,
                              const QStringList &nodeNotes) const
{
    const auto describe = [&](const ObjectPlace &p) {
        if (p.kind == ObjectPlace::Command)
            return QStringLiteral("the converter's command objects");
        QString note = nodeNotes.value(p.node);
        if (p.node >= 0 && p.node < int(nodes.size()))
            note = unreadAddressNote(productType, nodes[size_t(p.node)]).value_or(note);
        const QString text = nodePlace(productType, nodes, p.node, note);
        switch (p.kind) {
        case ObjectPlace::NodeState: return text + QStringLiteral(", node state");
        case ObjectPlace::IdentNumber: return text + QStringLiteral(", identification number");
        case ObjectPlace::Variable: return text + QStringLiteral(", variable %1").arg(p.var + 1);
        default: return text;
        }
    };
    if (entry != SameMeterEntry && entry != SameObjectNameEntry)
        return describe(first) + QStringLiteral(": ") + pageMessage(lang, entry, name).trimmed();
    const QString places = describe(first) + QStringLiteral("; ") + describe(second);
    if (entry == SameMeterEntry)
        return lang.text(SameMeterEntry) + places;
    return lang.text(SameObjectNameEntry) + core::quotedValue(name) + QStringLiteral(": ") + places;
}

std::optional<NetworkFault> Check_Network_Rows(int productType, const MBusNetwork &nodes)
{
    // An address that is no number is refused first, enabled node or not:
    // the device would poll, and the window show, another.
    for (int i = 0; i < int(nodes.size()); ++i) {
        if (const auto unread = unreadPolledAddress(productType, nodes[size_t(i)]))
            return NetworkFault{unread->entry, {ObjectPlace::Node, i}, {}, nodes[size_t(i)].Description};
    }
    for (int i = 0; i < int(nodes.size()); ++i) {
        const TNodo &node = nodes[size_t(i)];
        if (!node.Enable)
            continue;
        // A wireless node's texts are read as the compile reads them (signed
        // addresses of older scans, keys of disabled key use): a number
        // outside its field is refused, never cut; its description names its
        // objects as the page's does, and with key use on the key goes into
        // the bank byte by byte.
        auto failure = isWiredNode(productType, node)
                           ? Check_Node_Fields(productType, entryFromNode(node))
                           : descriptionName(node.Node_State != 0 || node.Ident_Num != 0, node.Description);
        if (!failure && !isWiredNode(productType, node))
            failure = storedWirelessFields(node);
        // The stored values as they stand: the page's boxes show any node
        // state but 0 as ticked.
        if (!failure)
            failure = nodeFieldFault(productType, node);
        if (failure)
            return NetworkFault{*failure, {ObjectPlace::Node, i}, {}, node.Description};
        for (int k = 0; k < int(node.Var_List.size()); ++k) {
            const TVariabile &v = node.Var_List[size_t(k)];
            if (!v.Enable)
                continue;
            if (const auto failure = checkVariable(productType, varValues(v), v, node.Var_List_Type))
                return NetworkFault{*failure, {ObjectPlace::Variable, i, k}, {},
                                    *failure == VifTextCharacterEntry ? v.VIF_ASCII : v.Description};
        }
    }
    return std::nullopt;
}

std::optional<NetworkFault> Check_Network_Nodes(int productType, const MBusNetwork &nodes)
{
    if (auto fault = Check_Network_Rows(productType, nodes))
        return fault;
    if (const auto pair = firstRepeatedMeter(productType, nodes))
        return NetworkFault{SameMeterEntry, {ObjectPlace::Node, pair->first}, {ObjectPlace::Node, pair->second}, {}};
    return std::nullopt;
}

std::optional<NetworkFault> Check_Object_Names(const MBusNetwork &nodes, int nameLength)
{
    QHash<QString, ObjectPlace> seen;
    qsizetype names = qsizetype(std::size(CommandObjectNames));
    for (const TNodo &node : nodes)
        names += 2 + qsizetype(node.Var_List.size());
    seen.reserve(names);
    std::optional<NetworkFault> fault;
    // False once a name repeats; fault then names both places.
    const auto take = [&](const QString &name, const ObjectPlace &place) {
        if (core::unstorableNameCharacter(name)) {
            fault = NetworkFault{core::ObjectNameEntry, place, {}, name};
            return false;
        }
        const QString stored = objectNameKey(name, nameLength);
        if (stored.isEmpty())
            return true;
        const auto it = seen.constFind(stored);
        if (it == seen.constEnd()) {
            seen.insert(stored, place);
            return true;
        }
        fault = NetworkFault{SameObjectNameEntry, *it, place, stored};
        return false;
    };
    for (int i = 0; i < int(nodes.size()); ++i) {
        const TNodo &node = nodes[size_t(i)];
        const auto enabled = [](const TVariabile &v) { return v.Enable; };
        if (!node.Enable || std::none_of(node.Var_List.cbegin(), node.Var_List.cend(), enabled))
            continue;
        if (servesNodeObject(node.Node_State) && !take(QStringLiteral("NS_") + node.Description, {ObjectPlace::NodeState, i}))
            return fault;
        if (servesNodeObject(node.Ident_Num) && !take(QStringLiteral("IN_") + node.Description, {ObjectPlace::IdentNumber, i}))
            return fault;
        for (int k = 0; k < int(node.Var_List.size()); ++k) {
            const TVariabile &v = node.Var_List[size_t(k)];
            if (v.Enable && !take(v.Description, {ObjectPlace::Variable, i, k}))
                return fault;
        }
    }
    for (const char *name : CommandObjectNames) {
        if (!take(QLatin1String(name), {ObjectPlace::Command}))
            return fault;
    }
    return std::nullopt;
}

std::optional<NetworkFault> Check_Network(int productType, const MBusNetwork &nodes, int nameLength)
{
    if (auto fault = Check_Network_Nodes(productType, nodes))
        return fault;
    return Check_Object_Names(nodes, nameLength);
}

bool Check_VIFE_PostOpe(int vife)
{
    return vife == 38 || vife == 39 || (vife >= 51 && vife <= 69);
}

std::optional<int> Controllo_Dati_New_Var(int productType, const VarEntry &e, int varListType)
{
    // The lists' picks, a stored value kept where nothing was picked.
    return checkVariable(productType, varValues(e), variableFromEntry(e), varListType);
}

VarValues varValues(const VarEntry &e)
{
    VarValues v;
    v.description = e.description;
    v.enable = e.enable;
    v.unit = e.unit;
    v.typeOfData = e.typeOfData;
    v.vifAsciiLength = e.vifAscii.size();
    v.vifAsciiWide = core::wideCharacterDetail(e.vifAscii).has_value();
    v.dimension = e.dimension;
    v.vife = e.vife;
    v.dataType = e.dataType;
    v.postOperation = e.postOperation;
    v.storageNumber = core::tryParseInt64(e.storageNumber);
    v.tariff = core::tryParseInt64(e.tariff);
    v.length = core::tryParseInt64(e.length);
    v.position = core::tryParseInt64(e.position);
    v.engUnit = core::tryParseInt64(e.engUnit);
    return v;
}

VarValues varValues(const TVariabile &stored)
{
    VarValues v;
    v.description = stored.Description;
    v.enable = stored.Enable;
    v.unit = stored.Unita;
    v.typeOfData = stored.Type_Of_Data;
    v.vifAsciiLength = stored.VIF_ASCII.size();
    v.vifAsciiWide = core::wideCharacterDetail(stored.VIF_ASCII).has_value();
    v.dimension = stored.Dimension;
    v.vife = stored.VIFE;
    v.dataType = stored.BACnet_DataType;
    v.postOperation = stored.Post_Operation;
    v.storageNumber = stored.Storage_Number;
    v.tariff = stored.Tariff;
    v.length = stored.Length;
    v.position = stored.Position;
    v.engUnit = stored.BACnet_EngUnit;
    return v;
}

std::optional<int> Check_Var_Values(const VarValues &v, int varListType)
{
    const auto within = [](const std::optional<qint64> &value, qint64 low, qint64 high) {
        return value && *value >= low && *value <= high;
    };
    if (core::unstorableNameCharacter(v.description))
        return core::ObjectNameEntry;
    if (v.enable && core::namelessObject(v.description))
        return core::NamelessObjectEntry;
    const bool byPosition = selectsByPosition(varListType);
    if (!within(v.storageNumber, 0, 0xFFFFFFFFLL))
        return 327;
    if (!within(v.tariff, 0, 0xFFFFF))
        return 328;
    const bool variableLength = v.dimension == 7;
    if (variableLength && !within(v.length, 0, 191))
        return 329;
    if (v.typeOfData == TypeOfData_VIF_ASCII && v.vifAsciiLength > MaxVifAsciiLength)
        return VifAsciiTooLong;
    // The device compares one byte per character with the meter's text.
    if (v.typeOfData == TypeOfData_VIF_ASCII && v.vifAsciiWide)
        return VifTextCharacterEntry;
    if (v.unit > MaxSubunit)
        return SubunitTooHigh;
    if (v.enable && v.dimension == NoDataDimension)
        return NoDataEnabled;
    // The position is shown, and read, only in the "By Position" layout.
    if (byPosition && !within(v.position, 1, 100))
        return 330;
    if (!within(v.engUnit, 0, 65535))
        return 331;
    if (byPosition && v.dataType == 3 && !variableLength)
        return 332;
    if (v.postOperation == 0)
        return std::nullopt;
    if (byPosition)
        return v.dataType == 0 ? std::nullopt : std::optional<int>(333);
    if (v.typeOfData >= 20)
        return 334;
    if (v.typeOfData == TypeOfData_In_VIFE && !Check_VIFE_PostOpe(v.vife))
        return 335;
    return std::nullopt;
}

QString pageMessage(const core::LanguageTable &lang, int entry, const QString &description)
{
    if (entry == core::NamelessObjectEntry)
        return lang.textOr(entry, core::namelessObjectText());
    if (entry == KeyUseEntry)
        return lang.textOr(entry, QStringLiteral("Error!! Key Enable must be 0 or 1"));
    if (isFieldFault(entry))
        return fieldFaultText(lang, entry);
    if (isNoObjectFault(entry))
        return noObjectText(lang, entry);
    if (entry == VifTextCharacterEntry) {
        const auto detail = core::wideCharacterDetail(description);
        return vifTextCharacterText(lang) + (detail ? QStringLiteral(": ") + *detail : QString());
    }
    const QString text = lang.text(entry);
    if (entry != core::ObjectNameEntry)
        return text;
    return text + core::unstorableNameDetail(description).value_or(QString());
}

void resolveVarPicks(VarEntry &e, const TVariabile *stored)
{
    const TVariabile none;
    const TVariabile &s = stored ? *stored : none;
    keepStored(e.typeOfData, s.Type_Of_Data);
    keepStored(e.functionField, s.Function_Field);
    keepStored(e.dimension, s.Dimension);
    keepStored(e.unit, s.Unita);
    keepStored(e.vife, s.VIFE);
    keepStored(e.dataType, s.BACnet_DataType);
    keepStored(e.postOperation, s.Post_Operation);
}

void resolveNodePicks(NodeEntry &e, const TNodo *shown)
{
    const TNodo none;
    const TNodo &s = shown ? *shown : none;
    for (int *pick : {&e.nsVarType, &e.wNsVarType})
        keepStored(*pick, s.NS_VarType);
    for (int *pick : {&e.swap, &e.wSwap})
        keepStored(*pick, s.Swap_Ident);
    for (int *pick : {&e.varListType, &e.wVarListType})
        keepStored(*pick, s.Var_List_Type);
    keepStored(e.cutAfter, s.Cut_After);
    keepStored(e.mbusType, s.MBus_Type);
}

TNodo nodeFromEntry(int productType, const NodeEntry &e, const TNodo *base)
{
    TNodo n;
    if (base)
        n.Var_List = base->Var_List;
    n.Enable = e.enable;
    n.Description = e.description;
    n.Node_ID_Primary = addressFromText(e.primary, n.Unread.primary);
    n.Node_ID_Secondary = addressFromText(e.secondary, n.Unread.secondary);
    n.Node_ID_Type = e.secondaryChosen ? 1 : 0;
    n.Send_SNK = e.sendSnk;
    n.Reset_App = e.resetApp;
    n.Cut_After = quint8(e.cutAfter);
    n.IN_VarType = 0;
    const bool wireless = e.isWireless(productType);
    n.Node_State = wireless ? e.wNodeState : e.nodeState;
    n.NS_VarType = wireless ? e.wNsVarType : e.nsVarType;
    n.Ident_Num = wireless ? e.wIdentNum : e.identNum;
    n.BCDtoINT_IN = wireless ? e.wBcdToIntIn : e.bcdToIntIn;
    n.Swap_Ident = wireless ? e.wSwap : e.swap;
    n.Var_List_Type = quint8(wireless ? e.wVarListType : e.varListType);
    if (productType != 21) {
        n.MBus_Type = 1;
        return n;
    }
    n.MBus_Type = quint8(e.mbusType);
    n.wMBus_ManID = e.manId;
    n.wMBus_Add = e.address;
    n.wMBus_Ver = e.version;
    n.wMBus_DevType = e.devType;
    n.wMBus_En_Key = e.keyEnable;
    n.wMBus_Key = e.keys;
    return n;
}

TVariabile variableFromEntry(const VarEntry &e)
{
    TVariabile v;
    v.Enable = e.enable;
    v.Description = e.description;
    v.Type_Of_Data = e.typeOfData;
    v.Function_Field = e.functionField;
    v.Dimension = e.dimension;
    v.Unita = e.unit;
    v.Storage_Number = quint32(core::parseInt64(e.storageNumber, 0));
    v.Tariff = core::parseInt(e.tariff, 0);
    v.VIFE = quint8(e.vife);
    v.BCDtoINT = e.bcdToInt;
    v.Length = core::parseInt(e.length, 0);
    v.VIF_ASCII = e.vifAscii;
    v.Position = quint8(core::parseInt(e.position, 1));
    v.BACnet_EngUnit = quint16(core::parseInt(e.engUnit, 0));
    v.BACnet_DataType = quint8(e.dataType);
    v.Post_Operation = quint8(e.postOperation);
    return v;
}

NodeEntry entryFromNode(const TNodo &n)
{
    NodeEntry e;
    e.enable = n.Enable;
    e.description = n.Description;
    // Address texts that are no number are shown as they stand.
    e.primary = n.Unread.primary.value_or(QString::number(n.Node_ID_Primary));
    e.secondary = n.Unread.secondary.value_or(QString::number(n.Node_ID_Secondary));
    e.secondaryChosen = n.Node_ID_Type == 1;
    if (n.Unread.oldId)
        (e.secondaryChosen ? e.secondary : e.primary) = *n.Unread.oldId;
    e.nodeState = e.wNodeState = n.Node_State;
    e.nsVarType = e.wNsVarType = n.NS_VarType;
    e.identNum = e.wIdentNum = n.Ident_Num;
    e.bcdToIntIn = e.wBcdToIntIn = n.BCDtoINT_IN;
    e.swap = e.wSwap = n.Swap_Ident;
    e.varListType = e.wVarListType = n.Var_List_Type;
    e.sendSnk = n.Send_SNK;
    e.resetApp = n.Reset_App;
    e.cutAfter = n.Cut_After;
    e.mbusType = n.MBus_Type;
    e.manId = n.wMBus_ManID;
    e.address = n.wMBus_Add;
    e.version = n.wMBus_Ver;
    e.devType = n.wMBus_DevType;
    e.keyEnable = n.wMBus_En_Key == 1; // as the compile reads it
    e.keys = n.wMBus_Key;
    return e;
}

VarEntry entryFromVariable(const TVariabile &v)
{
    VarEntry e;
    e.enable = v.Enable;
    e.description = v.Description;
    e.typeOfData = v.Type_Of_Data;
    e.vifAscii = v.VIF_ASCII;
    e.functionField = v.Function_Field;
    e.dimension = v.Dimension;
    e.length = QString::number(v.Length);
    e.unit = v.Unita;
    e.storageNumber = QString::number(v.Storage_Number);
    e.tariff = QString::number(v.Tariff);
    e.vife = v.VIFE;
    e.bcdToInt = v.BCDtoINT;
    e.position = QString::number(v.Position);
    e.engUnit = QString::number(v.BACnet_EngUnit);
    e.dataType = v.BACnet_DataType;
    e.postOperation = v.Post_Operation;
    return e;
}

QString wirelessAddressText(const QString &stored)
{
    const auto value = wMBusAddressValue(stored);
    return value ? core::upperAscii(QStringLiteral("%1").arg(*value, 8, 16, QLatin1Char('0'))) : stored;
}

QString wirelessManufacturerText(const QString &stored)
{
    const auto code = core::tryParseInt64(stored);
    return code && *code >= 0 && *code <= 0xFFFF ? Trova_Man(quint16(*code)) : QString();
}

QString nodeTreeText(int productType, const TNodo &node, const QString &addressText)
{
    return treeText(productType, node, isWiredNode(productType, node) ? addressText : node.wMBus_Add,
                    node.Description);
}

QString nodeTreeText(int productType, const TNodo &node)
{
    return nodeTreeText(productType, node, QString::number(identifyingAddress(node)));
}

QString variableTreeText(const TVariabile &var)
{
    return QStringLiteral("VAR - ") + var.Description;
}

} // namespace mbus
