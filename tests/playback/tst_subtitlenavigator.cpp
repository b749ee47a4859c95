/*
 * Checks how SubtitleNavigator moves the film and the subtitle cursor together. Previous, next and
 * goto pick a row, stop the ticks, send one seek to the scripted control, load the row's times and
 * let the ticks run again; ResyncSubtitleCursor works the other way and fits the cursor to a given
 * time without seeking. Navigator and synchroniser share one SubtitleSyncState, in which the tests
 * read the outcome. They call RefreshSubtitle themselves in place of a tick, so a test decides
 * exactly when a new position is seen.
 */
#include "core/Settings.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"
#include "TrackRows.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Leaves gaps from 2 to 3.5 and from 4 to 5.25, so that positions inside a row, between rows and
// at a start can be told apart.
const QStringList threeRows { QStringLiteral("00:00:01,000|00:00:02,000|A||"),
    QStringLiteral("00:00:03,500|00:00:04,000|B||"),
    QStringLiteral("00:00:05,250|00:00:06,000|C||") };

// The main window's side of the navigation: a film open and playing in the scripted control,
// the synchroniser with its state and its ticks running, the cursor on row 0.
struct Rig
{
    explicit Rig(const QStringList &rows = threeRows)
    {
        fillTrack(track, rows);
        control.scriptOpenFilm(60.0, MediaControl::Playing);
        sync.startTicks();
        sync.ResetSubtitleCursor();
        // Every call to the control during a jump must find the ticks stopped.
        control.onCall = [this](const QString &call) {
            // Only recorded here and checked later in the test: a failing QVERIFY would return
            // from this lambda alone, and the test would run on.
            if (call == QLatin1String("setCurrentPosition") && sync.ticksActive())
                timerRunningDuringSeek = true;
        };
    }

    // Sets the position the synchroniser knows, not the one the control reports. Tests that need
    // both to agree set both.
    void tickAt(double positionSeconds)
    {
        state.CurrentPosition = positionSeconds;
        sync.RefreshSubtitle();
    }

    // Five characters are cut from "goto 2" to leave the row number; "goto -1" gives -1, which the
    // guard tests need.
    void run(const QString &operation)
    {
        if (operation == QLatin1String("previous"))
            navigator.B_PreviousClick();
        else if (operation == QLatin1String("next"))
            navigator.B_NextClick();
        else if (operation.startsWith(QLatin1String("goto ")))
            navigator.GotoSubtitle(operation.mid(5).toInt());
        else
            QFAIL("unknown operation");
    }

    // Declared in order of need: sync refers to the five members before it and navigator to sync
    // and control, so neither may move up.
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host { &state };
    Settings settings;
    ScriptedMediaControl control;
    SubtitleSynchronizer sync { state, track, host, settings, &control };
    SubtitleNavigator navigator { sync, control };
    bool timerRunningDuringSeek = false;
};

} // namespace

