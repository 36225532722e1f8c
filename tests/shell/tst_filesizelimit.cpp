// A save past the file-size limit in a child process that starts as the
// program starts: the save fails with the system's reason and the child goes
// on to exit normally, the old file whole and no temporary file left beside
// it, whether the file system offers unnamed temporary files or not.

#include "core/SaveFile.h"
#include "shell_fixtures.h"

#include <QApplication>
#include <QtTest>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// From here on, opening an unnamed temporary file fails as on a file system
// without them; false when that could not be arranged.
bool refuseUnnamedTemporaries(const QString &dir)
{
#if defined(__x86_64__)
    constexpr __u32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr __u32 arch = AUDIT_ARCH_AARCH64;
#else
    constexpr __u32 arch = 0;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])), // the flags' low half
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (arch == 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    return ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_RDWR, 0600) < 0 && errno == EOPNOTSUPP;
}

// The child: the program's start, then 100 KiB saved under a limit of
// 4 KiB; the save's message goes to out. Exits with 0 when it got that far.
int saveInChild(int out, const QString &path, bool unnamed)
{
    int argc = 1;
    char name[] = "tst_filesizelimit";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    shell_fixtures::Program program(12);
    program.start();
    if (!unnamed && !refuseUnnamedTemporaries(QFileInfo(path).path()))
        return 2;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    limit.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;
    QString error;
    if (core::saveFileAtomically(path, QByteArray(100 * 1024, 'n'), &error))
        return 4;
    const QByteArray message = error.toUtf8();
    return ::write(out, message.constData(), size_t(message.size())) == message.size() ? 0 : 5;
}

} // namespace

class TestFileSizeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveBeyondLimit_data()
    {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed temporary file") << true;
        QTest::newRow("named temporary file") << false;
    }

    void saveBeyondLimit()
    {
        QFETCH(bool, unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
        const QByteArray old(1000, 'o');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
        }
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(saveInChild(fds[1], path, unnamed));
        }
        ::close(fds[1]);
        QByteArray reported;
        char buffer[512];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            reported.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(QString::fromUtf8(reported),
                 path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ParGen.xml")});
    }
};

QTEST_APPLESS_MAIN(TestFileSizeLimit)
#include "tst_filesizelimit.moc"
