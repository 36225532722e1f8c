#pragma once
// The byte mapping of the CAN frames (CAN_Rec_Info.xml, CAN_Send_Info.xml):
// one row per frame of the frame file, bound by position, with the place in
// the exchange memory of each of its eight data bytes. The rules of the two
// mapping windows live here as pure functions; the compiler reads the file
// through readCanInfo as well.

#include "access/CANFrames.h"
#include "core/RowLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace core {
class LanguageTable;
}

namespace access {

namespace CANInfo {
constexpr int Bytes = 8;
constexpr quint16 None = 0xFFFF;   // the byte is not mapped
constexpr int Num_Byte_Max = 6000; // positions 0 .. 5999
} // namespace CANInfo

// "B1" .. "B8".
QString canByteAttribute(int byte);

// One row of an info file: the texts of B1 .. B8, nothing where missing.
struct CanInfoRow
{
    std::array<std::optional<QString>, CANInfo::Bytes> bytes;
};
// The rows of an info file, in order: its root holds rows, known by their
// place, at most one per row of the frame table, and nothing in them. The
// first other element ends the reading, and the file is malformed there,
// naming it.
struct CanInfoRead
{
    core::XmlDocument::LoadStatus status = core::XmlDocument::LoadStatus::Missing;
    QString error; // why the file was not read (XmlError::describe)
    QVector<CanInfoRow> rows; // none unless the file was read whole

    bool damaged() const
    {
        return status == core::XmlDocument::LoadStatus::Malformed
                || status == core::XmlDocument::LoadStatus::Unreadable;
    }
};
CanInfoRead readCanInfo(const QString &path);
// The guard of that layout, for a reader that keeps the file's tree.
core::LayoutGuard canInfoGuard();

// A frame as the mapping windows hold it (TRecInfo with its Cob-ID text).
struct CanFrameInfo
{
    QString cobId;
    int Dim = 0;
    std::array<quint16, CANInfo::Bytes> pos;

    CanFrameInfo() { pos.fill(CANInfo::None); }
    bool inUse(int byte) const { return byte >= 1 && byte <= Dim; } // byte 1 .. 8
};

// A stored position as the mapping windows take it: 0 .. 5999, or 65535 for
// none; nothing for a missing text or any other.
std::optional<quint16> canStoredPosition(const std::optional<QString> &text);

// The frames of a frame table with the positions of the info rows bound to
// them by position. A Dimension that is no whole number 0..8 counts as 8,
// a stored position that is no whole number 0..5999 or 65535 as none; the
// Cob-IDs of the frames holding such values go to invalid, once each.
QVector<CanFrameInfo> bindCanInfo(const TableData &frames, const QVector<CanInfoRow> &info,
                                  QStringList *invalid = nullptr);

// A position typed for a byte: none for an empty text or "none" in any
// case (trimmed), the number for 0 .. 5999, nothing for any other text.
std::optional<quint16> takeCanPosition(const QString &text);
// The text an edit shows for a position.
QString canPositionText(quint16 position);
// "Error Byte k!! Value have to be between 0 to 5999 or none".
QString canPositionError(const core::LanguageTable &lang, CanDirection direction, int byte);

// A position used twice: by byte `byte` of frame `frame`, after byte
// `firstByte` of frame `firstFrame` took it (frames from 0, bytes from 1).
struct CanOverlap
{
    int position = 0;
    int frame = 0, byte = 0;
    int firstFrame = 0, firstByte = 0;
};
// The first position taken twice, walking frames in order and their bytes 1 .. 8.
std::optional<CanOverlap> findCanOverlap(const QVector<CanFrameInfo> &frames);
QString canOverlapMessage(const core::LanguageTable &lang, const QVector<CanFrameInfo> &frames,
                          const CanOverlap &overlap);

// The info file: the root of the direction, model 7's comment, one row per
// frame with all of B1 .. B8 (65535 for none and beyond the Dimension).
core::XmlDocument buildCanInfoDocument(CanDirection direction, int productType,
                                       const QVector<CanFrameInfo> &frames);

// Info rows from `frames` on (frames from 0) that hold a mapping, that is a
// byte text other than 65535: what rewriting the file for that many frames
// would drop.
int canInfoRowsBeyond(const QVector<CanInfoRow> &info, int frames);

// How the rows of a frame table moved while it was edited, so that the info
// rows move with their frames: grid row i+1 holds the frame that file row
// origin(i) held at opening, -1 for a row inserted since.
class CanRowMoves
{
public:
    // Opening: every grid row holds its own file row.
    void reset(int gridRows);
    // Delete Row at grid row `row`: the later rows move up, the last is new.
    void deleted(int row);
    // Insert Row at grid row `row`: a new row there, the last one's frame is lost.
    void inserted(int row);
    bool moved() const { return m_moved; }
    int size() const { return int(m_origin.size()); }
    int origin(int index) const; // file row, from 0; rows past the grid keep theirs

private:
    QVector<int> m_origin;
    bool m_moved = false;
};

// The info document with its rows moved as the frames moved: row i is the
// info row of the frame now at grid row i+1, an unmapped row (B1 .. B8
// 65535) for an inserted frame; rows whose frame was deleted are gone; the
// root, its comment and the rows' own texts stay as stored.
core::XmlDocument moveCanInfoRows(const core::XmlDocument &info, const CanRowMoves &moves);

// The message naming frames whose stored lengths or positions are not valid.
QString canInvalidFramesMessage(const core::LanguageTable &lang, const QStringList &cobIds);

} // namespace access
