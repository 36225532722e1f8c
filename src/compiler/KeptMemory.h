#pragma once
// Memory that every compile needs again, kept by the thread from one compile
// to the next: an image's bytes and an object list take the blocks the last
// compile left, cleared, instead of fresh ones. Fresh blocks of that size
// cost page faults at every compile (the allocator maps them anew, or has
// given the heap's top back by the next compile). A block a caller still
// holds (a result's bank bytes) is not taken.

#include "compiler/CompiledObjects.h"

#include <QByteArray>
#include <vector>

namespace compiler {

// An array of length 0 that no one else holds, the kept one with the least
// capacity of at least that many bytes; an empty one when none is.
QByteArray keptImageBytes(qsizetype atLeast);
// Keeps the image's bytes for a later compile (shared while a result holds them).
void keepImageBytes(const QByteArray &bytes);

// An empty list with the largest capacity kept; an empty one when none is.
std::vector<CompiledObject> keptObjectList();
// Keeps the list's memory, its objects dropped.
void keepObjectList(std::vector<CompiledObject> &&list);

} // namespace compiler
