#include "core/FileReach.h"

#include "core/EnglishTexts.h"
#include "core/LanguageTable.h"

#include <QFile>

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

} // namespace

void setReachRefusal(ReachRefusal refusal)
{
    reachRefusal() = std::move(refusal);
}

FileReach reachFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    const int refused = reachRefusal() ? reachRefusal()(path) : 0;
    const int failure = refused != 0 ? refused : ::stat(name.constData(), &status) == 0 ? 0 : errno;
    if (failure == 0) {
        // A directory or a special file (a FIFO would block a read for good)
        // is never opened.
        return S_ISREG(status.st_mode) ? FileReach{FileReach::File, QString()}
                                       : unreadable(QString::fromUtf16(English_Texts[1613]));
    }
    const auto systemReason = [](int error) { return unreadable(QString::fromLocal8Bit(std::strerror(error))); };
    if (failure != ENOENT && failure != ENOTDIR)
        return systemReason(failure);
    // No entry, or a regular file where a folder of the path should be:
    // missing, unless a link is at the path, whose target is what is not
    // there (a link that leads nowhere is no missing file).
    if (::lstat(name.constData(), &status) == 0) {
        return failure == ENOENT
                       ? unreadable(LanguageTable::builtInTextOr(1644, QStringLiteral("a link whose target is missing")))
                       : systemReason(failure);
    }
    if (errno != ENOENT && errno != ENOTDIR)
        return systemReason(errno);
    return FileReach{FileReach::Missing, QString()};
}

QString emptyFileReason()
{
    return LanguageTable::builtInTextOr(1723, QStringLiteral("the file is empty"));
}

} // namespace core
