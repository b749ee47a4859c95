/*
 * Runs the update check's download thread, for the larger part against a scripted HTTP server on
 * the local machine, and compares what the thread delivers with what the server was told to
 * answer. Nearly all tests go through runCheck, which starts a thread, lets the test's event loop
 * turn until resultReady arrives and hands back an Outcome. A test sets its answers before the
 * check and looks at the server's record of requests after it. Failures travel in the same string
 * as a good answer, so they are told apart by the text they begin with.
 */
#include "update/TInternetThread.h"
#include "update/UpdateReport.h"

#include "ScriptedHttpServer.h"

#include <QTest>

// Makes Answer known to Qt's meta-type system, through which addColumn and QFETCH identify a
// column's type. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ScriptedHttpServer::Answer)

namespace {

// What one check left behind, filled in on the test's thread only.
struct Outcome
{
    // Stays false if no resultReady came within runCheck's wait, which an empty result alone would
    // not reveal.
    bool delivered = false;
    QString result;
    // Addresses in the order the thread announced them, the start address first and then one for
    // each redirect it followed.
    QStringList requestedUrls;
};

// Runs one check to its end and collects what the thread reported on the test's thread.
Outcome runCheck(const QString &url, const TInternetThread::Limits &limits = {})
{
    Outcome outcome;
    TInternetThread thread(url, limits);
    // Belongs to the calling thread, so signals emitted by the worker are queued to it and the
    // lambdas run here; outcome needs no lock. Being declared after thread, it is destroyed first
    // and takes both connections with it.
    QObject receiver;
    QObject::connect(&thread, &TInternetThread::requestStarted, &receiver,
        [&outcome](const QString &next) { outcome.requestedUrls.append(next); });
    QObject::connect(
        &thread, &TInternetThread::resultReady, &receiver, [&outcome](const QString &result) {
            outcome.result = result;
            outcome.delivered = true;
        });
    // If 20 s pass without a delivery, the function goes on with delivered still false and an
    // empty result, and the caller's own checks fail.
    thread.start();
    // The queued deliveries still have to arrive after the thread has ended.
    (void)QTest::qWaitFor([&] { return outcome.delivered; }, 20000);
    // The thread may still be finishing after its last signal; it has to be over before the object
    // goes out of scope.
    thread.wait();
    return outcome;
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // Without a port number listen() takes a free one from the system. The probe stops listening
    // when it goes out of scope, so the returned number refuses connections as long as no other
    // process takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestInternetThread : public QObject
{
    Q_OBJECT

private slots:
    // A result of exactly "ERR:" is a marker: answers() then asks only for the prefix and some
    // text behind it. The other rows are compared in full, among them "ERR: (Null)" for an empty
    // body and error text that the server sent itself.
    void answers_data()
    {
        QTest::addColumn<ScriptedHttpServer::Answer>("answer");
        QTest::addColumn<QString>("result");
        using Server = ScriptedHttpServer;
        QTest::newRow("version file")
            << Server::body("1.1.0.5\r\nPro 2\r\n") << "1.1.0.5\r\nPro 2\r\n";
        // The body is read as Latin-1, byte for character: 0xE9 becomes U+00E9 and 0xFF becomes
        // U+00FF. The same bytes are not valid UTF-8, so decoding them that way would fail this
        // row.
        QTest::newRow("8-bit text") << Server::body("1.2 \xe9\xff") << "1.2 \u00e9\u00ff";
        QTest::newRow("empty body") << Server::body("") << "ERR: (Null)";
        QTest::newRow("error text from the server")
            << Server::body("ERR: maintenance") << "ERR: maintenance";
        // The body looks like a good version, so a thread that overlooked the status would deliver
        // it and fail the row.
        Server::Answer missing = Server::body("1.2.0.0");
        missing.status = 404;
        QTest::newRow("404 with a body") << missing << "ERR:";
        Server::Answer broken = Server::body("1.2.0.0");
        broken.status = 500;
        QTest::newRow("500 with a body") << broken << "ERR:";
        // A redirect with nowhere to go has to end as an error, not as a delivery of its body.
        QTest::newRow("redirect without location")
            << Server::Answer { 302, "1.2.0.0", {}, 0, false, false } << "ERR:";
        // The cap is inclusive: 64 * 1024 = 65536 bytes come through whole, and 65537 are an
        // error.
        const QByteArray cap(64 * 1024, 'x');
        QTest::newRow("body at the cap") << Server::body(cap) << QString::fromLatin1(cap);
        QTest::newRow("body over the cap") << Server::body(cap + 'x') << "ERR:";
        // With no length announced, the thread cannot refuse the answer beforehand and has to
        // notice the extra byte while reading.
        Server::Answer endless = Server::body(cap + 'x');
        endless.withoutLength = true;
        QTest::newRow("body over the cap, no length") << endless << "ERR:";
    }
    void answers()
    {
        QFETCH(ScriptedHttpServer::Answer, answer);
        QFETCH(QString, result);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer("/version/TevoroPlayer.txt", answer);

        const Outcome outcome = runCheck(server.url("/version/TevoroPlayer.txt"));
        QVERIFY(outcome.delivered);
        if (result == QLatin1String("ERR:")) {
            QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
            // "ERR: " is 5 characters long, so a larger size means that a reason follows it.
            QVERIFY(outcome.result.size() > 5);
        } else {
            QCOMPARE(outcome.result, result);
        }
        // Holds for the error rows too: a failed check is not tried again, and the redirect
        // without a target leads to no second request.
        QCOMPARE(server.requestedPaths(), QList<QByteArray> { "/version/TevoroPlayer.txt" });
    }

    // Pins down the request itself. User-Agent is compared as a list of one value, the literal
    // text NULL, which is not the same as leaving the header out.
    void request()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer("/v.txt", ScriptedHttpServer::body("1"));
        QCOMPARE(runCheck(server.url("/v.txt")).result, QStringLiteral("1"));
        QCOMPARE(server.requests().size(), 1);
        const ScriptedHttpServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.values("User-Agent"), QList<QByteArray> { "NULL" });
    }

