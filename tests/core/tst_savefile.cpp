// Saving never replaces a file with less than it was given: a write that
// fails (here under a file-size limit, as a full disk fails it) leaves the
// old bytes and says why in the system's words.

#include "core/SaveFile.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <functional>
#include <cstring>
#include <sys/resource.h>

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
};

QTEST_APPLESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
