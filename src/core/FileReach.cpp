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
    if (failure != ENOENT)
        return unreadable(QString::fromLocal8Bit(std::strerror(failure)));
    // A link that leads nowhere is no missing file: the file is there, its
    // target is not.
    if (::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode))
        return unreadable(LanguageTable::builtInTextOr(1644, QStringLiteral("a link whose target is missing")));
    return FileReach{FileReach::Missing, QString()};
}

} // namespace core
