#include "compiler/ParamBlock.h"

namespace compiler {

void ParamBlock::text(int offset, int maxChars, const QString &value)
{
    fill(offset, maxChars, 0);
    const int n = qMin(maxChars, int(value.size()));
    for (int i = 0; i < n; ++i)
        u8(offset + i, value.at(i).unicode());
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
