/*
 * Drives the update checker against a scripted local server and checks what it asks the dialog to
 * show, when it asks, and when another check may start. A check runs from CheckForUpdate over the
 * network to resultWaiting; the outcome then lies in UpdateResult until ReportUpdateResult turns
 * it into dialogRequested or, for some silent checks, into nothing. Until that report,
 * checkEnabled stays false and further calls are ignored. Window joins these steps the way the
 * program does, while other tests connect them by hand to look at the states in between.
 */
#include "update/UpdateChecker.h"

#include "ScriptedHttpServer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(ScriptedHttpServer::Answer)

namespace {

const QString versionPath = QStringLiteral("/version/TevoroPlayer.txt");

// The maker's server is a build setting; the links are made on whatever it is.
const QString server = QStringLiteral(TEVORO_MAKER_SERVER);
// The dialog's HTML is compared as a whole, so spaces, tag case and the number of breaks all
// count. One arg() call fills both %1. The server text must be defined above, as these constants
// are built in the order they are written.
const QString downloadLink = QStringLiteral("  -  <A href=\"%1/download.html#tevoro\">"
                                            "%1/download</A>    <BR><BR>")
                                 .arg(server);
const QString privilegedLink
    = QStringLiteral("  -  <A href=\"%1/privileged.html\">%1/p</A>").arg(server);
const QString failureText
    = QStringLiteral("Unable to connect to QVX server.<BR><BR>Please, check Internet connection.");

// One dialogRequested signal, together with the state of the timer at the moment it was emitted.
struct Shown
{
    QString html;
    int kind = -1;
    // Has to be recorded during the signal: the timer is stopped for the dialog and is running
    // again by the time a test looks.
    bool timerRunning = false;
};

// Leaves the request unanswered, which keeps a check in flight for as long as a test needs it.
ScriptedHttpServer::Answer silentAnswer()
{
    ScriptedHttpServer::Answer answer;
    answer.silent = true;
    return answer;
}

// The main window's side of the wiring: resultWaiting drives ReportUpdateResult, TimerSubs runs,
// the dialog's connection records what it was asked to show.
struct Window
{
    explicit Window(const QString &url)
        : checker(std::make_unique<UpdateChecker>(url, TInternetThread::Limits()))
    {
        timerSubs.setInterval(20);
        QObject::connect(checker.get(), &UpdateChecker::resultWaiting, checker.get(),
            &UpdateChecker::ReportUpdateResult);
        timerSubs.start();
        // The checker gets the timer already running; the tests expect it to be stopped around the
        // dialog and started again afterwards.
        checker->setTimerSubs(&timerSubs);
        // Settles the question of a connection in advance, so the tests do not depend on the
        // network state of the machine.
        checker->setConnectionOverride(true);
        // The lambda holds this, so a Window has to stay where it was built.
        QObject::connect(checker.get(), &UpdateChecker::dialogRequested, checker.get(),
            [this](const QString &html, int kind) {
                shown.append(Shown { html, kind, timerSubs.isActive() });
            });
    }

    // Declared before checker and so destroyed after it, because the checker has been given a
    // pointer to this timer.
    QTimer timerSubs;
    std::unique_ptr<UpdateChecker> checker;
    QList<Shown> shown;
};

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void versionFileAddress()
    {
        QCOMPARE(
            UpdateChecker::VersionFileUrl(), server + QStringLiteral("/version/TevoroPlayer.txt"));
    }

