/*
 * Drives the info operation, B_InfoClick, and checks each step and its order: the timers stop, a
 * playing film pauses, the about window is requested, the video gives way to the logo and credit
 * for a short wait, and then everything is put back. Player supplies the parts that InfoAction
 * works on, and its wire() connects the signals to them while noting steps in events. Each test
 * builds a Player first, then an InfoAction on its media control, timers and logo. B_InfoClick
 * returns only when the whole sequence is over, so the tests inspect the middle of it through
 * signal connections and the end of it afterwards.
 */
#include "dialogs/ui/InfoAction.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"

#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// The main window's parts that the info operation touches, wired as the main window wires
// them: the real synchroniser draws into an in-memory pane.
struct Player
{
    explicit Player(bool available)
        : playerAvailable(available)
        , synchronizer(state, track, host, settings, &mp)
    {
        // The starting state differs from what the operation should produce midway: both timers
        // run, the logo is hidden and the pane holds old text. A step that is left out therefore
        // shows up in the checks.
        mp.setAvailable(available);
        timerSubs.setInterval(20);
        timerPosition.setInterval(20);
        timerSubs.setObjectName("TimerSubs");
        timerPosition.setObjectName("TimerPosition");
        timerSubs.start();
        timerPosition.start();
        logo.hide();
        state.PaneLine1 = QStringLiteral("a subtitle");
        state.PaneLine2 = QStringLiteral("second line");
        state.CurrentPosition = 12.0;
    }

    // Connects the info operation as the composition root does, with every step recorded.
    void wire(InfoAction &info)
    {
        // The logo is the context object of these connections, so they end when either it or the
        // InfoAction is destroyed.
        QObject::connect(
            &info, &InfoAction::aboutWindowRequested, &logo, [this] { events.append("about"); });
        // Only stores the lines; drawing them is left to paneRenderRequested. Neither this signal
        // nor paneClearRequested is noted in events, so the expected lists there do not name them.
        QObject::connect(&info, &InfoAction::paneLinesRequested, &logo,
            [this](const QString &line1, const QString &line2) {
                state.PaneLine1 = line1;
                state.PaneLine2 = line2;
            });
        QObject::connect(&info, &InfoAction::paneRenderRequested, &logo, [this] {
            events.append("render");
            synchronizer.RenderSubtitlePane();
        });
        QObject::connect(&info, &InfoAction::paneClearRequested, &logo,
            [this] { synchronizer.clearPaneLines(); });
        QObject::connect(&info, &InfoAction::subtitleRefreshRequested, &logo, [this] {
            events.append("refresh");
            synchronizer.RefreshSubtitle();
        });
        QObject::connect(
            &info, &InfoAction::repaintRequested, &logo, [this] { events.append("repaint"); });
        QObject::connect(&info, &InfoAction::identificationShown, &logo, [this](int ms) {
            // Takes the snapshot at the moment the wait is announced, when logo, pane and video
            // should be in their temporary state. The values follow the order of the fields in
            // DuringWait.
            events.append(QStringLiteral("wait %1").arg(ms));
            during = { timerSubs.isActive(), timerPosition.isActive(), !logo.isHidden(),
                mp.isVisible(), host.html };
        });
    }

    // What the snapshot saw. The defaults are the opposite of what sequence() expects, so the test
    // fails if identificationShown is never emitted.
    struct DuringWait
    {
        bool timerSubsActive = true;
        bool timerPositionActive = true;
        bool logoShown = false;
        bool videoVisible = true;
        QString paneHtml;
    };

    bool playerAvailable;
    ScriptedMediaControl mp;
    QTimer timerSubs;
    QTimer timerPosition;
    QLabel logo;
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host { &state };
    Settings settings;
    // Declared after state, track, host, settings and mp, because members are built in the order
    // of declaration and the constructor passes these on. For the same reason state comes before
    // host.
    SubtitleSynchronizer synchronizer;
    QStringList events;
    DuringWait during;
};

} // namespace

