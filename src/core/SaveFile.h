#pragma once
// Writing files so that a failed write never replaces the old file.
//
// Every file is written to a temporary file beside it, unbuffered, so that
// each write is checked where it happens, and synchronised to the disk; only
// then does it take the place of the old file. A failure (a full disk, a
// file-size limit, a directory in the way) leaves the old file as it was and
// is reported with the system's reason.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>
#include <vector>

namespace core {

struct FileToSave
{
    QString path;
    QByteArray bytes;
    std::optional<QFileDevice::Permissions> permissions; // nothing: the system's default
};

// Writes one file; false with "path: reason" on failure, the old file kept.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Writes files that belong together: every one is written and synchronised
// first, and they replace the old files only when all of them were; on any
// failure every old file stays and error names the file and the reason.
bool saveFilesTogether(const std::vector<FileToSave> &files, QString *error = nullptr);

} // namespace core
