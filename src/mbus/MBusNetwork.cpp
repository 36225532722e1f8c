#include "mbus/MBusNetwork.h"

#include "access/BACnetObjects.h"
#include "core/BACnetUnits.h"
#include "core/EnglishTexts.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusLists.h"
#include "mbus/MBusRecordFields.h"
#include "mbus/MBusRecords.h"
#include "mbus/NodeAddresses.h"
#include "mbus/RecordDecoder.h"

#include <QFileDevice>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

namespace mbus {

namespace {

// An attribute's name and value, from a document read whole or from one read
// element by element; the value as a string to keep, or a view to read.
QStringView attributeName(const std::pair<QString, QString> &a) { return a.first; }
const QString &attributeText(const std::pair<QString, QString> &a) { return a.second; }
QStringView attributeView(const std::pair<QString, QString> &a) { return a.second; }
QStringView attributeName(const QXmlStreamAttribute &a) { return a.qualifiedName(); }
QString attributeText(const QXmlStreamAttribute &a) { return a.value().toString(); }
QStringView attributeView(const QXmlStreamAttribute &a) { return a.value(); }

constexpr std::size_t MostKeys = std::max<std::size_t>(NodeKeys, VariableKeys);

// The attribute names of a record's declaration, each with its key (its
// place in the declaration): the reader takes these and no other. A name is
// looked up by a hash of its length and its first and last characters, so
// that most lookups compare one text.
class NameKeys
{
public:
    template <typename Fields>
    explicit NameKeys(const Fields &fields)
    {
        static_assert(MostKeys < Slots / 2);
        m_slots.fill(-1);
        for (std::size_t key = 0; key < fields.size(); ++key) {
            if (!fields[key].attribute)
                continue;
            Q_ASSERT(key < MostKeys);
            m_names[key] = QLatin1String(fields[key].attribute);
            std::size_t s = hash(m_names[key]);
            while (m_slots[s] >= 0)
                s = (s + 1) % Slots;
            m_slots[s] = qint8(key);
        }
    }
    // The name's key, or -1 for a name not in the list.
    int key(QStringView name) const
    {
        for (std::size_t s = hash(name); m_slots[s] >= 0; s = (s + 1) % Slots) {
            if (sameName(m_names[m_slots[s]], name))
                return m_slots[s];
        }
        return -1;
    }
    QLatin1String name(std::size_t key) const { return m_names[key]; }

private:
    static constexpr std::size_t Slots = 128;
    template <typename Text>
    static std::size_t hash(const Text &name)
    {
        if (name.isEmpty())
            return 0;
        return (std::size_t(name.size()) * 31 + std::size_t(name.at(0).unicode()) * 7
                + std::size_t(name.at(name.size() - 1).unicode()))
               % Slots;
    }

    static bool sameName(QLatin1String known, QStringView name)
    {
        if (known.size() != name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i].unicode() != uchar(known[i].toLatin1()))
                return false;
        }
        return true;
    }

    std::array<QLatin1String, MostKeys> m_names{};
    std::array<qint8, Slots> m_slots{};
};

const NameKeys &nodeKeys()
{
    static const NameKeys keys(nodeFields());
    return keys;
}

const NameKeys &variableKeys()
{
    static const NameKeys keys(variableFields());
    return keys;
}

// The attributes of one element, sorted in one pass into the places of the
// names the reader takes, so that each value is then found by its key
// without a search: a network of thousands of variables is read in any
// attribute order at the cost of one walk per element. A name the reader
// does not take is passed over.
template <typename List>
class Attributes
{
public:
    using Attribute = typename List::value_type;

    Attributes(const List &list, const NameKeys &keys) : m_keys(keys)
    {
        for (const Attribute &a : list) {
            const int key = keys.key(attributeName(a));
            if (key >= 0 && !m_found[std::size_t(key)])
                m_found[std::size_t(key)] = &a;
        }
    }

