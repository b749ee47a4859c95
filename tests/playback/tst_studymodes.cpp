/*
 * Drives StudyModes with short text scripts and compares the commands that reach a scripted media
 * control. A Rig joins the control, three rows, the real synchroniser, navigator and modes; its
 * steps set the film's position or play state, tick the modes or switch one of them. The scenario
 * table never runs the event loop, so there the modes act on ticks and direct calls alone, while
 * the two "aimed" tests let real timers fire. A second table uses the same Rig without the modes,
 * to check how a scale and a shift move the pane and the jumps.
 */
#include "core/Settings.h"
#include "playback/StudyModes.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTiming.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"
#include "TrackRows.h"

#include <QTest>
#include <QTimer>

namespace {

// A 1-2 s, B 3-4 s, C 5-6 s.
const QStringList threeRows { QStringLiteral("00:00:01,000|00:00:02,000|A||"),
    QStringLiteral("00:00:03,000|00:00:04,000|B||"),
    QStringLiteral("00:00:05,000|00:00:06,000|C||") };

// A playing film in the scripted control, the real synchroniser and navigator over the rows,
// and the study modes on top, as the player puts them together.
struct Rig
{
    // The rows are filled and the film is open before ResetSubtitleCursor, which works on them.
    // The synchroniser gets the address of the member timing, not of the parameter, which may be a
    // temporary.
    explicit Rig(const SubtitleTiming &withTiming = {})
        : timing(withTiming)
    {
        fillTrack(track, threeRows);
        control.scriptOpenFilm(60.0, MediaControl::Playing);
        sync.setTiming(&timing);
        sync.ResetSubtitleCursor();
    }

    // One step of a script: "at 1.5" (the film is there, then a tick), "paused", "playing",
    // "replay", "loop", "ab 0 1" (repeat rows 0 to 1), "off" (no repeat), "pause on".
    void step(const QString &text)
    {
        const QStringList words = text.split(u' ');
        const QString &verb = words.first();
        if (verb == QLatin1String("at")) {
            // The position goes in before the tick, so that the tick already sees it. The modes
            // detect a row's end by comparing successive ticks, which is why scripts place one
            // tick shortly before an end and one shortly after.
            control.setPositionValue(words.at(1).toDouble());
            modes.tick();
        } else if (verb == QLatin1String("paused")) {
            control.setPlayStateValue(MediaControl::Paused);
        } else if (verb == QLatin1String("playing")) {
            control.setPlayStateValue(MediaControl::Playing);
        } else if (verb == QLatin1String("replay")) {
            // Only replay, loop and ab add an answer, so results can be shorter than the script.
            results << (modes.replay() ? "yes" : "no");
        } else if (verb == QLatin1String("loop")) {
            results << (modes.toggleLoop() ? "on" : "off");
        } else if (verb == QLatin1String("ab")) {
            results << (modes.repeatRows(words.at(1).toInt(), words.at(2).toInt()) ? "on" : "off");
        } else if (verb == QLatin1String("off")) {
            modes.stopRepeat();
        } else if (verb == QLatin1String("pause")) {
            modes.setPauseAtEnd(words.at(1) == QLatin1String("on"));
        } else {
            // Marks the test as failed but returns from step() only; the caller's loop goes on
            // with the next step.
            QFAIL(qPrintable("unknown step " + text));
        }
    }

    // The order of these members matters: sync, navigator and modes are built from references to
    // the ones above them, and destruction runs in reverse, so none outlives what it uses.
    SubtitleTiming timing;
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host { &state };
    Settings settings;
    ScriptedMediaControl control;
    SubtitleSynchronizer sync { state, track, host, settings, &control };
    SubtitleNavigator navigator { sync, control };
    StudyModes modes { control, sync, navigator };
    QStringList results;
};

} // namespace

