/*
 * Turns the network rows into slaves with per-byte offset and mnemonic lists, fills those lists
 * from the stored offsets, checks them and builds the document to save. Load_Slave_DN has to come
 * first, because the list sizes it sets decide how many stored rows Load_Offset_Slave_DN takes and
 * which it may report as dropped. Matching is by position throughout: node k with slave k, row j
 * with byte j. Saving therefore writes every slave and every byte, even unused ones.
 */
#include "access/DefOffset.h"

#include "access/DNet.h"
#include "access/EditorDesc.h"
#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <array>

namespace access {

namespace {

const QString None = QStringLiteral("None");
const QString ByteInName = QStringLiteral("ByteIN");
const QString ByteOutName = QStringLiteral("ByteOUT");
const QString OffsetName = QStringLiteral("Offset");
const QString MnemonicName = QStringLiteral("Mnemonic");
constexpr int ByteInTab = 795;
constexpr int ByteOutTab = 796;

bool holdsData(const QString &offset, const QString &mnemonic)
{
    // "None" or an empty offset is no data by itself, but a mnemonic alone is. The comparison is
    // exact, so "none" or a blank counts as data.
    return (!offset.isEmpty() && offset != None) || !mnemonic.isEmpty();
}

// Rows of a group from index first on that hold data.
int dataRowsFrom(const core::XmlElement *group, size_t first)
{
    int count = 0;
    if (group) {
        const auto &rows = group->children();
        for (size_t j = first; j < rows.size(); ++j)
            count += holdsData(rows[j].attribute(OffsetName), rows[j].attribute(MnemonicName)) ? 1 : 0;
    }
    return count;
}

// Fills the first entries of a byte direction from its group; returns the
// group's further rows that hold data.
int loadBytes(const core::XmlElement *group, QStringList &offsets, QStringList &mnemonics)
{
    if (!group)
        return 0;
    const auto &rows = group->children();
    // The smaller of the two sizes is taken. With 4 bytes and 6 stored rows, rows 0 to 3 are
    // loaded and 4 and 5 are only searched for data; with 2 stored rows, bytes 2 and 3 keep what
    // they held.
    const size_t loaded = qMin(rows.size(), size_t(offsets.size()));
    for (size_t j = 0; j < loaded; ++j) {
        offsets[int(j)] = rows[j].attribute(OffsetName);
        mnemonics[int(j)] = rows[j].attribute(MnemonicName);
    }
    return dataRowsFrom(group, loaded);
}

void saveBytes(core::XmlElement &group, const QStringList &offsets, const QStringList &mnemonics)
{
    // Rows carry no byte number, so a "None" byte is written too; leaving it out would shift the
    // later bytes at the next reading.
    for (int j = 0; j < offsets.size(); ++j) {
        core::XmlElement &row = group.addChild(QStringLiteral("row"));
        row.setAttribute(OffsetName, offsets.at(j));
        row.setAttribute(MnemonicName, mnemonics.value(j));
    }
}

} // namespace

QVector<TSlave_DN> Load_Slave_DN(const QVector<QStringList> &networkRows)
{
    QVector<TSlave_DN> slaves;
    slaves.reserve(networkRows.size());
    for (const QStringList &row : networkRows) {
        TSlave_DN s;
        // The casts lose nothing for rows that passed readDNetNetwork (ID 0..63, counts 0..65535);
        // an unchecked count of 65536 would wrap to 0.
        s.ID = quint8(core::parseInt(row.value(0), 0));
        s.ByteIN = quint16(core::parseInt(row.value(1), 0));
        s.ByteOUT = quint16(core::parseInt(row.value(2), 0));
        s.SL_ByteIN = QStringList(s.ByteIN, None);
        s.SL_ByteIN_M = QStringList(s.ByteIN);
        s.SL_ByteOUT = QStringList(s.ByteOUT, None);
        s.SL_ByteOUT_M = QStringList(s.ByteOUT);
        slaves.append(s);
    }
    return slaves;
}

core::LayoutGuard defOffsetGuard()
{
    // Nodes and rows are known by their place; a byte count is 16 bits wide.
    const core::ElementLayout rows{QString(), 0xFFFF, {}};
    return core::LayoutGuard({QString(), 1, {{QString(), DNet::Rows, {{ByteInName, 1, {rows}}, {ByteOutName, 1, {rows}}}}}});
}

DroppedEntries Load_Offset_Slave_DN(const core::XmlElement &root, QVector<TSlave_DN> &slaves)
{
    DroppedEntries dropped;
    const auto &nodes = root.children();
    for (size_t k = 0; k < nodes.size(); ++k) {
        const core::XmlElement *in = nodes[k].child(ByteInName);
        const core::XmlElement *out = nodes[k].child(ByteOutName);
        // A node without a slave adds one to the count however many of its rows hold data, and
        // nothing when none does.
        if (k >= size_t(slaves.size())) {
            if (dataRowsFrom(in, 0) + dataRowsFrom(out, 0) > 0)
                ++dropped.nodes;
            continue;
        }
        TSlave_DN &s = slaves[int(k)];
        if (const int n = loadBytes(in, s.SL_ByteIN, s.SL_ByteIN_M))
            dropped.bytes.append({int(k), false, n});
        if (const int n = loadBytes(out, s.SL_ByteOUT, s.SL_ByteOUT_M))
            dropped.bytes.append({int(k), true, n});
    }
    return dropped;
}

// Needs the slave list that the loading worked on, since the byte entries keep an index into it.
QString DroppedEntries::note(const core::LanguageTable &lang, const QVector<TSlave_DN> &slaves) const
{
    const QString notLoaded = frameText(lang, FrameText::RowsNotLoaded);
    QStringList lines;
    if (nodes > 0)
        lines << notLoaded.arg(nodes).arg(slaves.size());
    for (const Bytes &b : bytes) {
        const TSlave_DN &s = slaves.at(b.slave);
        // The numbers go into the template before it is joined on, so a percent sign in a language
        // text is not taken for a placeholder.
        lines << lang.text(b.out ? ByteOutTab : ByteInTab) + QStringLiteral(", ") + lang.text(800)
                        + QLatin1Char(' ') + QString::number(s.ID) + QStringLiteral(": ")
                        + notLoaded.arg(b.count).arg(b.out ? s.ByteOUT : s.ByteIN);
    }
    return lines.join(QLatin1Char('\n'));
}

core::XmlDocument buildDefOffsetDocument(const QVector<TSlave_DN> &slaves, int productType)
{
    core::XmlDocument doc(QStringLiteral("Define_Offset"));
    if (productType == 10)
        doc.setVersionComment(QStringLiteral("1.000"));
    for (const TSlave_DN &s : slaves) {
        // A slave with no bytes still gets its node, or the next slave's offsets would be read
        // back as its own.
        core::XmlElement &node = doc.root().addChild(QStringLiteral("Nodo_DNET"));
        saveBytes(node.addChild(ByteInName), s.SL_ByteIN, s.SL_ByteIN_M);
        saveBytes(node.addChild(ByteOutName), s.SL_ByteOUT, s.SL_ByteOUT_M);
    }
    return doc;
}

QString OffsetError::message(const core::LanguageTable &lang) const
{
    const QString lineBreak = QStringLiteral("\n\r");
    if (kind == OffsetTooLarge)
        return lang.text(1506) + lineBreak + QStringLiteral("( ") + lang.text(out ? ByteOutTab : ByteInTab)
                + QStringLiteral(", ") + lang.text(800) + QStringLiteral(" = ") + QString::number(ID)
                + lang.text(812) + QString::number(byte) + QStringLiteral(")");
    return lang.text(810) + lineBreak + QStringLiteral("( ") + lang.text(811) + QString::number(firstID)
            + lang.text(812) + QString::number(firstByte) + lang.text(813) + QString::number(ID) + lang.text(814)
            + QString::number(byte) + QStringLiteral(")");
}

std::optional<OffsetError> Check_Data(const QVector<TSlave_DN> &slaves)
{
    using DefOffset::MAX_BYTE;
    // ID 0 is a valid node, so -1 marks a position as free.
    struct Use { int ID = -1; int byte = -1; };
    std::array<Use, MAX_BYTE> Check_Byte_Offset{};
    // The offset of a byte when it places the byte, nothing otherwise.
    auto placed = [](const QString &text) -> std::optional<qint32> {
        const std::optional<qint32> v = core::tryParseInt(text);
        return v && *v >= 0 ? v : std::nullopt;
    };
    for (const TSlave_DN &s : slaves) {
        for (int j = 0; j < s.SL_ByteIN.size(); ++j) {
            const std::optional<qint32> at = placed(s.SL_ByteIN.at(j));
            // IN offsets are only held to the limit: 5999 passes, 6000 stops. They are not entered
            // in the array, so an IN byte clashes with nothing.
            if (at && *at >= MAX_BYTE)
                return OffsetError{OffsetError::OffsetTooLarge, false, -1, -1, s.ID, j};
        }
        for (int j = 0; j < s.SL_ByteOUT.size(); ++j) {
            const std::optional<qint32> at = placed(s.SL_ByteOUT.at(j));
            if (!at)
                continue;
            if (*at >= MAX_BYTE)
                return OffsetError{OffsetError::OffsetTooLarge, true, -1, -1, s.ID, j};
            // The limit test above keeps this index inside the array. If byte 0 of slave 3 and
            // byte 2 of slave 7 both have offset 10, the second finds the first's entry and the
            // error carries 3, 0, 7 and 2.
            Use &use = Check_Byte_Offset[size_t(*at)];
            if (use.ID >= 0)
                return OffsetError{OffsetError::SameOutOffset, true, use.ID, use.byte, s.ID, j};
            use = {s.ID, j};
        }
    }
    return std::nullopt;
}

} // namespace access
