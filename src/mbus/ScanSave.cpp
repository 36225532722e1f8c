#include "mbus/ScanSave.h"

#include "access/BACnetObjects.h"
#include "core/BACnetUnits.h"
#include "core/XmlDocument.h"
#include "core/TextRules.h"
#include "mbus/MBusNetwork.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/MBusRecords.h"
#include "mbus/NodeAddresses.h"
#include "mbus/VariableObjects.h"

#include <algorithm>

namespace mbus {

namespace {

// What each dialect writes beyond the common attributes. Dialects 0, 6 and
// 12 are the ones this program's models use; the others serve other members
// of the family. An unknown code writes the common attributes only.
struct Dialect {
    int code;
    bool id;        // "ID": the primary address (wired) or "1" (wireless)
    bool secondary; // "Secondary_address"
    bool group;     // wired nodes under one "Group" element with baud and parity
    bool modbus;    // node-state and identification registers of a node with its own start
    bool wiredType; // "MBus_Type" "1" on wired nodes
    bool bacnet;    // the BACnet gateway's node and variable attributes, no registers
};

constexpr Dialect Dialects[] = {
    {0, false, false, false, true, false, false},  {1, false, false, false, true, false, false},
    {2, true, false, false, false, false, false},  {4, true, true, true, false, false, false},
    {5, true, false, false, false, false, false},  {6, false, false, false, false, false, false},
    {7, true, true, true, false, false, false},    {8, true, false, false, false, false, false},
    {9, false, false, false, true, false, false},  {10, true, false, false, false, false, false},
    {12, false, false, false, false, false, true}, {13, false, false, false, true, true, false},
    {14, false, false, false, true, true, false},
};

// The declared attributes the writers place in their dialect's order: those
// of every node after its addresses, the BACnet gateway's node and variable
// fields (its dialect only) and a wireless meter's. Any other declared
// attribute follows them (writeOtherAttributes).
constexpr NodeKey NodeHead[] = {Node_ID_Type, Descrizione, Send_SND_NKE, Reset_App, Cut_After};
constexpr NodeKey GatewayNodeFields[] = {Node_State,    Ident_Num,  BCDtoINT_IN, Swap_IN,
                                         Var_List_Type, NS_VarType, IN_VarType};
constexpr NodeKey WirelessMeterFields[] = {MBus_Type, wMBus_ManID, wMBus_Add, wMBus_Ver, wMBus_DevType, wMBus_En_Key};
constexpr VariableKey VariableHead[] = {Enable, Position, Desc, Type, VIF_ASCII, Fun_Field, Length};
constexpr VariableKey VariableValue[] = {Unit, StoNumber, Tariff, VIFE};
constexpr VariableKey GatewayVariableFields[] = {BACnet_EngUnits, BACnet_DataType, Post_Operation};

// The attributes of keys, in their order, as the record holds them.
template <typename Record, typename Key, std::size_t N>
void writeDeclared(core::XmlElement &e, const Record &record, const Key (&keys)[N])
{
    for (const Key key : keys)
        writeAttribute(e, record, key);
}

Dialect dialectOf(int code)
{
    for (const Dialect &d : Dialects) {
        if (d.code == code)
            return d;
    }
    return {code, false, false, false, false, false, false};
}

QString num(qint64 v)
{
    return QString::number(v);
}

// Characters that XML cannot hold (control characters, lone surrogates,
// U+FFFE/U+FFFF) as "?", so that texts off the bus never stop a save.
QString xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const ushort u = c.unicode();
        const bool ok = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u < 0xFFFE);
        out += ok ? c : QChar(u'?');
    }
    return out;
}

// (nbyte + 1) / 2 rounded to the nearest whole number, halves to the even one.
int variableRegisters(int nbyte)
{
    const int n = std::max(nbyte, 0);
    if (n % 2)
        return (n + 1) / 2;
    const int half = n / 2;
    return half % 2 ? half + 1 : half;
}