class TestStudyModes : public QObject
{
    Q_OBJECT

private slots:
    // Each script runs against a playing film; the control's log is every command the modes
    // sent, the results what replay, loop and A-B answered.
    void scenarios_data()
    {
        QTest::addColumn<double>("shift");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("results");

        // A ends at 2 s. The tick at 2.05 finds the end passed, pauses and seeks to 2 - 0.03 =
        // 1.97, so the film stands inside A again.
        QTest::newRow("pause at end: past A's To, paused and put back on A")
            << 0.0 << QStringList { "pause on", "at 1.5", "at 1.9", "at 2.05" }
            << QStringList { "pause", "setCurrentPosition 1.97" } << QStringList {};
        // After playing on from 1.97 the film crosses 2 s a second time, at 2.1, and must not
        // pause there again or it could never leave the row. B's end at 4 is a new one: pause,
        // then 3.97.
        QTest::newRow("pause at end: play on goes past that end, pauses at B's")
            << 0.0
            << QStringList { "pause on", "at 1.9", "at 2.05", "playing", "at 1.97", "at 2.1",
                   "at 2.9", "at 3.5", "at 3.95", "at 4.01" }
            << QStringList { "pause", "setCurrentPosition 1.97", "pause",
                   "setCurrentPosition 3.97" }
            << QStringList {};
        QTest::newRow("pause at end: off, nothing happens")
            << 0.0 << QStringList { "at 1.9", "at 2.05", "at 3.9", "at 4.05" } << QStringList {}
            << QStringList {};
        // The step from 1.5 to 3.2 leaps 1.7 s over A's end, too far for ordinary playing, so it
        // counts as a seek. The 0.15 s step from 1.9 to 2.05 in the first row counts as playing.
        QTest::newRow("pause at end: a seek over the end is no end")
            << 0.0 << QStringList { "pause on", "at 1.5", "at 3.2" } << QStringList {}
            << QStringList {};
        QTest::newRow("pause at end: a paused film is left alone")
            << 0.0 << QStringList { "pause on", "at 1.9", "paused", "at 2.05" } << QStringList {}
            << QStringList {};
        // A's end shows at 2 + 0.5 = 2.5, so the seek goes to 2.47. The tick at 2.45 is past the
        // unshifted end of 2 and still does nothing.
        QTest::newRow("pause at end: with a delay, at the row's shifted end")
            << 0.5 << QStringList { "pause on", "at 2.0", "at 2.45", "at 2.55" }
            << QStringList { "pause", "setCurrentPosition 2.47" } << QStringList {};
        // Unlike playing on, a replay makes the same end count again, so the pause and the seek to
        // 1.97 occur twice. The "play" is there because the replay starts from a paused film.
        QTest::newRow("pause at end: replayed row pauses again")
            << 0.0
            << QStringList { "pause on", "at 1.9", "at 2.05", "replay", "at 1.0", "at 1.9",
                   "at 2.05" }
            << QStringList { "pause", "setCurrentPosition 1.97", "setCurrentPosition 1", "play",
                   "pause", "setCurrentPosition 1.97" }
            << QStringList { "yes" };

        QTest::newRow("replay inside B goes to B's From")
            << 0.0 << QStringList { "at 3.6", "replay" } << QStringList { "setCurrentPosition 3" }
            << QStringList { "yes" };
        // 4.5 lies in the gap after B, which ended at 4; C has not started, so B is still the row
        // to replay.
        QTest::newRow("replay between rows goes to the last one started")
            << 0.0 << QStringList { "at 4.5", "replay" } << QStringList { "setCurrentPosition 3" }
            << QStringList { "yes" };
        QTest::newRow("replay of a paused film plays it")
            << 0.0 << QStringList { "at 1.5", "paused", "replay" }
            << QStringList { "setCurrentPosition 1", "play" } << QStringList { "yes" };
        QTest::newRow("replay before the first row: nothing to replay")
            << 0.0 << QStringList { "at 0.5", "replay" } << QStringList {} << QStringList { "no" };
        // Film time 4.5 is subtitle time 3.5, inside B. Its From of 3 shows at 3 + 1 = 4.
        QTest::newRow("replay with a delay goes to the shifted From")
            << 1.0 << QStringList { "at 4.5", "replay" } << QStringList { "setCurrentPosition 4" }
            << QStringList { "yes" };

        // Switching the loop on inside B sends nothing; each of the two seeks belongs to one
        // crossing of B's end at 4.
        QTest::newRow("loop: at B's To back to its From, again and again")
            << 0.0
            << QStringList { "at 3.5", "loop", "at 3.9", "at 4.05", "at 3.0", "at 3.9", "at 4.05" }
            << QStringList { "setCurrentPosition 3", "setCurrentPosition 3" }
            << QStringList { "on" };
        QTest::newRow("loop switched off lets the film go on")
            << 0.0 << QStringList { "at 3.5", "loop", "loop", "at 3.9", "at 4.05" }
            << QStringList {} << QStringList { "on", "off" };
        // At 2.5 the film is outside A, so switching on seeks to 1 at once; the second seek comes
        // from crossing A's end at 2.
        QTest::newRow("loop between rows starts with the row just ended")
            << 0.0 << QStringList { "at 2.5", "loop", "at 1.9", "at 2.05" }
            << QStringList { "setCurrentPosition 1", "setCurrentPosition 1" }
            << QStringList { "on" };
        // The jump from 3.9 to 5.5 passes B's end at 4 without being pulled back, and later ticks
        // beyond the row do not pull the film back either.
        QTest::newRow("loop ignores a seek past it")
            << 0.0 << QStringList { "at 3.5", "loop", "at 3.9", "at 5.5", "at 5.9" }
            << QStringList {} << QStringList { "on" };
        // B shows from 4 to 5, so the crossing lies between 4.9 and 5.05 and the seek goes to 4.
        QTest::newRow("loop with a delay loops the shifted row")
            << 1.0 << QStringList { "at 4.5", "loop", "at 4.9", "at 5.05" }
            << QStringList { "setCurrentPosition 4" } << QStringList { "on" };

        // The span runs from A's From at 1 to B's To at 4. The first seek brings the film in from
        // 0.5, the second follows the crossing of 4.
        QTest::newRow("A-B over A and B: from A's From, back at B's To")
            << 0.0 << QStringList { "at 0.5", "ab 0 1", "at 1.0", "at 3.9", "at 4.05" }
            << QStringList { "setCurrentPosition 1", "setCurrentPosition 1" }
            << QStringList { "on" };
        // The rows are given in reverse order and still form the span from 1 to 4, as the first
        // seek to 1 shows. A's end at 2 lies inside the span and pauses as usual.
        QTest::newRow("A-B with pause at end still pauses at each row inside the span")
            << 0.0 << QStringList { "pause on", "at 0.5", "ab 1 0", "at 1.0", "at 1.9", "at 2.05" }
            << QStringList { "setCurrentPosition 1", "pause", "setCurrentPosition 1.97" }
            << QStringList { "on" };
        // The one seek comes from switching A-B on; after "off" the crossing of 4 sends nothing.
        QTest::newRow("A-B switched off")
            << 0.0 << QStringList { "at 0.5", "ab 0 1", "off", "at 3.9", "at 4.05" }
            << QStringList { "setCurrentPosition 1" } << QStringList { "on" };
        QTest::newRow("A-B over rows that do not exist")
            << 0.0 << QStringList { "ab 7 9" } << QStringList {} << QStringList { "off" };
        // With A-B running, "loop" answers "on": it changes over to row B instead of switching the
        // repeat off. The film then returns to 3, not to the old span's start at 1.
        QTest::newRow("a loop replaces A-B")
            << 0.0 << QStringList { "at 0.5", "ab 0 2", "at 3.5", "loop", "at 3.9", "at 4.05" }
            << QStringList { "setCurrentPosition 1", "setCurrentPosition 3" }
            << QStringList { "on", "on" };
    }
    void scenarios()
    {
        QFETCH(double, shift);
        QFETCH(QStringList, script);
        QFETCH(QStringList, log);
        QFETCH(QStringList, results);
        Rig rig(SubtitleTiming(1.0, shift));
        for (const QString &step : std::as_const(script))
            rig.step(step);
        QCOMPARE(rig.control.log(), log);
        QCOMPARE(rig.results, results);
    }

