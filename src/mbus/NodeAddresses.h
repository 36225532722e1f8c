#pragma once
// Which meter a node of an M-Bus network reads: the one rule by which the
// network editor, the scan's appending, Import Network and the compile tell
// that two nodes poll one meter (and would map its values twice).

#include "mbus/MBusNetwork.h"

#include <optional>

namespace mbus {

// The secondary address a node carries until one is entered or scanned (the
// new-node dialog's and the reader's default): no identity of a meter.
constexpr qint32 DefaultSecondaryAddress = 1;

// The secondary address when the node's Node_ID_Type is 1, else the primary.
qint64 identifyingAddress(const TNodo &node);

// A node read on wires: every node but model 21's wireless ones.
bool isWiredNode(int productType, const TNodo &node);

// A wireless meter's whole address as the device's wireless table holds it.
struct WirelessAddress
{
    quint16 manufacturer = 0;
    quint32 number = 0;
    quint8 version = 0;
    quint8 deviceType = 0;

    // The four fields in one number, for hashing.
    quint64 key() const
    {
        return quint64(manufacturer) << 48 | quint64(number) << 16 | quint64(version) << 8 | deviceType;
    }
    bool operator==(const WirelessAddress &o) const { return key() == o.key(); }
    bool operator!=(const WirelessAddress &o) const { return !(*this == o); }
};

// A wireless field's stored text as the compile writes it: an empty text is
// 0 (the field's default), any other its number of 0..high; nothing for a
// text that is no such number. The address reads as wMBusAddressValue.
std::optional<quint32> wirelessField(const QString &text, quint32 high);
std::optional<quint32> wirelessAddressField(const QString &text);

// A wireless node's whole address as the compile writes it (wirelessField:
// "" and "0" are one value); nothing when a text is no number of its field's
// range (such a node identifies no meter, and the network check refuses it).
std::optional<WirelessAddress> wirelessMeter(const TNodo &node);

// What identifies the meter a node reads. A wired node polled by its
// primary address is known by it, and by its secondary address when one was
// entered or scanned (anything but DefaultSecondaryAddress); a node polled by
// its secondary address is known by that alone, since meters addressed so
// often share a primary address. A wireless node is known by its whole
// address.
struct MeterIdentity
{
    bool wired = true;
    bool bySecondary = false;              // wired: polled by its secondary address
    std::optional<qint32> primary;         // wired, polled by its primary address
    std::optional<qint32> secondary;       // wired: the secondary address it carries
    std::optional<WirelessAddress> wireless;
};

MeterIdentity meterIdentity(int productType, const TNodo &node);

// Two identities name one meter. Wired: both polled by one primary address,
// or one polled by a secondary address that the other carries. Wireless: one
// whole address. A wired and a wireless node are never one meter.
bool sameMeter(const MeterIdentity &a, const MeterIdentity &b);
bool sameMeter(int productType, const TNodo &a, const TNodo &b);

// The first two enabled nodes that read one meter (sameMeter): the earliest
// node that has a repeat, with its earliest repeat, as a walk over every
// pair in file order meets them. Found in one pass by address.
std::optional<std::pair<int, int>> firstRepeatedMeter(int productType, const MBusNetwork &nodes);

} // namespace mbus
