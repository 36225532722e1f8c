#include "access/CANInfo.h"

#include "core/LanguageTable.h"
#include "core/TextRules.h"
#include "core/XmlDocument.h"

namespace access {

namespace {

using namespace CANInfo;

// The first language entry of the position errors ("... or none" is the one before).
int positionErrorBase(CanDirection direction) { return direction == CanDirection::Send ? 621 : 591; }

std::optional<quint16> storedPosition(const std::optional<QString> &text)
{
    const std::optional<qint32> n = text ? core::tryParseInt(*text) : std::nullopt;
    if (n && ((*n >= 0 && *n < Num_Byte_Max) || *n == None))
        return quint16(*n);
    return std::nullopt;
}

} // namespace

QString canByteAttribute(int byte) { return QStringLiteral("B%1").arg(byte); }

QVector<CanInfoRow> readCanInfo(const core::XmlDocument &document)
{
    QVector<CanInfoRow> rows;
    if (!document.hasRoot())
        return rows;
    for (const core::XmlElement &element : document.root().children()) {
        CanInfoRow row;
        for (int k = 1; k <= Bytes; ++k)
            row.bytes[size_t(k - 1)] = element.findAttribute(canByteAttribute(k));
        rows.append(row);
    }
    return rows;
}

QVector<CanFrameInfo> bindCanInfo(const TableData &frames, const QVector<CanInfoRow> &info, QStringList *invalid)
{
    QVector<CanFrameInfo> result;
    for (int r = 1; r <= frames.rowCount(); ++r) {
        CanFrameInfo f;
        f.cobId = frames.cell(r, CAN::Col_Cob_Id);
        const std::optional<qint32> dim = core::tryParseInt(frames.cell(r, CAN::Col_Dimension));
        bool valid = dim && *dim >= 0 && *dim <= Bytes;
        f.Dim = valid ? *dim : Bytes;
        if (r - 1 < info.size()) {
            for (int k = 1; k <= f.Dim; ++k) {
                const std::optional<quint16> p = storedPosition(info[r - 1].bytes[size_t(k - 1)]);
                valid = valid && p.has_value();
                f.pos[size_t(k - 1)] = p.value_or(None);
            }
        }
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
    return lang.text(base + byte) + QString::number(Num_Byte_Max - 1) + lang.text(base);
}

std::optional<CanOverlap> findCanOverlap(const QVector<CanFrameInfo> &frames)
{
    // Per position: the frame and byte that took it first; byte 0 when free.
    QVector<std::pair<int, int>> taken(Num_Byte_Max, {0, 0});
    for (int f = 0; f < frames.size(); ++f) {
        for (int k = 1; k <= Bytes; ++k) {
            const quint16 p = frames[f].pos[size_t(k - 1)];
            if (p >= Num_Byte_Max)
                continue;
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
        for (int k = 1; k <= Bytes; ++k)
            row.setAttribute(canByteAttribute(k), QString::number(f.inUse(k) ? f.pos[size_t(k - 1)] : None));
    }
    return doc;
}

QString canInvalidFramesMessage(const core::LanguageTable &lang, const QStringList &cobIds)
{
    return lang.text(1508) + cobIds.join(QStringLiteral(", "));
}

} // namespace access