class TestSubtitleNavigator : public QObject
{
    Q_OBJECT

private slots:
    // Previous and next go by start time from where the film is; a click goes to its row.
    void jumps_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("seek");
        // No row starts earlier, so previous stays with row 0 and goes back from 1.5 to 1.
        QTest::newRow("previous inside the first row goes to its start")
            << 1.5 << "previous" << 0 << "1";
        QTest::newRow("previous before the first row") << 0.5 << "previous" << 0 << "1";
        QTest::newRow("previous inside a row") << 5.5 << "previous" << 1 << "3.5";
        // B ended at 4 but is the last row started before 4.5, so previous goes to B and not to A.
        // From inside C, at 5.5, it does step back one row.
        QTest::newRow("previous in a gap: the last one started") << 4.5 << "previous" << 1 << "3.5";
        QTest::newRow("previous after the last row") << 10.0 << "previous" << 2 << "5.25";
        QTest::newRow("next inside a row") << 1.5 << "next" << 1 << "3.5";
        QTest::newRow("next from a gap: the upcoming row") << 3.0 << "next" << 1 << "3.5";
        QTest::newRow("next before the first row") << 0.2 << "next" << 0 << "1";
        // Next wants a start strictly later than the position: at exactly 3.5 B does not count and
        // C at 5.25 is taken. Otherwise, repeated clicks would stay on B.
        QTest::newRow("next at a row's start") << 3.5 << "next" << 2 << "5.25";
        // With no later start the last row is the target, so here next moves the film backwards,
        // from 5.5 to 5.25.
        QTest::newRow("next on the last row goes to its start") << 5.5 << "next" << 2 << "5.25";
        QTest::newRow("next after the last row") << 10.0 << "next" << 2 << "5.25";
        QTest::newRow("go to a later row") << 1.5 << "goto 2" << 2 << "5.25";
        QTest::newRow("go to an earlier row") << 5.5 << "goto 0" << 0 << "1";
        QTest::newRow("go to the same row") << 3.7 << "goto 1" << 1 << "3.5";
    }
    void jumps()
    {
        QFETCH(double, position);
        QFETCH(QString, operation);
        QFETCH(int, row);
        QFETCH(QString, seek);
        Rig rig;
        // The jump reads the control's position and the synchroniser the state's, so both start
        // from the same value.
        rig.control.setPositionValue(position);
        rig.tickAt(position);

        rig.run(operation);

        QCOMPARE(rig.state.CurrentSubIndex, row);
        // The whole log is compared, so a jump sends exactly one seek and neither pauses nor
        // starts the film.
        QCOMPARE(rig.control.log(), QStringList { "setCurrentPosition " + seek });
        QCOMPARE(rig.state.CurrentSubStart, seek.toDouble());
        // The jump leaves this flag set, so that the next refresh does not pass over the new row.
        QVERIFY(rig.state.ForceSubRefresh);
        QVERIFY(!rig.timerRunningDuringSeek);
        QVERIFY(rig.sync.ticksActive());
        QCOMPARE(rig.control.playState(), int(MediaControl::Playing));
    }

    // Each jump needs the player, an open film and subtitles; otherwise nothing happens, also
    // when the request comes from the keyboard while the buttons are disabled.
    void jumpGuards_data()
    {
        QTest::addColumn<bool>("player");
        QTest::addColumn<int>("openState");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("operation");
        for (const QString &op :
            { QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("goto 0") }) {
            // Each of these three rows breaks one condition and keeps the other two, so each guard
            // is tested alone.
            QTest::addRow("%s, no player", qPrintable(op)) << false << 13 << threeRows << op;
            QTest::addRow("%s, no film open", qPrintable(op)) << true << 9 << threeRows << op;
            QTest::addRow("%s, empty track", qPrintable(op)) << true << 13 << QStringList() << op;
        }
        // Three rows give the indexes 0 to 2; 3 and -1 lie just outside at either end.
        QTest::newRow("goto past the last row") << true << 13 << threeRows << "goto 3";
        QTest::newRow("goto below row 0") << true << 13 << threeRows << "goto -1";
    }
    void jumpGuards()
    {
        QFETCH(bool, player);
        QFETCH(int, openState);
        QFETCH(QStringList, rows);
        QFETCH(QString, operation);
        Rig rig(rows);
        rig.control.setAvailable(player);
        rig.control.setOpenStateValue(openState);
        // The cursor is put on row 1 where there is one, so that an unwanted "goto 0" would be
        // noticed. LoadCurrentSubTimes then brings the start in line with it, here 3.5.
        rig.state.CurrentSubIndex = rows.isEmpty() ? 0 : 1;
        rig.sync.LoadCurrentSubTimes();
        const double startBefore = rig.state.CurrentSubStart;

        rig.run(operation);

        QVERIFY(rig.control.log().isEmpty());
        QCOMPARE(rig.state.CurrentSubIndex, rows.isEmpty() ? 0 : 1);
        QCOMPARE(rig.state.CurrentSubStart, startBefore);
        // A refused jump must leave no trace: no forced refresh, and the ticks still running.
        QVERIFY(!rig.state.ForceSubRefresh);
        QVERIFY(rig.sync.ticksActive());
    }

    // A paused film moves paused; the list follows at the next tick, the row shows as soon as
    // the position has been read.
    void nextWhilePaused()
    {
        Rig rig;
        rig.control.setPlayStateValue(MediaControl::Paused);
        rig.control.setPositionValue(1.5);
        rig.tickAt(1.5);
        QCOMPARE(rig.state.PaneLine1, QStringLiteral("A"));

        rig.navigator.B_NextClick();
        QCOMPARE(rig.control.log(), QStringList { "setCurrentPosition 3.5" });
        QCOMPARE(rig.control.playState(), int(MediaControl::Paused));

        rig.tickAt(1.5); // the position timer has not read the new position yet
        // The list follows the cursor and is already on row 1, while the pane goes by the
        // position, still 1.5, and keeps A.
        QCOMPARE(rig.host.selectedRow, 1);
        QCOMPARE(rig.state.PaneLine1, QStringLiteral("A"));
        rig.tickAt(rig.control.currentPosition());
        QCOMPARE(rig.state.PaneLine1, QStringLiteral("B"));
        // The two ticks after the jump have added no command of their own.
        QCOMPARE(rig.control.log().size(), 1);
    }

    // A row whose times do not convert is never a target: next passes it, a click on it in the
    // list leaves the film where it is.
    void rowsWithBadTimesAreSkipped()
    {
        // The "x" makes B's From unreadable. Next from 1.5 therefore goes past it to C at 5, and
        // goto 1 leaves both log and cursor as they were.
        Rig rig({ QStringLiteral("00:00:01,000|00:00:02,000|A||"),
            QStringLiteral("00:00:0x,000|00:00:04,000|B||"),
            QStringLiteral("00:00:05,000|00:00:06,000|C||") });
        rig.control.setPositionValue(1.5);
        rig.navigator.B_NextClick();
        QCOMPARE(rig.state.CurrentSubIndex, 2);
        QCOMPARE(rig.control.log(), QStringList { "setCurrentPosition 5" });
        rig.navigator.GotoSubtitle(1);
        QCOMPARE(rig.control.log().size(), 1);
        QCOMPARE(rig.state.CurrentSubIndex, 2);
    }

    void failingSeekRestartsTimer()
    {
        Rig rig;
        rig.control.setPositionValue(1.5);
        // The refused call is still logged and is reported through errorOccurred. The ticks must
        // restart even so, or the pane would stand still after one failed seek.
        rig.control.failOn(QStringLiteral("setCurrentPosition"));
        QSignalSpy refusals(&rig.control, &MediaControl::errorOccurred);
        rig.navigator.B_NextClick();
        QCOMPARE(refusals.size(), 1);
        QVERIFY(rig.sync.ticksActive());
        QVERIFY(!rig.state.ForceSubRefresh);
        QCOMPARE(rig.control.log(), QStringList { "setCurrentPosition 3.5" });
    }

    // The row sought is the earliest in time that has not ended at T, with a To equal to T still
    // counting as not ended. If all have ended, it is the last row.
    void resync_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("T");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("start");
        QTest::newRow("before the first row: the upcoming one") << threeRows << 0.0 << 0 << 1.0;
        QTest::newRow("T equal to a row's To") << threeRows << 2.0 << 0 << 1.0;
        // A ended at 2.000, so one millisecond later the cursor belongs to B, although B starts
        // only at 3.5.
        QTest::newRow("T one millisecond after it") << threeRows << 2.001 << 1 << 3.5;
        QTest::newRow("T in the gap before a row") << threeRows << 3.0 << 1 << 3.5;
        QTest::newRow("T inside a row") << threeRows << 5.5 << 2 << 5.25;
        QTest::newRow("T at the last To") << threeRows << 6.0 << 2 << 5.25;
        QTest::newRow("T after the last To: the last row") << threeRows << 6.001 << 2 << 5.25;
        // Time decides, not the place in the list: C at index 0 has not ended at 3.7 either, but B
        // at index 2 comes earlier.
        QTest::newRow("rows out of time order")
            << QStringList { threeRows[2], threeRows[0], threeRows[1] } << 3.7 << 2 << 3.5;
        // With a readable To of 4, B would hold 3.7; without one it cannot be placed, and C is the
        // next candidate.
        QTest::newRow("a row with a bad To is passed")
            << QStringList { threeRows[0], "00:00:03,500|00:00:0y,000|B||", threeRows[2] } << 3.7
            << 2 << 5.25;
        QTest::newRow("a row without its To is passed")
            << QStringList { threeRows[0], "00:00:03,500", threeRows[2] } << 3.7 << 2 << 5.25;
    }
    void resync()
    {
        QFETCH(QStringList, rows);
        QFETCH(double, T);
        QFETCH(int, row);
        QFETCH(double, start);
        Rig rig(rows);
        rig.state.CurrentSubIndex = 1;
        // Stopped beforehand, so that running ticks at the end prove that the resync started them.
        rig.sync.stopTicks();

        rig.navigator.ResyncSubtitleCursor(T);

        QCOMPARE(rig.state.CurrentSubIndex, row);
        QCOMPARE(rig.state.CurrentSubStart, start);
        QVERIFY(rig.sync.ticksActive());
        QVERIFY(rig.control.log().isEmpty());
    }

    void resyncOnEmptyTrackDoesNothing()
    {
        Rig rig(QStringList {});
        // Index 4 fits no row of an empty track and is neither corrected nor used. The ticks stay
        // stopped too, unlike after a resync that finds a row.
        rig.state.CurrentSubIndex = 4;
        rig.sync.stopTicks();
        rig.navigator.ResyncSubtitleCursor(3.0);
        QCOMPARE(rig.state.CurrentSubIndex, 4);
        QVERIFY(!rig.sync.ticksActive());
    }

    // The list window's selection handler jumps only for the user's selections; the moves
    // that the synchroniser makes with "Animate position" ticked never seek the film.
    void selectionByPlayerNeverSeeks()
    {
        Rig rig;
        // Stands in for the list window's handler. SelectionByPlayer must be set while the
        // synchroniser moves the selection; without that check each such move would seek the film
        // back to the row's start.
        rig.host.onSelect = [&rig](int row) {
            if (!rig.state.SelectionByPlayer)
                rig.navigator.GotoSubtitle(row);
        };
        rig.tickAt(1.5);
        rig.tickAt(2.5);
        rig.tickAt(3.6);
        // Three ticks give two moves, so the selection is not moved anew at every tick.
        QCOMPARE(rig.host.moves.size(), 2);
        QVERIFY(rig.control.log().isEmpty());

        // The user's click on row 2 goes through the same handler and seeks.
        rig.host.onSelect(2);
        QCOMPARE(rig.control.log(), QStringList { "setCurrentPosition 5.25" });
        QCOMPARE(rig.state.CurrentSubIndex, 2);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleNavigator)
#include "tst_subtitlenavigator.moc"
