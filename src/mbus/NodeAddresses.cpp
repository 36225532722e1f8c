#include "mbus/NodeAddresses.h"

#include <QMap>

namespace mbus {

qint64 identifyingAddress(const TNodo &node)
{
    return node.Node_ID_Type == 1 ? node.Node_ID_Secondary : node.Node_ID_Primary;
}

bool isWiredNode(int productType, const TNodo &node)
{
    return productType != 21 || node.MBus_Type != 0;
}

QList<qint64> duplicateNodeAddresses(int productType, const MBusNetwork &nodes)
{
    QMap<qint64, int> uses;
    for (const TNodo &node : nodes) {
        if (node.Enable && isWiredNode(productType, node))
            ++uses[identifyingAddress(node)];
    }
    QList<qint64> duplicates;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        if (it.value() > 1)
            duplicates << it.key();
    }
    return duplicates;
}

} // namespace mbus
