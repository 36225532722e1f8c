#include "mbus/MBusNetwork.h"

#include "core/BACnetUnits.h"
#include "core/EnglishTexts.h"
#include "core/TextRules.h"
#include "mbus/MBusLists.h"
#include "mbus/RecordDecoder.h"

#include <QFileDevice>
#include <QXmlStreamAttributes>
#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace mbus {

namespace {

const QString RootName = QStringLiteral("M-Bus_Network");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// An attribute's name and value, from a document read whole or from one read
// element by element; the value as a string to keep, or a view to read.
QStringView attributeName(const std::pair<QString, QString> &a) { return a.first; }
const QString &attributeText(const std::pair<QString, QString> &a) { return a.second; }
QStringView attributeView(const std::pair<QString, QString> &a) { return a.second; }
QStringView attributeName(const QXmlStreamAttribute &a) { return a.qualifiedName(); }
QString attributeText(const QXmlStreamAttribute &a) { return a.value().toString(); }
QStringView attributeView(const QXmlStreamAttribute &a) { return a.value(); }

// The attributes of one element, looked up by name. A lookup first tries the
// attribute after the one found last: the writer writes them in the order
// they are read, so a network of thousands of variables is read without a
// search per value; any other order is found as well.
template <typename List>
class Attributes
{
public:
    explicit Attributes(const List &list) : m_list(list) {}