// The Dimension list position of a DIF data field and the registers it takes.
std::pair<int, int> dimensionOf(const TVariable_MBus &r)
{
    switch (r.dimension) {
    case 1: case 9: return {0, 1};
    case 2: case 10: return {1, 1};
    case 3: case 11: return {4, 2};
    case 4: case 12: return {2, 2};
    case 5: return {6, 2};
    case 6: case 14: return {5, 3};
    case 7: return {3, 4};
    case 13: return {7, variableRegisters(r.nbyte)};
    default: return {255, 0};
    }
}

// The network editor's Function Field list swaps the bus's maximum (1) and minimum (2).
int functionField(int busField)
{
    return busField == 1 ? 2 : busField == 2 ? 1 : busField;
}

// The storage numbers a variable record selects: its 32 bits.
constexpr qint64 MaxStorageNumber = 0xFFFFFFFFLL;
// The shortest name length the writer makes names unique in.
constexpr int MinNameLength = 4;
// The positions the record's byte holds; beyond it the file says none (0).
constexpr int MaxPosition = 255;
// The meter marks tried for a node's description.
constexpr int MaxNodeMark = 100000;

// The VIFE as the file keeps it: the decoder's codes; none for any other.
int storedVife(const TVariable_MBus &r)
{
    return r.Type_Data_Vife >= 0 && r.Type_Data_Vife <= 255 ? r.Type_Data_Vife : 0;
}

// The Type of Data as the record's byte holds it: the decoder's 65535 (no
// type) as 255, the byte the converter has always been given for it.
int storedType(const TVariable_MBus &r)
{
    return std::min<int>(r.type_data, 255);
}

// Whether a node serves its node state (or identification number) as an
// object: the values the compile gives one.
bool servesObject(const QString &value)
{
    const auto v = core::tryParseInt(value);
    return v && servesNodeObject(*v);
}

// M_Bus.xml as a tree; nothing, with the message, when it cannot be read.
// With a network (a file of this program's models), the network reader
// reads the elements first, as they come: a file it refuses builds no tree.
std::optional<core::XmlDocument> loadNetworkDocument(const QString &path, QString *error,
                                                     MBusNetwork *network = nullptr, int productType = 0)
{
    QByteArray bytes;
    core::XmlError xmlError;
    auto status = core::XmlDocument::readBytes(path, bytes, &xmlError);
    if (status == core::XmlDocument::LoadStatus::Ok && network
        && !scanMBusNetwork(bytes, path, productType, *network, error))
        return std::nullopt;
    std::optional<core::XmlDocument> doc;
    if (status == core::XmlDocument::LoadStatus::Ok) {
        doc = core::XmlDocument::parse(bytes, &xmlError, MBusNetworkContent);
        if (doc)
            return doc;
        status = core::XmlDocument::LoadStatus::Malformed;
    }
    const QString why = status == core::XmlDocument::LoadStatus::Missing ? QStringLiteral("the file is missing")
                        : xmlError.message.isEmpty() ? QStringLiteral("not a readable file")
                                                     : xmlError.describe();
    *error = QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2").arg(path, why);
    return std::nullopt;
}

class Writer {
public:
    explicit Writer(const TSaveConfXML &in)
        : m_in(in), m_d(dialectOf(in.XML_Code_Dev)), m_counter(in.Mod_Start), m_namer(nameLength())
    {
        for (const char *name : CommandObjectNames)
            reserveName(QLatin1String(name));
    }

    // The document to add to: the file's (its first element as root, its
    // comment and nodes kept) or a new one.
    bool open(QString *error)
    {
        if (m_in.Append != 1) {
            m_doc = core::XmlDocument(MBusNetworkRoot);
            return true;
        }
        NetworkFile own;
        MBusNetwork read;
        if (!m_in.Read)
            own.document = loadNetworkDocument(m_in.File_Name, &own.error, checkedDialect() ? &read : nullptr,
                                               productType());
        const NetworkFile &file = m_in.Read ? *m_in.Read : own;
        if (!file.document) {
            if (error)
                *error = file.error;
            return false;
        }
        m_doc = *file.document;
        if (!storeGivenNames(error))
            return false;
        // The file's nodes keep their names; scanned names give way to them.
        for (const core::XmlElement &node : m_doc.root().children()) {
            reserveNodeNames(node);
            for (const core::XmlElement &var : node.children())
                reserveName(var.attribute(QStringLiteral("Desc")));
        }
        return true;
    }

