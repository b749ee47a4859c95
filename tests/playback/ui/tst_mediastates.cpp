// The main window's answers to the media control's open and play states, and the end of the
// start-up logo, on the real main window.

#include "TransportRig.h"

#include "widgets/ui/GradientPanel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// The strip's colour whenever it is not red; both ends of its gradient then have this same value.
const QColor Normal(0x50, 0x7E, 0xC5);

// Picks the volumes out of the control's call log, in the order they were sent. The prefix with
// its space is 10 characters long, so "setVolume 33" gives 33.
QList<int> volumesSent(const ScriptedMediaControl &mp)
{
    QList<int> volumes;
    for (const QString &call : mp.log())
        if (call.startsWith(QLatin1String("setVolume ")))
            volumes << call.mid(10).toInt();
    return volumes;
}

} // namespace

// Each test builds its own TransportRig, so no bar position, setting or logged call carries over
// between rows. A test scripts what the control will answer, emits a state or calls a timer's
// handler directly, and then reads the strip, the settings and the control's log.
class TestMediaStates : public QObject
{
    Q_OBJECT

private slots:
    // The bar counts in tenths of a second, so 83.46 s gives a maximum of 835. Seeking needs more
    // than 10 tenths: 1.0 s leaves the bar disabled, 1.1 s with its 11 tenths enables it.
    void filmOpened_data()
    {
        QTest::addColumn<QString>("durationText");
        QTest::addColumn<double>("durationSeconds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("mm:ss") << "01:23" << 83.46 << "00.01:23" << 835 << true;
        QTest::newRow("ss") << "05" << 5.0 << "00.00.05" << 50 << true;
        QTest::newRow("h:mm:ss unchanged") << "1:02:03" << 3723.0 << "1:02:03" << 37230 << true;
        // 0.04 s rounds to 0 tenths and so counts as no duration, although the control has the
        // text 00:00 for it. The maximum is then 10 and not 0.
        QTest::newRow("0.04 s is no duration") << "00:00" << 0.04 << "??:??:??" << 10 << false;
        QTest::newRow("no duration at all") << "" << 0.0 << "??:??:??" << 10 << false;
        QTest::newRow("1.0 s: nothing to seek") << "00:01" << 1.0 << "00.00:01" << 10 << false;
        QTest::newRow("1.1 s: seekable") << "00:01" << 1.1 << "00.00:01" << 11 << true;
    }
    void filmOpened()
    {
        QFETCH(QString, durationText);
        QFETCH(double, durationSeconds);
        QFETCH(QString, label);
        QFETCH(int, maximum);
        QFETCH(bool, enabled);
        TransportRig rig;
        QSlider *bar = rig.bar();
        // Left where an earlier film had it; going back to 0 must not seek.
        rig.MP.scriptOpenFilm(3000.0);
        rig.MP.emitOpenState(MediaControl::MediaOpen);
        rig.MP.setPositionValue(400.0);
        rig.controller.TimerPositionTimer();
        // Makes sure the bar really stands away from 0 (400 s are 4000 tenths); otherwise the
        // second opening would not move it and the check for seeks would prove nothing.
        QCOMPARE(bar->value(), 4000);
        rig.MP.clearLog();

        rig.MP.setDurationText(durationText);
        rig.MP.scriptOpenFilm(durationSeconds);
        rig.MP.emitOpenState(MediaControl::MediaOpen);

        QCOMPARE(rig.form.ui().P_Keys->components().L_Duration->text(), label);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->isEnabled(), enabled);
        QVERIFY(rig.seeks().isEmpty());
        QVERIFY(rig.timerPosition().isActive());
        // The user's own moves of the bar seek again.
        if (enabled) {
            // 5 tenths are 0.5 s. The move lies within the range of each enabled row, the shortest
            // of which ends at 11, so the slider does not clamp it.
            bar->setValue(5);
            QCOMPARE(rig.seeks(), QStringList { "setCurrentPosition 0.5" });
        }
    }

