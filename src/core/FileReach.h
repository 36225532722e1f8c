#pragma once
// What is at a path, as every reader and writer of a file tells it: a file
// counts as missing only when nothing is at its path. Whatever else keeps
// it from being reached (a directory or special file, a link whose target
// is missing, loops or lies through a regular file, a folder on the way that
// the user may not enter) is a file that cannot be read, with the reason. A
// path through a regular file without a link is missing: nothing can be at
// it.

#include "core/SaveFile.h"

#include <QString>
#include <functional>

namespace core {

struct FileReach
{
    enum Status { File, Missing, Unreadable };
    Status status = Missing;
    QString reason; // why it cannot be read; empty otherwise
};

// Follows links: File is a regular file at the end of them.
FileReach reachFile(const QString &path);

// Why a file of no bytes is refused, in the same words by every reader.
QString emptyFileReason();

// For tests, which run as root and so enter every folder: asked before a
// path is looked up, a non-zero errno fails the lookup as the system would
// with that errno.
using ReachRefusal = std::function<int(const QString &path)>;
void setReachRefusal(ReachRefusal refusal);
using ScopedReachRefusal = ScopedHook<ReachRefusal, setReachRefusal>;

} // namespace core
