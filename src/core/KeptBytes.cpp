#include "core/KeptBytes.h"

#include <vector>

namespace core {

namespace {

// A compile builds a few images (banks and parameter blocks); a save writes one file at a time.
constexpr std::size_t KeptBlocks = 8;

thread_local std::vector<QByteArray> t_blocks;

} // namespace

QByteArray keptBytes(qsizetype atLeast)
{
    auto best = t_blocks.end();
    for (auto i = t_blocks.begin(); i != t_blocks.end(); ++i) {
        if (i->isDetached() && i->capacity() >= atLeast
            && (best == t_blocks.end() || i->capacity() < best->capacity()))
            best = i;
    }
    if (best == t_blocks.end())
        return QByteArray();
    QByteArray bytes = std::move(*best);
    t_blocks.erase(best);
    bytes.resize(0); // keeps the capacity: the array is held here alone
    return bytes;
}

void keepBytes(const QByteArray &bytes)
{
    if (bytes.capacity() == 0)
        return;
    t_blocks.push_back(bytes);
    if (t_blocks.size() > KeptBlocks)
        t_blocks.erase(t_blocks.begin());
}

} // namespace core