    // The attribute, or null when the element has none of that name.
    const Attribute *find(std::size_t key) const { return m_found[key]; }
    QLatin1String name(std::size_t key) const { return m_keys.name(key); }
    QString attribute(std::size_t key) const
    {
        const Attribute *a = find(key);
        return a ? QString(attributeText(*a)) : QString();
    }
    // The attribute's text is exactly text; false when it is missing.
    bool holds(std::size_t key, QLatin1String text) const
    {
        const Attribute *a = find(key);
        return a && attributeView(*a) == text;
    }

private:
    const NameKeys &m_keys;
    std::array<const Attribute *, MostKeys> m_found{};
};

// A whole number of the range [low, high]; missing (null), not a number or
// outside the range gives the fallback.
template <typename Attribute>
qint64 readNumber(const Attribute *a, qint64 low, qint64 high, qint64 fallback)
{
    if (!a)
        return fallback;
    const auto value = core::tryParseInt64(attributeView(*a));
    if (!value || *value < low || *value > high)
        return fallback;
    return *value;
}

// The number attributes of one element as their fields hold them: a missing
// attribute takes its fallback, and the first whose text is no whole number
// of its range is the element's fault (its fallback is returned, but the
// element is refused).
template <typename List>
class Numbers
{
public:
    explicit Numbers(const Attributes<List> &e) : m_e(e) {}

    // entry: the language entry whose text states the range, or -1.
    qint64 read(std::size_t key, qint64 low, qint64 high, qint64 fallback, int entry = -1)
    {
        const auto *a = m_e.find(key);
        if (!a)
            return fallback;
        const auto value = core::tryParseInt64(attributeView(*a));
        if (value && *value >= low && *value <= high)
            return *value;
        if (m_fault.isEmpty())
            m_fault = entry >= 0 ? QStringLiteral("the attribute \"%1\": ").arg(m_e.name(key))
                                       + core::trimText(QString::fromUtf16(core::English_Texts[entry]))
                                 : QStringLiteral("the attribute \"%1\" holds %2, no whole number from %3 to %4")
                                       .arg(m_e.name(key), core::quotedValue(QString(attributeText(*a))))
                                       .arg(low)
                                       .arg(high);
        return fallback;
    }
    // An attribute the element must hold.
    qint64 required(std::size_t key, qint64 low, qint64 high)
    {
        if (!m_e.find(key) && m_fault.isEmpty())
            m_fault = QStringLiteral("the attribute \"%1\" is missing or not an integer").arg(m_e.name(key));
        return read(key, low, high, 0);
    }
    const QString &fault() const { return m_fault; }

private:
    const Attributes<List> &m_e;
    QString m_fault;
};

// A node's address attribute: 1 when it is missing; 1, with the text kept,
// when it is no number.
template <typename Attribute>
qint32 readAddress(const Attribute *a, std::optional<QString> &unread)
{
    return a ? addressFromText(QString(attributeText(*a)), unread) : 1;
}

void writeNode(core::XmlElement &root, const TNodo &n, int productType)
{
    core::XmlElement &e = root.addChild(MBusNodeElement);
    writeNodeAttributes(e, n, productType);
    for (const TVariabile &v : n.Var_List)
        writeVariableAttributes(e.addChild(MBusVariableElement), v);
}

