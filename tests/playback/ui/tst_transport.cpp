// The transport on the real main window: buttons, REW and FF, the position bar and its seeks,
// the position timer, and how failures of the media control travel.

#include "TrackRows.h"
#include "TransportRig.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

// Builds the log entry that one seek leaves, so expected lists can be written in seconds. The
// number goes through numberText, the control's own formatting, which writes 0.0 as "0"; a
// hand-made text such as "0.0" would not compare equal.
QString seek(double seconds)
{
    return QStringLiteral("setCurrentPosition ") + ScriptedMediaControl::numberText(seconds);
}

// Runs one of the transport's operations the way the user starts it.
void runOperation(TransportRig &rig, const QString &operation)
{
    // The buttons are clicked as widgets, so a test also covers the wiring from button to handler.
    // For "bar" the value is raised by 100 from where it stands, because QSlider signals nothing
    // when the value stays the same. An unknown name fails the test, but QFAIL returns only from
    // this helper and the caller still runs on.
    const MainFormUi &ui = rig.form.ui();
    if (operation == QLatin1String("play"))
        QTest::mouseClick(ui.P_Keys->components().B_Play, Qt::LeftButton);
    else if (operation == QLatin1String("pause"))
        QTest::mouseClick(ui.P_Keys->components().B_Pause, Qt::LeftButton);
    else if (operation == QLatin1String("stop"))
        QTest::mouseClick(ui.P_Keys->components().B_Stop, Qt::LeftButton);
    else if (operation == QLatin1String("click picture"))
        rig.MP.emitClick();
    else if (operation == QLatin1String("space"))
        rig.form.FormKeyDown(Qt::Key_Space);
    else if (operation == QLatin1String("REW"))
        QTest::mouseClick(ui.P_Keys->components().B_PreviousF, Qt::LeftButton);
    else if (operation == QLatin1String("FF"))
        QTest::mouseClick(ui.P_Keys->components().B_NextF, Qt::LeftButton);
    else if (operation == QLatin1String("bar"))
        ui.P_Keys->components().VR_ProgressBar->setValue(
            ui.P_Keys->components().VR_ProgressBar->value() + 100);
    else
        QFAIL(qPrintable(QStringLiteral("unknown operation ") + operation));
}

// Start, end and text of rows 0 to 2. A and B have a gap of 100 s between them, while B ends at
// 123.399 and C starts 1 ms later at 123.4, so a seek in tenths can land exactly on C's first
// moment.
const QStringList threeRows { QStringLiteral("00:00:10,000|00:00:20,000|A||"),
    QStringLiteral("00:02:00,000|00:02:03,399|B||"),
    QStringLiteral("00:02:03,400|00:02:05,000|C||") };

} // namespace