    void otherOpenStatesDoNothing_data()
    {
        QTest::addColumn<int>("openState");
        QTest::newRow("closed") << 0;
        QTest::newRow("opening") << 9;
        QTest::newRow("ready") << 10;
    }
    void otherOpenStatesDoNothing()
    {
        QFETCH(int, openState);
        TransportRig rig;
        // A film of 60 s is ready to be read, so a handler that ignored the state number would
        // show up below with a maximum of 600 instead of the untouched 1000.
        rig.MP.scriptOpenFilm(60.0);
        rig.MP.emitOpenState(openState);
        QCOMPARE(rig.form.ui().P_Keys->components().L_Duration->text(), QStringLiteral("00.00.00"));
        QCOMPARE(rig.bar()->maximum(), 1000);
        QVERIFY(!rig.bar()->isEnabled());
        QVERIFY(!rig.timerPosition().isActive());
        QVERIFY(rig.MP.log().isEmpty());
    }

    // The stored volume reaches the control at every opening, whatever the bar shows.
    void storedVolumeAtEveryOpening_data()
    {
        QTest::addColumn<int>("storedVolume");
        QTest::addColumn<int>("barBefore");
        QTest::addColumn<QList<int>>("sent");
        // A QSlider set to the value it already has emits no valueChanged, so the opening cannot
        // rely on the bar's move to send the volume. The list holds exactly one entry, so a moving
        // bar (80 to 33) must not cause a second call either.
        QTest::newRow("33, bar at 33 already") << 33 << 33 << QList<int> { 33 };
        QTest::newRow("33, bar at 80") << 33 << 80 << QList<int> { 33 };
        QTest::newRow("0, bar at 0 already") << 0 << 0 << QList<int> { 0 };
        QTest::newRow("1, bar at 1 already") << 1 << 1 << QList<int> { 1 };
        QTest::newRow("100, bar at 100 already") << 100 << 100 << QList<int> { 100 };
    }
    void storedVolumeAtEveryOpening()
    {
        QFETCH(int, storedVolume);
        QFETCH(int, barBefore);
        QFETCH(QList<int>, sent);
        TransportRig rig;
        // The bar first: its moves store the volume.
        rig.form.ui().P_Keys->components().VR_Volume->setValue(barBefore);
        rig.settings.Volume = storedVolume;

        // By the second opening the bar already shows the stored volume, so even the row that
        // began at 80 then covers a bar that does not move.
        for (int opening = 1; opening <= 2; ++opening) {
            rig.MP.clearLog();
            rig.MP.scriptOpenFilm(60.0);
            rig.MP.emitOpenState(MediaControl::MediaOpen);
            QCOMPARE(volumesSent(rig.MP), sent);
            QCOMPARE(rig.MP.volume(), storedVolume);
            QCOMPARE(rig.settings.Volume, storedVolume);
            QCOMPARE(rig.form.ui().P_Keys->components().VR_Volume->value(), storedVolume);
        }
    }

