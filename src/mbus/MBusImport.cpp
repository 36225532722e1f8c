#include "mbus/MBusImport.h"

#include "core/TextRules.h"
#include "core/XmlDocument.h"
#include "mbus/MBusEditorChecks.h"
#include "mbus/MBusNetwork.h"
#include "mbus/NodeAddresses.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace mbus {

namespace {


// An element name from the file, cut short like any value a message shows.
QString tag(const QString &name)
{
    return QLatin1Char('<') + core::shortValue(name) + QLatin1Char('>');
}

// How a wired node's polled address was read where the file does not hold
// it: it then reads as 1, and a message naming "ID 1" alone would send the
// user looking for a node the file does not show. (A text that is no number
// is named by the network check itself.)
QString addressNote(const core::XmlElement &e, int productType, const TNodo &node)
{
    if (!isWiredNode(productType, node) || e.findAttribute(QStringLiteral("ID")))
        return {};
    const QString name = node.Node_ID_Type == 1 ? QStringLiteral("ID_Secondary") : QStringLiteral("ID_Primary");
    if (e.findAttribute(name))
        return {};
    return QStringLiteral("no ") + name + QStringLiteral(", read as ") + QString::number(identifyingAddress(node));
}

// Per node, its address note.
QStringList addressNotes(const core::XmlDocument &document, int productType, const MBusNetwork &nodes)
{
    QStringList notes;
    const auto &elements = document.root().children();
    for (size_t i = 0; i < nodes.size() && i < elements.size(); ++i)
        notes << addressNote(elements[i], productType, nodes[i]);
    return notes;
}

} // namespace

ImportScan::ImportScan(int productType) : m_reader(productType) {}

bool ImportScan::element(int depth, const QXmlStreamReader &xml)
{
    const QStringView name = xml.qualifiedName();
    if (depth == 1) {
        m_sawRoot = true;
        m_root = name.toString();
        return m_root == MBusNetworkRoot;
    }
    if (depth == 2 && name == MBusNodeElement)
        m_sawNode = true;
    else if (depth == 2 && !m_sawNode)
        m_other = tag(name.toString()); // before any node: the file holds something else
    // The reading stops at the first element the reader refuses.
    return m_reader.element(depth, xml);
}

QString ImportScan::foreignContent() const
{
    if (!m_sawRoot)
        return QStringLiteral("no element");
    if (m_root != MBusNetworkRoot)
        return tag(m_root);
    if (m_other.isEmpty())
        return {};
    return tag(MBusNetworkRoot) + QStringLiteral(" with ") + m_other;
}

ImportResult importMBusNetwork(const QString &chosen, const QString &target, int productType, int nameLength,
                               const core::LanguageTable &lang, QString *error,
                               const std::function<bool()> &mayReplace, bool shownChanged)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return ImportResult::Failed;
    };
    // One reading: the bytes checked are the bytes copied.
    QByteArray bytes;
    core::XmlError readError;
    switch (core::XmlDocument::readBytes(chosen, bytes, &readError)) {
    case core::XmlDocument::LoadStatus::Ok:
        break;
    case core::XmlDocument::LoadStatus::Missing:
        return fail(QStringLiteral("Error! The M-Bus network file %1 does not exist").arg(chosen));
    default:
        return fail(QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2").arg(chosen, readError.describe()));
    }
    const auto unreadable = [&](const core::XmlError &xmlError) {
        return fail(QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2")
                        .arg(chosen, xmlError.describe()));
    };
    // The elements first, as they come: a file that is no network, or one
    // the reader refuses, is refused where that shows, with no tree built.
    ImportScan scan(productType);
    core::XmlError xmlError;
    if (!core::XmlDocument::scanBytes(
                bytes, [&scan](int depth, const QXmlStreamReader &xml) { return scan.element(depth, xml); },
                &xmlError, MBusNetworkContent))
        return unreadable(xmlError);
    const QString foreign = scan.foreignContent();
    if (!foreign.isEmpty()) {
        if (error)
            *error = foreign;
        return ImportResult::NotANetwork;
    }
    MBusNetwork nodes;
    QString why;
    if (!scan.reader().finish(nodes, &why)) {
        const QString wireless = scan.reader().refusedWirelessNodes();
        if (wireless.isEmpty())
            return fail(why);
        if (error)
            *error = QFileInfo(chosen).fileName() + QStringLiteral(": ") + lang.text(WirelessNodesRefused) + wireless
                     + wirelessNodesWayOn(&lang);
        return ImportResult::Refused;
    }
    // Only nodes and variables: the tree costs what the network does.
    const auto document = core::XmlDocument::parse(bytes, &xmlError, MBusNetworkContent);
    if (!document)
        return unreadable(xmlError);
    // A node named by its address: say how an address the file lacks was read.
    const QStringList notes = addressNotes(*document, productType, nodes);
    if (const auto fault = Check_Network(productType, nodes, nameLength)) {
        if (error)
            *error = QFileInfo(chosen).fileName() + QStringLiteral(": ") + fault->message(lang, productType, nodes, notes);
        return ImportResult::Refused;
    }
    const QString targetPath = QFileInfo(target).canonicalFilePath();
    const bool sameFile = !targetPath.isEmpty() && QFileInfo(chosen).canonicalFilePath() == targetPath;
    // The file itself replaces only what the window shows.
    if (mayReplace && (shownChanged || (!sameFile && QFileInfo::exists(target))) && !mayReplace())
        return ImportResult::Declined;
    if (sameFile)
        return ImportResult::SameFile;
    // The copy is owner-only when it holds keys, whatever the project's model.
    return core::saveFileAtomically(target, bytes, error, mbusFilePermissions(productType, *document))
               ? ImportResult::Copied
               : ImportResult::Failed;
}

} // namespace mbus
