#include "core/SaveFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace core {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the file's temporary copy whole and synchronises it; the reason of
// the failure, empty when all went well. Unbuffered, each write reaches the
// system at once: a buffered payload would only be flushed by the commit,
// which replaces the old file even when that flush fails.
QString writeTemporary(QSaveFile &file, const FileToSave &f)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (f.permissions && !file.setPermissions(*f.permissions))
        return file.errorString();
    const char *data = f.bytes.constData();
    qint64 left = f.bytes.size();
    while (left > 0) {
        // A short write (the limit reached within it) is followed by one that
        // fails with the reason.
        errno = 0;
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            const int saved = errno;
            return saved != 0 ? systemReason(saved) : file.errorString();
        }
        data += written;
        left -= written;
    }
    if (::fsync(file.handle()) != 0)
        return systemReason(errno);
    return QString();
}

} // namespace

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error,
                        std::optional<QFileDevice::Permissions> permissions)
{
    return saveFilesTogether({FileToSave{path, bytes, permissions}}, error);
}

bool saveFilesTogether(const std::vector<FileToSave> &files, QString *error)
{
    const auto report = [&](const QString &path, const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    // Temporary files not committed are removed when these go.
    std::vector<std::unique_ptr<QSaveFile>> written;
    written.reserve(files.size());
    for (const FileToSave &f : files) {
        written.push_back(std::make_unique<QSaveFile>(f.path));
        const QString why = writeTemporary(*written.back(), f);
        if (!why.isEmpty())
            return report(f.path, why);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!written[i]->commit())
            return report(files[i].path, written[i]->errorString());
    }
    return true;
}

} // namespace core