    // A variable of a blank Desc is known to clients by the name the network
    // reader gives it, which depends on the other names of the file: the
    // added file keeps that name in its Desc, so no name added moves it on
    // a later reading, in either name length.
    bool storeGivenNames(QString *error)
    {
        if (!checkedDialect())
            return true;
        MBusNetwork nodes;
        QString why;
        if (!parseMBusNetwork(m_doc, productType(), nodes, &why)) {
            if (error)
                *error = why;
            return false;
        }
        auto &elements = m_doc.root().children();
        for (std::size_t n = 0; n < nodes.size() && n < elements.size(); ++n) {
            auto &stored = elements[n].children();
            const auto &read = nodes[n].Var_List;
            for (std::size_t v = 0; v < read.size() && v < stored.size(); ++v) {
                const QString desc = stored[v].attribute(QStringLiteral("Desc"));
                if (core::namelessObject(desc) && !core::namelessObject(read[v].Description))
                    stored[v].setAttribute(QStringLiteral("Desc"), read[v].Description);
            }
        }
        return true;
    }

    core::XmlElement &parent(bool wired)
    {
        if (!wired || !m_d.group)
            return m_doc.root();
        if (!m_group) {
            m_group = &m_doc.root().addChild(QStringLiteral("Group"));
            m_group->setAttribute(QStringLiteral("Baudrate"), num(m_in.Index_Baud));
            m_group->setAttribute(QStringLiteral("Parity"), num(m_in.Index_Par));
        }
        return *m_group;
    }

    // A node's start: its own first register when each node has one.
    void startNode(int index)
    {
        if (m_in.StartModnode == 1)
            m_counter = index < m_in.SMN_Array.size() ? m_in.SMN_Array.at(index) : 1;
    }

    // "ID", "Secondary_address", "ID_Primary", "ID_Secondary".
    void addresses(core::XmlElement &e, const QString &primary, const QString &secondary)
    {
        if (m_d.id)
            e.setAttribute(QStringLiteral("ID"), primary);
        if (m_d.secondary)
            e.setAttribute(QStringLiteral("Secondary_address"), secondary);
        e.setAttribute(QStringLiteral("ID_Primary"), primary);
        e.setAttribute(QStringLiteral("ID_Secondary"), secondary);
    }

    // The node's attributes after its addresses: the common ones, then the
    // BACnet gateway's in its dialect.
    void nodeHead(core::XmlElement &e, const TNodo &node) const
    {
        writeDeclared(e, node, NodeHead);
    }
    void gatewayNodeFields(core::XmlElement &e, const TNodo &node) const
    {
        if (m_d.bacnet)
            writeDeclared(e, node, GatewayNodeFields);
    }
    // The declared attributes the node does not hold yet: those no rule of
    // the dialect places.
    void otherNodeFields(core::XmlElement &e, const TNodo &node) const
    {
        writeOtherAttributes(e, node, m_d.bacnet ? 0 : keyMask(GatewayNodeFields));
    }

    // Node state and identification number registers (Modbus dialects, each
    // node with its own start). This program's models read both attributes
    // as the node page's boxes: they get the boxes ticked, never a register.
    bool registersPerNode() const { return !m_d.bacnet && m_in.StartModnode == 1 && m_d.modbus; }
    void nodeRegisters(core::XmlElement &e)
    {
        if (!registersPerNode())
            return;
        const auto value = [&](bool ticked, int registers) {
            const qint64 at = ticked ? take(registers) : 0;
            return num(checkedDialect() ? qint64(ticked) : at);
        };
        e.setAttribute(QStringLiteral("Node_State"), value(m_in.En_NodeState, 2));
        e.setAttribute(QStringLiteral("Ident_Num"), value(m_in.En_IdeNum, 1));
    }

