#pragma once
// The DeviceNet slave offsets (DNETM_DefOff.xml): for every IN and OUT byte
// of each slave of the network table, its position in the converter's data
// image ("None": not passed) and a mnemonic. The file stores no node ID: its
// k-th Nodo_DNET belongs to the k-th slave of DNETM_Net.xml.

#include "core/RowLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace core {
class LanguageTable;
class XmlDocument;
class XmlElement;
}

namespace access {

namespace DefOffset {
constexpr int MAX_BYTE = 6000; // data image positions 0..5999, IN and OUT alike
}

// One slave: its ID, byte counts and, per byte, offset text and mnemonic.
// Each list holds exactly as many entries as its byte count.
struct TSlave_DN
{
    quint8 ID = 0;
    quint16 ByteIN = 0;
    quint16 ByteOUT = 0;
    QStringList SL_ByteIN;
    QStringList SL_ByteIN_M;
    QStringList SL_ByteOUT;
    QStringList SL_ByteOUT_M;

    bool operator==(const TSlave_DN &o) const
    {
        return ID == o.ID && ByteIN == o.ByteIN && ByteOUT == o.ByteOUT && SL_ByteIN == o.SL_ByteIN
               && SL_ByteIN_M == o.SL_ByteIN_M && SL_ByteOUT == o.SL_ByteOUT && SL_ByteOUT_M == o.SL_ByteOUT_M;
    }
    bool operator!=(const TSlave_DN &o) const { return !(*this == o); }
};

// One slave per network row (ID, NB_IN, NB_OUT, Mnemonic, checked by
// readDNetNetwork), every byte "None" with an empty mnemonic.
QVector<TSlave_DN> Load_Slave_DN(const QVector<QStringList> &networkRows);

// Stored entries that saving would drop and that hold an offset or a
// mnemonic: Nodo_DNET past the last slave, bytes past a slave's count.
struct DroppedEntries
{
    struct Bytes
    {
        int slave; // index in the slave list
        bool out;
        int count; // entries holding data
    };
    int nodes = 0; // Nodo_DNET past the last slave holding data
    QVector<Bytes> bytes;

    bool any() const { return nodes > 0 || !bytes.isEmpty(); }
    // One line per table that loses entries, in the frame's words.
    QString note(const core::LanguageTable &lang, const QVector<TSlave_DN> &slaves) const;
};

// The file's layout, for its reading: under the root a node (Nodo_DNET) per
// slave of the network, at most 64, each with one ByteIN and one ByteOUT of
// at most 65535 rows, and nothing in a row. The first other element ends
// the reading.
core::LayoutGuard defOffsetGuard();

// Sets the slaves' lists from the file's root by position; what does not fit
// is passed over and reported.
DroppedEntries Load_Offset_Slave_DN(const core::XmlElement &root, QVector<TSlave_DN> &slaves);

// The file as saving writes it; model 10 carries "SW_VERSION = 1.000".
core::XmlDocument buildDefOffsetDocument(const QVector<TSlave_DN> &slaves, int productType);

// Why OK stops: an OUT offset used twice, or an offset beyond the data image.
struct OffsetError
{
    enum Kind { SameOutOffset, OffsetTooLarge } kind = SameOutOffset;
    bool out = true;   // OffsetTooLarge: the OUT table, else IN
    int firstID = -1;  // SameOutOffset: the byte that took the offset first
    int firstByte = -1;
    int ID = -1;       // the byte at fault
    int byte = -1;

    QString message(const core::LanguageTable &lang) const;
    bool operator==(const OffsetError &o) const
    {
        return kind == o.kind && out == o.out && firstID == o.firstID && firstByte == o.firstByte && ID == o.ID
                && byte == o.byte;
    }
};

// The OUT overlap test, slave by slave in list order: a whole-number offset
// must be below MAX_BYTE (IN and OUT) and an OUT one used only once. Other
// texts ("None") and negative numbers place nothing; IN bytes may share.
std::optional<OffsetError> Check_Data(const QVector<TSlave_DN> &slaves);

} // namespace access