    // The attribute, or null when the element has none of that name.
    template <typename Name>
    const typename List::value_type *find(const Name &name) const
    {
        const qsizetype n = m_list.size();
        for (qsizetype k = 0, i = m_next; k < n; ++k, ++i) {
            if (i >= n)
                i = 0;
            if (attributeName(m_list.at(i)) == name) {
                m_next = i + 1;
                return &m_list.at(i);
            }
        }
        return nullptr;
    }
    std::optional<QString> findAttribute(const QString &name) const
    {
        const auto *a = find(name);
        return a ? std::optional<QString>(attributeText(*a)) : std::nullopt;
    }
    QString attribute(const QString &name, const QString &fallback = QString()) const
    {
        const auto *a = find(name);
        return a ? QString(attributeText(*a)) : fallback;
    }
    // The attribute's text is exactly text; false when it is missing.
    bool holds(const QString &name, QLatin1String text) const
    {
        const auto *a = find(name);
        return a && attributeView(*a) == text;
    }

private:
    const List &m_list;
    mutable qsizetype m_next = 0;
};

// A whole number of the range [low, high]; missing, not a number or outside
// the range gives the fallback.
template <typename List>
qint64 readNumber(const Attributes<List> &e, const QString &name, qint64 low, qint64 high, qint64 fallback)
{
    const auto *a = e.find(name);
    if (!a)
        return fallback;
    const auto value = core::tryParseInt64(attributeView(*a));
    if (!value || *value < low || *value > high)
        return fallback;
    return *value;
}

template <typename List>
qint32 readInt(const Attributes<List> &e, const QString &name, qint32 fallback)
{
    return qint32(readNumber(e, name, std::numeric_limits<qint32>::min(),
                              std::numeric_limits<qint32>::max(), fallback));
}

template <typename List>
quint8 readByte(const Attributes<List> &e, const QString &name, quint8 fallback)
{
    return quint8(readNumber(e, name, 0, 255, fallback));
}

// A position in a list of count entries; one outside the list counts as missing.
template <typename List>
quint8 readPosition(const Attributes<List> &e, const QString &name, int count, quint8 fallback)
{
    return quint8(readNumber(e, name, 0, count - 1, fallback));
}

void writeNode(core::XmlElement &root, const TNodo &n, int productType)
{
    core::XmlElement &e = root.addChild(QStringLiteral("Nodo"));
    e.setAttribute(QStringLiteral("Enable_Node"), flag(n.Enable));
    e.setAttribute(QStringLiteral("ID_Primary"), QString::number(n.Node_ID_Primary));
    e.setAttribute(QStringLiteral("ID_Secondary"), QString::number(n.Node_ID_Secondary));
    e.setAttribute(QStringLiteral("Descrizione"), n.Description);
    e.setAttribute(QStringLiteral("Send_SND_NKE"), QString::number(n.Send_SNK));
    e.setAttribute(QStringLiteral("Reset_App"), QString::number(n.Reset_App));
    e.setAttribute(QStringLiteral("Node_State"), QString::number(n.Node_State));
    e.setAttribute(QStringLiteral("Ident_Num"), QString::number(n.Ident_Num));
    e.setAttribute(QStringLiteral("BCDtoINT_IN"), QString::number(n.BCDtoINT_IN));
    e.setAttribute(QStringLiteral("Swap_IN"), QString::number(n.Swap_Ident));
    e.setAttribute(QStringLiteral("Node_ID_Type"), QString::number(n.Node_ID_Type));
    e.setAttribute(QStringLiteral("Var_List_Type"), QString::number(n.Var_List_Type));
    e.setAttribute(QStringLiteral("Cut_After"), QString::number(n.Cut_After));
    e.setAttribute(QStringLiteral("NS_VarType"), QString::number(n.NS_VarType));
    e.setAttribute(QStringLiteral("IN_VarType"), QStringLiteral("0"));
    if (productType == 21) {
        e.setAttribute(QStringLiteral("MBus_Type"), QString::number(n.MBus_Type));
        e.setAttribute(QStringLiteral("wMBus_ManID"), n.wMBus_ManID);
        e.setAttribute(QStringLiteral("wMBus_Add"), n.wMBus_Add);
        e.setAttribute(QStringLiteral("wMBus_Ver"), n.wMBus_Ver);
        e.setAttribute(QStringLiteral("wMBus_DevType"), n.wMBus_DevType);
        e.setAttribute(QStringLiteral("wMBus_En_Key"), QString::number(n.wMBus_En_Key));
        for (int i = 0; i < 16; ++i)
            e.setAttribute(QStringLiteral("wMBus_Key_%1").arg(i + 1), n.wMBus_Key[size_t(i)]);
    }
    for (const TVariabile &v : n.Var_List) {
        core::XmlElement &ve = e.addChild(QStringLiteral("Variabile"));
        ve.setAttribute(QStringLiteral("Enable"), flag(v.Enable));
        ve.setAttribute(QStringLiteral("Desc"), v.Description);
        ve.setAttribute(QStringLiteral("Type"), QString::number(v.Type_Of_Data));
        ve.setAttribute(QStringLiteral("Fun_Field"), QString::number(v.Function_Field));
        ve.setAttribute(QStringLiteral("Dim"), QString::number(v.Dimension));
        ve.setAttribute(QStringLiteral("Unit"), QString::number(v.Unita));
        ve.setAttribute(QStringLiteral("StoNumber"), QString::number(v.Storage_Number));
        ve.setAttribute(QStringLiteral("Tariff"), QString::number(v.Tariff));
        ve.setAttribute(QStringLiteral("VIFE"), QString::number(v.VIFE));
        ve.setAttribute(QStringLiteral("BCDtoINT"), flag(v.BCDtoINT));
        ve.setAttribute(QStringLiteral("VIF_ASCII"), v.VIF_ASCII);
        ve.setAttribute(QStringLiteral("Length"), QString::number(v.Length));
        ve.setAttribute(QStringLiteral("Position"), QString::number(v.Position));
        ve.setAttribute(QStringLiteral("BACnet_EngUnits"), QString::number(v.BACnet_EngUnit));
        ve.setAttribute(QStringLiteral("BACnet_DataType"), QString::number(v.BACnet_DataType));
        ve.setAttribute(QStringLiteral("Post_Operation"), QString::number(v.Post_Operation));
    }
}

template <typename List>
TNodo readNode(const Attributes<List> &e, int productType)
{
    TNodo n;
    n.Enable = !e.holds(QStringLiteral("Enable_Node"), QLatin1String("0"));
    n.Description = e.attribute(QStringLiteral("Descrizione"));
    // Only 1 chooses the secondary address; any other number reads as primary.
    n.Node_ID_Type = readPosition(e, QStringLiteral("Node_ID_Type"), 2, 0);
    // Older files carry one address, ID, whose meaning Node_ID_Type gives.
    const auto oldId = e.findAttribute(QStringLiteral("ID"));
    const auto oldValue = oldId ? core::tryParseInt(*oldId) : std::nullopt;
    if (oldValue) {
        n.Node_ID_Primary = n.Node_ID_Type == 0 ? *oldValue : 1;
        n.Node_ID_Secondary = n.Node_ID_Type == 0 ? 1 : *oldValue;
    } else {
        n.Node_ID_Primary = readInt(e, QStringLiteral("ID_Primary"), 1);
        n.Node_ID_Secondary = readInt(e, QStringLiteral("ID_Secondary"), 1);
    }
    n.Send_SNK = readByte(e, QStringLiteral("Send_SND_NKE"), 0);
    n.Reset_App = readByte(e, QStringLiteral("Reset_App"), 0);
    n.Node_State = readByte(e, QStringLiteral("Node_State"), 0);
    n.Ident_Num = readByte(e, QStringLiteral("Ident_Num"), 0);
    n.BCDtoINT_IN = readByte(e, QStringLiteral("BCDtoINT_IN"), 0);
    // List positions are kept as numbers of their byte, also outside their
    // lists: the editor shows such a value blank and keeps it.
    n.Swap_Ident = readByte(e, QStringLiteral("Swap_IN"), 0);
    n.Var_List_Type = readByte(e, QStringLiteral("Var_List_Type"), 0);
    // A node without the attribute is read for every frame (250), as files
    // written before the choice existed were.
    n.Cut_After = readPosition(e, QStringLiteral("Cut_After"), FramesCount, FramesCount - 1);
    n.NS_VarType = readByte(e, QStringLiteral("NS_VarType"), 0);
    n.IN_VarType = 0;
    n.MBus_Type = 1;
    if (productType == 21) {
        n.MBus_Type = readPosition(e, QStringLiteral("MBus_Type"), valueListCount(ValueList::MBusType), 1);
        n.wMBus_ManID = e.attribute(QStringLiteral("wMBus_ManID"));
        n.wMBus_Add = e.attribute(QStringLiteral("wMBus_Add"));
        n.wMBus_Ver = e.attribute(QStringLiteral("wMBus_Ver"));
        n.wMBus_DevType = e.attribute(QStringLiteral("wMBus_DevType"));
        n.wMBus_En_Key = readByte(e, QStringLiteral("wMBus_En_Key"), 0);
        for (int i = 0; i < 16; ++i)
            n.wMBus_Key[size_t(i)] = e.attribute(QStringLiteral("wMBus_Key_%1").arg(i + 1));
    }
    return n;
}

// A stored whole number outside [low, high]: the variable page refuses it
// (its entry), so the file is refused rather than read as the default.
template <typename List>
bool storedOutside(const Attributes<List> &e, const QString &name, qint64 low, qint64 high)
{
    const auto *a = e.find(name);
    const auto value = a ? core::tryParseInt64(attributeView(*a)) : std::nullopt;
    return value && (*value < low || *value > high);
}

// Reads one variable; false with what is at fault when a required attribute
// is missing or not an integer, or a number lies outside the page's range.
template <typename List>
bool readVariable(const Attributes<List> &e, TVariabile &v, QString *fault)
{
    v.Enable = e.holds(QStringLiteral("Enable"), QLatin1String("1"));
    v.Description = e.attribute(QStringLiteral("Desc"));
    const std::pair<const char *, qint32 *> required[] = {
        {"Type", &v.Type_Of_Data}, {"Fun_Field", &v.Function_Field}, {"Dim", &v.Dimension}};
    for (const auto &[name, field] : required) {
        const auto *a = e.find(QLatin1String(name));
        const auto value = a ? core::tryParseInt(attributeView(*a)) : std::nullopt;
        if (!value) {
            *fault = QStringLiteral("the attribute \"%1\" is missing or not an integer").arg(QLatin1String(name));
            return false;
        }
        *field = *value;
    }
    const std::tuple<const char *, qint64, int> ranged[] = {{"StoNumber", 0xFFFFFFFFLL, 327},
                                                            {"BACnet_EngUnits", 0xFFFF, 331}};
    for (const auto &[name, high, entry] : ranged) {
        if (storedOutside(e, QLatin1String(name), 0, high)) {
            *fault = QStringLiteral("the attribute \"%1\": ").arg(QLatin1String(name))
                     + core::trimText(QString::fromUtf16(core::English_Texts[entry]));
            return false;
        }
    }
    // The subunit takes one bit of each DIFE a record may carry; the VIFE
    // holds the decoder's codes beyond the editor's list as well.
    v.Unita = qint32(readNumber(e, QStringLiteral("Unit"), 0, (1 << MaxDife) - 1, 0));
    v.Storage_Number = quint32(readNumber(e, QStringLiteral("StoNumber"), 0, 0xFFFFFFFFLL, 0));
    v.Tariff = readInt(e, QStringLiteral("Tariff"), 0);
    v.VIFE = readByte(e, QStringLiteral("VIFE"), 0);
    v.BCDtoINT = e.holds(QStringLiteral("BCDtoINT"), QLatin1String("1"));
    v.VIF_ASCII = e.attribute(QStringLiteral("VIF_ASCII"));
    v.Length = readInt(e, QStringLiteral("Length"), 0);
    v.Position = readByte(e, QStringLiteral("Position"), 1);
    v.BACnet_EngUnit = quint16(readNumber(e, QStringLiteral("BACnet_EngUnits"), 0, 0xFFFF,
                                          core::Found_BACnet_EngUnits(v.Type_Of_Data, v.VIFE)));
    v.BACnet_DataType = readByte(e, QStringLiteral("BACnet_DataType"), 0);
    v.Post_Operation = readByte(e, QStringLiteral("Post_Operation"), 0);
    return true;
}

} // namespace