    // A scanned node's description. The Node State and Identification
    // Number boxes nodeRegisters ticks give objects named "NS_" and "IN_"
    // plus it, so where such a name is taken (meters of one maker, a node of
    // the file) it ends in the meter mark "#2", "#3"... as a repeated
    // variable name does.
    QString nodeDescription(const QString &text) const
    {
        const bool boxes = registersPerNode() && checkedDialect();
        const bool nodeState = boxes && m_in.En_NodeState;
        const bool identNum = boxes && m_in.En_IdeNum;
        // The prefixes' characters leave the rest of the stored name to it.
        const int length = nameLength() - 3;
        for (int n = 1; n <= MaxNodeMark; ++n) {
            const QString mark = n == 1 ? QString() : QLatin1Char('#') + QString::number(n);
            const QString description = n == 1 ? text : fittedObjectName(text, QString(), mark, length);
            if (!(nodeState && m_namer.taken(QStringLiteral("NS_") + description))
                && !(identNum && m_namer.taken(QStringLiteral("IN_") + description)))
                return description;
        }
        return text; // the network check names the repeated name
    }

    // The node-state and identification-number objects' names of a node.
    void reserveNodeNames(const core::XmlElement &node)
    {
        const QString description = node.attribute(QStringLiteral("Descrizione"));
        if (servesObject(node.attribute(QStringLiteral("Node_State"))))
            reserveName(QStringLiteral("NS_") + description);
        if (servesObject(node.attribute(QStringLiteral("Ident_Num"))))
            reserveName(QStringLiteral("IN_") + description);
    }

    int nameLength() const { return std::max(m_in.Name_Length, MinNameLength); }

    // A name an object of the device already has (the file's, the
    // converter's own).
    void reserveName(const QString &name) { m_namer.reserve(name); }

    void variable(core::XmlElement &node, const TVariable_MBus &r, int position, bool ticked)
    {
        core::XmlElement &v = node.addChild(MBusVariableElement);
        const auto [dim, registers] = dimensionOf(r);
        const int vife = storedVife(r);
        const int length = r.dimension == 13 ? r.nbyte : 0;
        // A record of no data is never read: the meter sends no value for it.
        // Nor is one that would give the model no object (no type, a VIFE
        // it does not serve), read by type as the file lists it.
        const bool served =
            !checkedDialect() || givesObject(productType(), storedType(r), vife, dim, length, 0, false);
        const bool enabled = ticked && dim != NoDataDimension && served;
        TVariabile var = declaredVariable();
        var.Enable = enabled;
        var.Position = quint8(position <= MaxPosition ? position : 0);
        // The decoder's text becomes a name the device stores as typed.
        var.Description = m_namer.give(xmlText(core::storableNameText(r.Desc_Type_Data)),
                                       recordNamePart(r.device, r.storage_number, r.tarif));
        var.Type_Of_Data = storedType(r);
        var.VIF_ASCII = r.type_data == 21 ? xmlText(r.VIF_ASCII) : QString();
        var.Function_Field = functionField(r.function_fild);
        var.Length = length;
        var.Dimension = dim;
        // The writers refuse a subunit or storage number beyond its field first.
        var.Unita = r.device;
        var.Storage_Number = quint32(r.storage_number);
        var.Tariff = qint32(r.tarif);
        var.VIFE = quint8(vife);
        var.BACnet_EngUnit = quint16(core::Found_BACnet_EngUnits(r.type_data, vife));
        writeDeclared(v, var, VariableHead);
        if (!m_d.bacnet)
            v.setAttribute(QStringLiteral("ModReg"), num(m_counter));
        writeAttribute(v, var, Dim);
        // With a start per node, a cleared record takes no registers.
        if (enabled || m_in.StartModnode != 1)
            m_counter += registers;
        writeDeclared(v, var, VariableValue);
        if (m_d.bacnet)
            writeDeclared(v, var, GatewayVariableFields);
        else
            v.setAttribute(QStringLiteral("ModScale"), QStringLiteral("0"));
        writeAttribute(v, var, BCDtoINT);
        v.setAttribute(QStringLiteral("SWAP"), QStringLiteral("0"));
        writeOtherAttributes(v, var, m_d.bacnet ? 0 : keyMask(GatewayVariableFields));
    }

    bool save(QString *error) const
    {
        // The wireless gateway's file holds the meters' keys.
        return m_doc.save(m_in.File_Name, error, mbusFilePermissions(m_in.XML_Code_Dev == 12 ? 21 : 0, m_doc));
    }

