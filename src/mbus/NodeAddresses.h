#pragma once
// Which meter a node of an M-Bus network reads: the one rule by which the
// network editor, the scan's appending, Import Network and the compile tell
// that two nodes poll one meter (and would map its values twice).

#include "mbus/MBusNetwork.h"

#include <optional>
#include <utility>

namespace mbus {

// The secondary address when the node's Node_ID_Type is 1, else the primary.
qint64 identifyingAddress(const TNodo &node);

// A node read on wires: every node but model 21's wireless ones.
bool isWiredNode(int productType, const TNodo &node);

// A wireless meter's manufacturer and address as the compile takes them;
// nothing when either text is no number of its range.
std::optional<std::pair<quint16, quint32>> wirelessMeter(const TNodo &node);

// Two nodes read one meter. Wired nodes by either address they carry: both
// polled by one primary address, or one polled by a secondary address (an
// identification number) that the other carries, however that one is
// polled. A primary address is compared only between nodes polled by it,
// since meters addressed by their secondary address often share one.
// Wireless meters of model 21 by manufacturer and address. A wired node and
// a wireless one are never one meter.
bool sameMeter(int productType, const TNodo &a, const TNodo &b);

} // namespace mbus