QString mbusNetworkVersion(int productType)
{
    return productType == 21 ? QStringLiteral("1.004") : QStringLiteral("1.508");
}

core::XmlDocument mbusNetworkDocument(const MBusNetwork &nodes, int productType)
{
    core::XmlDocument doc(RootName);
    doc.setVersionComment(mbusNetworkVersion(productType));
    for (const TNodo &n : nodes)
        writeNode(doc.root(), n, productType);
    return doc;
}

std::optional<QFileDevice::Permissions> mbusFilePermissions(int productType, const core::XmlDocument &document)
{
    // Model 21 stores the wireless meters' keys; a node of any model may carry
    // them too (a file from model 21, scan results), and the compilers of
    // models 1 and 20 read them. Such a file is the owner's alone.
    const auto holdsKey = [](const core::XmlElement &node) {
        for (const auto &a : node.attributes()) {
            if (a.first.startsWith(QLatin1String("wMBus_Key_")) && !core::trimText(a.second).isEmpty())
                return true;
        }
        return false;
    };
    const auto &nodes = document.root().children();
    if (productType == 21 || std::any_of(nodes.cbegin(), nodes.cend(), holdsKey))
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return std::nullopt;
}

bool writeMBusNetwork(const QString &path, const MBusNetwork &nodes, int productType, QString *error)
{
    const core::XmlDocument document = mbusNetworkDocument(nodes, productType);
    return document.save(path, error, mbusFilePermissions(productType, document));
}