    // The nodes the file would hold, read by the network reader and checked
    // as the network editor's OK checks them (and the compile does): each
    // node and variable, one meter per enabled node, one name per object.
    // The refusal names file, places and limit, or is empty. Only the
    // network files of this program's models are checked.
    QString networkRefusal() const
    {
        if (!checkedDialect())
            return {};
        MBusNetwork nodes;
        QString why;
        if (!parseMBusNetwork(m_doc, productType(), nodes, &why))
            return why;
        const auto fault = Check_Network(productType(), nodes, nameLength());
        if (!fault)
            return {};
        core::LanguageTable english;
        english.Load_English_Texts();
        return m_in.File_Name + QStringLiteral(": ") + fault->message(english, productType(), nodes);
    }

    // The dialects of this program's models, whose files the network reader reads.
    bool checkedDialect() const
    {
        const int code = m_in.XML_Code_Dev;
        return code == 0 || code == 6 || code == 12;
    }
    // The model reading the file.
    int productType() const
    {
        const int code = m_in.XML_Code_Dev;
        return m_in.Product_Type != 0 ? m_in.Product_Type : code == 12 ? 21 : code == 6 ? 1 : 20;
    }

    const TSaveConfXML &in() const { return m_in; }
    const Dialect &dialect() const { return m_d; }

private:
    qint64 take(int registers)
    {
        const qint64 at = m_counter;
        m_counter += registers;
        return at;
    }

    const TSaveConfXML &m_in;
    Dialect m_d;
    qint64 m_counter;
    core::XmlDocument m_doc;
    core::XmlElement *m_group = nullptr;
    RecordNamer m_namer; // names of the device's objects
};

// The frame of both writers: nothing for an empty list, the document to
// add to, one node per slave with the register counter at its start, the save.
template <class List, class WriteNode>
bool saveNodes(const List &slaves, const TSaveConfXML &in, QString *error, WriteNode writeNode)
{
    if (error)
        error->clear();
    if (slaves.size() <= std::count_if(in.Skip.cbegin(), in.Skip.cend(),
                                        [&](int i) { return i >= 0 && i < slaves.size(); }))
        return false;
    if (const QStringList beyond = recordsBeyondStorage(slaves, in.Skip); !beyond.isEmpty()) {
        if (error)
            *error = QStringLiteral("Error! Storage numbers above %1 cannot be selected: %2")
                         .arg(MaxStorageNumber)
                         .arg(beyond.join(QStringLiteral(", ")));
        return false;
    }
    if (const QStringList beyond = recordsBeyondSubunit(slaves, in.Skip); !beyond.isEmpty()) {
        if (error)
            *error = QStringLiteral("Error! Subunits above %1 cannot be selected: %2")
                         .arg(MaxSubunit)
                         .arg(beyond.join(QStringLiteral(", ")));
        return false;
    }
    Writer w(in);
    if (!w.open(error))
        return false;
    for (int i = 0; i < slaves.size(); ++i) {
        if (in.Skip.contains(i))
            continue;
        w.startNode(i);
        writeNode(w, slaves.at(i));
    }
    if (const QString refusal = w.networkRefusal(); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    return w.save(error);
}

} // namespace

NetworkFile readNetworkFile(const QString &path, int productType)
{
    NetworkFile file;
    MBusNetwork network;
    file.document = loadNetworkDocument(path, &file.error, &network, productType);
    if (file.document)
        file.network = std::move(network);
    return file;
}

std::optional<qint32> secondaryAddressOf(const TSlave_MBus &slave)
{
    const QString &text = slave.Secondary_Addresss;
    const bool decimal = !text.isEmpty()
                         && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const auto value = decimal ? core::tryParseInt(text) : std::nullopt;
    if (!value || *value > 99999999)
        return std::nullopt;
    return value;
}

TNodo scannedNode(const TSlave_MBus &slave, int nodeIdType)
{
    TNodo node = declaredNode();
    node.Enable = true;
    node.MBus_Type = 1;
    node.Node_ID_Primary = slave.Primary_Addresss;
    const auto secondary = secondaryAddressOf(slave);
    // The reader's default for an address that is no number: no identity.
    node.Node_ID_Secondary = secondary.value_or(DefaultSecondaryAddress);
    node.Node_ID_Type = nodeIdType == 1 && secondary ? 1 : 0;
    return node;
}

