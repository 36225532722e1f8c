#pragma once
// What is at a path, as every reader and writer of a file tells it: a file
// counts as missing only when nothing at all is at its name, in a folder
// that was reached. Whatever else keeps it from being reached (a directory
// or special file, a link whose target is missing, that loops or leads
// through a regular file, a folder on the way that is such a link, a
// regular file or a folder the user may not enter) is a file that cannot be
// read, with the reason; a folder on the way is named in it.

#include "core/SaveFile.h"

#include <QString>
#include <functional>

namespace core {

struct FileReach
{
    enum Status { File, Folder, Missing, Unreadable };
    Status status = Missing;
    QString reason; // why it cannot be read; empty otherwise
};

// Follows links: File is a regular file at the end of them.
FileReach reachFile(const QString &path);
// The same for a folder: Folder is a directory at the end of the links,
// anything else there cannot be used as one.
FileReach reachFolder(const QString &path);

// Why a file of no bytes is refused, in the same words by every reader.
QString emptyFileReason();

// For tests, which run as root and so enter every folder: asked before each
// name on a path is looked up (each folder on the way, then the path
// itself), a non-zero errno fails that lookup as the system would with that
// errno.
using ReachRefusal = std::function<int(const QString &path)>;
void setReachRefusal(ReachRefusal refusal);
using ScopedReachRefusal = ScopedHook<ReachRefusal, setReachRefusal>;

} // namespace core
