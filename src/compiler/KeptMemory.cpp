#include "compiler/KeptMemory.h"

#include <algorithm>

namespace compiler {

namespace {

// A compile builds a few images (banks and parameter blocks) and object lists.
constexpr std::size_t KeptBlocks = 8;

thread_local std::vector<QByteArray> t_images;
thread_local std::vector<std::vector<CompiledObject>> t_lists;

} // namespace

QByteArray keptImageBytes(qsizetype atLeast)
{
    auto best = t_images.end();
    for (auto i = t_images.begin(); i != t_images.end(); ++i) {
        if (i->isDetached() && i->capacity() >= atLeast
            && (best == t_images.end() || i->capacity() < best->capacity()))
            best = i;
    }
    if (best == t_images.end())
        return QByteArray();
    QByteArray bytes = std::move(*best);
    t_images.erase(best);
    bytes.resize(0); // keeps the capacity: the array is held here alone
    return bytes;
}

void keepImageBytes(const QByteArray &bytes)
{
    if (bytes.capacity() == 0)
        return;
    t_images.push_back(bytes);
    if (t_images.size() > KeptBlocks)
        t_images.erase(t_images.begin());
}

std::vector<CompiledObject> keptObjectList()
{
    const auto best = std::max_element(t_lists.begin(), t_lists.end(), [](const auto &a, const auto &b) {
        return a.capacity() < b.capacity();
    });
    if (best == t_lists.end())
        return {};
    std::vector<CompiledObject> list = std::move(*best);
    t_lists.erase(best);
    return list;
}

void keepObjectList(std::vector<CompiledObject> &&list)
{
    if (list.capacity() == 0)
        return;
    list.clear();
    t_lists.push_back(std::move(list));
    if (t_lists.size() > KeptBlocks)
        t_lists.erase(t_lists.begin());
}

} // namespace compiler