// Reads into s every attribute whose row alone says how (numbers, flags,
// texts); the wireless model's rows only for model 21, other models taking
// their fallbacks.
template <const auto &Declaration, typename List, typename Stored>
void readDeclared(const Attributes<List> &e, Numbers<List> &number, int productType, Stored &s)
{
    forEachRow<Declaration>([&](auto row) {
        using Row = decltype(row);
        constexpr auto &f = Row::field;
        constexpr std::size_t key = Row::key;
        if constexpr (numberKind(f.kind) || f.kind == FieldKind::Flag || f.kind == FieldKind::Text) {
            auto &value = s.*f.member;
            using Value = std::remove_reference_t<decltype(value)>;
            if (f.wirelessModel && productType != 21) {
                if constexpr (f.kind != FieldKind::Text)
                    value = Value(f.fallback);
                return;
            }
            if constexpr (f.kind == FieldKind::Number)
                value = Value(number.read(key, f.readLow, f.readHigh, f.fallback, f.entry));
            else if constexpr (f.kind == FieldKind::Required)
                value = Value(number.required(key, f.readLow, f.readHigh));
            else if constexpr (f.kind == FieldKind::Lenient) {
                const auto *a = e.find(key);
                value = Value(a ? readNumber(a, f.readLow, f.readHigh, f.unread) : f.fallback);
            } else if constexpr (f.kind == FieldKind::Flag)
                value = f.fallback ? !e.holds(key, QLatin1String("0")) : e.holds(key, QLatin1String("1"));
            else if constexpr (f.element >= 0)
                value[std::size_t(f.element)] = e.attribute(key);
            else
                value = e.attribute(key);
        }
    });
}

// Reads one node into n, a node as default-constructed; false with what is
// at fault when a number attribute is none of its field.
template <typename List>
bool readNode(const List &list, int productType, TNodo &n, QString *fault)
{
    const Attributes e(list, nodeKeys());
    Numbers number(e);
    // Node_ID_Type 1 chooses the secondary address; a number of the byte
    // other than 0 and 1 is kept for the network check to refuse.
    readDeclared<nodeDeclaration>(e, number, productType, n);
    // Older files carry one address, ID, whose meaning Node_ID_Type gives.
    const auto *oldId = e.find(ID);
    const auto oldValue = oldId ? core::tryParseInt(attributeView(*oldId)) : std::nullopt;
    if (oldValue) {
        n.Node_ID_Primary = n.Node_ID_Type == 0 ? *oldValue : 1;
        n.Node_ID_Secondary = n.Node_ID_Type == 0 ? 1 : *oldValue;
    } else {
        n.Node_ID_Primary = readAddress(e.find(ID_Primary), n.Unread.primary);
        n.Node_ID_Secondary = readAddress(e.find(ID_Secondary), n.Unread.secondary);
        if (oldId && !e.find(n.Node_ID_Type == 1 ? ID_Secondary : ID_Primary))
            n.Unread.oldId = e.attribute(ID);
    }
    *fault = number.fault();
    return fault->isEmpty();
}

// Reads one variable; false with what is at fault when a required attribute
// is missing, or a number attribute is none of its field. Numbers the page
// limits more narrowly (tariff, subunit, position) are kept for its check.
template <typename List>
bool readVariable(const List &list, TVariabile &v, QString *fault)
{
    const Attributes e(list, variableKeys());
    Numbers number(e);
    readDeclared<variableDeclaration>(e, number, 0, v);
    // A missing unit is the one the type of data and VIFE give.
    if (!e.find(BACnet_EngUnits))
        v.BACnet_EngUnit = core::Found_BACnet_EngUnits(v.Type_Of_Data, v.VIFE);
    *fault = number.fault();
    return fault->isEmpty();
}

} // namespace

QString mbusNetworkVersion(int productType)
{
    return productType == 21 ? QStringLiteral("1.004") : QStringLiteral("1.508");
}