TNodo scannedNode(const TSlave_wMBus &meter)
{
    TNodo node = declaredNode();
    node.Enable = true;
    node.MBus_Type = 0;
    node.wMBus_ManID = num(meter.ALA_Manufacturer);
    node.wMBus_Add = num(quint32(meter.ALA_Address));
    node.wMBus_Ver = num(meter.ALA_Version);
    node.wMBus_DevType = num(meter.ALA_DeviceType);
    return node;
}

QVector<int> slavesWithoutSecondaryAddress(const TSlaveList &slaves, int nodeIdType)
{
    QVector<int> found;
    for (int i = 0; nodeIdType == 1 && i < slaves.size(); ++i) {
        if (!secondaryAddressOf(slaves.at(i)))
            found << i;
    }
    return found;
}

namespace {

// The records written for the slaves not skipped (every wired record, the
// wireless ones but idle fillers) that the variable record cannot hold
// (beyond), as "<slave>: record <n>".
template <class List, class Beyond>
QStringList recordsBeyond(const List &slaves, const QVector<int> &skip, Beyond beyond)
{
    QStringList found;
    for (int i = 0; i < slaves.size(); ++i) {
        const auto &records = slaves.at(i).List_Var;
        for (int r = 0; !skip.contains(i) && r < records.size(); ++r) {
            if (records.at(r).Real_Wireless_Var && beyond(records.at(r)))
                found << slaveName(slaves.at(i)) + QStringLiteral(": record %1").arg(r + 1);
        }
    }
    return found;
}

bool storageBeyond(const TVariable_MBus &r)
{
    return r.storage_number > MaxStorageNumber;
}

bool subunitBeyond(const TVariable_MBus &r)
{
    return r.device > MaxSubunit;
}

} // namespace

QString slaveName(const TSlave_MBus &slave)
{
    return QStringLiteral("%1 - %2").arg(slave.Primary_Addresss).arg(slave.Secondary_Addresss);
}

QString slaveName(const TSlave_wMBus &meter)
{
    return meter.ALA_Manu_str + QLatin1Char(' ') + wirelessAddressText(num(quint32(meter.ALA_Address)));
}

QStringList recordsBeyondStorage(const TSlaveList &slaves, const QVector<int> &skip)
{
    return recordsBeyond(slaves, skip, storageBeyond);
}

QStringList recordsBeyondStorage(const TSlaveWList &meters, const QVector<int> &skip)
{
    return recordsBeyond(meters, skip, storageBeyond);
}

QStringList recordsBeyondSubunit(const TSlaveList &slaves, const QVector<int> &skip)
{
    return recordsBeyond(slaves, skip, subunitBeyond);
}

QStringList recordsBeyondSubunit(const TSlaveWList &meters, const QVector<int> &skip)
{
    return recordsBeyond(meters, skip, subunitBeyond);
}

QVector<int> slavesInNetwork(const TSlaveList &slaves, int nodeIdType, const MBusNetwork &network,
                             int productType)
{
    QVector<int> known;
    for (int i = 0; i < slaves.size(); ++i) {
        const TNodo node = scannedNode(slaves.at(i), nodeIdType);
        if (std::any_of(network.cbegin(), network.cend(), [&](const TNodo &n) { return sameMeter(productType, n, node); }))
            known << i;
    }
    return known;
}

QVector<int> slavesInNetwork(const TSlaveWList &slaves, const MBusNetwork &network)
{
    QVector<int> known;
    for (int i = 0; i < slaves.size(); ++i) {
        const TNodo node = scannedNode(slaves.at(i));
        if (std::any_of(network.cbegin(), network.cend(), [&](const TNodo &n) { return sameMeter(21, n, node); }))
            known << i;
    }
    return known;
}

