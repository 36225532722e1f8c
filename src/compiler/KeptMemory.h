#pragma once
// The object lists that every compile needs again, kept by the thread from
// one compile to the next (as its images' bytes are, core/KeptBytes.h): a
// list takes the block the last compile left, cleared, instead of a fresh one.

#include "compiler/CompiledObjects.h"

#include <vector>

namespace compiler {

// An empty list with the largest capacity kept; an empty one when none is.
std::vector<CompiledObject> keptObjectList();
// Keeps the list's memory, its objects dropped.
void keepObjectList(std::vector<CompiledObject> &&list);

} // namespace compiler
