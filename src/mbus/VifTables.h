#pragma once
// The record decoder's mapping tables: the primary VIF table, the 0xFB and
// 0xFD extension tables and the further-VIFE table, each turning a code into
// a type-of-data code, a VIF-extension code, a description and a power of
// ten. Internal to the decoder.

#include "mbus/RecordDecoder.h"

#include <QString>

#include <array>

namespace mbus::vif {

// Type-of-data codes and VIF-extension codes up to 125 are positions in the
// Type of Data and VIFE lists of the network; higher extension codes name
// quantities those lists do not hold.
constexpr int NoType = -1;   // stored as 0xFFFF in type_data
constexpr int NoPower = 1000; // marks "no power of ten"

// Bytes of the record being decoded: the data (at most 255 after an LVAR)
// and the kept VIFE bytes. One per call, never shared.
struct RecordBytes {
    std::array<quint8, 256> data{};
    int dataLen = 0;
    std::array<quint8, MaxVife> vife{};
    int vifeCount = 0;
};

struct Quantity {
    int typeOfData = NoType;
    int code = 0;        // VIF-extension code
    bool codeSet = false;
    QString description;
    int power = NoPower;
};

// The primary table, VIF with bit 7 cleared; the extension tables through
// VIF 0x7B and 0x7D. A date VIF sets `dateText` from the data bytes.
void primaryTable(int v, int dataField, const RecordBytes &r, Quantity &q, QString &dateText);

// A further VIFE c (bit 7 cleared). Returns true when it consumed the next
// VIFE as well (phase code). A date VIFE sets `dateText`.
bool furtherVife(int c, int next, bool hasNext, int dataField, const RecordBytes &r, Quantity &q,
                 QString &dateText);

} // namespace mbus::vif