    // The film's timing reaches the pane, the navigation and the list's jumps: each turns the
    // film position into a subtitle time, and a row into the film time where it now shows.
    void timingMovesPaneAndJumps_data()
    {
        // Film time is subtitle time times scale plus shift; the opposite direction subtracts the
        // shift and divides by the scale.
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("shift");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("seen"); // pane line 1 after "pane", log after jumps

        // A row's To still belongs to it: at exactly 2.0 the pane shows A.
        QTest::newRow("identity") << 1.0 << 0.0
                                  << QStringList { "pane 0.99", "pane 1.0", "pane 2.0", "next 0.2" }
                                  << QStringList { "", "A", "A", "setCurrentPosition 1" };
        // A shows from 1.5 to 2.5. "previous 4.0" is subtitle time 3.5, inside B, so it goes to A
        // at 1.5; "resync 3.6" is 3.1 and finds B, row 1.
        QTest::newRow("half a second later")
            << 1.0 << 0.5
            << QStringList { "pane 1.2", "pane 1.5", "pane 2.5", "pane 2.51", "next 0.2", "goto 2",
                   "previous 4.0", "resync 3.6" }
            << QStringList { "", "A", "A", "", "setCurrentPosition 1.5", "setCurrentPosition 5.5",
                   "setCurrentPosition 1.5", "row 1" };
        // A's From would be 1 - 1.5 = -0.5 and is clamped to 0; C's is 5 - 1.5 = 3.5.
        QTest::newRow("earlier, below zero clamps to the film's start")
            << 1.0 << -1.5 << QStringList { "pane 0.2", "pane 1.6", "goto 0", "goto 2" }
            << QStringList { "A", "B", "setCurrentPosition 0", "setCurrentPosition 3.5" };
        // A starts at 1 * 1.04 + 1 = 2.04, between the two pane positions. B starts at 3 * 1.04 +
        // 1 = 4.12. Back again, (4.2 - 1) / 1.04 is about 3.08, inside B.
        QTest::newRow("a fit with a scale")
            << 1.04 << 1.0 << QStringList { "pane 2.03", "pane 2.05", "goto 1", "resync 4.2" }
            << QStringList { "", "A", "setCurrentPosition 4.12", "row 1" };
    }
    void timingMovesPaneAndJumps()
    {
        QFETCH(double, scale);
        QFETCH(double, shift);
        QFETCH(QStringList, script);
        QFETCH(QStringList, seen);
        Rig rig(SubtitleTiming(scale, shift));
        QStringList got;
        for (const QString &step : std::as_const(script)) {
            const QString verb = step.section(u' ', 0, 0);
            const QString argument = step.section(u' ', 1);
            // Cleared for each step, so that a jump's entry holds its own commands and nothing
            // from earlier steps.
            rig.control.clearLog();
            if (verb == QLatin1String("pane")) {
                // The pane takes the film position from the shared state, so the control is not
                // needed here. Every kind of step adds exactly one entry to got, which keeps it in
                // line with seen.
                rig.state.CurrentPosition = argument.toDouble();
                rig.sync.RefreshSubtitle();
                got << rig.state.PaneLine1;
                continue;
            }
            if (verb == QLatin1String("resync")) {
                rig.navigator.ResyncSubtitleCursor(argument.toDouble());
                got << QStringLiteral("row %1").arg(rig.state.CurrentSubIndex);
                continue;
            }
            if (verb == QLatin1String("goto")) {
                rig.navigator.GotoSubtitle(argument.toInt());
            } else {
                // Previous and next start from the position the control reports; goto needs only
                // its row.
                rig.control.setPositionValue(argument.toDouble());
                if (verb == QLatin1String("next"))
                    rig.navigator.B_NextClick();
                else
                    rig.navigator.B_PreviousClick();
            }
            // Joined into one string, so a second, unwanted command would make the comparison
            // fail.
            got << rig.control.log().join(u',');
        }
        QCOMPARE(got, seen);
    }

