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

const QString NetworkRoot = QStringLiteral("M-Bus_Network");
const QString NodeName = QStringLiteral("Nodo");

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

QString foreignContent(const core::XmlDocument &document)
{
    if (!document.hasRoot())
        return QStringLiteral("no element");
    const core::XmlElement &root = document.root();
    if (root.name() != NetworkRoot)
        return tag(root.name());
    QStringList names;
    for (const core::XmlElement &child : root.children()) {
        if (child.name() == NodeName)
            return {};
        if (!names.contains(tag(child.name())))
            names << tag(child.name());
    }
    if (names.isEmpty())
        return {};
    constexpr int Shown = 5;
    if (names.size() > Shown) {
        names = names.mid(0, Shown);
        names << QStringLiteral("...");
    }
    return tag(NetworkRoot) + QStringLiteral(" with ") + names.join(QStringLiteral(", "));
}

QString wirelessNodesOfWiredModel(const core::XmlDocument &document, int productType)
{
    // The network reader refuses them, on every route that reads the file.
    MBusNetworkReader reader(productType);
    reader.elements(document);
    MBusNetwork nodes;
    reader.finish(nodes);
    return reader.refusedWirelessNodes();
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
    core::XmlError xmlError;
    const auto document = core::XmlDocument::parse(bytes, &xmlError, MBusNetworkContent);
    if (!document)
        return fail(QStringLiteral("Error! The M-Bus network file %1 cannot be read: %2")
                        .arg(chosen, xmlError.describe()));
    const QString foreign = foreignContent(*document);
    if (!foreign.isEmpty()) {
        if (error)
            *error = foreign;
        return ImportResult::NotANetwork;
    }
    MBusNetwork nodes;
    QString why;
    if (!parseMBusNetwork(*document, productType, nodes, &why)) {
        const QString wireless = wirelessNodesOfWiredModel(*document, productType);
        if (wireless.isEmpty())
            return fail(why);
        if (error)
            *error = QFileInfo(chosen).fileName() + QStringLiteral(": ") + lang.text(WirelessNodesRefused) + wireless;
        return ImportResult::Refused;
    }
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
