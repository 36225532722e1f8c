#include "compiler/ParamBlock.h"

namespace compiler {

// Block A: types 0 to 8 from 132, 9 to 17 from 288, type 18 at 612.
const CountOffsets BlockACounts = {132, 136, 140, 144, 148, 152, 156, 160, 164,
                                   288, 292, 296, 300, 304, 308, 312, 316, 320, 612};
// Block B: its own order from 312 (analog and binary values beside their kinds), type 18 at 1792.
const CountOffsets BlockBCounts = {312, 316, 324, 328, 336, 340, 344, 348, 352, 356,
                                   360, 364, 320, 332, 368, 372, 376, 380, 1792};
// Block C: two groups, 268 to 296 and 372 to 408, type 18 at 576.
const CountOffsets BlockCCounts = {268, 272, 276, 280, 292, 296, 288, 284, 380, 384,
                                   388, 392, 372, 376, 396, 400, 404, 408, 576};
// Block D: types 0 to 17 in type order from 640; no count of type 18.
const CountOffsets BlockDCounts = {640, 644, 648, 652, 656, 660, 664, 668, 672, 676,
                                   680, 684, 688, 692, 696, 700, 704, 708, -1};

void ParamBlock::setObjectCounts(const CountOffsets &offsets, const ObjectCounts &counts)
{
    for (std::size_t t = 0; t < offsets.size(); ++t) {
        if (offsets[t] >= 0)
            u32(offsets[t], counts[t]);
    }
}

QByteArray ParamBlock::sealed() const
{
    QByteArray block = bytes().left(Size);
    const quint32 sum = byteSum(block.constData(), ChecksumOffset);
    for (int i = 0; i < 4; ++i)
        block[ChecksumOffset + i] = char((sum >> (8 * i)) & 0xFF);
    return block;
}

} // namespace compiler