    // The connection fails before any HTTP is exchanged, and that too has to arrive as error text.
    // A missing delivery would fail here as well, since an empty result lacks the prefix.
    void refused()
    {
        const Outcome outcome
            = runCheck(QStringLiteral("http://127.0.0.1:%1/v.txt").arg(closedPort()));
        QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
    }

    // The start address is /a/b/start.txt, so ./x.txt and x.txt both lead to /a/b/x.txt, while
    // /other/file.txt counts from the root. The statuses 301, 302 and 307 are spread over the rows
    // because each has to be followed.
    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("nextPath");
        QTest::addColumn<int>("status");
        QTest::newRow("from root") << QByteArray("/other/file.txt") << "/other/file.txt" << 302;
        QTest::newRow("dot slash") << QByteArray("./x.txt") << "/a/b/x.txt" << 301;
        QTest::newRow("bare name") << QByteArray("x.txt") << "/a/b/x.txt" << 307;
        // The port is known only once the server listens, so redirects() puts it in place of %1.
        QTest::newRow("full address")
            << QByteArray("http://127.0.0.1:%1/full.txt") << "/full.txt" << 302;
    }
    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(QString, nextPath);
        QFETCH(int, status);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        location.replace("%1", QByteArray::number(server.port()));
        server.setAnswer("/a/b/start.txt", ScriptedHttpServer::redirect(location, status));
        server.setAnswer(nextPath.toLatin1(), ScriptedHttpServer::body("1.5.0.0"));

        const Outcome outcome = runCheck(server.url("/a/b/start.txt"));
        QCOMPARE(outcome.result, QStringLiteral("1.5.0.0"));
        // Compares both ends: the full addresses announced by the thread, then the paths the
        // server saw. The extra parentheses keep the preprocessor from taking the commas inside
        // the braces as macro argument separators.
        QCOMPARE(outcome.requestedUrls,
            (QStringList { server.url("/a/b/start.txt"), server.url(nextPath) }));
        QCOMPARE(
            server.requestedPaths(), (QList<QByteArray> { "/a/b/start.txt", nextPath.toLatin1() }));
    }

    // A redirect may lead from http to https. The secure address has to be announced unchanged;
    // the closed port then makes the connection fail, so no TLS server is needed.
    void secureRedirect()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        const QString secure
            = QStringLiteral("https://127.0.0.1:%1/version/TevoroPlayer.txt").arg(closedPort());
        server.setAnswer("/a/start.txt", ScriptedHttpServer::redirect(secure.toLatin1()));

        const Outcome outcome = runCheck(server.url("/a/start.txt"));
        QCOMPARE(outcome.requestedUrls, (QStringList { server.url("/a/start.txt"), secure }));
        QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
    }

    // The limit counts requests, not redirects. With 9 redirects, /r0 to /r8 pass the thread on
    // and /r9 answers the tenth request. With 10, the tenth request only gets another redirect and
    // /r10 is not asked for. A value of -1 selects the loop.
    void redirectChain_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("nine redirects, tenth answers") << 9 << true;
        QTest::newRow("ten redirects") << 10 << false;
        QTest::newRow("endless loop") << -1 << false;
    }
    void redirectChain()
    {
        QFETCH(int, redirects);
        QFETCH(bool, succeeds);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        if (redirects < 0) {
            // The bare name resolves against the root folder, so /r0 points to itself.
            server.setAnswer("/r0", ScriptedHttpServer::redirect("r0"));
        } else {
            for (int i = 0; i < redirects; ++i)
                server.setAnswer("/r" + QByteArray::number(i),
                    ScriptedHttpServer::redirect("/r" + QByteArray::number(i + 1)));
            server.setAnswer(
                "/r" + QByteArray::number(redirects), ScriptedHttpServer::body("2.0.0.0"));
        }

        const Outcome outcome = runCheck(server.url("/r0"));
        if (succeeds)
            QCOMPARE(outcome.result, QStringLiteral("2.0.0.0"));
        else
            QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
        // True for all three rows: the good chain needs its last permitted request for the answer,
        // and both failures stop at the same number.
        QCOMPARE(server.requests().size(), TInternetThread::MaxRequests);
        QCOMPARE(outcome.requestedUrls.size(), TInternetThread::MaxRequests);
    }

    void silentServerHitsTheTimeLimit()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedHttpServer::Answer silent;
        silent.silent = true;
        server.setAnswer("/v.txt", silent);

        // Only the read limit is lowered, so that it runs out long before the overall limit, which
        // keeps its default.
        TInternetThread::Limits limits;
        limits.readTimeoutMs = 300;
        const Outcome outcome = runCheck(server.url("/v.txt"), limits);
        QVERIFY(outcome.delivered);
        QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
        // The abandoned request does not keep the connection.
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // An endless chunked answer (no length to refuse it by) is cut at the cap and costs
    // neither memory nor time.
    void chunkedAnswerIsCutAtTheCap()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedHttpServer::Answer endless;
        // 1 GiB, far above the 32 MiB allowed below, so a thread that went on reading would show
        // up in the server's count of bytes sent.
        endless.chunkedBytes = qint64(1) << 30;
        server.setAnswer("/v.txt", endless);

        const Outcome outcome = runCheck(server.url("/v.txt"));
        QVERIFY(outcome.delivered);
        // Asks for this wording, not just the prefix, so that a time limit or a lost connection
        // cannot pass for the cap.
        QVERIFY2(
            outcome.result.startsWith("ERR: The answer is larger"), qPrintable(outcome.result));
        QTRY_COMPARE(server.openConnections(), 0);
        // The cap plus what the system's socket buffers hold.
        QVERIFY2(server.chunkedBytesSent() < 32 * 1024 * 1024,
            qPrintable(QString::number(server.chunkedBytesSent())));
    }

    // A server that is never silent for long still cannot keep the check running.
    void tricklingServerHitsTheOverallLimit()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedHttpServer::Answer trickling = ScriptedHttpServer::body(QByteArray(1000, '1'));
        trickling.trickleMs = 50;
        server.setAnswer("/v.txt", trickling);

        // The gaps of 50 ms stay far below the read limit of 1000 ms, so no single pause ends this
        // check; the overall limit of 800 ms has to.
        TInternetThread::Limits limits;
        limits.readTimeoutMs = 1000;
        limits.overallTimeoutMs = 800;
        const Outcome outcome = runCheck(server.url("/v.txt"), limits);
        QVERIFY(outcome.delivered);
        QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
        QTRY_COMPARE(server.openConnections(), 0);
    }

    // The overall limit spans the redirects too.
    void overallLimitSpansRedirects()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The path redirects to itself after 300 ms each time, so 700 ms run out during the third
        // request. Reaching MaxRequests, which is 10, would take about 3 s; a smaller count
        // therefore shows that time ended the check and not the redirect limit.
        ScriptedHttpServer::Answer slowRedirect = ScriptedHttpServer::redirect("/v.txt");
        slowRedirect.delayMs = 300;
        server.setAnswer("/v.txt", slowRedirect);

        TInternetThread::Limits limits;
        limits.overallTimeoutMs = 700;
        const Outcome outcome = runCheck(server.url("/v.txt"), limits);
        QVERIFY(outcome.delivered);
        QVERIFY2(outcome.result.startsWith("ERR: "), qPrintable(outcome.result));
        QVERIFY2(server.requests().size() < TInternetThread::MaxRequests,
            qPrintable(QString::number(server.requests().size())));
    }

    // A name that no name server knows (.invalid never resolves) is told apart from other
    // failures: the user's connection is not to blame.
    void unknownServerName()
    {
        const Outcome outcome = runCheck(QStringLiteral("http://tevoro-update.invalid/v.txt"));
        QVERIFY(outcome.delivered);
        QVERIFY2(outcome.result.startsWith(QLatin1String(HostNotFoundResult)),
            qPrintable(outcome.result));
    }

    // Destroying a running thread has to close its connection and keep it from reporting. The flag
    // and the receiver live outside the inner scope, so a delivery still queued at that moment
    // would be noticed during the 100 ms wait at the end.
    void interruptedThreadDeliversNothing()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedHttpServer::Answer silent;
        silent.silent = true;
        server.setAnswer("/v.txt", silent);

        bool delivered = false;
        QObject receiver;
        {
            TInternetThread thread(server.url("/v.txt"));
            QObject::connect(&thread, &TInternetThread::resultReady, &receiver,
                [&delivered] { delivered = true; });
            thread.start();
            // The request must have reached the server first; otherwise the thread might be
            // stopped before it had anything to abandon.
            QTRY_COMPARE(server.requests().size(), 1);
            // Destroying the running thread stops it well before its 15 s limits.
        }
        QTRY_COMPARE(server.openConnections(), 0);
        QTest::qWait(100);
        QVERIFY(!delivered);
    }
};

// Provides a QCoreApplication, and with it the event loop that queued signals need, without
// requiring a display. The .moc include below belongs here because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(TestInternetThread)
#include "tst_internetthread.moc"