bool Save_XML_Conf_Wired(const TSlaveList &slaves, const TSaveConfXML &DataIn, QString *error)
{
    // The file stores a position in the "1".."250" frames list: p reads p + 1 frames.
    const int cutAfter = std::clamp(DataIn.Cut_After - 1, 0, 249);
    return saveNodes(slaves, DataIn, error, [&](Writer &w, const TSlave_MBus &s) {
        const Dialect &d = w.dialect();
        core::XmlElement &e = w.parent(true).addChild(MBusNodeElement);
        TNodo node = scannedNode(s, DataIn.Node_ID_Type);
        node.Enable = s.Enable;
        // A slave without a secondary address is polled by its primary one.
        const bool noSecondary = DataIn.Node_ID_Type == 1 && !secondaryAddressOf(s);
        node.Node_ID_Type = quint8(noSecondary ? 0 : DataIn.Node_ID_Type);
        node.Description = w.nodeDescription(core::storableNameText(s.descManufacture));
        node.Send_SNK = DataIn.SND_NKE == 1 ? 1 : 0;
        node.Reset_App = DataIn.Reset_App == 1 ? 1 : 0;
        node.Cut_After = quint8(cutAfter);
        writeAttribute(e, node, Enable_Node);
        w.addresses(e, num(s.Primary_Addresss), s.Secondary_Addresss);
        w.nodeHead(e, node);
        if (d.bacnet || d.wiredType)
            writeAttribute(e, node, MBus_Type);
        w.gatewayNodeFields(e, node);
        w.nodeRegisters(e);
        w.otherNodeFields(e, node);
        w.reserveNodeNames(e);
        for (int r = 0; r < s.List_Var.size(); ++r)
            w.variable(e, s.List_Var.at(r), r + 1, s.List_Var.at(r).Enable);
    });
}

QVector<int> repeatedMeters(const TSlaveWList &slaves, const QVector<int> &skip)
{
    QVector<int> earlier;
    for (int i = 0; i < slaves.size(); ++i) {
        const TNodo node = scannedNode(slaves.at(i));
        for (int j = i + 1; !skip.contains(i) && j < slaves.size(); ++j) {
            // A later entry the user left out keeps no earlier one out that he kept.
            const bool laterKept = slaves.at(j).Enable || !slaves.at(i).Enable;
            if (!skip.contains(j) && laterKept && sameMeter(21, scannedNode(slaves.at(j)), node)) {
                earlier << i;
                break;
            }
        }
    }
    return earlier;
}

bool Save_XML_Conf_Wireless(const TSlaveWList &slaves, const TSaveConfXML &DataIn, QString *error)
{
    TSaveConfXML in = DataIn;
    in.Skip += repeatedMeters(slaves, DataIn.Skip);
    return saveNodes(slaves, in, error, [&](Writer &w, const TSlave_wMBus &s) {
        core::XmlElement &e = w.parent(false).addChild(MBusNodeElement);
        // The meter's identity as scannedNode gives it: its address's 32 bits
        // as an unsigned number, the range the editor accepts.
        TNodo node = scannedNode(s);
        node.Enable = s.Enable;
        node.Description = w.nodeDescription(core::storableNameText(s.ALA_Manu_str));
        node.Cut_After = 3;
        node.wMBus_En_Key = s.Enable_Key ? 1 : 0;
        for (std::size_t k = 0; k < node.wMBus_Key.size(); ++k)
            node.wMBus_Key[k] = num(s.Key[k]);
        writeAttribute(e, node, Enable_Node);
        w.addresses(e, QStringLiteral("1"), QStringLiteral("1"));
        w.nodeHead(e, node);
        w.gatewayNodeFields(e, node);
        w.nodeRegisters(e);
        w.reserveNodeNames(e);
        writeDeclared(e, node, WirelessMeterFields);
        for (std::size_t k = 0; k < node.wMBus_Key.size(); ++k)
            writeAttribute(e, node, NodeKey(wMBus_Key_1 + k));
        w.otherNodeFields(e, node);
        for (int r = 0; r < s.List_Var.size(); ++r) {
            const TVariable_MBus &v = s.List_Var.at(r);
            if (v.Real_Wireless_Var)
                w.variable(e, v, r + 1, v.Enable);
        }
    });
}

} // namespace mbus
