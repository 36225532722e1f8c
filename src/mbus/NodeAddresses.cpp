#include "mbus/NodeAddresses.h"

#include "core/TextRules.h"

#include <QHash>

#include <climits>

namespace mbus {

qint64 identifyingAddress(const TNodo &node)
{
    return node.Node_ID_Type == 1 ? node.Node_ID_Secondary : node.Node_ID_Primary;
}

bool isWiredNode(int productType, const TNodo &node)
{
    return productType != 21 || node.MBus_Type != 0;
}

std::optional<quint32> wirelessField(const QString &text, quint32 high)
{
    if (text.isEmpty())
        return 0;
    const auto value = core::tryParseInt64(text);
    if (!value || *value < 0 || *value > high)
        return std::nullopt;
    return quint32(*value);
}

std::optional<quint32> wirelessAddressField(const QString &text)
{
    return text.isEmpty() ? std::optional<quint32>(0) : wMBusAddressValue(text);
}

std::optional<WirelessAddress> wirelessMeter(const TNodo &node)
{
    const auto manufacturer = wirelessField(node.wMBus_ManID, 0xFFFF);
    const auto number = wirelessAddressField(node.wMBus_Add);
    const auto version = wirelessField(node.wMBus_Ver, 0xFF);
    const auto deviceType = wirelessField(node.wMBus_DevType, 0xFF);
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

namespace {

// The first node seen under each address.
class FirstSeen
{
public:
    int at(std::optional<qint64> key) const { return key ? m_first.value(*key, INT_MAX) : INT_MAX; }
    void note(std::optional<qint64> key, int node)
    {
        if (key && !m_first.contains(*key))
            m_first.insert(*key, node);
    }

private:
    QHash<qint64, int> m_first;
};

} // namespace

std::optional<std::pair<int, int>> firstRepeatedMeter(int productType, const MBusNetwork &nodes)
{
    // Each enabled node is paired with its earliest earlier node of one
    // meter. The pair a walk over all pairs meets first is among these: its
    // second node has no earlier match than its first (that one would have
    // a repeat sooner), so the earliest first node, then the earliest second,
    // picks it.
    FirstSeen wireless;        // whole wireless address
    FirstSeen polledPrimary;   // wired, polled by this primary address
    FirstSeen polledSecondary; // wired, polled by this secondary address
    FirstSeen carried;         // wired, carrying this secondary address
    std::optional<std::pair<int, int>> first;
    for (int j = 0; j < int(nodes.size()); ++j) {
        if (!nodes[size_t(j)].Enable)
            continue;
        const MeterIdentity id = meterIdentity(productType, nodes[size_t(j)]);
        int i = INT_MAX;
        if (!id.wired) {
            const auto key = id.wireless ? std::optional<qint64>(qint64(id.wireless->key())) : std::nullopt;
            i = wireless.at(key);
            wireless.note(key, j);
        } else if (id.bySecondary) {
            i = carried.at(id.secondary);
            polledSecondary.note(id.secondary, j);
        } else {
            i = std::min(polledPrimary.at(id.primary), polledSecondary.at(id.secondary));
            polledPrimary.note(id.primary, j);
        }
        if (id.wired)
            carried.note(id.secondary, j);
        if (i != INT_MAX && (!first || i < first->first))
            first = std::pair{i, j};
    }
    return first;
}

} // namespace mbus
