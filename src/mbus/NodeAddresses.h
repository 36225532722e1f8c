#pragma once
// Which meter a node of an M-Bus network reads: the address a wired node is
// polled by. Two enabled wired nodes with one address poll one meter twice
// and map its values twice.

#include "mbus/MBusNetwork.h"

#include <QList>

namespace mbus {

// The secondary address when the node's Node_ID_Type is 1, else the primary.
qint64 identifyingAddress(const TNodo &node);

// A node read on wires: every node but model 21's wireless ones.
bool isWiredNode(int productType, const TNodo &node);

// The identifying addresses used by more than one enabled wired node,
// ascending.
QList<qint64> duplicateNodeAddresses(int productType, const MBusNetwork &nodes);

} // namespace mbus