    // Near a row's end the modes aim a timer at it: the pause lands before the To, without a
    // tick past it and without putting the film back.
    void pauseIsAimedBeforeTheEnd()
    {
        Rig rig;
        rig.step("pause on");
        rig.step("at 1.5");
        rig.step("at 1.9");
        // The tick at 1.9 leaves 0.1 s to A's end and sends nothing itself. A timer can fire only
        // once the next line runs the event loop.
        QVERIFY(rig.control.log().isEmpty());
        // The whole log is compared: a lone "pause", without the seek to 1.97 that follows when a
        // tick finds the end already passed.
        QTRY_COMPARE_WITH_TIMEOUT(rig.control.log(), QStringList { "pause" }, 1000);
        QCOMPARE(rig.control.playState(), int(MediaControl::Paused));
        // Played on from there, the same end does not pause again.
        rig.control.setPlayStateValue(MediaControl::Playing);
        rig.step("at 2.1");
        // Gives a timer that is still armed time to fire; neither it nor the tick past 2 s may add
        // a second pause.
        QTest::qWait(200);
        QCOMPARE(rig.control.log(), QStringList { "pause" });
    }

    void loopIsAimedAtTheEnd()
    {
        Rig rig;
        rig.step("at 3.5");
        rig.step("loop");
        rig.step("at 3.9");
        QVERIFY(rig.control.log().isEmpty());
        // Again 0.1 s before the end, but a loop goes straight to B's From, with no pause on the
        // way.
        QTRY_COMPARE_WITH_TIMEOUT(rig.control.log(), QStringList { "setCurrentPosition 3" }, 1000);
    }