// Each test function builds its own TransportRig for every data row, so flags, log and cursor
// never carry over from one case to the next. Functions ending in _data fill the table that the
// function of the same name reads with QFETCH, and the column names and types must match there.
class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    // The time label is made from the control's position text, the tenths label and the bar from
    // the number. The tenths are cut off while the bar rounds, so the two may differ by one.
    void positionTick_data()
    {
        QTest::addColumn<double>("positionSeconds");
        QTest::addColumn<QString>("positionText");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("tenths");
        QTest::addColumn<int>("barTenths");
        // 83.47 s shows .4 on the label, but 834.7 tenths round up to 835 on the bar.
        QTest::newRow("mm:ss") << 83.47 << "01:23"
                               << "00:01:23"
                               << ".4" << 835;
        // Dots between the parts count like colons, and the missing hours are filled in as 00.
        QTest::newRow("mm.ss") << 83.0 << "01.23"
                               << "00:01:23"
                               << ".0" << 830;
        QTest::newRow("ss") << 5.0 << "05"
                            << "00:00:05"
                            << ".0" << 50;
        // With no text at all the label falls back to zero. The number is still used: 0.96 s gives
        // .9 on the label, and 9.6 tenths round to 10 on the bar.
        QTest::newRow("empty text") << 0.96 << ""
                                    << "00:00:00"
                                    << ".9" << 10;
        // A text that already has three parts is taken over as it is; the one-digit hour gets no
        // leading zero.
        QTest::newRow("h:mm:ss unchanged") << 3723.0 << "1:02:03"
                                           << "1:02:03"
                                           << ".0" << 37230;
        // 9000.25 s would be about 90002 tenths, but the film of 7200 s gives the bar a maximum of
        // 72000. The labels are not limited in this way.
        QTest::newRow("beyond the end: the bar stops at its maximum") << 9000.25 << "02:30:00"
                                                                      << "02:30:00"
                                                                      << ".2" << 72000;
    }
    void positionTick()
    {
        QFETCH(double, positionSeconds);
        QFETCH(QString, positionText);
        QFETCH(QString, time);
        QFETCH(QString, tenths);
        QFETCH(int, barTenths);
        TransportRig rig;
        rig.openFilm(7200.0);
        // Number and text are set separately because the tick reads both, and the rows pair them
        // in ways that one could not produce from the other.
        rig.MP.setPositionValue(positionSeconds);
        rig.MP.setPositionText(positionText);

        // Called directly, so exactly one tick has run when the checks follow and no waiting is
        // needed.
        rig.controller.TimerPositionTimer();

        QCOMPARE(rig.state.CurrentPosition, positionSeconds);
        QCOMPARE(rig.form.ui().P_Keys->components().L_Time->text(), time);
        QCOMPARE(rig.form.ui().P_Keys->components().L_TimeDec->text(), tenths);
        QCOMPARE(rig.bar()->value(), barTenths);
        // The program's own move of the bar is no seek; the user's next move is one.
        QVERIFY(rig.seeks().isEmpty());
        // Five tenths back is a real change of value and stays in range even for the smallest row,
        // where 10 becomes 5. Exactly one seek shows that the guard around the tick's own move has
        // been taken off again.
        rig.bar()->setValue(barTenths - 5);
        QCOMPARE(rig.seeks().size(), 1);
    }

    void positionTimerRunsOnceAFilmIsOpen()
    {
        TransportRig rig;
        QVERIFY(!rig.timerPosition().isActive());
        // 100 ms is one step of the bar, which counts in tenths of a second.
        QCOMPARE(rig.timerPosition().interval(), 100);
        rig.openFilm(60.0);
        rig.MP.setPositionValue(12.3);
        // QTRY_COMPARE runs the event loop until the label matches or its time runs out, so here
        // the timer itself must fire. The tick is not called by hand.
        QTRY_COMPARE(rig.form.ui().P_Keys->components().L_Time->text(), QStringLiteral("00:00:12"));
        QCOMPARE(rig.form.ui().P_Keys->components().L_TimeDec->text(), QStringLiteral(".3"));
        QCOMPARE(rig.bar()->value(), 123);
    }

    // Two reasons for the tick to keep its hands off the bar: a drag in progress, and a film of
    // 0.9 s, for which the bar is disabled. In both the labels must still follow the film.
    void tickLeavesTheBar_data()
    {
        QTest::addColumn<double>("durationSeconds");
        QTest::addColumn<bool>("dragging");
        QTest::newRow("while the user drags it") << 60.0 << true;
        QTest::newRow("while it is disabled") << 0.9 << false;
    }
    void tickLeavesTheBar()
    {
        QFETCH(double, durationSeconds);
        QFETCH(bool, dragging);
        TransportRig rig;
        rig.openFilm(durationSeconds);
        rig.flags.BarDragging = dragging;
        rig.MP.setPositionValue(0.75);

        rig.controller.TimerPositionTimer();

        // The .7 proves that the tick did its work; without it, a bar still at 0 could just mean
        // that nothing ran. Had the bar been moved, 0.75 s would have put it at 7 or 8.
        QCOMPARE(rig.form.ui().P_Keys->components().L_TimeDec->text(), QStringLiteral(".7"));
        QCOMPARE(rig.bar()->value(), 0);
    }

    void barMoveSeeks_data()
    {
        QTest::addColumn<int>("barTenths");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("row");
        // The expected row is the one that covers the time or, in a gap, the next one to come.
        // 123.4 is C's start and gives 2, 123.3 lies in B and gives 1, and 50.0 lies between A's
        // end at 20 and B's start at 120 and gives 1. Past C's end at 125 the cursor stays on the
        // last row.
        QTest::newRow("1234 goes to 123.4 s, past B's end") << 1234 << 123.4 << 2;
        QTest::newRow("1233 stays on B") << 1233 << 123.3 << 1;
        QTest::newRow("in the gap before B") << 500 << 50.0 << 1;
        QTest::newRow("after the last row: the last row") << 1500 << 150.0 << 2;
    }
    void barMoveSeeks()
    {
        QFETCH(int, barTenths);
        QFETCH(double, seconds);
        QFETCH(int, row);
        TransportRig rig;
        fillTrack(rig.track, threeRows);
        rig.openFilm(200.0);
        // Starting on the last row means the cases that expect row 1 have to move the cursor
        // backwards, which simple forward stepping would miss.
        rig.state.CurrentSubIndex = 2;

        rig.bar()->setValue(barTenths);

        // The whole log is compared, so one move of the bar sends one seek and nothing else. This
        // relies on openFilm leaving the log empty.
        QCOMPARE(rig.MP.log(), QStringList { seek(seconds) });
        QCOMPARE(rig.MP.currentPosition(), seconds);
        QCOMPARE(rig.state.CurrentSubIndex, row);
    }

    // Play, pause, stop and the click on the picture by play state.
    void buttonsByPlayState_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("playState");
        QTest::addColumn<QStringList>("calls");
        // The play button also sets the stretching after the play command. A click on the picture
        // sends play alone, which is why its lists below are written out separately.
        const QStringList play { QStringLiteral("play"), QStringLiteral("setStretchToFit true") };
        // Stop first seeks to the start and then stops; the order in the list is checked too.
        const QStringList stop { seek(0.0), QStringLiteral("stop") };
        const QStringList pause { QStringLiteral("pause") };
        const QStringList none;
        // One line per play state, with the calls expected from each of the four operations. While
        // the control scans, the three buttons send nothing, yet a click on the picture plays. In
        // Stopped and MediaEnded the stop button has nothing to do.
        const struct
        {
            int state;
            QStringList play, pause, stop, click;
        } byState[] = {
            { MediaControl::Stopped, play, none, none, { QStringLiteral("play") } },
            { MediaControl::Paused, play, none, stop, { QStringLiteral("play") } },
            { MediaControl::Playing, none, pause, stop, pause },
            { MediaControl::ScanForward, none, none, none, { QStringLiteral("play") } },
            { MediaControl::ScanReverse, none, none, none, { QStringLiteral("play") } },
            { MediaControl::MediaEnded, play, none, none, { QStringLiteral("play") } },
        };
        for (const auto &s : byState) {
            const QByteArray state = QByteArray::number(s.state);
            QTest::newRow("play in " + state) << "play" << s.state << s.play;
            QTest::newRow("pause in " + state) << "pause" << s.state << s.pause;
            QTest::newRow("stop in " + state) << "stop" << s.state << s.stop;
            QTest::newRow("click picture in " + state) << "click picture" << s.state << s.click;
        }
        // The space key behaves like a click on the picture: it pauses a playing film, and a
        // paused one gets play without the stretch call.
        QTest::newRow("space in 3") << "space" << int(MediaControl::Playing) << pause;
        QTest::newRow("space in 2")
            << "space" << int(MediaControl::Paused) << QStringList { QStringLiteral("play") };
    }
    void buttonsByPlayState()
    {
        QFETCH(QString, operation);
        QFETCH(int, playState);
        QFETCH(QStringList, calls);
        TransportRig rig;
        rig.openFilm(60.0, playState);

        runOperation(rig, operation);

        QCOMPARE(rig.MP.log(), calls);
        // Only the click on the picture and the space key ask for the video rectangle to be
        // updated, once each and in every play state. The buttons never do.
        const bool picture
            = operation == QLatin1String("click picture") || operation == QLatin1String("space");
        QCOMPARE(rig.updateVideoRects, picture ? 1 : 0);
    }

    // Nothing talks to the control without a player or without an open film.
    void nothingWithoutFilm_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("player");
        // Each operation appears twice, once with the player missing and once with the player
        // there but no film open, because either condition alone must be enough to keep the log
        // empty.
        for (const char *operation :
            { "play", "pause", "stop", "click picture", "REW", "FF", "bar" }) {
            QTest::newRow(QByteArray(operation) + ", no player") << operation << false;
            QTest::newRow(QByteArray(operation) + ", no film open") << operation << true;
        }
    }
    void nothingWithoutFilm()
    {
        QFETCH(QString, operation);
        QFETCH(bool, player);
        TransportRig rig;
        // The start state is one in which the operation would normally act. The play button sends
        // nothing while a film plays, so starting it from Playing would pass without testing the
        // check for the film.
        rig.openFilm(60.0,
            operation == QLatin1String("play") ? MediaControl::Stopped : MediaControl::Playing);
        rig.setPlayerAvailable(player);
        if (player)
            rig.MP.setOpenStateValue(9);

        runOperation(rig, operation);

        QCOMPARE(rig.MP.log(), QStringList());
        QCOMPARE(rig.updateVideoRects, 0);
        // A flag left raised here would make the later manualScanStep calls seek, although the
        // press itself sent nothing.
        QVERIFY(!rig.flags.ManualRewind && !rig.flags.ManualForward);
    }

    void stopResetsCursorAndPosition()
    {
        TransportRig rig;
        fillTrack(rig.track, threeRows);
        rig.openFilm(200.0, MediaControl::Paused);
        rig.MP.setPositionValue(124.0);
        // 124.0 s lies inside C, which runs from 123.4 to 125, so the cursor starts on row 2. Pane
        // text and position are also moved away from their start values, so that each reset below
        // is visible.
        rig.navigator.ResyncSubtitleCursor(124.0);
        rig.state.PaneLine1 = QStringLiteral("C");
        QCOMPARE(rig.state.CurrentSubIndex, 2);

        QTest::mouseClick(rig.form.ui().P_Keys->components().B_Stop, Qt::LeftButton);

        QCOMPARE(rig.MP.playState(), int(MediaControl::Stopped));
        QCOMPARE(rig.MP.currentPosition(), 0.0);
        QCOMPARE(rig.state.CurrentSubIndex, 0);
        // The start and end times must move with the index: 10 and 20 are those of row A. An index
        // of 0 with C's times would leave the cursor inconsistent.
        QCOMPARE(rig.state.CurrentSubStart, 10.0);
        QCOMPARE(rig.state.CurrentSubEnd, 20.0);
        QVERIFY(rig.state.PaneLine1.isEmpty());
        // Stopping the film does not stop the subtitle ticks.
        QVERIFY(rig.sync.ticksActive());
    }

    // REW or FF held on a film the control cannot scan: the film keeps its state and each
    // TimerSubs tick moves it half a second.
    void manualScan_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("playState");
        QTest::addColumn<double>("startSeconds");
        QTest::addColumn<QStringList>("steps");
        // Three ticks of half a second from 10.0 s give 9.5, 9.0 and 8.5. All the positions in
        // this table are multiples of a quarter, exact in binary, so comparing them as text is
        // reliable.
        QTest::newRow("REW, left button, playing")
            << false << int(Qt::LeftButton) << int(MediaControl::Playing) << 10.0
            << QStringList { seek(9.5), seek(9.0), seek(8.5) };
        QTest::newRow("REW, right button, paused")
            << false << int(Qt::RightButton) << int(MediaControl::Paused) << 10.0
            << QStringList { seek(9.5), seek(9.0), seek(8.5) };
        // The step is not limited at the start of the film: 0.75 goes to 0.25, then to -0.25 and
        // -0.75, and the negative positions are sent to the control as they are.
        QTest::newRow("REW goes below 0")
            << false << int(Qt::MiddleButton) << int(MediaControl::Playing) << 0.75
            << QStringList { seek(0.25), seek(-0.25), seek(-0.75) };
        QTest::newRow("FF on a control that cannot scan")
            << true << int(Qt::LeftButton) << int(MediaControl::Paused) << 10.0
            << QStringList { seek(10.5), seek(11.0), seek(11.5) };
    }
    void manualScan()
    {
        QFETCH(bool, forward);
        QFETCH(int, mouseButton);
        QFETCH(int, playState);
        QFETCH(double, startSeconds);
        QFETCH(QStringList, steps);
        TransportRig rig;
        rig.MP.setScanSupport(false, false);
        rig.openFilm(60.0, playState);
        rig.MP.setPositionValue(startSeconds);
        QToolButton *button = forward ? rig.form.ui().P_Keys->components().B_NextF
                                      : rig.form.ui().P_Keys->components().B_PreviousF;
        // A reference and not a copy, because the flag is checked both after the press and after
        // the release.
        bool &manual = forward ? rig.flags.ManualForward : rig.flags.ManualRewind;

        QTest::mousePress(button, Qt::MouseButton(mouseButton));
        QVERIFY(manual);
        // The press records whether the film was playing; the release of a real scan needs this to
        // choose between play and pause.
        QCOMPARE(rig.flags.WasPlaying, playState == MediaControl::Playing);
        // The steps are called directly in place of the timer, so their number is fixed by the
        // list and does not depend on timing.
        for (int tick = 0; tick < steps.size(); ++tick)
            rig.controller.manualScanStep();
        QTest::mouseRelease(button, Qt::MouseButton(mouseButton));
        // One step more after the release must have no effect. If the flag were still up, a fourth
        // seek would follow the three expected ones.
        rig.controller.manualScanStep();

        QVERIFY(!manual);
        QCOMPARE(rig.seeks(), steps);
        // The real scan command is always tried first; stepping by hand begins only because the
        // state did not change to a scan.
        QCOMPARE(rig.MP.log().first(),
            forward ? QStringLiteral("fastForward") : QStringLiteral("fastReverse"));
        // The film never left its play state, so the release has nothing to restore. A play or
        // pause here would be an extra command to the control.
        QVERIFY(!rig.MP.log().contains(QStringLiteral("play")));
        QVERIFY(!rig.MP.log().contains(QStringLiteral("pause")));
        QCOMPARE(rig.MP.playState(), playState);
    }

    // Unlike the buttons and the bar, the step does not look at the open state. With the film no
    // longer open, a raised flag still moves 5.0 to 5.5, and only the missing player holds it
    // back.
    void manualStepNeedsOnlyThePlayer()
    {
        TransportRig rig;
        rig.openFilm(60.0);
        rig.MP.setPositionValue(5.0);
        rig.MP.setOpenStateValue(9);
        rig.flags.ManualForward = true;
        rig.controller.manualScanStep();
        QCOMPARE(rig.seeks(), QStringList { seek(5.5) });

        rig.setPlayerAvailable(false);
        rig.controller.manualScanStep();
        QCOMPARE(rig.seeks().size(), 1);
    }

    // REW or FF on a control that scans: the release puts the film back as it was.
    void realScan_data()
    {
        // Each list holds the scan command from the press and then the command from the release,
        // which is play or pause according to the state before the press.
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("playState");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("FF while playing")
            << true << int(MediaControl::Playing)
            << QStringList { QStringLiteral("fastForward"), QStringLiteral("play") };
        QTest::newRow("FF while paused")
            << true << int(MediaControl::Paused)
            << QStringList { QStringLiteral("fastForward"), QStringLiteral("pause") };
        QTest::newRow("REW while playing")
            << false << int(MediaControl::Playing)
            << QStringList { QStringLiteral("fastReverse"), QStringLiteral("play") };
        QTest::newRow("REW while paused")
            << false << int(MediaControl::Paused)
            << QStringList { QStringLiteral("fastReverse"), QStringLiteral("pause") };
    }
    void realScan()
    {
        QFETCH(bool, forward);
        QFETCH(int, playState);
        QFETCH(QStringList, calls);
        TransportRig rig;
        rig.MP.setScanSupport(true, true);
        rig.openFilm(60.0, playState);
        QToolButton *button = forward ? rig.form.ui().P_Keys->components().B_NextF
                                      : rig.form.ui().P_Keys->components().B_PreviousF;

        QTest::mousePress(button, Qt::LeftButton);
        // This control changes state within the command itself, so the press already sees the scan
        // and leaves both manual flags down.
        QCOMPARE(rig.MP.playState(),
            forward ? int(MediaControl::ScanForward) : int(MediaControl::ScanReverse));
        QVERIFY(!rig.flags.ManualForward && !rig.flags.ManualRewind);
        // A step during a real scan must not seek as well, or the film would be moved twice. The
        // exact log below would show such a seek.
        rig.controller.manualScanStep();
        QTest::mouseRelease(button, Qt::LeftButton);

        QCOMPARE(rig.MP.log(), calls);
        QCOMPARE(rig.MP.playState(), playState);
    }

    void clickOnPictureDuringScanPlays()
    {
        TransportRig rig;
        // The film starts paused so that a wrong restore shows: if the release still acted on the
        // state from before the press, it would pause the film that the click has just started.
        rig.openFilm(60.0, MediaControl::Paused);
        QTest::mousePress(rig.form.ui().P_Keys->components().B_NextF, Qt::LeftButton);
        QCOMPARE(rig.MP.playState(), int(MediaControl::ScanForward));

        rig.MP.emitClick();
        QCOMPARE(rig.MP.playState(), int(MediaControl::Playing));
        // No longer scanning: the release leaves the film playing.
        QTest::mouseRelease(rig.form.ui().P_Keys->components().B_NextF, Qt::LeftButton);

        // Nothing follows the play from the click, so the release sent no command of its own.
        QCOMPARE(
            rig.MP.log(), (QStringList { QStringLiteral("fastForward"), QStringLiteral("play") }));
    }

    // The press does not wait for the control's scan state: it steps by hand until the state
    // comes, and no pending event runs inside the press.
    void scanStateAfterThePress_data()
    {
        QTest::addColumn<bool>("scanStateComes");
        QTest::addColumn<QStringList>("calls");
        // The single step between press and release moves 10.0 to 10.5. The step after the release
        // adds nothing, and since no scan began, no play is sent either.
        QTest::newRow("no scan state: manual steps")
            << false << QStringList { QStringLiteral("fastForward"), seek(10.5) };
        QTest::newRow("scan state comes: steps end, release plays")
            << true << QStringList { QStringLiteral("fastForward"), QStringLiteral("play") };
    }
    void scanStateAfterThePress()
    {
        QFETCH(bool, scanStateComes);
        QFETCH(QStringList, calls);
        TransportRig rig;
        rig.openFilm(60.0);
        rig.MP.setPositionValue(10.0);
        // Commands are now only logged and the play state stays as it was, until emitPlayState
        // reports a new one. This separates the command from its later answer.
        rig.MP.setCommandsChangeState(false);
        bool ranInsideThePress = false;
        // A shot of 0 ms fires as soon as events are processed, so it betrays a press handler that
        // runs the event loop while waiting. With the controller as its context, the shot is
        // dropped together with the rig.
        QTimer::singleShot(0, &rig.controller, [&ranInsideThePress] { ranInsideThePress = true; });

        rig.controller.B_NextFMouseDown();
        QVERIFY(!ranInsideThePress);
        QVERIFY(rig.flags.ManualForward);
        if (scanStateComes) {
            // The late scan state alone ends the manual stepping, before the button is released.
            // Otherwise the steps would go on beside the real scan.
            rig.MP.emitPlayState(MediaControl::ScanForward);
            QVERIFY(!rig.flags.ManualForward);
        }
        // One step before and one after the release. With no scan state only the first one seeks;
        // with a scan state neither does.
        rig.controller.manualScanStep();
        rig.controller.B_NextFMouseUp();
        rig.controller.manualScanStep();

        QVERIFY(!rig.flags.ManualForward);
        QCOMPARE(rig.MP.log(), calls);
    }

    // A press on the groove jumps there and goes on as a drag; the release plays a film that
    // was playing.
    void pressOnTheBar_data()
    {
        QTest::addColumn<int>("playState");
        QTest::addColumn<bool>("onHandle");
        QTest::newRow("groove, playing") << int(MediaControl::Playing) << false;
        QTest::newRow("groove, paused") << int(MediaControl::Paused) << false;
        QTest::newRow("handle, playing") << int(MediaControl::Playing) << true;
    }
    void pressOnTheBar()
    {
        QFETCH(int, playState);
        QFETCH(bool, onHandle);
        TransportRig rig;
        // The window has to be on screen so that the bar has its laid-out size; the mouse
        // positions below are computed from it.
        rig.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.form));
        rig.openFilm(100.0, playState);
        QSlider *bar = rig.bar();
        QVERIFY(bar->isEnabled());
        const int y = bar->height() / 2;
        const int width = bar->width();

        // At value 0 the handle sits at the left end, so x = 2 hits it. Three quarters of the
        // width is well away from it, on the groove.
        const QPoint pressAt(onHandle ? 2 : width * 3 / 4, y);
        QTest::mousePress(bar, Qt::LeftButton, {}, pressAt);
        QVERIFY(rig.flags.BarDragging);
        QCOMPARE(rig.flags.WasPlaying, playState == MediaControl::Playing);
        // The film is held paused during the drag, whatever it did before. The command is sent
        // even if the film was already paused, as the log checks below show.
        QCOMPARE(rig.MP.playState(), int(MediaControl::Paused));
        // Taking hold of the handle is no jump: the value stays 0 and no seek is sent until the
        // mouse moves.
        if (onHandle) {
            QCOMPARE(bar->value(), 0);
            QCOMPARE(rig.MP.log(), QStringList { QStringLiteral("pause") });
        } else {
            // A film of 100 s gives 1000 steps, so three quarters of the width is about 750. The
            // margin of 50 on both sides allows for the width of the handle and the style's way of
            // mapping pixels.
            QVERIFY2(bar->value() > 700 && bar->value() < 800,
                qPrintable(QString::number(bar->value())));
            // Paused first, then sent to the pressed place.
            QCOMPARE(
                rig.MP.log(), (QStringList { QStringLiteral("pause"), seek(bar->value() / 10.0) }));
        }

        // The handle sits under the mouse: holding still does not move it, and the drag goes on
        // from there.
        const int pressedValue = bar->value();
        // A move event at the pressed point must give the same value again. If the drag kept a
        // wrong offset between mouse and handle, the bar would jump here.
        QTest::mouseMove(bar, pressAt);
        QCOMPARE(bar->value(), pressedValue);
        QTest::mouseMove(bar, QPoint(width / 4, y));
        QVERIFY2(
            bar->value() > 200 && bar->value() < 300, qPrintable(QString::number(bar->value())));
        QCOMPARE(rig.seeks().last(), seek(bar->value() / 10.0));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(width / 4, y));

        QVERIFY(!rig.flags.BarDragging);
        const bool wasPlaying = playState == MediaControl::Playing;
        // A film that was playing gets play as its last command. For a paused one the release adds
        // nothing, so the last seek of the drag remains the last entry.
        QCOMPARE(
            rig.MP.log().last(), wasPlaying ? QStringLiteral("play") : seek(bar->value() / 10.0));
        QCOMPARE(rig.MP.playState(),
            wasPlaying ? int(MediaControl::Playing) : int(MediaControl::Paused));
    }

    void loopRestartWaitsForTheDrag()
    {
        TransportRig rig;
        rig.settings.LoopMode = true;
        rig.openFilm(60.0);
        // With loop mode on, the end of the film followed by Stopped asks for a restart. It is not
        // sent at once but left in RestartPending for the position tick.
        rig.MP.emitPlayState(MediaControl::MediaEnded);
        rig.MP.emitPlayState(MediaControl::Stopped);
        rig.flags.BarDragging = true;

        // During a drag the tick keeps the request and sends nothing, since a restart would pull
        // the film away from the user's hand.
        rig.controller.TimerPositionTimer();
        QVERIFY(rig.flags.RestartPending);
        QVERIFY(rig.MP.log().isEmpty());

        rig.flags.BarDragging = false;
        rig.controller.TimerPositionTimer();
        QVERIFY(!rig.flags.RestartPending);
        // The restart sends the same two commands as the play button, and it is sent once: the
        // flag is down again afterwards.
        QCOMPARE(rig.MP.log(),
            (QStringList { QStringLiteral("play"), QStringLiteral("setStretchToFit true") }));
    }

    // A loop restart that the control refuses is reported once and not tried at every tick;
    // the labels and the bar go on following the film.
    void refusedRestartIsNotRetried()
    {
        TransportRig rig;
        rig.openFilm(60.0);
        rig.MP.setPositionValue(7.3);
        // This tick puts labels and bar at 7.3 s, so the values for 21.5 s checked at the end can
        // only come from the ticks with the refused restart.
        rig.controller.TimerPositionTimer();
        rig.settings.LoopMode = true;
        rig.MP.emitPlayState(MediaControl::MediaEnded);
        rig.MP.emitPlayState(MediaControl::Stopped);
        rig.MP.setPositionValue(21.5);
        rig.MP.clearLog();
        QSignalSpy refusals(&rig.MP, &MediaControl::errorOccurred);

        rig.MP.failOn(QStringLiteral("play"));
        // Two ticks, but only one play and one error are expected: the request is cleared even
        // though the control refused it. The stretch call that normally follows play is missing
        // from the log as well.
        rig.controller.TimerPositionTimer();
        rig.controller.TimerPositionTimer();

        QCOMPARE(rig.parts().L_Time->text(), QStringLiteral("00:00:21"));
        QCOMPARE(rig.bar()->value(), 215);
        QVERIFY(!rig.flags.RestartPending);
        QCOMPARE(rig.MP.log(), QStringList { QStringLiteral("play") });
        QCOMPARE(refusals.size(), 1);
    }

    // A command the control refuses ends the handler there (what follows it is not sent); the
    // flags it had changed keep their new values.
    void refusedCommandEndsTheHandler_data()
    {
        // The handler is given by name, and failingCall is the bare command without its argument.
        // A refused command still appears in the log, so it is the last entry of each list. The
        // last three columns are the flags as they stand afterwards.
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("failingCall");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("barDragging");
        QTest::addColumn<bool>("wasPlaying");
        QTest::addColumn<bool>("manualRewind");
        QTest::newRow("play") << "B_PlayClick"
                              << "play" << QStringList { "play" } << false << false << false;
        QTest::newRow("pause") << "B_PauseClick"
                               << "pause" << QStringList { "pause" } << false << false << false;
        QTest::newRow("stop, seek to the start")
            << "B_StopClick"
            << "setCurrentPosition" << QStringList { "setCurrentPosition 0" } << false << false
            << false;
        // Here the seek to the start succeeds and the stop after it fails, so both are logged. In
        // the row above, the refused seek keeps the stop from being sent.
        QTest::newRow("stop") << "B_StopClick"
                              << "stop" << QStringList { "setCurrentPosition 0", "stop" } << false
                              << false << false;
        QTest::newRow("click on the picture")
            << "MPClick"
            << "pause" << QStringList { "pause" } << false << false << false;
        // WasPlaying is set before the command and stays true. ManualRewind would be raised only
        // after it, so a refused scan does not turn into stepping by hand.
        QTest::newRow("REW press")
            << "B_PreviousFMouseDown"
            << "fastReverse" << QStringList { "fastReverse" } << false << true << false;
        // Both flags are raised before the pause and stay up, so the drag counts as begun even
        // though the film was not paused.
        QTest::newRow("bar press") << "VR_ProgressBarMouseDown"
                                   << "pause" << QStringList { "pause" } << true << true << false;
        QTest::newRow("bar move") << "VR_ProgressBarChange"
                                  << "setCurrentPosition"
                                  << QStringList { "setCurrentPosition 12.5" } << false << false
                                  << false;
        QTest::newRow("volume") << "VR_VolumeChange"
                                << "setVolume" << QStringList { "setVolume 40" } << false << false
                                << false;
        // No position has been set, so the step goes from 0 to -0.5. The flag stays raised after
        // the failure, and the next tick would try again.
        QTest::newRow("manual step")
            << "manualScanStep"
            << "setCurrentPosition" << QStringList { "setCurrentPosition -0.5" } << false << false
            << true;
    }
    void refusedCommandEndsTheHandler()
    {
        QFETCH(QString, handler);
        QFETCH(QString, failingCall);
        QFETCH(QStringList, calls);
        QFETCH(bool, barDragging);
        QFETCH(bool, wasPlaying);
        QFETCH(bool, manualRewind);
        TransportRig rig;
        // Play has to start from Paused, as it sends nothing in Playing. The other handlers start
        // from Playing, where they reach the command that fails.
        rig.openFilm(60.0,
            handler == QLatin1String("B_PlayClick") ? MediaControl::Paused : MediaControl::Playing);
        // Raised as while REW is held: the step keeps it.
        rig.flags.ManualRewind = handler == QLatin1String("manualScanStep");
        rig.MP.failOn(failingCall);
        rig.MP.clearLog();
        QSignalSpy refusals(&rig.MP, &MediaControl::errorOccurred);
        // The click on the picture normally asks for new video rectangles; a count of 0 shows that
        // this step too is skipped after the refusal.
        QSignalSpy videoRects(&rig.controller, &TransportController::videoRectUpdateRequested);

        TransportController &c = rig.controller;
        // The two handlers that take a value are called directly, in seconds for the bar. The
        // others are invoked by name: a misspelt one makes invokeMethod return false and fails the
        // test, and the direct connection finishes the handler before the checks.
        if (handler == QLatin1String("VR_ProgressBarChange"))
            c.VR_ProgressBarChange(12.5);
        else if (handler == QLatin1String("VR_VolumeChange"))
            c.VR_VolumeChange(40);
        else
            QVERIFY(QMetaObject::invokeMethod(
                &c, handler.toLatin1().constData(), Qt::DirectConnection));

        QCOMPARE(rig.MP.log(), calls);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(videoRects.size(), 0);
        QCOMPARE(rig.flags.BarDragging, barDragging);
        QCOMPARE(rig.flags.WasPlaying, wasPlaying);
        QCOMPARE(rig.flags.ManualRewind, manualRewind);
    }

    // A release that fails still ends the drag: the position timer must get the bar back.
    void barReleaseEndsTheDragAlsoOnFailure()
    {
        TransportRig rig;
        rig.openFilm(60.0);
        rig.controller.VR_ProgressBarMouseDown();
        rig.MP.failOn(QStringLiteral("play"), 1);
        QSignalSpy refusals(&rig.MP, &MediaControl::errorOccurred);

        rig.controller.VR_ProgressBarMouseUp();

        QCOMPARE(refusals.size(), 1);
        QVERIFY(!rig.flags.BarDragging);
        // With BarDragging still up the tick would leave the bar alone. Reaching 300 for 30.0 s
        // proves that the timer has control of it again.
        rig.MP.setPositionValue(30.0);
        rig.controller.TimerPositionTimer();
        QCOMPARE(rig.bar()->value(), 300);
    }

    void barReleaseEndsTheDragWhenTheFilmWentAway()
    {
        TransportRig rig;
        rig.openFilm(60.0);
        rig.controller.VR_ProgressBarMouseDown();
        rig.MP.setOpenStateValue(9);
        rig.controller.VR_ProgressBarMouseUp();
        QVERIFY(!rig.flags.BarDragging);
        // The release lowers the flag but sends no play, as there is no open film to resume. The
        // only entry is the pause from the press.
        QCOMPARE(rig.MP.log(), QStringList { QStringLiteral("pause") });
    }
};

// Provides main with the application object that the widgets need. The moc file has to be included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
