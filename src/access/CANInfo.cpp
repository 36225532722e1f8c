/*
 * Carries the exchange memory positions of the frames' data bytes between the info file, the
 * mapping windows and a rebuilt file. Info rows have no key and belong to a frame only by their
 * index, so order and gaps must be kept throughout. readCanInfo delivers raw texts, bindCanInfo
 * turns them into positions beside the frames, and buildCanInfoDocument writes such frames back.
 * For edits of the frame table itself, CanRowMoves records insertions and deletions from reset
 * onwards, and moveCanInfoRows then applies them to the stored document.
 */
#include "access/CANInfo.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <numeric>

namespace access {

namespace {

using namespace CANInfo;

// The first language entry of the position errors ("... or none" is the one before).
int positionErrorBase(CanDirection direction) { return direction == CanDirection::Send ? 621 : 591; }

} // namespace

QString canByteAttribute(int byte) { return QStringLiteral("B%1").arg(byte); }

std::optional<quint16> canStoredPosition(const std::optional<QString> &text)
{
    const std::optional<qint32> n = text ? core::tryParseInt(*text) : std::nullopt;
    // Only 0 to 5999 and 65535 reach the cast, so it cannot truncate: 5999 is kept, while 6000 and
    // -1 give nothing.
    if (n && ((*n >= 0 && *n < Num_Byte_Max) || *n == None))
        return quint16(*n);
    return std::nullopt;
}

core::LayoutGuard canInfoGuard()
{
    // At most one row per row of the frame table, each known by its place
    // and holding nothing.
    return core::LayoutGuard({QString(), 1, {{QString(), CAN::Rows, {}}}});
}

CanInfoRead readCanInfo(const QString &path)
{
    CanInfoRead read;
    core::XmlError error;
    read.status = core::XmlDocument::scanElements(
        path,
        [&read](int depth, const QXmlStreamReader &reader) {
            if (depth == 2) {
                const QXmlStreamAttributes attributes = reader.attributes();
                CanInfoRow &row = read.rows.emplace_back();
                for (int k = 1; k <= Bytes; ++k) {
                    const QString name = canByteAttribute(k);
                    // A missing attribute stays without a value instead of becoming an empty text.
                    // canInfoRowsBeyond depends on the difference, as it passes over missing bytes
                    // but counts any text other than 65535.
                    if (attributes.hasAttribute(name))
                        row.bytes[size_t(k - 1)] = attributes.value(name).toString();
                }
            }
            return true;
        },
        &error, core::XmlContent::Plain, canInfoGuard());
    // Rows gathered before a failure are dropped, since a partial list would bind by index as if
    // the remaining frames had no mapping.
    if (read.status != core::XmlDocument::LoadStatus::Ok)
        read.rows.clear();
    if (read.damaged())
        read.error = error.describe();
    return read;
}

QVector<CanFrameInfo> bindCanInfo(const TableData &frames, const QVector<CanInfoRow> &info, QStringList *invalid)
{
    QVector<CanFrameInfo> result;
    for (int r = 1; r <= frames.rowCount(); ++r) {
        CanFrameInfo f;
        f.cobId = frames.cell(r, CAN::Col_Cob_Id);
        const std::optional<qint32> dim = core::tryParseInt(frames.cell(r, CAN::Col_Dimension));
        bool valid = dim && *dim >= 0 && *dim <= Bytes;
        // A Dimension of 12 is held as 8, so none of the stored positions is hidden, and the frame
        // is still reported as invalid.
        f.Dim = valid ? *dim : Bytes;
        // A frame without an info row keeps its bytes unmapped, and that alone does not make it
        // invalid.
        if (r - 1 < info.size()) {
            // Bytes beyond the Dimension are not looked at: whatever the file holds for them, they
            // stay none and raise no complaint.
            for (int k = 1; k <= f.Dim; ++k) {
                const std::optional<quint16> p = canStoredPosition(info[r - 1].bytes[size_t(k - 1)]);
                valid = valid && p.has_value();
                f.pos[size_t(k - 1)] = p.value_or(None);
            }
        }
        // Reported after the byte loop, so a frame with several bad bytes is listed once.
        if (!valid && invalid)
            invalid->append(f.cobId);
        result.append(f);
    }
    return result;
}

std::optional<quint16> takeCanPosition(const QString &text)
{
    const QString t = core::trimText(text);
    if (t.isEmpty() || core::upperAscii(t) == QLatin1String("NONE"))
        return None;
    // A typed 65535 is refused here, although canStoredPosition accepts it from a file; a user
    // enters none as a word or an empty text.
    const std::optional<qint32> n = core::tryParseInt(t);
    if (n && *n >= 0 && *n < Num_Byte_Max)
        return quint16(*n);
    return std::nullopt;
}

QString canPositionText(quint16 position)
{
    return position == None ? QStringLiteral("none") : QString::number(position);
}

QString canPositionError(const core::LanguageTable &lang, CanDirection direction, int byte)
{
    const int base = positionErrorBase(direction);
    // The entry before the eight byte texts closes the message. For byte 3 of a receive frame this
    // joins entry 594, the number 5999 and entry 591.
    return lang.text(base + byte) + QString::number(Num_Byte_Max - 1) + lang.text(base);
}

std::optional<CanOverlap> findCanOverlap(const QVector<CanFrameInfo> &frames)
{
    // Per position: the frame and byte that took it first; byte 0 when free.
    QVector<std::pair<int, int>> taken(Num_Byte_Max, {0, 0});
    for (int f = 0; f < frames.size(); ++f) {
        for (int k = 1; k <= Bytes; ++k) {
            const quint16 p = frames[f].pos[size_t(k - 1)];
            // Skips unmapped bytes, whose 65535 lies above the limit, and so also keeps the index
            // inside the vector.
            if (p >= Num_Byte_Max)
                continue;
            // Bytes count from 1, so a byte of 0 marks a free position even though frame 0 is a
            // real frame. If frame 0 byte 3 and frame 2 byte 1 both hold 120, the result is
            // position 120, frame 2, byte 1, first taken by frame 0, byte 3.
            if (taken[p].second == 0)
                taken[p] = {f, k};
            else
                return CanOverlap{p, f, k, taken[p].first, taken[p].second};
        }
    }
    return std::nullopt;
}

QString canOverlapMessage(const core::LanguageTable &lang, const QVector<CanFrameInfo> &frames,
                          const CanOverlap &o)
{
    return lang.text(600) + QString::number(o.position) + lang.text(601) + frames.value(o.frame).cobId
        + lang.text(602) + QString::number(o.byte) + lang.text(603) + frames.value(o.firstFrame).cobId
        + lang.text(604) + QString::number(o.firstByte);
}

core::XmlDocument buildCanInfoDocument(CanDirection direction, int productType, const QVector<CanFrameInfo> &frames)
{
    core::XmlDocument doc(direction == CanDirection::Send ? QStringLiteral("Send_Frames_Info")
                                                          : QStringLiteral("Receive_Frames_Info"));
    const QString version = CAN_Frames_Desc(direction).versionFor(productType);
    if (!version.isEmpty())
        doc.setVersionComment(version);
    for (const CanFrameInfo &f : frames) {
        core::XmlElement &row = doc.root().addChild(QStringLiteral("row"));
        // With a Dimension of 2 and positions 10 and 11, B1 and B2 get those numbers and B3 to B8
        // get 65535.
        for (int k = 1; k <= Bytes; ++k)
            row.setAttribute(canByteAttribute(k), QString::number(f.inUse(k) ? f.pos[size_t(k - 1)] : None));
    }
    return doc;
}

int canInfoRowsBeyond(const QVector<CanInfoRow> &info, int frames)
{
    int count = 0;
    for (int i = qMax(frames, 0); i < info.size(); ++i) {
        const auto &bytes = info[i].bytes;
        count += std::any_of(bytes.begin(), bytes.end(), [](const std::optional<QString> &b) {
            // A text that is no number also differs from 65535 and therefore counts as a mapping
            // that would be lost.
            return b && core::tryParseInt(*b) != std::optional<qint32>(None);
        });
    }
    return count;
}

void CanRowMoves::reset(int gridRows)
{
    m_origin.resize(qMax(gridRows, 0));
    std::iota(m_origin.begin(), m_origin.end(), 0);
    m_moved = false;
}

void CanRowMoves::deleted(int row)
{
    if (row < 1 || row > m_origin.size())
        return;
    // The size stays that of the grid: 0, 1, 2, 3 with row 2 deleted becomes 0, 2, 3, -1.
    m_origin.remove(row - 1);
    m_origin.append(-1);
    m_moved = true;
}

void CanRowMoves::inserted(int row)
{
    if (row < 1 || row > m_origin.size())
        return;
    // Here 0, 1, 2, 3 with a row inserted at 2 becomes 0, -1, 1, 2, and file row 3 no longer has a
    // place.
    m_origin.insert(row - 1, -1);
    m_origin.removeLast();
    m_moved = true;
}

int CanRowMoves::origin(int index) const
{
    return index < m_origin.size() ? m_origin[index] : index;
}

core::XmlDocument moveCanInfoRows(const core::XmlDocument &info, const CanRowMoves &moves)
{
    core::XmlDocument moved = info;
    if (!info.hasRoot())
        return moved;
    const std::vector<core::XmlElement> &rows = info.root().children();
    const int count = int(rows.size());
    core::XmlElement unmapped(QStringLiteral("row"));
    for (int k = 1; k <= Bytes; ++k)
        unmapped.setAttribute(canByteAttribute(k), QString::number(None));
    std::vector<core::XmlElement> result;
    size_t kept = 0; // up to the last stored row: unmapped rows after it are left out
    // Runs to the longer of grid and file, so stored rows past the grid are kept in place through
    // the identity that origin returns there.
    for (int i = 0; i < qMax(moves.size(), count); ++i) {
        const int from = moves.origin(i);
        // False both for an inserted row (-1) and for a grid row whose frame had no info row in
        // the file.
        const bool stored = from >= 0 && from < count;
        result.push_back(stored ? rows[size_t(from)] : unmapped);
        if (stored)
            kept = result.size();
    }
    // Unmapped rows between stored ones remain, because removing them would shift later rows onto
    // other frames. Only the tail after the last stored row is cut.
    result.erase(result.begin() + qsizetype(kept), result.end());
    moved.root().children() = std::move(result);
    return moved;
}

QString canInvalidFramesMessage(const core::LanguageTable &lang, const QStringList &cobIds)
{
    return lang.text(1508) + cobIds.join(QStringLiteral(", "));
}

} // namespace access
