#include "compiler/MBusTables.h"

#include "compiler/CompileError.h"
#include "core/ParGenKeyNames.h"
#include "core/TextRules.h"

#include <QFileInfo>

namespace compiler {

namespace {

constexpr int NodeRecordSize = 23;
constexpr int VarRecordSize = 24;
constexpr quint32 MaxRecordPosition = 0xFFFF;

using core::XmlElement;

// An integer attribute, its default when missing or no integer; callers cut it to its field.
qint32 integer(const XmlElement &e, const char *attribute, qint32 fallback)
{
    return attributeOr(e, QLatin1String(attribute), fallback);
}

// A 64-bit integer attribute cut to its low 32 bits (0 when missing or no integer).
quint32 integer64(const XmlElement &e, const QString &attribute)
{
    const std::optional<QString> value = e.findAttribute(attribute);
    return value ? quint32(quint64(core::parseInt64(*value, 0))) : 0;
}

// Function field list position to the data record's code: 1 (minimum) is 2, 2 (maximum) is 1.
quint8 functionCode(qint32 listPosition)
{
    return quint8(listPosition == 1 ? 2 : listPosition == 2 ? 1 : listPosition);
}

// Data field code of a Dimension list position.
quint8 dataFieldCode(quint8 dimension)
{
    static const quint8 codes[] = {1, 2, 4, 7, 3, 6, 5, 13};
    return dimension < sizeof codes ? codes[dimension] : 2;
}

TMBus_Variabile readVariable(const XmlElement &e)
{
    TMBus_Variabile v;
    v.Type_Of_Data = quint8(integer(e, "Type", 0));
    v.Function_Field = functionCode(integer(e, "Fun_Field", 0));
    v.Dimension = quint8(integer(e, "Dim", 0));
    v.Unita = quint8(integer(e, "Unit", 0));
    v.Storage_Num = integer64(e, QStringLiteral("StoNumber"));
    v.Tarif = integer64(e, QStringLiteral("Tariff"));
    v.VIFE = quint8(integer(e, "VIFE", 0));
    v.BCDtoINT = quint8(integer(e, "BCDtoINT", 0));
    if (v.Type_Of_Data == 21) {
        v.VIF_ASCII = e.attribute(QStringLiteral("VIF_ASCII"));
        v.Len_VIF_ASCII = quint8(v.VIF_ASCII.size());
    }
    v.Length = v.Dimension == 7 ? quint8(integer(e, "Length", 0)) : 0;
    v.Position = quint8(integer(e, "Position", 1));
    v.BACnet_EngUnit = quint16(integer(e, "BACnet_EngUnits", 95));
    v.BACnet_DataType = quint16(integer(e, "BACnet_DataType", 0));
    v.Post_Ope = quint8(integer(e, "Post_Operation", 0));
    v.Desc = e.attribute(QStringLiteral("Desc"));
    return v;
}

// The fields that wired and wireless nodes read alike.
void readNodeCommon(const XmlElement &e, MBusReaderKind kind, TMBus_Nodo &n)
{
    n.Node_State = quint8(integer(e, "Node_State", 0));
    if (kind != MBusReaderKind::Mstp && n.Node_State == 1 && integer(e, "NS_VarType", 0) == 1)
        n.Node_State += 128;
    n.Ident_Num = quint8(integer(e, "Ident_Num", 0));
    n.BCDtoINT_IN = quint8(integer(e, "BCDtoINT_IN", 0));
    n.Swap_IN = quint8(integer(e, "Swap_IN", 0));
    n.Var_Type = quint8(integer(e, "Var_List_Type", 0));
    n.Desc = e.attribute(QStringLiteral("Descrizione"));
}

TMBus_Nodo readWiredNode(const XmlElement &e, MBusReaderKind kind)
{
    TMBus_Nodo n;
    const qint32 idType = integer(e, "Node_ID_Type", 0);
    n.ID_Type = quint8(idType);
    n.ID = integer64(e, idType != 0 ? QStringLiteral("ID_Secondary") : QStringLiteral("ID_Primary"));
    n.SND_NKE = quint8(integer(e, "Send_SND_NKE", 0));
    n.Reset_App = quint8(integer(e, "Reset_App", 0));
    // The stored list position p means p + 1 frames; without it, 250.
    const std::optional<QString> cut = e.findAttribute(QStringLiteral("Cut_After"));
    const std::optional<qint32> p = cut ? core::tryParseInt(*cut) : std::nullopt;
    n.Cut_After = p ? quint8(*p + 1) : 250;
    readNodeCommon(e, kind, n);
    return n;
}

TMBus_Nodo readWirelessNode(const XmlElement &e, TwMBus_Device &device)
{
    device.ManID = quint16(integer64(e, QStringLiteral("wMBus_ManID")));
    device.Add = integer64(e, QStringLiteral("wMBus_Add"));
    device.Ver = quint8(integer64(e, QStringLiteral("wMBus_Ver")));
    device.DevType = quint8(integer64(e, QStringLiteral("wMBus_DevType")));
    device.En_Key = quint8(integer64(e, QStringLiteral("wMBus_En_Key")));
    if (device.En_Key == 1) {
        for (int i = 0; i < 16; ++i)
            device.Key[std::size_t(i)] = quint8(integer64(e, QStringLiteral("wMBus_Key_%1").arg(i + 1)));
    }
    TMBus_Nodo n;
    n.ID = device.Add;
    readNodeCommon(e, MBusReaderKind::Combined, n);
    return n;
}

// Whether the node state (or identification number) takes 4 bytes of memory.
bool takesMemory(quint8 value, MBusReaderKind kind)
{
    return kind == MBusReaderKind::Mstp ? value == 1 : value != 0;
}

// Assigns the positions of a list from p on; returns the position after it.
quint32 assignPositions(MBusNodeList &list, quint32 p, MBusReaderKind kind, const QString &fileName)
{
    const auto stored = [&](quint32 position, const TMBus_Nodo &node) {
        if (position > MaxRecordPosition)
            throw CompileError(QStringLiteral("%1: node %2 places a value at exchange-memory position %3; "
                                              "the node tables hold positions up to %4.")
                                   .arg(fileName, core::quotedValue(node.Desc)).arg(position).arg(MaxRecordPosition));
        return position;
    };
    list.adds.clear();
    for (const TMBus_Nodo &node : list.nodes) {
        TMBus_Add_Nodo add;
        add.Add_NS = stored(p, node);
        p += takesMemory(node.Node_State, kind) ? 4 : 0;
        add.Add_IN = stored(p, node);
        p += takesMemory(node.Ident_Num, kind) ? 4 : 0;
        add.Add_Start_Var = stored(p, node);
        for (const TMBus_Variabile &v : node.Vars) {
            add.Add_Var.push_back(stored(p, node));
            p += quint32(valueSize(v, node.Var_Type, kind));
        }
        list.adds.push_back(std::move(add));
    }
    return p;
}

} // namespace

void TwMBus_Device::write(ByteImage &image, int offset) const
{
    image.u16(offset, ManID);
    image.u32(offset + 2, Add);
    image.u8(offset + 6, Ver);
    image.u8(offset + 7, DevType);
    for (int i = 0; i < 16; ++i)
        image.u8(offset + 8 + i, Key[std::size_t(i)]);
    image.u8(offset + 24, En_Key);
    image.fill(offset + 25, 7, 0);
}

int valueSize(const TMBus_Variabile &v, quint8 varType, MBusReaderKind kind)
{
    if (v.Dimension == 7)
        return v.Length;
    if (varType != 0) {
        switch (v.BACnet_DataType) {
        case 0:
        case 2: return 4;
        case 1: return 8;
        default: return 0;
        }
    }
    const int t = v.Type_Of_Data;
    if (t <= 18 || (t >= 21 && t <= 25))
        return 4;
    if (t == 20)
        return 8;
    if (t != 19)
        return 0;
    if (v.VIFE == 0 || v.VIFE > 146)
        return 0;
    if (v.VIFE == 50)
        return 8;
    if (v.VIFE >= 126)
        return kind == MBusReaderKind::Combined ? 4 : 0;
    return 4;
}

MBusNetworkTables readMBusNodes(const QString &path, MBusReaderKind kind, bool wiredPresent)
{
    return readMBusNodes(loadProjectFile(path), QFileInfo(path).fileName(), kind, wiredPresent);
}

MBusNetworkTables readMBusNodes(const std::optional<core::XmlDocument> &document, const QString &fileName,
                                MBusReaderKind kind, bool wiredPresent)
{
    MBusNetworkTables tables;
    if (!document)
        return tables;
    for (const XmlElement &node : document->root().children()) {
        if (integer(node, "Enable_Node", 1) != 1)
            continue;
        const bool wireless = kind == MBusReaderKind::Combined && integer(node, "MBus_Type", 1) != 1;
        if (!wireless && !wiredPresent)
            continue;
        std::vector<TMBus_Variabile> vars;
        for (const XmlElement &var : node.children()) {
            if (var.findAttribute(QStringLiteral("Enable")) == QStringLiteral("1"))
                vars.push_back(readVariable(var));
        }
        if (vars.empty())
            continue;
        if (wireless) {
            TwMBus_Device device;
            TMBus_Nodo n = readWirelessNode(node, device);
            n.Vars = std::move(vars);
            tables.devices.add(device, fileName);
            tables.wireless.nodes.push_back(std::move(n));
        } else {
            TMBus_Nodo n = readWiredNode(node, kind);
            n.Vars = std::move(vars);
            tables.wired.nodes.push_back(std::move(n));
        }
    }
    requireCapacity(int(tables.wired.nodes.size()), MBusNetworkTables::MaxWiredNodes,
                    QStringLiteral("wired M-Bus nodes"), fileName);
    const quint32 next = assignPositions(tables.wired, 0, kind, fileName);
    assignPositions(tables.wireless, next, kind, fileName);
    return tables;
}

int recordsLength(const MBusNodeList &list)
{
    int length = NodeRecordSize * int(list.nodes.size());
    for (const TMBus_Nodo &node : list.nodes) {
        for (const TMBus_Variabile &v : node.Vars)
            length += VarRecordSize + v.Len_VIF_ASCII;
    }
    return length;
}

int writeNodeRecords(ByteImage &image, int offset, quint32 addressBase, const MBusNodeList &list)
{
    int varAt = offset + NodeRecordSize * int(list.nodes.size());
    int textAt = varAt;
    for (const TMBus_Nodo &node : list.nodes)
        textAt += VarRecordSize * int(node.Vars.size());

    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        const TMBus_Nodo &node = list.nodes[i];
        const TMBus_Add_Nodo &add = list.adds[i];
        const int at = offset + NodeRecordSize * int(i);
        image.u8(at, node.ID_Type);
        for (int b = 0; b < 4; ++b)  // most significant byte first
            image.u8(at + 1 + b, node.ID >> (8 * (3 - b)));
        image.u16(at + 5, quint32(node.Vars.size()));
        image.u32(at + 7, addressBase + quint32(varAt));
        image.u8(at + 11, node.SND_NKE);
        image.u8(at + 12, node.Reset_App);
        image.u8(at + 13, node.Node_State);
        image.u16(at + 14, add.Add_NS);
        image.u8(at + 16, node.Ident_Num);
        image.u16(at + 17, add.Add_IN);
        image.u8(at + 19, node.BCDtoINT_IN);
        image.u8(at + 20, node.Swap_IN);
        image.u8(at + 21, node.Var_Type);
        image.u8(at + 22, node.Cut_After);

        for (std::size_t k = 0; k < node.Vars.size(); ++k) {
            const TMBus_Variabile &v = node.Vars[k];
            image.u8(varAt, v.Type_Of_Data);
            image.u8(varAt + 1, v.Function_Field);
            image.u8(varAt + 2, dataFieldCode(v.Dimension));
            image.u16(varAt + 3, add.Add_Var[k]);
            image.u8(varAt + 5, v.Unita);
            image.u32(varAt + 6, v.Storage_Num);
            image.u32(varAt + 10, v.Tarif);
            image.u8(varAt + 14, v.VIFE);
            image.u8(varAt + 15, v.BCDtoINT);
            image.u8(varAt + 16, v.Length);
            image.u8(varAt + 17, v.Len_VIF_ASCII);
            image.u32(varAt + 18, addressBase + quint32(textAt));
            image.u8(varAt + 22, v.Position);
            image.u8(varAt + 23, v.Post_Ope);
            varAt += VarRecordSize;
            // The plain-text VIF travels last character first.
            for (int c = v.Len_VIF_ASCII - 1; c >= 0; --c)
                image.u8(textAt++, v.VIF_ASCII.at(c).unicode());
        }
    }
    return textAt;
}

int writeWiredBlock(ByteImage &image, int offset, quint32 addressBase, bool combined, const MBusNodeList &list,
                    const ProjectValues &parGen)
{
    namespace key = core::pargen;
    const int records = offset + (combined ? 13 : 9);
    int end = writeNodeRecords(image, records, addressBase, list);
    image.u8(offset, 32);
    image.u32(offset + 1, addressBase + quint32(records));
    image.u32(offset + 5, addressBase + quint32(end));
    if (combined)
        image.u32(offset + 9, 0);
    if (parGen.exists()) {
        image.u8(end, quint32(parGen.number(QLatin1String(key::Meter_Baud), 0)));
        image.u8(end + 1, quint32(parGen.number(QLatin1String(key::Meter_Par), 2)));
        image.u16(end + 2, quint32(parGen.number(QLatin1String(key::Meter_Req_Delay), 100)));
        image.u8(end + 4, quint32(parGen.number(QLatin1String(key::Meter_NS_Error_Code), 255)));
        image.u8(end + 5, quint32(list.nodes.size()));
        end += WiredTrailerSize;
    }
    return end;
}

} // namespace compiler
