#pragma once
// Byte blocks kept by the thread from one use to the next: a compile's
// images and a file's written bytes take a block the last one left, cleared,
// instead of a fresh one. A fresh block of that size costs page faults at
// every use (the allocator maps it anew, or has given the heap's top back by
// the next use). A block a caller still holds (a result's bank bytes, bytes
// not yet saved) is not taken.

#include <QByteArray>

namespace core {

// An array of length 0 that no one else holds, the kept one with the least
// capacity of at least that many bytes; an empty one when none is.
QByteArray keptBytes(qsizetype atLeast);
// Keeps the bytes' block for a later use (shared while their holder keeps them).
void keepBytes(const QByteArray &bytes);

} // namespace core
