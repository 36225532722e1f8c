#include "mbus/NodeAddresses.h"

#include "core/TextRules.h"

namespace mbus {

qint64 identifyingAddress(const TNodo &node)
{
    return node.Node_ID_Type == 1 ? node.Node_ID_Secondary : node.Node_ID_Primary;
}

bool isWiredNode(int productType, const TNodo &node)
{
    return productType != 21 || node.MBus_Type != 0;
}

std::optional<std::pair<quint16, quint32>> wirelessMeter(const TNodo &node)
{
    const auto manufacturer = core::tryParseInt64(node.wMBus_ManID);
    const auto address = wMBusAddressValue(node.wMBus_Add);
    if (!manufacturer || *manufacturer < 0 || *manufacturer > 0xFFFF || !address)
        return std::nullopt;
    return std::make_pair(quint16(*manufacturer), *address);
}

bool sameMeter(int productType, const TNodo &a, const TNodo &b)
{
    const bool wired = isWiredNode(productType, a);
    if (wired != isWiredNode(productType, b))
        return false;
    if (!wired) {
        const auto meter = wirelessMeter(a);
        return meter && meter == wirelessMeter(b);
    }
    if (a.Node_ID_Type != 1 && b.Node_ID_Type != 1)
        return a.Node_ID_Primary == b.Node_ID_Primary;
    return a.Node_ID_Secondary == b.Node_ID_Secondary;
}

} // namespace mbus
