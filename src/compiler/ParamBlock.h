#pragma once
// A parameter block: 2048 bytes, little-endian, closed by the 32-bit sum of
// its first 2044 bytes.

#include "compiler/ByteImage.h"

namespace compiler {

class ParamBlock : public ByteImage
{
public:
    static constexpr int Size = 2048;
    static constexpr int ChecksumOffset = 2044;

    explicit ParamBlock(const QString &name) : ByteImage(Size, name) { setLength(Size); }

    // The low bytes of at most maxChars characters of the text; the rest of
    // the field is 0 (no terminator when the text fills the field).
    void text(int offset, int maxChars, const QString &value);

    // The whole block with the sum of bytes 0..2043 at offset 2044.
    QByteArray sealed() const;
    // Writes the sealed block into an image at a position.
    void writeInto(ByteImage &image, int offset) const { image.put(offset, sealed()); }
};

} // namespace compiler
