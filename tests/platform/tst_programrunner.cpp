#include "platform/ProgramRunner.h"
#include "platform/SerialPorts.h"

#include <QtTest>

#include <csignal>

using namespace platform;

class TestProgramRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    // Starting a program must not make Qt complain about its channels.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("^QProcess"))); }

    void endsQuickly()
    {
        const QString prog = script("quick.sh", "sleep 0.2\n");
        QElapsedTimer t;
        t.start();
        QCOMPARE(Start_Program(prog, {}, 0, {5000, 10}).result, RunResult::Ended);
        QVERIFY(t.elapsed() < 3000);
    }

    void timesOutAndKeepsRunning()
    {
        const QString marker = m_dir.filePath("done");
        const QString prog = script("slow.sh", "sleep 1\ntouch \"$1\"\n");
        // Returned before the program ended: its marker is not there yet.
        QCOMPARE(Start_Program(prog, {marker}, 0, {200, 10}).result, RunResult::StillRunning);
        QVERIFY(!QFile::exists(marker));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    }

    void cannotStart()
    {
        QCOMPARE(Start_Program(m_dir.filePath("missing"), {}, 0, {1000, 10}).result, RunResult::NotStarted);
        const QString notExecutable = m_dir.filePath("plain.txt");
        QFile f(notExecutable);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(Start_Program(notExecutable, {}, 0, {1000, 10}).result, RunResult::NotStarted);
    }

    void argumentsArriveUnchanged()
    {
        const QString out = m_dir.filePath("args.txt");
        const QString prog = script("args.sh", "out=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n");
        const QStringList args{"a b", "\"quoted\"", "it's", "$HOME", "; rm -rf x", ""};
        QCOMPARE(Start_Program(prog, QStringList{out} + args, 0, {5000, 10}).result, RunResult::Ended);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // Standard output and error reach the receiver as they arrive, with how the program ended.
    void outputAndOutcome_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("later");
        QTest::newRow("exit code") << QByteArray("echo one\necho 'two \303\244' >&2\nexit 3\n") << int(RunResult::Ended)
                                   << false << 3 << QStringLiteral("one\ntwo \u00e4\n") << QString();
        QTest::newRow("killed") << QByteArray("echo before\nkill -KILL $$\necho after\n") << int(RunResult::Ended) << true
                                << 9 << QStringLiteral("before\n") << QString();
        QTest::newRow("outlives the wait") << QByteArray("echo early\nsleep 3\necho late\n")
                                           << int(RunResult::StillRunning) << false << 0 << QStringLiteral("early\n")
                                           << QStringLiteral("late\n");
    }

    void outputAndOutcome()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(bool, crashed);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, later);
        QObject receiver;
        QString seen;
        const QString prog = script(QString::fromLatin1(QTest::currentDataTag()) + ".sh", body);
        const RunOutcome outcome =
            Start_Program(prog, {}, 0, {1500, 10}, {&receiver, [&seen](const QString &text) { seen += text; }});
        QCOMPARE(int(outcome.result), result);
        QCOMPARE(outcome.crashed, crashed);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(seen, output);
        QTRY_COMPARE_WITH_TIMEOUT(seen, output + later, 10000);
    }

    // An updater whose output we read must outlive us: it ignores SIGPIPE, so a
    // write after the configurator has quit fails instead of ending it.
    void capturedProgramIgnoresBrokenPipe()
    {
        QObject receiver;
        QString seen;
        const QString prog = script("sigign.sh", "grep SigIgn /proc/$$/status\n");
        const RunOutcome outcome =
            Start_Program(prog, {}, 0, {5000, 10}, {&receiver, [&seen](const QString &text) { seen += text; }});
        QCOMPARE(int(outcome.result), int(RunResult::Ended));
        const QStringList fields = seen.simplified().split(QLatin1Char(' '));
        QCOMPARE(fields.size(), 2);
        bool ok = false;
        const qulonglong ignored = fields.at(1).toULongLong(&ok, 16);
        QVERIFY(ok);
        QVERIFY2(ignored & (1ull << (SIGPIPE - 1)), qPrintable(seen));
    }

    void serialPortsFromCandidates()
    {
        // /dev/null opens for reading and writing; a missing device does not exist.
        const QStringList found = Enum_COM_Ports({"/dev/null", m_dir.filePath("ttyNONE")});
        QCOMPARE(found, QStringList{"/dev/null"});
    }

    void serialPortsInNumberOrder()
    {
        // Plain files open for reading and writing like a free port.
        QTemporaryDir dir;
        QStringList candidates;
        for (const char *name : {"ttyUSB10", "ttyS1", "ttyUSB2", "ttyUSB0", "ttyS0"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            candidates << f.fileName();
        }
        QStringList expected;
        for (const char *name : {"ttyS0", "ttyS1", "ttyUSB0", "ttyUSB2", "ttyUSB10"})
            expected << dir.filePath(name);
        QCOMPARE(Enum_COM_Ports(candidates), expected);
    }
};

QTEST_GUILESS_MAIN(TestProgramRunner)
#include "tst_programrunner.moc"
