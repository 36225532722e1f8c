// Saving never replaces a file with less than it was given: a write that
// fails (here under a file-size limit, as a full disk fails it) leaves the
// old bytes and says why in the system's words.

#include "core/EnglishTexts.h"
#include "core/SaveFile.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Runs the call with files limited to limit bytes and SIGXFSZ ignored, so
// that a write past the limit fails with EFBIG instead of ending the test.
// False when the limit could not be set.
bool underFileSizeLimit(rlim_t limit, const std::function<void()> &call)
{
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    rlimit small = saved;
    small.rlim_cur = limit;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return false;
    call();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return true;
}

int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Sets the umask for its lifetime.
struct ScopedUmask
{
    explicit ScopedUmask(mode_t mask) : saved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved); }
    mode_t saved;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedWriteKeepsOldBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        // Up to 16 KiB a payload fits a write buffer; beyond it is written at once.
        QTest::newRow("1 B") << 1 << 0;
        QTest::newRow("16,384 B") << 16384 << 4096;
        QTest::newRow("16,385 B") << 16385 << 4096;
        QTest::newRow("100 KiB") << 100 * 1024 << 4096;
    }

    void failedWriteKeepsOldBytes()
    {
        QFETCH(int, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        const QByteArray old(4000, 'o');
        writeFile(path, old);

        QString error;
        bool saved = true;
        QVERIFY(underFileSizeLimit(rlim_t(limit),
                                   [&] { saved = core::saveFileAtomically(path, QByteArray(size, 'n'), &error); }));
        QVERIFY(!saved);
        QCOMPARE(error, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ParGen.xml")});
    }

    // A set of a (stored), b (new) and c (stored). Its steps, counted from
    // 1: a, b and c put in place, then b and a put back. The refused steps
    // fail with EPERM; states gives each file afterwards (o old, n new, -
    // none); stillNew the file named as new and not put back.
    void refusedStepPutsOldFilesBack_data()
    {
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("stillNew");
        QTest::newRow("none refused") << QList<int>{} << "nnn" << "" << "";
        QTest::newRow("first refused") << QList<int>{1} << "o-o" << "a" << "";
        QTest::newRow("second refused") << QList<int>{2} << "o-o" << "b" << "";
        QTest::newRow("third refused") << QList<int>{3} << "o-o" << "c" << "";
        QTest::newRow("third refused, b not removed") << QList<int>{3, 4} << "ono" << "c" << "b";
        QTest::newRow("third refused, a not put back") << QList<int>{3, 5} << "n-o" << "c" << "a";
    }

    void refusedStepPutsOldFilesBack()
    {
        QFETCH(QList<int>, refused);
        QFETCH(QString, states);
        QFETCH(QString, failed);
        QFETCH(QString, stillNew);
        QTemporaryDir dir;
        const auto path = [&](const QString &name) { return dir.filePath(name); };
        writeFile(path("a"), "old a");
        writeFile(path("c"), "old c");
        int step = 0;
        const core::ScopedSaveStepRefusal refusal(
                [&](const QString &) { return refused.contains(++step) ? EPERM : 0; });
        QString error;
        const bool saved = core::saveFilesTogether(
                {{path("a"), "new a", std::nullopt},
                 {path("b"), "new b", std::nullopt},
                 {path("c"), "new c", std::nullopt}},
                &error);
        QCOMPARE(saved, failed.isEmpty());

        QStringList present;
        for (int i = 0; i < 3; ++i) {
            const QString name(QChar(u'a' + i));
            const QChar state = states.at(i);
            QCOMPARE(QFileInfo::exists(path(name)), state != u'-');
            if (state != u'-') {
                QCOMPARE(fileBytes(path(name)), (state == u'o' ? "old " : "new ") + name.toLatin1());
                present << name;
            }
        }
        QStringList kept = QDir(dir.path()).entryList(QDir::Files);
        for (const QString &name : present)
            kept.removeOne(name);
        const QString reason = QString::fromLocal8Bit(std::strerror(EPERM));
        QString expected = failed.isEmpty() ? QString() : path(failed) + QStringLiteral(": ") + reason;
        if (!stillNew.isEmpty()) {
            expected += QLatin1Char('\n') + QString::fromUtf16(core::English_Texts[1580]) + path(stillNew);
            // A stored file not put back: its old bytes wait under a second name.
            if (stillNew == QLatin1String("a")) {
                QCOMPARE(kept.size(), 1);
                QCOMPARE(fileBytes(path(kept.first())), QByteArray("old a"));
                expected += QString::fromUtf16(core::English_Texts[1581]) + path(kept.takeFirst()) + QLatin1Char(')');
            }
        }
        QCOMPARE(kept, QStringList());
        QCOMPARE(error, expected);
    }

    // A save replaces a regular file or puts one where nothing is, never a
    // FIFO or what cannot be reached, also behind a link: it is refused
    // naming the file and why, and what is there stays as it was.
    void onlyRegularFilesAreReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo" << QString::fromUtf16(core::English_Texts[1613]);
        QTest::newRow("link to a FIFO") << "link to fifo" << QString::fromUtf16(core::English_Texts[1613]);
        QTest::newRow("link to itself") << "loop" << QString::fromLocal8Bit(std::strerror(ELOOP));
    }

    void onlyRegularFilesAreReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.xml"));
        const QString fifo = kind == QLatin1String("fifo") ? path : dir.filePath(QStringLiteral("pipe"));
        if (kind == QLatin1String("loop"))
            QVERIFY(QFile::link(path, path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (kind == QLatin1String("link to fifo"))
            QVERIFY(QFile::link(fifo, path));
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        QString error;
        QVERIFY(!core::saveFileAtomically(path, "new", &error));
        QCOMPARE(error, path + QStringLiteral(": ") + reason);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        if (kind != QLatin1String("loop")) {
            struct stat st{};
            QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }

    // A set whose first file is a link to a file not there yet, and whose
    // second file cannot take its place: the new first file is removed from
    // the link's target, and the link stays as it was.
    void failedSetKeepsALinkToNothing()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("a.xml"));
        const QString target = dir.filePath(QStringLiteral("target.xml"));
        const QString second = dir.filePath(QStringLiteral("b.xml"));
        QVERIFY(QFile::link(target, link));
        const core::ScopedSaveStepRefusal refusal([&](const QString &path) { return path == second ? EIO : 0; });
        QString error;
        QVERIFY(!core::saveFilesTogether({{link, "new a", std::nullopt}, {second, "new b", std::nullopt}}, &error));
        QCOMPARE(error, second + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EIO)));
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("a.xml")});
    }

    // A file that holds secrets is written to a temporary that only its
    // owner may open from the moment it is made, also where the temporary
    // has a name (no unnamed temporaries on the file system) and over an
    // old file readable by all; other files keep the modes they had.
    void temporaryModes_data()
    {
        QTest::addColumn<int>("oldMode"); // -1: a new file
        QTest::addColumn<bool>("secret");
        QTest::addColumn<bool>("named");
        QTest::addColumn<int>("madeMode"); // of a named temporary when made
        QTest::addColumn<int>("finalMode");
        QTest::newRow("secret, new") << -1 << true << true << 0600 << 0600;
        QTest::newRow("secret over 0644") << 0644 << true << true << 0600 << 0600;
        QTest::newRow("secret over 0644, unnamed") << 0644 << true << false << -1 << 0600;
        QTest::newRow("plain, new") << -1 << false << true << 0644 << 0644;
        QTest::newRow("plain over 0640") << 0640 << false << true << 0600 << 0640;
        QTest::newRow("plain over 0640, unnamed") << 0640 << false << false << -1 << 0640;
    }

    void temporaryModes()
    {
        QFETCH(int, oldMode);
        QFETCH(bool, secret);
        QFETCH(bool, named);
        QFETCH(int, madeMode);
        QFETCH(int, finalMode);
        const ScopedUmask umask(022);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
        if (oldMode >= 0) {
            writeFile(path, "old");
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
        }
        QStringList made;
        int modeWhenMade = -1;
        std::optional<core::ScopedTemporaryWatch> watch;
        if (named)
            watch.emplace([&](const QString &temporary) {
                made << temporary;
                modeWhenMade = modeOf(temporary);
            });
        const auto permissions = secret ? std::optional(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                        : std::nullopt;
        QString error;
        QVERIFY2(core::saveFileAtomically(path, "new", &error, permissions), qPrintable(error));
        if (named) {
            QCOMPARE(made.size(), 1);
            QCOMPARE(QFileInfo(made.first()).absolutePath(), QFileInfo(path).absolutePath());
            QCOMPARE(modeWhenMade, madeMode);
        }
        QCOMPARE(fileBytes(path), QByteArray("new"));
        QCOMPARE(modeOf(path), finalMode);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("M_Bus.xml")});
    }

    // In a shared sticky folder another user's file cannot be replaced or
    // a name of it removed (the refusal stands in for the folder). The old
    // bytes kept of it are a copy of our own, which goes again, so that no
    // name of that user's file is left behind by the refused save.
    void anotherUsersFileLeavesNothingBehind()
    {
        // Giving a file to another user needs root, as the test command runs.
        QVERIFY2(::geteuid() == 0, "this test gives a file to another user and must run as root");
        QTemporaryDir dir;
        const QString theirs = dir.filePath(QStringLiteral("bank1.bin"));
        const QString ours = dir.filePath(QStringLiteral("bank2.bin"));
        writeFile(theirs, "their old bytes");
        writeFile(ours, "our old bytes");
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        const auto save = [&](QString *error) {
            return core::saveFilesTogether({{theirs, "new 1", std::nullopt}, {ours, "new 2", std::nullopt}}, error);
        };
        {
            const core::ScopedSaveStepRefusal sticky(
                    [](const QString &path) { return QFileInfo(path).ownerId() != ::geteuid() ? EPERM : 0; });
            for (int attempt = 0; attempt < 2; ++attempt) {
                QString error;
                QVERIFY(!save(&error));
                QCOMPARE(error, theirs + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EPERM)));
            }
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"bank1.bin", "bank2.bin"}));
        QCOMPARE(fileBytes(theirs), QByteArray("their old bytes"));
        QCOMPARE(fileBytes(ours), QByteArray("our old bytes"));

        // Where the folder allows it, the set is replaced and the copy goes.
        QString error;
        QVERIFY2(save(&error), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"bank1.bin", "bank2.bin"}));
        QCOMPARE(fileBytes(theirs), QByteArray("new 1"));
    }
};

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
