#include "core/FileReach.h"

#include "core/EnglishTexts.h"
#include "core/LanguageTable.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace core {

namespace {

ReachRefusal &reachRefusal()
{
    static ReachRefusal refusal;
    return refusal;
}

FileReach unreadable(const QString &reason)
{
    return FileReach{FileReach::Unreadable, reason};
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The lookup of one name, links followed: 0 or the errno it fails with.
int lookUp(const QString &path, struct stat &status)
{
    const int refused = reachRefusal() ? reachRefusal()(path) : 0;
    if (refused != 0)
        return refused;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
}

// Each folder on the path, then the path itself, as the system looks them up.
QStringList namesOnPath(const QString &path)
{
    QStringList names;
    QString name = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')))
            name += QLatin1Char('/');
        name += part;
        names << name;
    }
    if (names.isEmpty())
        names << path;
    return names;
}

// What stands at the end of the path once it was reached.
FileReach reachedEnd(const struct stat &status, bool folder)
{
    if (folder) {
        return S_ISDIR(status.st_mode) ? FileReach{FileReach::Folder, QString()}
                                       : unreadable(systemReason(ENOTDIR));
    }
    // A directory or a special file (a FIFO would block a read for good) is
    // never opened.
    return S_ISREG(status.st_mode) ? FileReach{FileReach::File, QString()}
                                   : unreadable(QString::fromUtf16(English_Texts[1613]));
}

// A lookup of `name` that failed with `failure`: missing only when nothing
// at all is at that name (its folder was reached). A link there leads
// nowhere, which is no missing file.
FileReach failedLookUp(const QString &name, int failure)
{
    if (failure == ENOENT) {
        struct stat status;
        if (::lstat(QFile::encodeName(name).constData(), &status) == 0)
            return unreadable(LanguageTable::builtInTextOr(1644, QStringLiteral("a link whose target is missing")));
        if (errno == ENOENT)
            return FileReach{FileReach::Missing, QString()};
        failure = errno;
    }
    return unreadable(systemReason(failure));
}

// Walks the path name by name, so that a folder on the way that cannot be
// entered (a link that leads nowhere or loops, a regular file, a folder
// without search permission) is told by its name and reason.
FileReach walk(const QString &path, bool folder)
{
    const QStringList names = namesOnPath(path);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        const bool last = i + 1 == names.size();
        struct stat status;
        const int failure = lookUp(name, status);
        FileReach reach = failure != 0 ? failedLookUp(name, failure)
                          : last       ? reachedEnd(status, folder)
                          : S_ISDIR(status.st_mode) ? FileReach{FileReach::Folder, QString()}
                                                    : unreadable(systemReason(ENOTDIR));
        if (last || reach.status != FileReach::Folder) {
            if (!last && reach.status == FileReach::Unreadable)
                reach.reason = name + QStringLiteral(": ") + reach.reason;
            return reach;
        }
    }
    return FileReach{FileReach::Missing, QString()};
}

FileReach reach(const QString &path, bool folder)
{
    // A path that the system reaches at once needs no walk; one refused for
    // a test is walked, so that a folder on the way can be refused.
    struct stat status;
    if (!reachRefusal() && ::stat(QFile::encodeName(path).constData(), &status) == 0)
        return reachedEnd(status, folder);
    return walk(path, folder);
}

} // namespace

void setReachRefusal(ReachRefusal refusal)
{
    reachRefusal() = std::move(refusal);
}

FileReach reachFile(const QString &path)
{
    return reach(path, false);
}

FileReach reachFolder(const QString &path)
{
    return reach(path, true);
}

QString emptyFileReason()
{
    return LanguageTable::builtInTextOr(1723, QStringLiteral("the file is empty"));
}

} // namespace core