std::optional<quint32> wMBusAddressValue(const QString &text)
{
    const auto value = core::tryParseInt64(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(*value);
}

MBusNetworkReader::MBusNetworkReader(int productType) : m_productType(productType) {}

template <typename List>
void MBusNetworkReader::take(int depth, const List &attributes)
{
    if (!m_error.isEmpty())
        return;
    const Attributes<List> e(attributes);
    if (depth == 2) {
        ++m_nodeNumber;
        m_varNumber = 0;
        m_nodes.push_back(readNode(e, m_productType));
    } else if (depth == 3) {
        ++m_varNumber;
        TVariabile v;
        QString fault;
        if (!readVariable(e, v, &fault)) {
            m_error = QStringLiteral("Error! M-Bus network file: node %1, variable %2: %3")
                          .arg(m_nodeNumber)
                          .arg(m_varNumber)
                          .arg(fault);
            return;
        }
        m_nodes.back().Var_List.push_back(std::move(v));
    }
}

void MBusNetworkReader::element(int depth, const QXmlStreamAttributes &attributes)
{
    take(depth, attributes);
}

void MBusNetworkReader::element(int depth, const core::XmlElement &element)
{
    take(depth, element.attributes());
}

bool MBusNetworkReader::finish(MBusNetwork &nodes, QString *error)
{
    nodes.clear();
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    nodes = std::move(m_nodes);
    return true;
}

bool parseMBusNetwork(const core::XmlDocument &document, int productType, MBusNetwork &nodes,
                      QString *error)
{
    MBusNetworkReader reader(productType);
    for (const core::XmlElement &node : document.root().children()) {
        reader.element(2, node);
        for (const core::XmlElement &variable : node.children())
            reader.element(3, variable);
    }
    return reader.finish(nodes, error);
}

MBusReadStatus readMBusNetwork(const QString &path, int productType, MBusNetwork &nodes, QString *error)
{
    nodes.clear();
    MBusNetworkReader reader(productType);
    core::XmlError xmlError;
    const auto visit = [&reader](int depth, const QXmlStreamAttributes &attributes) {
        reader.element(depth, attributes);
    };
    switch (core::XmlDocument::scan(path, visit, &xmlError, MBusNetworkContent)) {
    case core::XmlDocument::LoadStatus::Missing:
        return MBusReadStatus::Missing;
    case core::XmlDocument::LoadStatus::Ok:
        break;
    case core::XmlDocument::LoadStatus::Malformed:
    case core::XmlDocument::LoadStatus::Unreadable:
        if (error) {
            const QString why = xmlError.message.isEmpty() ? QStringLiteral("not a readable file")
                                                           : xmlError.describe();
            *error = QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2").arg(path, why);
        }
        return MBusReadStatus::Failed;
    }
    return reader.finish(nodes, error) ? MBusReadStatus::Read : MBusReadStatus::Failed;
}

} // namespace mbus