class TestInfoAction : public QObject
{
    Q_OBJECT

private slots:
    void sequence_data()
    {
        // The film is paused and played again only with open state 13 and play state 3 together.
        // An empty paneAfter means that both pane lines must end up empty; otherwise the first
        // line must contain it.
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("openState");
        QTest::addColumn<int>("playState");
        QTest::addColumn<bool>("videoVisible");
        QTest::addColumn<QStringList>("mediaCommands");
        QTest::addColumn<QString>("paneAfter");
        const QStringList pauseAndPlay = { "pause", "setVisible false", "setVisible true", "play" };
        const QStringList hideAndShow = { "setVisible false", "setVisible true" };
        const QString errorLines = QStringLiteral("Error:");
        QTest::newRow("playing: paused and played again")
            << true << 13 << 3 << true << pauseAndPlay << QString();
        QTest::newRow("paused: stays paused")
            << true << 13 << 2 << true << hideAndShow << QString();
        QTest::newRow("stopped") << true << 13 << 1 << true << hideAndShow << QString();
        QTest::newRow("scanning forward is not paused")
            << true << 13 << 4 << true << hideAndShow << QString();
        // Play state 3 alone does not cause a pause. The video was hidden beforehand, so the
        // second setVisible also passes false: the earlier visibility is restored, not simply
        // switched on.
        QTest::newRow("not open") << true << 0 << 3 << false
                                  << QStringList({ "setVisible false", "setVisible false" })
                                  << QString();
        QTest::newRow("no media player: error lines")
            << false << 13 << 3 << false << QStringList({ "setVisible false", "setVisible false" })
            << errorLines;
    }
    void sequence()
    {
        QFETCH(bool, available);
        QFETCH(int, openState);
        QFETCH(int, playState);
        QFETCH(bool, videoVisible);
        QFETCH(QStringList, mediaCommands);
        QFETCH(QString, paneAfter);

        Player player(available);
        player.mp.setOpenStateValue(openState);
        player.mp.setPlayStateValue(playState);
        player.mp.setVisible(videoVisible);
        // Drops the commands logged while the state was being set up, so the log compared below
        // holds only those of B_InfoClick.
        player.mp.clearLog();
        QStringList mediaDuringAbout;
        bool timersStoppedDuringAbout = false;
        InfoAction info(player.mp, player.timerSubs, player.timerPosition, &player.logo);
        info.setIdentificationMs(10);
        // Seen before the recording connection, in the order of connection.
        connect(&info, &InfoAction::aboutWindowRequested, &player.logo, [&] {
            mediaDuringAbout = player.mp.log();
            timersStoppedDuringAbout
                = !player.timerSubs.isActive() && !player.timerPosition.isActive();
        });
        player.wire(info);
        info.B_InfoClick();

        QCOMPARE(player.mp.log(), mediaCommands);
        // When the about window is requested, the pause must already have been sent and the video
        // must not yet have been hidden. first() is valid because every row lists at least one
        // command.
        QCOMPARE(mediaDuringAbout,
            mediaCommands.first() == u"pause" ? QStringList({ "pause" }) : QStringList());
        QVERIFY(timersStoppedDuringAbout);
        // The credit must be drawn and a repaint requested before the wait, and the subtitle
        // refreshed only after it. The 10 is the shortened wait set above.
        QCOMPARE(
            player.events, QStringList({ "about", "render", "repaint", "wait 10", "refresh" }));

        // The logo with the program's name and the credit for the time set, the video hidden.
        QVERIFY(!player.during.timerSubsActive);
        QVERIFY(!player.during.timerPositionActive);
        QVERIFY(player.during.logoShown);
        QVERIFY(!player.during.videoVisible);
        QVERIFY(player.during.paneHtml.contains(
            "TevoroPlayer " + VersionCaption() + "<br>" + SubtitleSynchronizer::CreditLine()));

        // Then everything as it was, the pane cleared for the film's own subtitles.
        QVERIFY(player.logo.isHidden());
        QCOMPARE(player.mp.isVisible(), videoVisible);
        QVERIFY(player.timerSubs.isActive());
        QVERIFY(player.timerPosition.isActive());
        if (paneAfter.isEmpty()) {
            QVERIFY(player.state.PaneLine1.isEmpty());
            QVERIFY(player.state.PaneLine2.isEmpty());
        } else {
            QVERIFY(player.state.PaneLine1.contains(paneAfter));
        }
    }

