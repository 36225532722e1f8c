#include "core/SaveFile.h"

#include "core/EnglishTexts.h"
#include "core/FileReach.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name beside path, most likely free: "path.<kind>-<8 hex digits>".
QString nameBeside(const QString &path, const char *kind)
{
    return QStringLiteral("%1.%2-%3")
            .arg(path, QLatin1String(kind))
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

mode_t unixMode(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
            {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
            {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
            {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits) {
        if (p.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

TemporaryWatch &temporaryWatch()
{
    static TemporaryWatch watch;
    return watch;
}

// The new content of one file: a temporary file beside the file it replaces
// (beside the file a link names), which takes that file's place on commit
// and is removed when not committed.
//
// The temporary is unnamed where the file system offers that, else named.
// It is made for its owner only (then set to the given permissions, or to
// the mode of the file it replaces), so that with given permissions nobody
// else can open it while it is written; only a new file without given
// permissions is made with the umask's mode, as any new file.
class Temporary
{
public:
    explicit Temporary(const QString &path) : m_target(resolvedTarget(path)) {}
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    // The file the new content replaces (links followed).
    const QString &target() const { return m_target; }

    // Makes the temporary; the reason of a failure, empty when made. Only a
    // regular file, or nothing, is replaced: never a directory, a FIFO or a
    // device node, nor what cannot be reached.
    QString open(std::optional<QFileDevice::Permissions> permissions)
    {
        const FileReach reach = reachFile(m_target);
        if (reach.status == FileReach::Unreadable)
            return reach.reason;
        struct stat old{};
        const bool exists = reach.status == FileReach::File
                            && ::stat(QFile::encodeName(m_target).constData(), &old) == 0;
        if (exists && ::access(QFile::encodeName(m_target).constData(), W_OK) != 0)
            return systemReason(errno);
        const mode_t created = permissions || exists ? S_IRUSR | S_IWUSR : 0666;
        const QString dir = QFileInfo(m_target).absolutePath();
        if (!temporaryWatch())
            m_fd = ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, created);
        for (int attempt = 0; m_fd < 0 && attempt < 16; ++attempt) {
            const QByteArray name = QFile::encodeName(nameBeside(m_target, "new"));
            m_fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, created);
            if (m_fd >= 0)
                m_name = name;
            else if (errno != EEXIST)
                return systemReason(errno);
        }
        if (m_fd < 0)
            return systemReason(EEXIST);
        if (temporaryWatch() && !m_name.isEmpty())
            temporaryWatch()(QFile::decodeName(m_name));
        // Given permissions are set as given; a replaced file keeps its mode.
        if (permissions || exists) {
            const mode_t mode = permissions ? unixMode(*permissions) : old.st_mode & 07777;
            if (::fchmod(m_fd, mode) != 0)
                return systemReason(errno);
        }
        return QString();
    }

    // Writes bytes whole, unbuffered, and synchronises them to the disk; the
    // reason of a failure, empty when all went well.
    QString write(const QByteArray &bytes)
    {
        const char *data = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            // A short write (the limit reached within it) is followed by one
            // that fails with the reason.
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return systemReason(written < 0 ? errno : EIO);
            data += written;
            left -= written;
        }
        if (::fsync(m_fd) != 0)
            return systemReason(errno);
        return QString();
    }

    // Puts the temporary in the file's place; the reason of a failure,
    // empty when it took it.
    QString commit()
    {
        if (m_name.isEmpty()) {
            // An unnamed temporary gets a name of its own first.
            const QByteArray fd = "/proc/self/fd/" + QByteArray::number(m_fd);
            for (int attempt = 0; m_name.isEmpty() && attempt < 16; ++attempt) {
                const QByteArray name = QFile::encodeName(nameBeside(m_target, "new"));
                if (::linkat(AT_FDCWD, fd.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                    m_name = name;
                else if (errno != EEXIST)
                    return systemReason(errno);
            }
            if (m_name.isEmpty())
                return systemReason(EEXIST);
        }
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            return systemReason(errno);
        if (::rename(m_name.constData(), QFile::encodeName(m_target).constData()) != 0)
            return systemReason(errno);
        m_name.clear();
        return QString();
    }

private:
    // The file a path names, following links (also to a file not there yet).
    static QString resolvedTarget(const QString &path)
    {
        QFileInfo info(path);
        for (int depth = 0; info.isSymLink() && depth < 128; ++depth)
            info.setFile(info.symLinkTarget());
        return info.isSymLink() ? path : info.filePath();
    }

    QString m_target;
    QByteArray m_name; // the temporary's name; empty while it has none
    int m_fd = -1;
};

SaveStepRefusal &stepRefusal()
{
    static SaveStepRefusal refusal;
    return refusal;
}

// The errno refusing a step on path; 0 when it may go ahead.
int refusedStep(const QString &path)
{
    return stepRefusal() ? stepRefusal()(path) : 0;
}

// A file of a set put in place, and how to put the old one back.
struct Replaced
{
    QString given;  // the path as the caller named it
    QString path;   // the name the new file took (links resolved)
    bool existed;   // false: put back by removing the new file
    QString keptAs; // the old bytes under a second name; empty when none were kept
};

// Keeps the old bytes of an existing file under a free name beside it: a
// hard link to a file of our own, else a copy; empty when neither can be
// made. A link to another user's file would be theirs, and in a shared
// sticky folder only they could remove it again; the copy is ours.
QString keepOldBytes(const QString &path)
{
    const bool own = QFileInfo(path).ownerId() == ::geteuid();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = nameBeside(path, "old");
        if (own) {
            if (::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0)
                return name;
            if (errno == EEXIST)
                continue;
        } else if (QFileInfo::exists(name)) {
            continue;
        }
        return QFile::copy(path, name) ? name : QString();
    }
    return QString();
}

// Before a file takes its place at target (the given path with its links
// followed): keep the old one's bytes when asked. A new file is put back by
// removing it from target, so that a link to it stays as it was.
Replaced prepareReplace(const QString &given, const QString &target, bool keep)
{
    if (!QFileInfo::exists(target))
        return Replaced{given, target, false, QString()};
    return Replaced{given, target, true, keep ? keepOldBytes(target) : QString()};
}

// Puts the old file back; false when it stays new.
bool putBack(const Replaced &r)
{
    if (refusedStep(r.path) != 0)
        return false;
    if (!r.existed)
        return ::unlink(QFile::encodeName(r.path).constData()) == 0;
    return !r.keptAs.isEmpty()
           && ::rename(QFile::encodeName(r.keptAs).constData(), QFile::encodeName(r.path).constData()) == 0;
}

// Puts back the files in place, last first; what cannot be put back, named
// with where its old bytes are when they were kept.
QStringList putBackAll(const std::vector<Replaced> &placed)
{
    QStringList stillNew;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (putBack(*it))
            continue;
        stillNew.prepend(it->keptAs.isEmpty()
                                 ? it->given
                                 : it->given + QString::fromUtf16(English_Texts[1581]) + it->keptAs + QLatin1Char(')'));
    }
    return stillNew;
}

void dropKept(const Replaced &r)
{
    if (!r.keptAs.isEmpty() && refusedStep(r.keptAs) == 0)
        ::unlink(QFile::encodeName(r.keptAs).constData());
}

} // namespace

void setSaveStepRefusal(SaveStepRefusal refusal)
{
    stepRefusal() = std::move(refusal);
}

void setTemporaryWatch(TemporaryWatch watch)
{
    temporaryWatch() = std::move(watch);
}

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
    std::vector<std::unique_ptr<Temporary>> written;
    written.reserve(files.size());
    for (const FileToSave &f : files) {
        written.push_back(std::make_unique<Temporary>(f.path));
        QString why = written.back()->open(f.permissions);
        if (why.isEmpty())
            why = written.back()->write(f.bytes);
        if (!why.isEmpty())
            return report(f.path, why);
    }
    // Once the last file is in place the set is whole: its old bytes need
    // no keeping, so a single file is replaced as it always was.
    std::vector<Replaced> placed;
    for (size_t i = 0; i < files.size(); ++i) {
        const Replaced replaced = prepareReplace(files[i].path, written[i]->target(), i + 1 < files.size());
        const int refused = refusedStep(files[i].path);
        const QString why = refused != 0 ? systemReason(refused) : written[i]->commit();
        if (!why.isEmpty()) {
            dropKept(replaced);
            const QStringList stillNew = putBackAll(placed);
            if (stillNew.isEmpty())
                return report(files[i].path, why);
            return report(files[i].path, why + QLatin1Char('\n') + QString::fromUtf16(English_Texts[1580])
                                                 + stillNew.join(QStringLiteral(", ")));
        }
        placed.push_back(replaced);
    }
    for (const Replaced &r : placed)
        dropKept(r);
    return true;
}

} // namespace core
