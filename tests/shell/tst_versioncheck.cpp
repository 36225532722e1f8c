// The new-version check against a fake server on 127.0.0.1.

#include "shell/VersionCheck.h"
#include "shell/VersionTimer.h"

#include "core/Settings.h"
#include "version_fixtures.h"

#include <QElapsedTimer>
#include <QtTest>

#include <optional>

using namespace shell;

// Exercises the version check from text parsing up to the periodic timer, using real sockets on
// the loopback interface. Network tests start a FakeHttpServer, point a VersionCheck or
// VersionTimer at its port through local(), and wait in QTRY macros. Those waits are essential:
// client and fake server share one thread, so neither makes progress until the event loop runs.
// Slots ending in _data supply the rows that the slot of the same base name fetches by column
// name.
class TestVersionCheck : public QObject
{
    Q_OBJECT

private:
    // Uses one value for both the connect and the total time-out, so a test sets a single upper
    // bound on the whole exchange.
    static VersionServer local(quint16 port, int timeoutMs = 5000)
    {
        VersionServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = port;
        server.connectTimeoutMs = timeoutMs;
        server.totalTimeoutMs = timeoutMs;
        return server;
    }

private slots:
    void convVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain version") << "1.004" << 1004;
        QTest::newRow("reply") << "VER. 1.702" << 1702;
        QTest::newRow("blanks around the version") << "VER.   1.702  " << 1702;
        QTest::newRow("characters after the fifth ignored") << "1.7029" << 1702;
        // The first digit counts thousands and the three characters after the skipped one give the
        // rest: 1x999 becomes 1 and 999, hence 1999.
        QTest::newRow("second character not looked at") << "VER. 1x999" << 1999;
        QTest::newRow("two digits before the point") << "VER. 12.34" << -1;
        QTest::newRow("fewer than five characters") << "VER. 2.0" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "VER. a.bcd" << -1;
        // Everything after the first blank is taken as the version, here "X 1.702", so the valid
        // number further on is not searched for.
        QTest::newRow("only the first blank splits") << "VER. X 1.702" << -1;
        QTest::newRow("a tab is no blank") << "VER.\t1.702" << -1;
        QTest::newRow("inner blank") << "VER. 1. 02" << -1;
    }
    void convVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(Conv_Version(text), value);
    }

    void request_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("model 12") << 12 << QByteArray("nomesw=QS52332");
        QTest::newRow("model 20") << 20 << QByteArray("nomesw=QSXDV001");
        // An unknown code does not suppress the request; it still goes out, with nothing after the
        // equals sign.
        QTest::newRow("model 2016 asks with an empty code") << 2016 << QByteArray("nomesw=");
    }
    void request()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, query);
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = okReply("VER. 0.000");
        VersionCheck check;
        check.setServer(local(fake.port()));
        // An optional tells "not answered yet" apart from an answer of false.
        std::optional<bool> result;
        check.Check_Version(model, [&](bool newer) { result = newer; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(fake.requests.size(), 1);
        const QByteArray expected = "GET /home/download/GetversionSW.asp?" + query + " HTTP/1.0\r\n"
                                    "Host: 127.0.0.1:" + QByteArray::number(fake.port()) + "\r\n"
                                    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                                    "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                    "\r\n";
        // Compares the whole request byte for byte, so header order, the port in Host and the
        // closing blank line are all fixed.
        QCOMPARE(fake.requests.first(), expected);
    }

    void reply_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("keepOpen");
        QTest::addColumn<bool>("newer");
        // Model 12 is measured against 1.004, and only a strictly greater number counts: 1004
        // gives false, 1005 in the next row gives true.
        QTest::newRow("equal") << 12 << okReply("VER. 1.004") << false << false;
        QTest::newRow("newer") << 12 << okReply("VER. 1.005") << false << true;
        // The leading blanks must go before the text is split at its first blank, otherwise "ver.
        // 1.100" would be taken as the version and give -1.
        QTest::newRow("lower case with blanks") << 12 << okReply("  ver. 1.100 \r\n") << false << true;
        QTest::newRow("no version known") << 12 << okReply("VER. 0.000") << false << false;
        QTest::newRow("empty body") << 12 << okReply("") << false << false;
        QTest::newRow("too short") << 12 << okReply("VER. 2.0") << false << false;
        QTest::newRow("point not looked at") << 12 << okReply("VER. 1x999") << false << true;
        // 9.999 would count as newer if the body were read, so false here shows that the status
        // decides first. The next two rows work the same way.
        QTest::newRow("error status with a tempting body")
            << 12 << QByteArray("HTTP/1.0 500 Internal Server Error\r\n\r\nVER. 9.999") << false << false;
        QTest::newRow("not found")
            << 12 << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nVER. 9.999") << false << false;
        QTest::newRow("redirect")
            << 12 << QByteArray("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1/x\r\n\r\nVER. 9.999") << false << false;
        QTest::newRow("no status line") << 12 << QByteArray("VER. 9.999") << false << false;
        // The body is exactly 10 bytes long, so the reply is complete by its length although the
        // server never closes.
        QTest::newRow("length given, connection kept open")
            << 12 << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nVER. 1.005") << true << true;
        // Only 10 of the 50 announced bytes arrive. The version is readable and newer, yet a
        // truncated reply must not count.
        QTest::newRow("body shorter than its length")
            << 12 << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nVER. 1.005") << false << false;
        // The version stands at the very start, so false means an oversized reply is dropped whole
        // and not cut to the limit and parsed.
        QTest::newRow("reply beyond the size limit")
            << 12 << okReply("VER. 1.005" + QByteArray(100000, ' ')) << false << false;
        QTest::newRow("model 20 compares 1.101") << 20 << okReply("VER. 1.102") << false << true;
        QTest::newRow("model 20 equal") << 20 << okReply("VER. 1.101") << false << false;
        QTest::newRow("model 2016 never newer") << 2016 << okReply("VER. 9.999") << false << false;
    }
    void reply()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, reply);
        QFETCH(bool, keepOpen);
        QFETCH(bool, newer);
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = reply;
        fake.keepOpen = keepOpen;
        VersionCheck check;
        // A kept-open connection must end with its body, long before the time-out.
        check.setServer(local(fake.port(), 20000));
        std::optional<bool> result;
        check.Check_Version(model, [&](bool n) { result = n; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QCOMPARE(*result, newer);
        QVERIFY(!check.isRunning());
    }

    void refusedConnection()
    {
        // Leaving the inner scope destroys the fake server and closes its socket, which leaves a
        // port number where nothing listens.
        quint16 port = 0;
        {
            FakeHttpServer fake;
            QVERIFY(fake.listen());
            port = fake.port();
        }
        VersionCheck check;
        check.setServer(local(port, 20000));
        std::optional<bool> result;
        check.Check_Version(12, [&](bool n) { result = n; });
        QVERIFY(!result.has_value()); // never answered inside the call
        // The wait is far shorter than the 20 second time-out, so the refusal itself must produce
        // the answer.
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QCOMPARE(*result, false);
    }

    void silentServer()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.silent = true;
        VersionCheck check;
        check.setServer(local(fake.port(), 300));
        std::optional<bool> result;
        QElapsedTimer clock;
        clock.start();
        check.Check_Version(12, [&](bool n) { result = n; });
        QVERIFY(check.isRunning());
        QVERIFY(!result.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
        QCOMPARE(*result, false);
        // The request did reach the server, so it was the wait for a reply that timed out, not the
        // connect.
        QCOMPARE(fake.requests.size(), 1);
        // Allows 50 ms less than the 300 ms time-out, because Qt's default timers may fire
        // slightly early.
        QVERIFY(clock.elapsed() >= 250);
    }

    void abortedCheckNeverAnswers()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = okReply("VER. 1.005");
        VersionCheck check;
        check.setServer(local(fake.port()));
        int calls = 0;
        check.Check_Version(12, [&](bool) { ++calls; });
        check.abort();
        bool second = false;
        // Both callbacks raise the same counter but only this one sets second, so a count of 1
        // with second true means the aborted check stayed quiet and the object could be reused.
        check.Check_Version(12, [&](bool n) { second = n; ++calls; });
        QTRY_COMPARE(calls, 1);
        QVERIFY(second);
        // Gives a late answer from the aborted check time to show up before the count is compared
        // again.
        QTest::qWait(100);
        QCOMPARE(calls, 1);
    }

    void timerRunsOnlyWhileBothOptionsAreOn()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = okReply("VER. 1.005");
        QList<bool> shown;
        VersionTimer timer(12, [&](bool newer) { shown << newer; });
        QCOMPARE(timer.interval(), VersionTimer::First_Interval_Ms);
        timer.versionCheck().setServer(local(fake.port()));
        timer.setIntervals(50, 200);

        core::Settings settings;
        settings.Enable_Internet = true;
        timer.Update(settings);
        QVERIFY(!timer.isEnabled());
        // Three times the first interval of 50 ms, so a timer wrongly left running would have
        // ticked by now.
        QTest::qWait(150);
        QVERIFY(shown.isEmpty());

        settings.Enable_Update = true;
        timer.Update(settings);
        QTRY_COMPARE(shown, QList<bool>{true});
        QCOMPARE(timer.interval(), 200);

        // Later ticks follow the longer interval and hide the link again.
        fake.reply = okReply("VER. 1.004");
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // comma inside the braces.
        QTRY_COMPARE(shown, (QList<bool>{true, false}));

        settings.Enable_Internet = false;
        timer.Update(settings);
        const qsizetype count = shown.size();
        // Covers more than two of the 200 ms intervals, so a timer still running would add an
        // entry.
        QTest::qWait(500);
        QCOMPARE(shown.size(), count);
    }

    // The real intervals: one minute to the first tick, two hours from then
    // on, also after the timer was switched off and on again.
    void timerIntervals()
    {
        FakeHttpServer fake;
        QVERIFY(fake.listen());
        fake.reply = okReply("VER. 1.004");
        int checks = 0;
        VersionTimer timer(12, [&](bool) { ++checks; });
        timer.versionCheck().setServer(local(fake.port()));
        QCOMPARE(timer.interval(), 60000);
        timer.setEnabled(true);
        timer.setEnabled(false);
        timer.setEnabled(true);
        QCOMPARE(timer.interval(), 60000);

        // Calls the tick directly instead of waiting a minute; the check behind it still answers
        // through the event loop. Only after that does the interval change, and switching off and
        // on no longer brings back the first one.
        timer.Timer_UpdateTimer();
        QTRY_COMPARE(checks, 1);
        QCOMPARE(timer.interval(), 7200000);
        timer.setEnabled(false);
        timer.setEnabled(true);
        QCOMPARE(timer.interval(), 7200000);
    }

    void links_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("model 12") << 12 << "QH52332";
        // Model 20 has a request code of its own but no anchor of its own, so the two lookups
        // cannot be assumed to cover the same models.
        QTest::newRow("model 20 uses model 0's anchor") << 20 << "QH52322";
        QTest::newRow("model 2016 uses model 0's anchor") << 2016 << "QH52322";
    }
    void links()
    {
        QFETCH(int, model);
        QFETCH(QString, anchor);
        QCOMPARE(downloadPageUrl(model, "web.example"),
                 "http://web.example/Home/download/download.asp#" + anchor);
    }

    void linkMarkupEscapesTextAndAddress()
    {
        // Quotes in the address must become entities or they would end the href attribute early,
        // and tags in the text must appear as plain characters instead of opening a second link.
        QCOMPARE(linkMarkup("http://h/p?a=1&b=\"2\"", "<a href=\"file:///etc\">x</a> & more"),
                 QStringLiteral("<a href=\"http://h/p?a=1&amp;b=&quot;2&quot;\">"
                                "&lt;a href=&quot;file:///etc&quot;&gt;x&lt;/a&gt; &amp; more</a>"));
    }
};

// A QCoreApplication is enough here: sockets and timers need an event loop but no display.
QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
