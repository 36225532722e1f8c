#include "core/SaveFile.h"

#include "core/EnglishTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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
// hard link, else a copy; empty when neither can be made.
QString keepOldBytes(const QString &path)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral("%1.old-%2").arg(path).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                        QLatin1Char('0'));
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        return QFile::copy(path, name) ? name : QString();
    }
    return QString();
}

// Before a file takes its place: keep the old one's bytes when asked.
Replaced prepareReplace(const QString &path, bool keep)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Replaced{path, path, false, QString()};
    const QString target = info.canonicalFilePath();
    return Replaced{path, target, true, keep ? keepOldBytes(target) : QString()};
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
    if (!r.keptAs.isEmpty())
        QFile::remove(r.keptAs);
}

} // namespace

void setSaveStepRefusal(SaveStepRefusal refusal)
{
    stepRefusal() = std::move(refusal);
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
    std::vector<std::unique_ptr<QSaveFile>> written;
    written.reserve(files.size());
    for (const FileToSave &f : files) {
        written.push_back(std::make_unique<QSaveFile>(f.path));
        const QString why = writeTemporary(*written.back(), f);
        if (!why.isEmpty())
            return report(f.path, why);
    }
    // Once the last file is in place the set is whole: its old bytes need
    // no keeping, so a single file is replaced as it always was.
    std::vector<Replaced> placed;
    for (size_t i = 0; i < files.size(); ++i) {
        const Replaced replaced = prepareReplace(files[i].path, i + 1 < files.size());
        const int refused = refusedStep(files[i].path);
        if (refused != 0 || !written[i]->commit()) {
            const QString why = refused != 0 ? systemReason(refused) : written[i]->errorString();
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
