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

namespace {

std::optional<qint64> field(const QString &text, qint64 high)
{
    const auto value = core::tryParseInt64(text);
    if (!value || *value < 0 || *value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<WirelessAddress> wirelessMeter(const TNodo &node)
{
    const auto manufacturer = field(node.wMBus_ManID, 0xFFFF);
    const auto number = wMBusAddressValue(node.wMBus_Add);
    const auto version = field(node.wMBus_Ver, 0xFF);
    const auto deviceType = field(node.wMBus_DevType, 0xFF);
    if (!manufacturer || !number || !version || !deviceType)
        return std::nullopt;
    return WirelessAddress{quint16(*manufacturer), *number, quint8(*version), quint8(*deviceType)};
}

MeterIdentity meterIdentity(int productType, const TNodo &node)
{
    MeterIdentity id;
    id.wired = isWiredNode(productType, node);
    if (!id.wired) {
        id.wireless = wirelessMeter(node);
        return id;
    }
    id.bySecondary = node.Node_ID_Type == 1;
    if (!id.bySecondary)
        id.primary = node.Node_ID_Primary;
    if (id.bySecondary || node.Node_ID_Secondary != DefaultSecondaryAddress)
        id.secondary = node.Node_ID_Secondary;
    return id;
}

bool sameMeter(const MeterIdentity &a, const MeterIdentity &b)
{
    if (a.wired != b.wired)
        return false;
    if (!a.wired)
        return a.wireless && a.wireless == b.wireless;
    if (!a.bySecondary && !b.bySecondary)
        return a.primary == b.primary;
    return a.secondary && a.secondary == b.secondary;
}

bool sameMeter(int productType, const TNodo &a, const TNodo &b)
{
    return sameMeter(meterIdentity(productType, a), meterIdentity(productType, b));
}

} // namespace mbus
