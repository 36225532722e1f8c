/*
 * Recycles list memory within a thread: keepObjectList stores an emptied list and keptObjectList
 * hands out the roomiest one, removing it from the store.
 */
#include "compiler/KeptMemory.h"

#include <algorithm>

namespace compiler {

namespace {

// A compile builds a few object lists.
constexpr std::size_t KeptBlocks = 8;

// Each thread has its own store, so no lock is needed.
thread_local std::vector<std::vector<CompiledObject>> t_lists;

} // namespace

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
    // The ninth list pushes out the one kept longest.
    if (t_lists.size() > KeptBlocks)
        t_lists.erase(t_lists.begin());
}

} // namespace compiler
