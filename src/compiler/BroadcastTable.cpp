#include "compiler/BroadcastTable.h"

#include "access/BACnetBDT.h"
#include "compiler/ParamBlockA.h"
#include "compiler/ProjectValues.h"
#include "core/ProjectPaths.h"
#include "core/TextRules.h"
#include "core/UComon.h"

#include <QFileInfo>

namespace compiler {

namespace {

// A dotted address when all four parts are numbers 0..255, else 0.0.0.0.
Ipv4 addressOr0(const QString &text)
{
    Ipv4 a;
    if (core::Split_IP_Address(text, a.b[0], a.b[1], a.b[2], a.b[3]))
        return Ipv4{};
    return a;
}

} // namespace

void BdtEntry::write(ByteImage &image, int offset) const
{
    image.u8(offset, enable);
    image.u8(offset + 1, 0);
    image.u16(offset + 2, port);
    image.ipv4Number(offset + 4, address);
    image.ipv4Number(offset + 8, mask);
}

BroadcastTable BroadcastTable::read(const core::ProjectPaths &paths, int productType, bool load)
{
    BroadcastTable table;
    if (!load)
        return table;
    const auto document = checkedAccessDocument(access::BACnet_BDT_Desc(), paths, productType);
    if (!document)
        return table;
    const QString fileName = QFileInfo(paths.File_BACnet_BDT).fileName();
    const auto &rows = document->root().children();
    table.m_entries.requireRoom(int(rows.size()), fileName);
    for (const core::XmlElement &row : rows) {
        BdtEntry e;
        e.enable = access::boxTicked(row.attribute(QStringLiteral("Enable"))) ? 1 : 0;
        e.address = addressOr0(row.attribute(QStringLiteral("IP_Address")));
        e.mask = addressOr0(row.attribute(QStringLiteral("SubNet_Mask")));
        const qint32 port = attributeOr(row, QStringLiteral("Port"), 0);
        e.port = port >= 0 && port <= 0xFFFF ? quint16(port) : 0;
        table.m_entries.add(e, fileName);
    }
    return table;
}

bool bbmdEnabled(const ByteImage &blockA)
{
    return (blockA.readU32(blockA::BdtFlags) & 1u) != 0;
}

} // namespace compiler