    void volumeMoves_data()
    {
        QTest::addColumn<bool>("player");
        QTest::addColumn<int>("openState");
        QTest::addColumn<bool>("passedOn");
        // The volume is passed on only with both a player and an open film; it is stored in all
        // three rows.
        QTest::newRow("film open: stored and sent") << true << int(MediaControl::MediaOpen) << true;
        QTest::newRow("no film open: stored") << true << 0 << false;
        QTest::newRow("no player: stored") << false << int(MediaControl::MediaOpen) << false;
    }
    void volumeMoves()
    {
        QFETCH(bool, player);
        QFETCH(int, openState);
        QFETCH(bool, passedOn);
        TransportRig rig;
        rig.setPlayerAvailable(player);
        rig.MP.setOpenStateValue(openState);
        // Starts in the middle to leave room for the keys in both directions. The log is cleared
        // afterwards, so this move is not among the volumes compared at the end.
        rig.form.ui().P_Keys->components().VR_Volume->setValue(50);
        rig.MP.clearLog();

        // The volume keys move the bar like a drag does; the stored volume follows the bar
        // also without a film, so that the next film starts at what the bar shows.
        rig.form.FormKeyDown(Qt::Key_Up);
        const int up = rig.form.ui().P_Keys->components().VR_Volume->value();
        QVERIFY(up > 50);
        QCOMPARE(rig.settings.Volume, up);
        rig.form.FormKeyDown(Qt::Key_Down);
        const int between = rig.form.ui().P_Keys->components().VR_Volume->value();
        rig.form.FormKeyDown(Qt::Key_Down);
        const int down = rig.form.ui().P_Keys->components().VR_Volume->value();
        // Only the direction is checked, not the size of a step, so the step can change without
        // breaking this test.
        QVERIFY(down < between && between < up);
        QCOMPARE(rig.settings.Volume, down);

        // One call per key press, in order. The parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(
            volumesSent(rig.MP), passedOn ? (QList<int> { up, between, down }) : QList<int> {});
    }

    // A control that refuses the volume at the opening reports it; the film still shows on the
    // strip and the position follows it, and the user keeps the saved volume.
    void refusedVolumeKeepsTheStoredOne_data()
    {
        QTest::addColumn<int>("barBefore");
        QTest::newRow("bar moves to the stored volume") << 50;
        QTest::newRow("bar shows it already") << 33;
    }
    void refusedVolumeKeepsTheStoredOne()
    {
        QFETCH(int, barBefore);
        TransportRig rig;
        rig.parts().VR_Volume->setValue(barBefore);
        rig.settings.Volume = 33;
        rig.MP.scriptOpenFilm(60.0);
        // Set up only after the bar has been placed, so that the refusal is meant for the opening
        // and not for the preparation.
        rig.MP.failOn(QStringLiteral("setVolume"), 1);
        // Must exist before the opening, as a spy records only what is emitted after its
        // construction.
        QSignalSpy refusals(&rig.MP, &MediaControl::errorOccurred);

        rig.MP.emitOpenState(MediaControl::MediaOpen);

        QCOMPARE(refusals.size(), 1);
        // The log holds the refused call too, so a single 33 means one attempt and no second try.
        QCOMPARE(volumesSent(rig.MP), QList<int> { 33 });
        QCOMPARE(rig.settings.Volume, 33);
        // 60 s give 600 tenths: the opening went on after the refusal. The tick below shows the
        // same for the position, with 12 s at 120.
        QCOMPARE(rig.bar()->maximum(), 600);
        QVERIFY(rig.timerPosition().isActive());
        rig.MP.setPositionValue(12.0);
        rig.controller.TimerPositionTimer();
        QCOMPARE(rig.bar()->value(), 120);
    }

    // The transport strip: red while paused, back to normal in every other state but the end.
    void keysColour_data()
    {
        // The states are the control's own numbers, emitted one after the other; only the colour
        // after the last one is checked.
        QTest::addColumn<QList<int>>("playStates");
        QTest::addColumn<bool>("red");
        QTest::newRow("paused") << QList<int> { 2 } << true;
        QTest::newRow("paused, then playing") << QList<int> { 2, 3 } << false;
        QTest::newRow("paused, then stopped") << QList<int> { 2, 1 } << false;
        QTest::newRow("paused, then scanning forward") << QList<int> { 2, 4 } << false;
        QTest::newRow("paused, then scanning back") << QList<int> { 2, 5 } << false;
        // The end leaves the colour as it was, so it takes two rows to show it: red stays red
        // after 2, and normal stays normal after 3.
        QTest::newRow("paused, then ended") << QList<int> { 2, 8 } << true;
        QTest::newRow("playing, then ended") << QList<int> { 3, 8 } << false;
    }
    void keysColour()
    {
        QFETCH(QList<int>, playStates);
        QFETCH(bool, red);
        TransportRig rig;
        for (int state : playStates)
            rig.MP.emitPlayState(state);
        const auto *keys = rig.form.ui().P_Keys;
        QCOMPARE(keys->color(), red ? QColor(255, 0, 0) : Normal);
        QCOMPARE(keys->colorTo(), red ? QColor(128, 0, 0) : Normal);
    }

    // No play state is emitted by the test itself, so the colour has to follow from what the two
    // clicks make the controller and the scripted control do.
    void pauseButtonTurnsKeysRed()
    {
        TransportRig rig;
        rig.openFilm(60.0);
        QTest::mouseClick(rig.form.ui().P_Keys->components().B_Pause, Qt::LeftButton);
        QCOMPARE(rig.form.ui().P_Keys->color(), QColor(255, 0, 0));
        QTest::mouseClick(rig.form.ui().P_Keys->components().B_Play, Qt::LeftButton);
        QCOMPARE(rig.form.ui().P_Keys->color(), Normal);
    }

    // The end of a film in loop mode is restarted by the next position tick that sees it
    // stopped; without loop mode it stays stopped.
    void endOfFilm_data()
    {
        QTest::addColumn<bool>("loopMode");
        QTest::addColumn<QList<int>>("playStates");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("restartPending");
        // Compared as a whole list, so the order counts and so does any extra call.
        const QStringList restart { QStringLiteral("play"),
            QStringLiteral("setStretchToFit true") };
        // State 8 in loop mode marks the restart as pending, and a tick that finds state 1 carries
        // it out and clears the mark. With 8 alone the mark stays; with 1 alone it was never set,
        // which is how a user's stop is told from the end.
        QTest::newRow("loop: ended, then stopped")
            << true << QList<int> { 8, 1 } << restart << false;
        QTest::newRow("loop: ended, not yet stopped")
            << true << QList<int> { 8 } << QStringList() << true;
        QTest::newRow("no loop") << false << QList<int> { 8, 1 } << QStringList() << false;
        QTest::newRow("loop, but stopped by the user")
            << true << QList<int> { 1 } << QStringList() << false;
    }
    void endOfFilm()
    {
        QFETCH(bool, loopMode);
        QFETCH(QList<int>, playStates);
        QFETCH(QStringList, calls);
        QFETCH(bool, restartPending);
        TransportRig rig;
        rig.settings.LoopMode = loopMode;
        // Also empties the log, so the calls compared below come only from the states and the
        // ticks.
        rig.openFilm(60.0);
        for (int state : playStates)
            rig.MP.emitPlayState(state);

        rig.controller.TimerPositionTimer();

        QCOMPARE(rig.MP.log(), calls);
        QCOMPARE(rig.flags.RestartPending, restartPending);
        // A second tick must add nothing: a restart that has been carried out is not repeated, and
        // one still waiting for the stop goes on waiting.
        rig.controller.TimerPositionTimer();
        QCOMPARE(rig.MP.log(), calls);
    }

    // At the end of the logo the subtitle pane grows visibly to its saved height, in steps on
    // a timer (the logo's end returns at once), or goes straight to a smaller one. A saved
    // height far too tall ends where the picture keeps its smallest height.
    void logoEndSizesThePane_data()
    {
        QTest::addColumn<int>("heightPx");
        QTest::addColumn<int>("savedHeightPx");
        QTest::addColumn<int>("finalHeightPx");
        // Comes to 521 less the picture's smallest height. Using the constant keeps the expected
        // value in step with it.
        const int most = 566 - 43 - 2 - MainForm::SplitterMinimumPx;
        QTest::newRow("50 grows to 120") << 50 << 120 << 120;
        QTest::newRow("50 jumps to 30") << 50 << 30 << 30;
        QTest::newRow("already there") << 50 << 50 << 50;
        QTest::newRow("far too tall") << 50 << 1000000000 << most;
        // Adding anything to this height would overflow an int, so the row also guards the
        // arithmetic that limits it.
        QTest::newRow("largest int") << 50 << std::numeric_limits<int>::max() << most;
    }
    void logoEndSizesThePane()
    {
        QFETCH(int, heightPx);
        QFETCH(int, savedHeightPx);
        QFETCH(int, finalHeightPx);
        TransportRig rig;
        rig.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.form));
        rig.form.setSubtitlesHeight(heightPx);
        rig.settings.SubsWindowHeight = savedHeightPx;
        QList<int> seen;
        // Connected after the starting height is set, so the list holds only the changes made by
        // the end of the logo.
        connect(&rig.form, &MainForm::subtitlesPaneResized, this, [&seen](int h) { seen << h; });

        // Calls the timer's handler directly, so the test need not wait for the logo's time to run
        // out.
        rig.controller.mediaStates().TimerLogoTimer();
        const bool grows = finalHeightPx > heightPx;
        // Nothing has grown yet: the growth runs on its timer, not inside the logo's end.
        QCOMPARE(rig.controller.mediaStates().paneGrowth().isGrowing(), grows);
        if (grows)
            QVERIFY(seen.isEmpty());
        // Runs the event loop while it waits, which the growth timer needs in order to fire.
        QTRY_VERIFY(!rig.controller.mediaStates().paneGrowth().isGrowing());

        QCOMPARE(rig.form.subtitlesHeight(), finalHeightPx);
        QCOMPARE(rig.form.ui().P_Subtitles->height(), finalHeightPx);
        QVERIFY(rig.form.ui().P_MediaPlayer->height() >= MainForm::SplitterMinimumPx);
        if (grows) {
            // Visible steps, each taller than the one before, ending at the height.
            QVERIFY2(seen.size() >= 5 && seen.size() <= PaneGrowth::Steps,
                qPrintable(QString::number(seen.size())));
            QVERIFY(std::is_sorted(seen.begin(), seen.end()));
            QCOMPARE(seen.last(), finalHeightPx);
        } else {
            // Going straight to 30 reports one change; staying at 50 reports none.
            QCOMPARE(seen.size(), finalHeightPx == heightPx ? 0 : 1);
        }
        QCOMPARE(rig.controller.mediaStates().logoInterval(), MediaStateHandler::LogoIntervalMs);
        QCOMPARE(rig.logoEnds, 1);
        QVERIFY(rig.form.ui().I_Logo->isHidden());
    }

    void logoEndClearsThePane_data()
    {
        QTest::addColumn<bool>("player");
        QTest::addColumn<bool>("errorLines");
        QTest::newRow("player") << true << false;
        QTest::newRow("no player") << false << true;
    }
    void logoEndClearsThePane()
    {
        QFETCH(bool, player);
        QFETCH(bool, errorLines);
        TransportRig rig;
        rig.setPlayerAvailable(player);
        // Fills the pane first, so that empty lines at the end show that the logo's text was
        // removed.
        rig.sync.setLogoLines();
        MediaStateHandler &states = rig.controller.mediaStates();
        states.startLogo(30);
        QVERIFY(states.isLogoRunning());
        QCOMPARE(states.logoInterval(), 30);

        // The logo's own timer ends it, once.
        QTRY_COMPARE(rig.logoEnds, 1);
        QVERIFY(!states.isLogoRunning());
        // More than three times the 30 ms interval, so a timer that kept repeating would have
        // counted a second end by now.
        QTest::qWait(100);
        QCOMPARE(rig.logoEnds, 1);
        // With a player these two checks would also pass if the logo's lines were still there,
        // which is why that case is checked for empty lines as well.
        QCOMPARE(rig.state.PaneLine1.contains(QLatin1String("Error:")), errorLines);
        QCOMPARE(rig.state.PaneLine2.contains(QLatin1String("missing or invalid")), errorLines);
        if (!errorLines)
            QVERIFY(rig.state.PaneLine1.isEmpty() && rig.state.PaneLine2.isEmpty());
    }
};

// Creates a QApplication, which the real window and its widgets need.
QTEST_MAIN(TestMediaStates)
#include "tst_mediastates.moc"
