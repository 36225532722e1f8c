#pragma once
// A parameter block: 2048 bytes, little-endian, closed by the 32-bit sum of
// its first 2044 bytes.

#include "compiler/ByteImage.h"
#include "core/BACnetObjectTypes.h"

#include <array>

namespace compiler {

// The object count of each object type, in type order.
using ObjectCounts = std::array<quint32, core::BACnetObjectTypeCount>;
// Where a block keeps each count; -1 where it keeps none.
using CountOffsets = std::array<int, core::BACnetObjectTypeCount>;

// The count offsets of the four parameter blocks.
extern const CountOffsets BlockACounts;
extern const CountOffsets BlockBCounts;
extern const CountOffsets BlockCCounts;
extern const CountOffsets BlockDCounts;

class ParamBlock : public ByteImage
{
public:
    static constexpr int Size = 2048;
    static constexpr int ChecksumOffset = 2044;

    explicit ParamBlock(const QString &name) : ByteImage(Size, name) { setLength(Size); }

    // Each count as u32 at its block's offset.
    void setObjectCounts(const CountOffsets &offsets, const ObjectCounts &counts);

    // The whole block with the sum of bytes 0..2043 at offset 2044.
    QByteArray sealed() const;
    // Writes the sealed block into an image at a position.
    void writeInto(ByteImage &image, int offset) const { image.put(offset, sealed()); }
};

} // namespace compiler
