#pragma once
// The BACnet broadcast distribution table that some images carry behind
// parameter block A: 10 entries of 12 bytes, read from BACnet_BDT.xml.

#include "compiler/ByteImage.h"
#include "compiler/RecordTable.h"

#include <QString>

namespace core {
struct ProjectPaths;
}

namespace compiler {

struct BdtEntry
{
    static constexpr int Size = 12;

    quint8 enable = 0;  // 1 when the row's Enable box is ticked (or missing, as the editor shows it)
    quint16 port = 0;
    Ipv4 address;       // 0.0.0.0 when the row's text is no address
    Ipv4 mask;

    // Enable, 0, port, then address and mask as numbers, least significant byte first.
    void write(ByteImage &image, int offset) const;
};

class BroadcastTable
{
public:
    static constexpr int Entries = 10;
    static constexpr int Size = Entries * BdtEntry::Size;
    // Where the converter holds the table: the load base plus 102,400.
    static constexpr quint32 DeviceAddress = 0x68800;

    // Ten cleared entries (Clear_BDT).
    BroadcastTable() : m_entries(Entries, QStringLiteral("broadcast distribution entries")) {}

    // Load_BDT: the rows of BACnet_BDT.xml that the editor saves, after its
    // check, when load is set (the BBMD switch, for the images that require
    // it). A missing file leaves the table cleared; a file the editor would
    // not save as it stands stops the compile. A row the check passes over
    // (disabled) reads an address or mask that is no dotted address as 0, a
    // port that is no number 0..65535 as 0.
    static BroadcastTable read(const core::ProjectPaths &paths, int productType, bool load = true);

    // Write_BDT: the 120 bytes at offset; returns offset + 120.
    int write(ByteImage &image, int offset) const { return m_entries.write(image, offset); }

    const std::vector<BdtEntry> &entries() const { return m_entries.records(); }

private:
    RecordTable<BdtEntry> m_entries;
};

// True when block A's BDT flags ask for the table (bit 0, BACnet_EN_BBMD).
bool bbmdEnabled(const ByteImage &blockA);

} // namespace compiler