core::XmlDocument mbusNetworkDocument(const MBusNetwork &nodes, int productType)
{
    core::XmlDocument doc(MBusNetworkRoot);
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

template <typename List, typename Place>
bool MBusNetworkReader::take(int depth, QStringView name, const List &attributes, const Place &place)
{
    if (!m_error.isEmpty())
        return false;
    // An element that is no node or variable stops the reading where it is:
    // any number of them would otherwise each be read as one.
    const auto foreign = [&](int entry, const QString &english) {
        m_error = core::LanguageTable::builtInTextOr(entry, english)
                          .arg(place(), core::shortValue(name.toString()));
    };
    if (depth == 2) {
        ++m_nodeNumber;
        m_varNumber = 0;
        if (name != MBusNodeElement) {
            foreign(1721, QStringLiteral("Error! M-Bus network file: %1: the element <%2> is not a node (Nodo)"));
            return false;
        }
        noteWirelessNode(attributes);
        QString fault;
        if (!readNode(attributes, m_productType, m_nodes.emplace_back(), &fault))
            m_error = QStringLiteral("Error! M-Bus network file: node %1: %2").arg(m_nodeNumber).arg(fault);
    } else if (depth == 3) {
        ++m_varNumber;
        if (name != MBusVariableElement) {
            foreign(1722, QStringLiteral("Error! M-Bus network file: %1: the element <%2> is not a variable "
                                         "(Variabile)"));
            return false;
        }
        TVariabile v;
        QString fault;
        if (!readVariable(attributes, v, &fault)) {
            m_error = QStringLiteral("Error! M-Bus network file: node %1, variable %2: %3")
                          .arg(m_nodeNumber)
                          .arg(m_varNumber)
                          .arg(fault);
            return false;
        }
        m_nodes.back().Var_List.push_back(std::move(v));
    } else if (depth > 3) {
        foreign(1724, QStringLiteral("Error! M-Bus network file: %1: the element <%2> stands inside a variable, "
                                     "where no element belongs"));
        return false;
    }
    return m_error.isEmpty();
}

template <typename List>
void MBusNetworkReader::noteWirelessNode(const List &attributes)
{
    // Only a node that carries MBus_Type can be a wireless meter: the wired
    // models' files never hold it, and their nodes are read once.
    const bool typed = std::any_of(attributes.begin(), attributes.end(), [](const auto &a) {
        return attributeName(a) == QLatin1String(nodeFields()[MBus_Type].attribute);
    });
    if (m_productType == 21 || !typed)
        return;
    // The attribute is read as model 21 reads it: only its wired type is a
    // wired meter. A text it refuses ("abc", "", "1 ", 2) is none either.
    const Attributes e(attributes, nodeKeys());
    const auto *typeText = e.find(MBus_Type);
    Numbers number(e);
    constexpr auto &typeRow = std::get<MBus_Type>(nodeDeclaration);
    const qint64 type = number.read(MBus_Type, typeRow.readLow, typeRow.readHigh, typeRow.fallback, typeRow.entry);
    const bool readable = number.fault().isEmpty();
    if (readable && type == 1)
        return;
    TNodo node;
    QString fault;
    readNode(attributes, 21, node, &fault);
    node.MBus_Type = 0; // named as model 21 names a wireless meter
    const QString note = readable && type == 0 ? QString()
                                                : QStringLiteral("MBus_Type ")
                                                          + core::quotedValue(attributeText(*typeText));
    m_wirelessNodes << nodePlace(21, m_nodeNumber - 1, node, note);
}

bool MBusNetworkReader::element(int depth, const QXmlStreamReader &reader)
{
    return take(depth, reader.qualifiedName(), reader.attributes(), [&reader] {
        return QStringLiteral("line %1, column %2").arg(reader.lineNumber()).arg(reader.columnNumber());
    });
}

bool MBusNetworkReader::element(int depth, const core::XmlElement &element)
{
    // A tree holds no lines: the element is named by its place among its siblings.
    return take(depth, element.name(), element.attributes(), [this, depth] {
        return depth == 2   ? QStringLiteral("element %1 under the root").arg(m_nodeNumber)
               : depth == 3 ? QStringLiteral("element %1 of node %2").arg(m_varNumber).arg(m_nodeNumber)
                            : QStringLiteral("an element of variable %1 of node %2").arg(m_varNumber).arg(m_nodeNumber);
    });
}

void MBusNetworkReader::elements(const core::XmlDocument &document)
{
    for (const core::XmlElement &node : document.root().children()) {
        bool read = element(2, node);
        for (auto v = node.children().cbegin(); read && v != node.children().cend(); ++v) {
            read = element(3, *v);
            if (read && !v->children().empty())
                read = element(4, v->children().front());
        }
        if (!read)
            break;
    }
}

bool MBusNetworkReader::finish(MBusNetwork &nodes, QString *error)
{
    nodes.clear();
    if (m_error.isEmpty() && !m_wirelessNodes.isEmpty()) {
        m_wirelessRefused = true;
        m_error = QStringLiteral("Error! M-Bus network file: ")
                  + core::LanguageTable::builtInTextOr(
                          WirelessNodesOfWiredModelEntry,
                          QStringLiteral("this converter reads every node as a wired meter, and these nodes "
                                         "are wireless meters: "))
                  + refusedWirelessNodes() + wirelessNodesWayOn();
    }
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    nodes = std::move(m_nodes);
    nameUnnamedVariables(nodes);
    return true;
}

QString wirelessNodesWayOn(const core::LanguageTable *lang)
{
    const QString english = QStringLiteral("To go on, delete these nodes from the file with a text editor, or "
                                           "use the file in a project of the wireless converter (M-Bus Wireless / "
                                           "BACnet slave)");
    return QStringLiteral(". ")
           + core::trimText(lang ? lang->textOr(WirelessNodesWayOnEntry, english)
                                 : core::LanguageTable::builtInTextOr(WirelessNodesWayOnEntry, english));
}

QString MBusNetworkReader::refusedWirelessNodes() const
{
    return m_wirelessRefused ? m_wirelessNodes.join(QStringLiteral("; ")) : QString();
}

QString fittedObjectName(const QString &quantity, const QString &part, const QString &mark, int length)
{
    const QString whole = quantity + part + mark;
    if (whole.size() <= length)
        return whole;
    const qsizetype room = length - part.size() - mark.size();
    if (room <= 0)
        return (quantity + part).left(std::max<qsizetype>(length - mark.size(), 0)) + mark;
    QString shortened = quantity.left(room);
    while (shortened.endsWith(QLatin1Char(' ')))
        shortened.chop(1);
    return shortened + part + mark;
}

QString recordNamePart(qint64 subunit, qint64 storageNumber, qint64 tariff)
{
    return QStringLiteral(" (U%1S%2T%3)").arg(subunit).arg(storageNumber).arg(tariff);
}

RecordNamer::RecordNamer(int nameLength) : m_length(nameLength) {}

void RecordNamer::reserve(const QString &name)
{
    const QString k = objectNameKey(name, m_length);
    if (!k.isEmpty())
        m_keys[m_length].insert(k);
}

void RecordNamer::reserveInEitherLength(const QString &name)
{
    for (const int length : {access::objectNameLength(false), access::objectNameLength(true)}) {
        const QString k = objectNameKey(name, length);
        if (!k.isEmpty())
            m_keys[length].insert(k);
    }
}

bool RecordNamer::taken(const QString &name) const
{
    for (auto keys = m_keys.cbegin(); keys != m_keys.cend(); ++keys) {
        if (keys.value().contains(objectNameKey(name, keys.key())))
            return true;
    }
    return false;
}

QString RecordNamer::give(const QString &quantity, const QString &part)
{
    int &n = m_nextMark[quantity + QLatin1Char('\n') + part];
    for (n = std::max(n, 1);; ++n) {
        const QString mark = n == 1 ? QString() : QLatin1Char('#') + QString::number(n);
        const QString name = fittedObjectName(quantity, part, mark, m_length);
        const QString k = objectNameKey(name, m_length);
        if (!k.isEmpty() && !taken(name)) {
            m_keys[m_length].insert(k);
            ++n;
            return name;
        }
    }
}

namespace {

// The name length a given name is unique in with either setting (16 or 32).
constexpr int GivenNameLength = 16;

bool unnamed(const TVariabile &v)
{
    return v.Enable && core::namelessObject(v.Description);
}

} // namespace

void nameUnnamedVariables(MBusNetwork &nodes)
{
    const auto hasUnnamed = [](const TNodo &n) { return std::any_of(n.Var_List.cbegin(), n.Var_List.cend(), unnamed); };
    if (std::none_of(nodes.cbegin(), nodes.cend(), hasUnnamed))
        return;
    RecordNamer namer(GivenNameLength);
    for (const char *name : CommandObjectNames)
        namer.reserveInEitherLength(QLatin1String(name));
    for (const TNodo &node : nodes) {
        if (servesNodeObject(node.Node_State))
            namer.reserveInEitherLength(QStringLiteral("NS_") + node.Description);
        if (servesNodeObject(node.Ident_Num))
            namer.reserveInEitherLength(QStringLiteral("IN_") + node.Description);
        for (const TVariabile &v : node.Var_List)
            namer.reserveInEitherLength(v.Description);
    }
    const QStringList quantities = valueListTexts(ValueList::TypeOfData);
    for (TNodo &node : nodes) {
        for (TVariabile &v : node.Var_List) {
            if (unnamed(v))
                v.Description = namer.give(core::storableNameText(quantities.value(
                                               v.Type_Of_Data, QStringLiteral("Type %1").arg(v.Type_Of_Data))),
                                           recordNamePart(v.Unita, v.Storage_Number, v.Tariff));
        }
    }
}

qint32 addressFromText(const QString &text, std::optional<QString> &unread)
{
    const auto value = core::tryParseInt(text);
    unread = value ? std::nullopt : std::optional<QString>(text);
    return value.value_or(1);
}

bool parseMBusNetwork(const core::XmlDocument &document, int productType, MBusNetwork &nodes,
                      QString *error)
{
    MBusNetworkReader reader(productType);
    reader.elements(document);
    return reader.finish(nodes, error);
}

namespace {

QString unreadNetworkMessage(const QString &path, const core::XmlError &xmlError)
{
    const QString why = xmlError.message.isEmpty() ? QStringLiteral("not a readable file") : xmlError.describe();
    return QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2").arg(path, why);
}

} // namespace

bool scanMBusNetwork(const QByteArray &bytes, const QString &path, int productType, MBusNetwork &nodes,
                     QString *error)
{
    nodes.clear();
    MBusNetworkReader reader(productType);
    core::XmlError xmlError;
    const auto visit = [&reader](int depth, const QXmlStreamReader &xml) { return reader.element(depth, xml); };
    if (!core::XmlDocument::scanBytes(bytes, visit, &xmlError, MBusNetworkContent)) {
        if (error)
            *error = unreadNetworkMessage(path, xmlError);
        return false;
    }
    return reader.finish(nodes, error);
}

MBusReadStatus readMBusNetwork(const QString &path, int productType, MBusNetwork &nodes, QString *error)
{
    nodes.clear();
    MBusNetworkReader reader(productType);
    core::XmlError xmlError;
    const auto visit = [&reader](int depth, const QXmlStreamReader &xml) { return reader.element(depth, xml); };
    switch (core::XmlDocument::scanElements(path, visit, &xmlError, MBusNetworkContent)) {
    case core::XmlDocument::LoadStatus::Missing:
        return MBusReadStatus::Missing;
    case core::XmlDocument::LoadStatus::Ok:
        break;
    case core::XmlDocument::LoadStatus::Malformed:
    case core::XmlDocument::LoadStatus::Unreadable:
        if (error)
            *error = unreadNetworkMessage(path, xmlError);
        return MBusReadStatus::Failed;
    }
    return reader.finish(nodes, error) ? MBusReadStatus::Read : MBusReadStatus::Failed;
}

} // namespace mbus
