#pragma once
// Import Network: a chosen file becomes the project's M_Bus.xml, byte for
// byte, but only when it is an M-Bus network; a failed copy leaves the old
// file whole, and a copy holding wireless keys is readable by its owner only.

#include "mbus/MBusNetwork.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>

namespace core {
class LanguageTable;
class XmlDocument;
}

namespace mbus {

enum class ImportResult {
    Copied,
    SameFile,     // the chosen file is M_Bus.xml itself (links resolved): nothing copied
    Declined,     // the existing M_Bus.xml is not to be replaced: nothing copied
    NotANetwork,  // another kind of XML file: error names what it holds
    Refused,      // a network whose nodes the editor's OK refuses: error is its message
    Failed,       // not readable as a network, or the copy failed: error says why
};

// Reads a chosen file's elements as they come, with no tree, up to the
// first one the network reader refuses: what makes it something other than
// an M-Bus network (a root that is not the network's, or an element under
// the root that is not a node and comes before any node: "<M-Bus_Network>
// with <x>"; empty for a network, also one without nodes), and its network
// as the reader reads it.
class ImportScan
{
public:
    explicit ImportScan(int productType);
    bool element(int depth, const QXmlStreamReader &xml);
    QString foreignContent() const;
    MBusNetworkReader &reader() { return m_reader; }

private:
    MBusNetworkReader m_reader;
    bool m_sawRoot = false;
    QString m_root;
    bool m_sawNode = false;
    QString m_other; // an element under the root, before any node, that is not one
};

// Import's words before the places of the wireless meters (MBus_Type 0)
// that the network reader refuses in a file imported into a model that reads
// every node as wired (MBusNetworkReader::refusedWirelessNodes).
constexpr int WirelessNodesRefused = 1598;

// The nodes are read by the network reader and checked as the editor's OK
// checks them (Check_Network with the project's nameLength, its message in
// lang's words after the chosen file's name); a model reading every node as
// wired refuses wireless nodes first (WirelessNodesRefused and their places),
// among them a wired node whose polled address the file holds as a text that
// is no number (it would read as 1), naming the node, the text and the
// address page's rule (336, 337), whether or not that reading meets another
// node's.
// mayReplace is asked only when the chosen file is a network that would
// replace an existing target or a network shown with changes not saved
// (shownChanged; also when the chosen file is the target itself, which the
// window then shows again), so that a file that is refused is refused first.
ImportResult importMBusNetwork(const QString &chosen, const QString &target, int productType, int nameLength,
                               const core::LanguageTable &lang, QString *error = nullptr,
                               const std::function<bool()> &mayReplace = {}, bool shownChanged = false);

} // namespace mbus