    void switchesAreReported()
    {
        Rig rig;
        // Four changes are expected: pause at end, loop, A-B and off. Setting pause at end to the
        // value it already has is not reported.
        int changes = 0;
        QObject::connect(&rig.modes, &StudyModes::modesChanged, [&] { ++changes; });
        rig.modes.setPauseAtEnd(true);
        rig.modes.setPauseAtEnd(true);
        rig.step("at 3.5");
        rig.step("loop");
        QCOMPARE(rig.modes.repeat(), StudyModes::Repeat::Row);
        // The span is given in seconds: at 3.5 the looped row is B, from 3 to 4. Rows 0 to 2 below
        // reach from A's From at 1 to C's To at 6.
        QCOMPARE(rig.modes.repeatSpan(), std::make_optional(std::make_pair(3.0, 4.0)));
        rig.step("ab 0 2");
        QCOMPARE(rig.modes.repeat(), StudyModes::Repeat::Span);
        QCOMPARE(rig.modes.repeatSpan(), std::make_optional(std::make_pair(1.0, 6.0)));
        rig.step("off");
        QCOMPARE(rig.modes.repeat(), StudyModes::Repeat::None);
        QCOMPARE(changes, 4);
    }

    // No film open: nothing is sent to the control.
    void noFilmNoCommands()
    {
        Rig rig;
        // The rows stay loaded after the film is closed, so it is the open state that holds the
        // commands back.
        rig.control.setOpenStateValue(0);
        rig.step("pause on");
        rig.step("at 1.9");
        rig.step("at 2.05");
        rig.step("replay");
        rig.step("loop");
        rig.step("ab 0 1");
        QCOMPARE(rig.control.log(), QStringList {});
        // Without a film, loop and A-B answer "off" because they refuse to switch on, and replay
        // answers "no".
        QCOMPARE(rig.results, (QStringList { "no", "off", "off" }));
    }
};

QTEST_GUILESS_MAIN(TestStudyModes)
#include "tst_studymodes.moc"