    // An empty html means that no dialog may appear, and kind is then not compared. Where a dialog
    // is expected, kind is 2 for the result of a check and 1 for a failure.
    void reports_data()
    {
        QTest::addColumn<ScriptedHttpServer::Answer>("answer");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("kind");
        using Server = ScriptedHttpServer;
        const QString update = QStringLiteral("Update available:<BR><BR>");
        const QString none = QStringLiteral("No update available.");

        QTest::newRow("same version, spaces")
            << Server::body("  1.1.0.4 \r\n") << false << none << 2;
        QTest::newRow("same version, silent") << Server::body("1.1.0.4") << true << "" << 0;
        QTest::newRow("newer") << Server::body("1.1.0.5") << false
                               << update + "Version: 1.1.0.5" + downloadLink << 2;
        // A lower number is announced as well: what counts is that the version differs, not that
        // it is higher.
        QTest::newRow("older") << Server::body("1.0.0.0\n") << false
                               << update + "Version: 1.0.0.0" + downloadLink << 2;
        // A second line changes the layout: the first is then labelled as the standard version and
        // the second as the privileged one, each followed by its own link.
        QTest::newRow("two lines") << Server::body("1.2.0.0\r\nPlus 1.2\r\n") << false
                                   << update + "Standard Version:  1.2.0.0" + downloadLink
                + "Privileged Version: Plus 1.2" + privilegedLink
                                   << 2;
        // A silent check holds back failures and "no update", but not an update.
        QTest::newRow("newer, silent")
            << Server::body("1.2.0.0") << true << update + "Version: 1.2.0.0" + downloadLink << 2;
        // Text from the server goes into HTML, so its angle brackets have to arrive escaped while
        // the checker's own link remains a link.
        QTest::newRow("markup from the server")
            << Server::body("<A href=evil>1.2</A>") << false
            << update + "Version: &lt;A href=evil&gt;1.2&lt;/A&gt;" + downloadLink << 2;
        QTest::newRow("empty body") << Server::body("") << false << failureText << 1;
        QTest::newRow("empty body, silent") << Server::body("") << true << "" << 0;
        // The prefix decides: the version on the second line does not turn this into a result.
        QTest::newRow("server says ERR:")
            << Server::body("ERR: later\r\n1.2") << false << failureText << 1;
        QTest::newRow("404") << Server::Answer { 404, "1.2.0.0", {}, 0, false, false } << false
                             << failureText << 1;
        QTest::newRow("500, silent")
            << Server::Answer { 500, "", {}, 0, false, false } << true << "" << 0;
    }
    void reports()
    {
        QFETCH(ScriptedHttpServer::Answer, answer);
        QFETCH(bool, silent);
        QFETCH(QString, html);
        QFETCH(int, kind);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(versionPath.toLatin1(), answer);
        Window window(server.url(versionPath));
        // Must be listening before the check starts, or the first of the two signals would be
        // missed.
        QSignalSpy enabled(window.checker.get(), &UpdateChecker::checkEnabledChanged);

        window.checker->setSilentCheck(silent);
        window.checker->CheckForUpdate();
        QCOMPARE(window.checker->checkEnabled(), false);
        // A full check emits two changes, false at its start and true after the report. Waiting
        // for the second also works for the silent rows, which have no dialog to wait for.
        QTRY_COMPARE_WITH_TIMEOUT(enabled.size(), 2, 20000);
        QCOMPARE(enabled.at(0).at(0).toBool(), false);
        QCOMPARE(enabled.at(1).at(0).toBool(), true);

        if (html.isEmpty()) {
            QCOMPARE(window.shown.size(), 0);
        } else {
            QCOMPARE(window.shown.size(), 1);
            QCOMPARE(window.shown[0].html, html);
            QCOMPARE(window.shown[0].kind, kind);
            QVERIFY(!window.shown[0].timerRunning);
        }
        // Back to idle.
        QVERIFY(window.checker->UpdateResult().isEmpty());
        // The silent flag holds for one check and is cleared with it.
        QVERIFY(!window.checker->SilentCheck());
        QVERIFY(window.timerSubs.isActive());
        QCOMPARE(server.requests().size(), 1);
    }

    // No answer is set for /missing.txt, so both checks fail. The first is silent and shows
    // nothing; the second is started without setting the flag again and has to show the failure.
    void silentFailureThenButton()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        Window window(server.url("/missing.txt"));
        window.checker->setSilentCheck(true);
        window.checker->CheckForUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(window.checker->checkEnabled(), 20000);
        QCOMPARE(window.shown.size(), 0);