    // TimerPosition is started before TimerSubs, so the position of a tick is read before the
    // subtitle of that tick is chosen: timers of one interval fire in the order they started.
    void timersStartPositionFirst()
    {
        Player player(true);
        player.mp.scriptOpenFilm(60.0, MediaControl::Playing);
        QStringList fired;
        for (QTimer *timer : { &player.timerSubs, &player.timerPosition }) {
            // Qt's default coarse timers may shift by a few per cent to fire together with others,
            // which could hide the order in which they were started.
            timer->setTimerType(Qt::PreciseTimer);
            // Each timer then fires once, so fired ends with exactly two entries.
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, timer,
                [&fired, timer] { fired.append(timer->objectName()); });
        }
        InfoAction info(player.mp, player.timerSubs, player.timerPosition, &player.logo);
        info.setIdentificationMs(10);
        player.wire(info);
        info.B_InfoClick();
        QTRY_COMPARE(fired.size(), 2);
        QCOMPARE(fired, QStringList({ "TimerPosition", "TimerSubs" }));
    }

    // The real wait: a second with no subtitle or position tick, while the event loop runs on
    // (the window is not frozen).
    void identificationWaitsOneSecond()
    {
        Player player(true);
        int ticks = 0;
        for (QTimer *timer : { &player.timerSubs, &player.timerPosition })
            connect(timer, &QTimer::timeout, timer, [&ticks] { ++ticks; });
        // setIdentificationMs is not called here, so the default length of the wait is what gets
        // measured.
        InfoAction info(player.mp, player.timerSubs, player.timerPosition, &player.logo);
        player.wire(info);
        bool loopRanDuringWait = false;
        connect(&info, &InfoAction::repaintRequested, &player.logo, [&] {
            // The callback notes whether the logo is still shown 100 ms after the repaint request.
            // If the wait blocked the thread instead of running the event loop, the flag would
            // still be false when it is checked.
            QTimer::singleShot(
                100, &player.logo, [&] { loopRanDuringWait = !player.logo.isHidden(); });
        });
        QElapsedTimer elapsed;
        elapsed.start();
        info.B_InfoClick();
        QVERIFY(elapsed.elapsed() >= InfoAction::IdentificationMs);
        // Read before control goes back to the event loop, so it covers just the operation itself.
        // At 20 ms a timer left running would have ticked about 50 times in one second.
        QCOMPARE(ticks, 0);
        QVERIFY(loopRanDuringWait);
        // Polling runs the event loop again, which lets the restarted timers tick.
        QTRY_VERIFY(ticks > 0);
    }

    // An error on the way (reported by the application's general error report) must not leave
    // the player without its timers.
    void timersRestartAfterAnError()
    {
        Player player(true);
        player.mp.scriptOpenFilm(60.0, MediaControl::Playing);
        InfoAction info(player.mp, player.timerSubs, player.timerPosition, &player.logo);
        info.setIdentificationMs(10);
        player.wire(info);
        // The exception leaves B_InfoClick through the emission of the signal, so the steps after
        // the about window are not reached.
        connect(&info, &InfoAction::aboutWindowRequested, &player.logo,
            [] { throw std::runtime_error("the about window failed"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, info.B_InfoClick());
        // sequence() shows that both timers are stopped by the time the about window is requested,
        // so finding them active here means they were started again on the way out of the failed
        // call.
        QVERIFY(player.timerSubs.isActive());
        QVERIFY(player.timerPosition.isActive());
    }
};

QTEST_MAIN(TestInfoAction)
#include "tst_infoaction.moc"
