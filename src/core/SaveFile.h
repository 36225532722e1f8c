#pragma once
// Writing files so that a failed write never replaces the old file.
//
// Every file is written to a temporary file beside it, unbuffered, so that
// each write is checked where it happens, and synchronised to the disk; only
// then does it take the place of the old file. A file with given permissions
// (one holding secrets) is written to a temporary that only its owner may
// open from the moment it is made, and never takes the old file's mode. A failure (a full disk, a
// file-size limit, a directory in the way) leaves the old file as it was and
// is reported with the system's reason.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace core {

struct FileToSave
{
    QString path;
    QByteArray bytes;
    // Nothing: a new file gets the umask's mode, a replaced one keeps its mode.
    std::optional<QFileDevice::Permissions> permissions;
};

// Writes one file; false with "path: reason" on failure, the old file kept.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Writes files that belong together: every one is written and synchronised
// first, and they replace the old files only when all of them were. Each
// replaced file's old bytes are kept under a second name beside it (a hard
// link, else a copy) until every file is in place; when one cannot take its
// place, those already in place are put back. On any failure error names the
// file and the reason, followed by each file that is new and could not be
// put back (with where its old bytes are, when they were kept).
bool saveFilesTogether(const std::vector<FileToSave> &files, QString *error = nullptr);

// Sets a test hook for its lifetime.
template <typename Hook, void (*set)(Hook)>
struct ScopedHook
{
    explicit ScopedHook(Hook hook) { set(std::move(hook)); }
    ~ScopedHook() { set({}); }
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;
};

// For tests: asked before each step that puts a file of a set in place or
// back (a rename or a removal), or removes the old bytes kept of it, with
// that file's path; a non-zero errno refuses the step as the system would
// with that errno.
using SaveStepRefusal = std::function<int(const QString &path)>;
void setSaveStepRefusal(SaveStepRefusal refusal);
using ScopedSaveStepRefusal = ScopedHook<SaveStepRefusal, setSaveStepRefusal>;

// For tests: while set, every temporary is a named one, as on a file
// system that offers no unnamed temporary files (network and FUSE mounts),
// and each is handed to the watch as soon as it exists, before its mode is
// set and before a byte is written.
using TemporaryWatch = std::function<void(const QString &temporaryPath)>;
void setTemporaryWatch(TemporaryWatch watch);
using ScopedTemporaryWatch = ScopedHook<TemporaryWatch, setTemporaryWatch>;

} // namespace core