        window.checker->CheckForUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(window.shown.size(), 1, 20000);
        QCOMPARE(window.shown[0].html, failureText);
        QCOMPARE(server.requests().size(), 2);
    }

    void resultWaitsForTheTick()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(versionPath.toLatin1(), ScriptedHttpServer::body("1.2.0.0\r\nX"));
        // This checker gets no timer, and nothing is connected to ReportUpdateResult, so the
        // result stays put until the test reports it by hand.
        UpdateChecker checker(server.url(versionPath), TInternetThread::Limits());
        checker.setConnectionOverride(true);
        int shown = 0;
        connect(&checker, &UpdateChecker::dialogRequested, &checker, [&shown] { ++shown; });
        QSignalSpy waiting(&checker, &UpdateChecker::resultWaiting);

        checker.CheckForUpdate();
        QVERIFY(waiting.wait(20000));
        QCOMPARE(checker.UpdateResult(), (QStringList { "1.2.0.0", "X" }));
        QCOMPARE(shown, 0);
        // No second check while the result waits.
        checker.CheckForUpdate();
        QCOMPARE(checker.checkEnabled(), false);

        checker.ReportUpdateResult();
        QCOMPARE(shown, 1);
        QVERIFY(checker.checkEnabled());
        // The first report used up the result, so a second call has nothing to show.
        checker.ReportUpdateResult();
        QCOMPARE(shown, 1);
        QCOMPARE(server.requests().size(), 1);
    }

    // A result that arrives while someone else holds TimerSubs still is reported once the timer
    // runs again, not inside the hold.
    void reportWaitsWhileTheTimerIsHeld()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(versionPath.toLatin1(), ScriptedHttpServer::body("1.2.0.0"));
        Window window(server.url(versionPath));
        QSignalSpy waiting(window.checker.get(), &UpdateChecker::resultWaiting);
        // Plays the part of another holder of the timer. While it is stopped, the result has to
        // wait, the button stays disabled and the checker must not start the timer itself.
        window.timerSubs.stop();

        window.checker->CheckForUpdate();
        QVERIFY(waiting.wait(20000));
        QTest::qWait(100);
        QCOMPARE(window.shown.size(), 0);
        QVERIFY(!window.timerSubs.isActive());
        QVERIFY(!window.checker->checkEnabled());

        window.timerSubs.start();
        QTRY_COMPARE(window.shown.size(), 1);
        // About five ticks of the 20 ms timer, enough for a repeated report of the same result to
        // show up.
        QTest::qWait(100);
        QCOMPARE(window.shown.size(), 1);
        QVERIFY(window.timerSubs.isActive());
        QVERIFY(window.checker->checkEnabled());
    }

    void oneCheckAtATime()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        ScriptedHttpServer::Answer slow = ScriptedHttpServer::body("1.2.0.0");
        // Keeps the first check in flight while the second call is made. That call has to be
        // dropped rather than saved for later, hence the further wait after the dialog.
        slow.delayMs = 300;
        server.setAnswer(versionPath.toLatin1(), slow);
        Window window(server.url(versionPath));
        window.checker->CheckForUpdate();
        window.checker->CheckForUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(window.shown.size(), 1, 20000);
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(window.shown.size(), 1);
    }

    void noConnection()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(versionPath.toLatin1(), ScriptedHttpServer::body("1.2.0.0"));
        Window window(server.url(versionPath));
        // Replaces the true set by Window. The check then ends inside CheckForUpdate: no request,
        // no dialog and no change of the enabled state. The silent flag is cleared all the same,
        // so it cannot carry over to the next check.
        window.checker->setConnectionOverride(false);
        QSignalSpy enabled(window.checker.get(), &UpdateChecker::checkEnabledChanged);

        window.checker->setSilentCheck(true);
        window.checker->CheckForUpdate();
        QVERIFY(!window.checker->SilentCheck());
        QVERIFY(window.checker->checkEnabled());
        QTest::qWait(200);
        QCOMPARE(enabled.size(), 0);
        QCOMPARE(server.requests().size(), 0);
        QCOMPARE(window.shown.size(), 0);
    }

    // With byOwner the parent is destroyed and takes the checker with it as its child; otherwise
    // the checker is deleted directly. With answered the result has already arrived but has not
    // been reported.
    void destroyedWhileRunning_data()
    {
        QTest::addColumn<bool>("byOwner");
        QTest::addColumn<bool>("answered");
        QTest::newRow("checker, request in flight") << false << false;
        QTest::newRow("owner, request in flight") << true << false;
        QTest::newRow("checker, result waiting") << false << true;
    }
    void destroyedWhileRunning()
    {
        QFETCH(bool, byOwner);
        QFETCH(bool, answered);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(versionPath.toLatin1(),
            answered ? ScriptedHttpServer::body("1.2.0.0") : silentAnswer());

        auto owner = std::make_unique<QObject>();
        // Shared with the lambda, so the counter stays valid whichever of the two goes first.
        auto shown = std::make_shared<int>(0);
        // A QPointer becomes null when its object is destroyed, which is how both ways of deletion
        // are confirmed below.
        QPointer<UpdateChecker> checker
            = new UpdateChecker(server.url(versionPath), TInternetThread::Limits(), owner.get());
        checker->setConnectionOverride(true);
        connect(checker, &UpdateChecker::dialogRequested, owner.get(), [shown] { ++*shown; });
        QTimer timerSubs;
        // Set up but not started before the checker is gone, so a result that has arrived stays
        // unreported until then.
        timerSubs.setInterval(10);
        QObject::connect(&timerSubs, &QTimer::timeout, checker, &UpdateChecker::ReportUpdateResult);
        checker->setTimerSubs(&timerSubs);

        checker->CheckForUpdate();
        QTRY_COMPARE(server.requests().size(), 1);
        if (answered)
            QTRY_VERIFY(!checker->UpdateResult().isEmpty());
        if (byOwner)
            owner.reset();
        else
            delete checker;
        QVERIFY(checker.isNull());

        // The connection to the timer ended with the checker, so these ticks must reach nothing.
        // An unanswered request has to be abandoned too, which the server sees as a closed
        // connection.
        timerSubs.start();
        QTRY_COMPARE(server.openConnections(), 0);
        QTest::qWait(200);
        QCOMPARE(*shown, 0);
    }
};

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
