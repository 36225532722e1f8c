/*
 * Turns a parsed M-Bus network into node tables and writes them into a binary image. The
 * readMBusNodes overloads load, parse and then project: each node that yields a record is checked,
 * put into the wired or wireless list, and its values get exchange-memory positions.
 * writeNodeRecords needs those positions, so a list has to pass through readMBusNodes before it is
 * written. writeWiredBlock wraps the wired list in a header and, when ParGen.xml exists, a
 * trailer.
 */
#include "compiler/MBusTables.h"

#include "compiler/CompileError.h"
#include "core/ParGenKeyNames.h"
#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/NodeAddresses.h"

#include <QFileInfo>

namespace compiler {

namespace {

using mbus::NodeRecordSize;
using mbus::VarRecordSize;
constexpr quint32 MaxRecordPosition = 0xFFFF;

// The size count, the stored length and the loop that writes the text all use this one value; if
// they differed, the addresses behind a text would be wrong.
quint8 vifTextLength(const TMBus_Variabile &v)
{
    return quint8(v.VIF_ASCII.size());
}

// Stops the compile for a field of an enabled node or variable whose
// projected value its record's bytes cannot hold (beyond, from the
// projection), or a VIF text longer than the record's, the first in file
// order, so nothing is ever cut.
// nodeNumber and the variable's number count every element of the file.
void requireFits(const mbus::TNodo &node, const mbus::FieldBeyond &beyond, int nodeNumber, const QString &fileName)
{
    const auto refuse = [&](const QString &place) {
        throw FieldBeyondError(QStringLiteral("%1: %2 %3 does not fit its field (0 to %4).")
                               .arg(place, QLatin1String(beyond.name))
                               .arg(beyond.value)
                               .arg(mbus::widthHigh(beyond.width)));
    };
    // Variables count from 1, so 0 means that the field belongs to the node itself. This test
    // comes first because the node stands before its variables in the file.
    if (beyond && beyond.variable == 0)
        refuse(QStringLiteral("%1: node %2").arg(fileName).arg(nodeNumber));
    int varNumber = 0;
    for (const mbus::TVariabile &v : node.Var_List) {
        ++varNumber;
        if (!v.Enable)
            continue;
        // Made only for a message: a text per variable would cost more than its record.
        const auto place = [&] {
            return QStringLiteral("%1: node %2, variable %3").arg(fileName).arg(nodeNumber).arg(varNumber);
        };
        if (beyond && beyond.variable == varNumber)
            refuse(place());
        if (v.Type_Of_Data == mbus::TypeOfData_VIF_ASCII && v.VIF_ASCII.size() > mbus::MaxVifAsciiLength)
            throw CompileError(QStringLiteral("%1: the VIF text has %2 characters; the record holds at most %3.")
                                   .arg(place()).arg(v.VIF_ASCII.size()).arg(mbus::MaxVifAsciiLength));
    }
}

// One field at offset, in the bytes its declaration gives it.
template <int Width, bool MsbFirst>
void writeField(ByteImage &image, int offset, quint32 value)
{
    // The highest byte goes out first: 0x1234 in two bytes is shifted by 8 and then by 0, giving
    // 12, 34. The other branches leave the byte order to the image's own u16 and u32.
    if constexpr (MsbFirst) {
        for (int b = 0; b < Width; ++b)
            image.u8(offset + b, value >> (8 * (Width - 1 - b)));
    } else if constexpr (Width == 1) {
        image.u8(offset, value);
    } else if constexpr (Width == 2) {
        image.u16(offset, value);
    } else {
        image.u32(offset, value);
    }
}

// A record from at: each declared field at its offset, the compile record's
// member as its declaration records it or, for a field the compile fills,
// computed(row).
template <const auto &Declaration, typename Record, typename Computed>
void writeRecord(ByteImage &image, int at, const Record &record, Computed computed)
{
    // Each row carries its field as a compile-time constant, so only the matching branch is built.
    // That is why computed is instantiated just for rows without a record member, and why callers
    // can check its keys with static_assert. A negative offset marks a field that has no place in
    // the record.
    mbus::forEachRow<Declaration>([&](auto row) {
        constexpr auto &f = decltype(row)::field;
        if constexpr (f.offset >= 0) {
            quint32 value = 0;
            if constexpr (f.projectedInto == nullptr)
                value = computed(row);
            else if constexpr (f.encodes)
                value = quint32(f.encoding(record.*f.projectedInto));
            else
                value = quint32(record.*f.projectedInto);
            writeField<f.width, f.msbFirst>(image, at + f.offset, value);
        }
    });
}

// A wireless node: the device record from its texts; the node record takes
// the wireless address and none of the wired reading's fields.
TwMBus_Device wirelessDevice(const mbus::TNodo &n, TMBus_Nodo &record)
{
    // The fields as the meter's identity reads them: the network check has
    // refused a text that is none of its field.
    const mbus::WirelessAddress meter = mbus::wirelessMeter(n).value_or(mbus::WirelessAddress());
    TwMBus_Device device;
    device.ManID = meter.manufacturer;
    device.Add = meter.number;
    device.Ver = meter.version;
    device.DevType = meter.deviceType;
    device.En_Key = n.wMBus_En_Key;
    // With any other En_Key the 16 key bytes stay 0.
    if (device.En_Key == 1) {
        for (std::size_t i = 0; i < device.Key.size(); ++i)
            device.Key[i] = quint8(mbus::wirelessField(n.wMBus_Key[i], 255).value_or(0));
    }
    // The ID is set after the clearing, so the clearing cannot undo it.
    mbus::clearWiredReading(record);
    record.ID = device.Add;
    return device;
}

// Whether the node state (or identification number) takes 4 bytes of memory.
bool takesMemory(quint8 value, MBusReaderKind kind)
{
    // A value of 2 takes 4 bytes for Classic and Combined but none for Mstp.
    return kind == MBusReaderKind::Mstp ? value == 1 : value != 0;
}

// Assigns the positions of a list from p on; returns the position after it.
quint32 assignPositions(MBusNodeList &list, quint32 p, MBusReaderKind kind, const QString &fileName)
{
    const auto stored = [&](quint32 position, const TMBus_Nodo &node) {
        // Tested for every position before it is stored: 65535 still passes, 65536 stops the
        // compile.
        if (position > MaxRecordPosition)
            throw CompileError(QStringLiteral("%1: node %2 places a value at exchange-memory position %3; "
                                              "the node tables hold positions up to %4.")
                                   .arg(fileName, core::quotedValue(node.Desc)).arg(position).arg(MaxRecordPosition));
        return position;
    };
    list.adds.clear();
    // A value that takes no memory still gets a position, the same one as the value after it. From
    // p = 0, a node with state 1, identification 0 and variables of 4 and 2 bytes gets Add_NS 0,
    // Add_IN 4, Add_Start_Var 4 and Add_Var 4 and 8; the next node starts at 10.
    for (const TMBus_Nodo &node : list.nodes) {
        TMBus_Add_Nodo add;
        add.Add_NS = stored(p, node);
        p += takesMemory(node.Node_State, kind) ? 4 : 0;
        add.Add_IN = stored(p, node);
        p += takesMemory(node.Ident_Num, kind) ? 4 : 0;
        add.Add_Start_Var = stored(p, node);
        for (const TMBus_Variabile &v : node.Vars) {
            add.Add_Var.push_back(stored(p, node));
            p += quint32(imageValue(v, node.Var_Type, kind).bytes);
        }
        list.adds.push_back(std::move(add));
    }
    return p;
}

} // namespace

// The fields lie without gaps up to byte 24, and the 7 zero bytes from 25 bring the record to its
// Size of 32.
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

// Mstp sizes its variables as Classic does; the two differ in takesMemory and in the flag given to
// the node projection.
mbus::PointValue imageValue(const TMBus_Variabile &v, quint8 varType, MBusReaderKind kind)
{
    return mbus::pointValue(v.Type_Of_Data, v.VIFE, v.Dimension, v.Length, v.BACnet_DataType, varType != 0,
                            kind == MBusReaderKind::Combined ? mbus::PointImage::Combined : mbus::PointImage::Classic);
}

MBusNetworkTables readMBusNodes(const QString &path, int productType, MBusReaderKind kind, bool wiredPresent)
{
    return readMBusNodes(loadProjectFile(path, mbus::MBusNetworkContent), QFileInfo(path).fileName(), productType, kind, wiredPresent);
}

MBusNetworkTables readMBusNodes(const std::optional<core::XmlDocument> &document, const QString &fileName,
                                int productType, MBusReaderKind kind, bool wiredPresent)
{
    // A missing file is no error here: the tables come back empty.
    if (!document)
        return MBusNetworkTables();
    mbus::MBusNetwork network;
    QString error;
    if (!mbus::parseMBusNetwork(*document, productType, network, &error))
        throw CompileError(error);
    return readMBusNodes(network, fileName, kind, wiredPresent);
}

MBusNetworkTables readMBusNodes(const mbus::MBusNetwork &network, const QString &fileName, MBusReaderKind kind,
                                bool wiredPresent)
{
    MBusNetworkTables tables;
    int nodeNumber = 0;
    for (const mbus::TNodo &n : network) {
        ++nodeNumber;
        // Only the combined reader tells wireless nodes apart. For the other kinds each node
        // counts as wired, whatever its MBus_Type.
        const bool wireless = kind == MBusReaderKind::Combined && n.MBus_Type != 1;
        mbus::FieldBeyond beyond;
        std::optional<TMBus_Nodo> record = mbus::MBus_Node_Of(n, kind != MBusReaderKind::Mstp, wireless, beyond);
        if (!record)
            continue;
        // Comes before requireFits, so a wired node that is left out anyway cannot stop the
        // compile with a value that does not fit.
        if (!wireless && !wiredPresent)
            continue;
        requireFits(n, beyond, nodeNumber, fileName);
        if (wireless) {
            // wirelessDevice also changes the record, so it has to run before the record is moved
            // into the list. Device and node are added together, which keeps the same index for
            // both tables.
            tables.devices.add(wirelessDevice(n, *record), fileName);
            tables.wireless.nodes.push_back(std::move(*record));
        } else {
            tables.wired.nodes.push_back(std::move(*record));
        }
    }
    requireCapacity(int(tables.wired.nodes.size()), MBusNetworkTables::MaxWiredNodes,
                    QStringLiteral("wired M-Bus nodes"), fileName);
    // Both lists share one exchange memory: if the wired values end at position 10, the first
    // wireless node starts there.
    const quint32 next = assignPositions(tables.wired, 0, kind, fileName);
    assignPositions(tables.wireless, next, kind, fileName);
    return tables;
}

void requireNetworkRules(const mbus::MBusNetwork &network, const QString &fileName, int productType, int nameLength)
{
    // The message is built from a table of English texts loaded here, so it does not depend on the
    // language in use.
    if (const auto fault = mbus::Check_Network(productType, network, nameLength)) {
        core::LanguageTable english;
        english.Load_English_Texts();
        throw CompileError(fileName + QStringLiteral(": ") + fault->message(english, productType, network));
    }
}

int recordsLength(const MBusNodeList &list)
{
    // Has to agree with what writeNodeRecords writes: two nodes with three variables in all and
    // texts of 2 and 5 characters take 2 * NodeRecordSize + 3 * VarRecordSize + 7 bytes.
    int length = NodeRecordSize * int(list.nodes.size());
    for (const TMBus_Nodo &node : list.nodes) {
        for (const TMBus_Variabile &v : node.Vars)
            length += VarRecordSize + vifTextLength(v);
    }
    return length;
}

int writeNodeRecords(ByteImage &image, int offset, quint32 addressBase, const MBusNodeList &list)
{
    // The layout is all node records, then all variable records, then all texts. The texts start
    // only after the last variable record, so the variables of every node are counted before
    // anything is written.
    int varAt = offset + NodeRecordSize * int(list.nodes.size());
    int textAt = varAt;
    for (const TMBus_Nodo &node : list.nodes)
        textAt += VarRecordSize * int(node.Vars.size());

    for (std::size_t i = 0; i < list.nodes.size(); ++i) {
        const TMBus_Nodo &node = list.nodes[i];
        const TMBus_Add_Nodo &add = list.adds[i];
        const int at = offset + NodeRecordSize * int(i);
        // The node record is written before its variables because varAt still points at the node's
        // first variable record; the loop below moves it on.
        writeRecord<mbus::nodeDeclaration>(image, at, node, [&](auto row) -> quint32 {
            constexpr std::size_t key = decltype(row)::key;
            // Stops the build when a computed field outside this range is declared, which the last
            // else would otherwise fill with Add_IN.
            static_assert(key >= mbus::NodeVarCount && key <= mbus::IdentNumAddress);
            if constexpr (key == mbus::NodeVarCount)
                return quint32(node.Vars.size());
            else if constexpr (key == mbus::NodeVarAddress)
                return addressBase + quint32(varAt);
            else if constexpr (key == mbus::NodeStateAddress)
                return add.Add_NS;
            else
                return add.Add_IN;
        });

        for (std::size_t k = 0; k < node.Vars.size(); ++k) {
            const TMBus_Variabile &v = node.Vars[k];
            // The record takes textAt before its text is written, so it points at the text's first
            // byte. An empty text does not move textAt, and the next variable then stores the same
            // address.
            writeRecord<mbus::variableDeclaration>(image, varAt, v, [&](auto row) -> quint32 {
                constexpr std::size_t key = decltype(row)::key;
                static_assert(key >= mbus::VarValueAddress && key <= mbus::VarTextAddress);
                if constexpr (key == mbus::VarValueAddress)
                    return add.Add_Var[k];
                else if constexpr (key == mbus::VarTextLength)
                    return vifTextLength(v);
                else
                    return addressBase + quint32(textAt);
            });
            varAt += VarRecordSize;
            // The plain-text VIF travels last character first.
            for (int c = vifTextLength(v) - 1; c >= 0; --c)
                image.u8(textAt++, v.VIF_ASCII.at(c).unicode());
        }
    }
    return textAt;
}

// The first list is empty because the trailer has no initial values; the last number of each rule
// is its default. Byte 5 is left free for the node count.
const ParamReader &wiredTrailerReader()
{
    namespace key = core::pargen;
    using rule::number;
    static const ParamReader reader{{},
                                    {number(AnyType, key::Meter_Baud, 0, 1, 0), number(AnyType, key::Meter_Par, 1, 1, 2),
                                     number(AnyType, key::Meter_Req_Delay, 2, 2, 100),
                                     number(AnyType, key::Meter_NS_Error_Code, 4, 1, 255)}};
    return reader;
}

int writeWiredBlock(ByteImage &image, int offset, quint32 addressBase, bool combined, const MBusNodeList &list,
                    const ProjectValues &parGen, const ParamReader &trailerReader)
{
    namespace key = core::pargen;
    // The header is one byte and two addresses, 1 + 4 + 4 = 9, and the combined form adds a third
    // 4-byte field, which makes 13. The records go in first because the header stores where they
    // end.
    const int records = offset + (combined ? 13 : 9);
    int end = writeNodeRecords(image, records, addressBase, list);
    image.u8(offset, 32);
    image.u32(offset + 1, addressBase + quint32(records));
    // This is the address behind the last text, where the trailer begins if there is one. It has
    // to be taken before end moves past the trailer.
    image.u32(offset + 5, addressBase + quint32(end));
    if (combined)
        image.u32(offset + 9, 0);
    if (parGen.exists()) {
        ParamBlock trailer(QStringLiteral("wired trailer"));
        readParGen(trailerReader, parGen, trailer);
        // The count fits its byte because readMBusNodes stops at more than 255 wired nodes.
        trailer.u8(5, quint32(list.nodes.size()));
        image.put(end, trailer.bytes().left(WiredTrailerSize));
        end += WiredTrailerSize;
    }
    return end;
}

} // namespace compiler
