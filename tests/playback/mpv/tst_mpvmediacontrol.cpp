// MpvMediaControl against real libmpv, headless, on films the build makes (see CMakeLists.txt).

#include "playback/mpv/MpvMediaControl.h"
#include "playback/mpv/MpvVideoOutput.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Upper limit for one wait. The waits return as soon as their condition holds, so only a failing
// test takes this long.
constexpr int timeoutMs = 20000;

// The folder is a string literal supplied by the build and joined to the slash at compile time, so
// the macro must expand to a quoted string.
QString media(const char *name)
{
    return QStringLiteral(TEVORO_TEST_MEDIA "/") + QLatin1String(name);
}

// Returns a control on which start() has already been called, though not necessarily one that
// works: an option mpv does not know makes the start fail, which
// engineThatDidNotStartRefusesEverything relies on.
std::unique_ptr<MpvMediaControl> makeControl(QList<QPair<QByteArray, QByteArray>> extraOptions = {})
{
    MpvMediaControl::Options options;
    options.mode = MpvMediaControl::Mode::Headless;
    options.extraOptions = std::move(extraOptions);
    auto control = std::make_unique<MpvMediaControl>(options);
    control->start();
    return control;
}

// Turns the first argument of each recorded signal into an int, in the order of emission, so that
// a whole sequence of states can be compared with one list.
QList<int> states(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).toInt();
    return result;
}

// Samples the position until `done` holds (or the time is up) and returns every sample: a seek
// that mpv did not perform shows as a sample from the old place once playback goes on.
QList<double> positionsUntil(const MpvMediaControl &control, const std::function<bool()> &done)
{
    QList<double> samples;
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, so the control can take in mpv's events between samples. The loop
    // also ends when the time is up, so callers check their condition again afterwards. If `done`
    // holds at the outset the list is empty, and callers that take its minimum or maximum must
    // therefore begin where it does not hold.
    while (!done() && clock.elapsed() < timeoutMs) {
        QTest::qWait(10);
        samples << control.currentPosition();
    }
    return samples;
}

} // namespace

// No control is shared between tests: those that need one make their own, so a film, volume or
// error left by one test cannot reach the next.
class TestMpvMediaControl : public QObject
{
    Q_OBJECT

private slots:
    void formatsTimeStrings_data();
    void formatsTimeStrings();
    void tellsSoftwareRenderers_data();
    void tellsSoftwareRenderers();
    void opensPlaysPausesAndStops();
    void seeksAndReportsPositionText();
    void keepsSeeksInsideTheFilm_data();
    void keepsSeeksInsideTheFilm();
    void reportsTheEndThenStopsAtTheStart();
    void scansForwardButNotBack_data();
    void scansForwardButNotBack();
    void setsVolumeWithinRange_data();
    void setsVolumeWithinRange();
    void reportsFilesThatCannotBePlayed_data();
    void reportsFilesThatCannotBePlayed();
    void laterOpeningReplacesEarlier_data();
    void laterOpeningReplacesEarlier();
    void closeUnloads();
    void failingCallsAreRefused();
    void engineThatDidNotStartRefusesEverything();
    void refusesUntilStartedThenWorks();

private:
    // Opens the film and waits until it plays.
    void openFilm(MpvMediaControl &control)
    {
        // Opening finishes later, through the event loop, hence the wait. No play() is needed,
        // since a film starts by itself once it is open.
        control.setURL(media("film.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(control.openState(), MediaControl::MediaOpen, timeoutMs);
        QCOMPARE(control.playState(), MediaControl::Playing);
    }
};

void TestMpvMediaControl::formatsTimeStrings_data()
{
    // The hour field appears only from 3600 seconds on: 3599 gives 59:59, while 3725 is 1 hour, 2
    // minutes and 5 seconds. Hours are not cut to two digits, so 360000 / 3600 gives 100. Negative
    // and undefined times fall back to zero.
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00";
    QTest::newRow("fraction dropped") << 59.9 << "00:59";
    QTest::newRow("a minute") << 61.0 << "01:01";
    QTest::newRow("last under an hour") << 3599.0 << "59:59";
    QTest::newRow("an hour") << 3600.0 << "01:00:00";
    QTest::newRow("hour form") << 3725.0 << "01:02:05";
    QTest::newRow("over 99 hours") << 360000.0 << "100:00:00";
    QTest::newRow("negative") << -3.0 << "00:00";
    QTest::newRow("not a number") << std::nan("") << "00:00";
}

void TestMpvMediaControl::formatsTimeStrings()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(MpvMediaControl::formatTimeString(seconds), text);
}

void TestMpvMediaControl::tellsSoftwareRenderers_data()
{
    // The names are matched as drivers report them, some with versions and details around the
    // telling part. The rows marked false guard against a match that is too broad.
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("classic swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("Windows fallback")
        << QByteArray("D3D12 (Microsoft Basic Render Driver)") << true;
    // Hardware drivers that are compiled with LLVM name it too.
    QTest::newRow("AMD with LLVM")
        << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)") << false;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060/PCIe/SSE2") << false;
}

void TestMpvMediaControl::tellsSoftwareRenderers()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(isSoftwareRenderer(renderer), software);
}

void TestMpvMediaControl::opensPlaysPausesAndStops()
{
    auto control = makeControl();
    // The spies are connected before the film is opened, otherwise the first state of each
    // sequence would be missed.
    QSignalSpy openStates(control.get(), &MediaControl::openStateChange);
    QSignalSpy playStates(control.get(), &MediaControl::playStateChange);
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    // The frame rate is an optional value that stays empty while no film is loaded.
    QVERIFY(!control->framesPerSecond());

    openFilm(*control);
    // The test film is made at 25 frames a second.
    QTRY_COMPARE_WITH_TIMEOUT(control->framesPerSecond().value_or(0), 25.0, timeoutMs);
    QCOMPARE(states(openStates),
        (QList<int> { MpvMediaControl::MediaOpening, MediaControl::MediaOpen }));
    QCOMPARE(
        states(playStates), (QList<int> { MpvMediaControl::Transitioning, MediaControl::Playing }));
    QCOMPARE(control->URL(), media("film.mp4"));
    QVERIFY2(std::abs(control->duration() - 3.0) < 0.2,
        qPrintable(QString::number(control->duration())));
    QCOMPARE(control->durationString(), QStringLiteral("00:03"));
    QTRY_VERIFY_WITH_TIMEOUT(control->currentPosition() > 0.2, timeoutMs);

    // Drops the two states from opening, so that the list compared below holds just pause, play
    // and stop.
    playStates.clear();
    control->pause();
    // The new state must be there when the call returns. No event loop runs between these commands
    // and checks, so the control may not wait for mpv to confirm them.
    QCOMPARE(control->playState(), MediaControl::Paused);
    control->play();
    QCOMPARE(control->playState(), MediaControl::Playing);
    control->stop();
    QCOMPARE(control->playState(), MediaControl::Stopped);
    QCOMPARE(control->currentPosition(), 0.0);
    QCOMPARE(states(playStates),
        (QList<int> { MediaControl::Paused, MediaControl::Playing, MediaControl::Stopped }));
    // Stopping keeps the film loaded, and only its position goes back to the start.
    QCOMPARE(control->openState(), MediaControl::MediaOpen);

    // A stopped film is really held at the start: it stays there, and play starts it from there.
    control->pause();
    // Pausing a stopped film does not turn it into a paused one.
    QCOMPARE(control->playState(), MediaControl::Stopped);
    QTest::qWait(300);
    QVERIFY(control->currentPosition() < 0.1);
    control->play();
    const QList<double> samples
        = positionsUntil(*control, [&] { return control->currentPosition() > 0.5; });
    QVERIFY(control->currentPosition() > 0.5);
    // Sampling ends soon after 0.5 s, so a start from 0 never comes near 2.5 s. A sample that high
    // would mean that playback began close to the end of the three-second film.
    QVERIFY2(*std::max_element(samples.begin(), samples.end()) < 2.5,
        "play after stop did not start at 0");
}

void TestMpvMediaControl::seeksAndReportsPositionText()
{
    auto control = makeControl();
    openFilm(*control);
    // Paused, the film cannot move on between the seek and the check, which allows an exact
    // comparison with 2.0.
    control->pause();
    control->setCurrentPosition(2.0);
    QCOMPARE(control->currentPosition(), 2.0);
    QCOMPARE(control->currentPositionString(), QStringLiteral("00:02"));

    control->play();
    const QList<double> samples
        = positionsUntil(*control, [&] { return control->currentPosition() > 2.3; });
    QVERIFY(control->currentPosition() > 2.3);
    // The seek went to 2.0, and 1.9 leaves a little room for where mpv really lands. A lower
    // sample would come from before the seek. Waiting for 2.3 stays clear of the end at about 3
    // seconds.
    QVERIFY2(*std::min_element(samples.begin(), samples.end()) >= 1.9,
        "playback went on from before the seek");
}

void TestMpvMediaControl::keepsSeeksInsideTheFilm_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("reachesEnd");
    // mpv would read -1 as one second before the end.
    QTest::newRow("just below zero") << -1.0 << false;
    QTest::newRow("far below zero") << -1000.0 << false;
    QTest::newRow("beyond the end") << 1000.0 << true;
}

void TestMpvMediaControl::keepsSeeksInsideTheFilm()
{
    QFETCH(double, target);
    QFETCH(bool, reachesEnd);
    auto control = makeControl();
    openFilm(*control);
    // The film must first have moved away from the start, or a seek back to 0 could not be told
    // from no seek at all.
    QTRY_VERIFY_WITH_TIMEOUT(control->currentPosition() > 0.3, timeoutMs);
    // Connected after opening, so the spy records only what follows from the seek.
    QSignalSpy playStates(control.get(), &MediaControl::playStateChange);

    control->setCurrentPosition(target);
    if (reachesEnd) {
        // A target of 1000 is cut to the duration, about 3.0, and reported at once. The film then
        // ends as it would by playing through: MediaEnded, then Stopped at position 0.
        QCOMPARE(control->currentPosition(), control->duration());
        QTRY_VERIFY_WITH_TIMEOUT(states(playStates).contains(MediaControl::MediaEnded), timeoutMs);
        QCOMPARE(control->playState(), MediaControl::Stopped);
        QCOMPARE(control->currentPosition(), 0.0);
        return;
    }
    QCOMPARE(control->currentPosition(), 0.0);
    // Playing on from the start passes through this window; from one second before the end it
    // would not.
    QTRY_VERIFY_WITH_TIMEOUT(
        control->currentPosition() > 0.2 && control->currentPosition() < 1.5, timeoutMs);
    QVERIFY(!states(playStates).contains(MediaControl::MediaEnded));
}

void TestMpvMediaControl::reportsTheEndThenStopsAtTheStart()
{
    auto control = makeControl();
    QSignalSpy playStates(control.get(), &MediaControl::playStateChange);
    openFilm(*control);
    // openFilm has already seen the film playing, so Stopped can only come from reaching the end
    // here.
    QTRY_COMPARE_WITH_TIMEOUT(control->playState(), MediaControl::Stopped, timeoutMs);
    // The first two states, Transitioning and Playing, belong to the opening and are skipped.
    // MediaEnded has to come before Stopped, so that a listener can tell an end from a plain stop.
    QCOMPARE(states(playStates).mid(2),
        (QList<int> { MediaControl::MediaEnded, MediaControl::Stopped }));
    QCOMPARE(control->currentPosition(), 0.0);
    QCOMPARE(control->openState(), MediaControl::MediaOpen);

    // Played again it starts from the beginning.
    control->play();
    QCOMPARE(control->playState(), MediaControl::Playing);
    const QList<double> samples
        = positionsUntil(*control, [&] { return control->currentPosition() > 0.5; });
    QVERIFY(control->currentPosition() > 0.5);
    QVERIFY2(*std::max_element(samples.begin(), samples.end()) < 2.5,
        "play after the end did not start at 0");
}

void TestMpvMediaControl::scansForwardButNotBack_data()
{
    // Scanning must return to the state it was started from, so both starting states are tried.
    QTest::addColumn<bool>("fromPause");
    QTest::newRow("from play") << false;
    QTest::newRow("from pause") << true;
}

void TestMpvMediaControl::scansForwardButNotBack()
{
    QFETCH(bool, fromPause);
    auto control = makeControl();
    openFilm(*control);
    if (fromPause)
        control->pause();
    const int before = control->playState();

    // Scanning backwards is not offered: the call leaves the state as it was, whether playing or
    // paused.
    control->fastReverse();
    QCOMPARE(control->playState(), before);

    control->fastForward();
    QCOMPARE(control->playState(), MediaControl::ScanForward);
    // The state changes with the call, but the speed is waited for because it may follow only once
    // mpv has taken the new value.
    QTRY_COMPARE_WITH_TIMEOUT(control->playbackSpeed(), MpvMediaControl::scanSpeed, timeoutMs);

    // What the transport does at the release of FF: back to the state before, at normal speed.
    if (fromPause)
        control->pause();
    else
        control->play();
    QCOMPARE(control->playState(), before);
    QTRY_COMPARE_WITH_TIMEOUT(control->playbackSpeed(), 1.0, timeoutMs);
}

void TestMpvMediaControl::setsVolumeWithinRange_data()
{
    // Values outside 0 to 100 are moved to the nearest limit and not refused: 150 gives 100 and -5
    // gives 0.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("applied");
    QTest::newRow("inside") << 40 << 40;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("above 100") << 150 << 100;
    QTest::newRow("below 0") << -5 << 0;
}

void TestMpvMediaControl::setsVolumeWithinRange()
{
    QFETCH(int, asked);
    QFETCH(int, applied);
    auto control = makeControl();
    control->setVolume(applied == 100 ? 50 : 100); // start away from the expected value
    QTRY_VERIFY_WITH_TIMEOUT(control->volume() != applied, timeoutMs);
    // The volume now differs from the expected one, 50 for the row that expects 100 and 100 for
    // the others, so the next wait cannot pass unless this call takes effect.
    control->setVolume(asked);
    QTRY_COMPARE_WITH_TIMEOUT(control->volume(), applied, timeoutMs);
    // The volume holds for the next film.
    openFilm(*control);
    QCOMPARE(control->volume(), applied);
}

void TestMpvMediaControl::reportsFilesThatCannotBePlayed_data()
{
    // Covers a path that does not exist as well as files that exist but hold no playable film. All
    // must end in the same state and with one error.
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << media("no-such-film.mp4");
    QTest::newRow("zero length") << media("empty.mp4");
    QTest::newRow("truncated") << media("broken.mp4");
    QTest::newRow("noise") << media("noise.bin");
}

void TestMpvMediaControl::reportsFilesThatCannotBePlayed()
{
    QFETCH(QString, path);
    auto control = makeControl();
    QSignalSpy openStates(control.get(), &MediaControl::openStateChange);
    QSignalSpy errors(control.get(), &MediaControl::mediaError);

    control->setURL(path);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, timeoutMs);
    // A failed opening goes back to the state before any film, and MediaOpen must not appear even
    // briefly.
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    QCOMPARE(control->playState(), MediaControl::Stopped);
    QVERIFY(!states(openStates).contains(MediaControl::MediaOpen));
    QVERIFY2(control->lastError().contains(QFileInfo(path).fileName()),
        qPrintable(control->lastError()));
    // The file as given and libmpv's reason, both also in the sentence kept.
    QCOMPARE(errors.at(0).at(0).toString(), path);
    const QString reason = errors.at(0).at(1).toString();
    QVERIFY(!reason.isEmpty());
    QVERIFY2(control->lastError().endsWith(reason), qPrintable(control->lastError()));
    // Without a film both texts are empty, not "00:00", which would look like a film at its start.
    QCOMPARE(control->currentPositionString(), QString());
    QCOMPARE(control->durationString(), QString());

    // The control is not stuck: what the transport might call does nothing, and a good film opens.
    control->play();
    control->stop();
    control->setCurrentPosition(1.0);
    QCOMPARE(control->playState(), MediaControl::Stopped);
    openFilm(*control);
    // A successful opening clears the error kept from the failed one.
    QVERIFY(control->lastError().isEmpty());
}

void TestMpvMediaControl::laterOpeningReplacesEarlier_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondPlays");
    QTest::newRow("film, then missing file")
        << media("film.mp4") << media("no-such-film.mp4") << false;
    QTest::newRow("missing file, then film")
        << media("no-such-film.mp4") << media("film.mp4") << true;
}

void TestMpvMediaControl::laterOpeningReplacesEarlier()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, secondPlays);
    auto control = makeControl();
    // No event loop runs between the two setURL calls, so the first opening is still under way
    // when the second replaces it.
    control->setURL(first);
    // The spies start after the first request and so record what is reported from the second one
    // on.
    QSignalSpy openStates(control.get(), &MediaControl::openStateChange);
    QSignalSpy errors(control.get(), &MediaControl::mediaError);
    control->setURL(second);
    QCOMPARE(control->URL(), second);

    if (secondPlays) {
        QTRY_COMPARE_WITH_TIMEOUT(control->openState(), MediaControl::MediaOpen, timeoutMs);
        // Leaves time for a late event of the first file. Here that would be the missing file's
        // error, which must not be reported against the film now playing.
        QTest::qWait(300);
        QCOMPARE(errors.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, timeoutMs);
        // In this order the late event would be the first film opening after all, which the next
        // check rules out.
        QTest::qWait(300);
        QVERIFY(!states(openStates).contains(MediaControl::MediaOpen));
        QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    }
}

void TestMpvMediaControl::closeUnloads()
{
    auto control = makeControl();
    openFilm(*control);
    control->close();
    // Closing takes effect within the call: state, position, duration and frame rate are all reset
    // without waiting for mpv.
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    QCOMPARE(control->playState(), MediaControl::Stopped);
    QCOMPARE(control->currentPosition(), 0.0);
    QCOMPARE(control->duration(), 0.0);
    QVERIFY(!control->framesPerSecond());
    // Nothing of the closed film comes back later.
    QTest::qWait(500);
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    QCOMPARE(control->playState(), MediaControl::Stopped);
    openFilm(*control);
}

void TestMpvMediaControl::failingCallsAreRefused()
{
    auto control = makeControl();
    QSignalSpy errors(control.get(), &MediaControl::errorOccurred);
    // An empty path is refused at once. The reason reaches the caller in the result and any
    // listener through errorOccurred, with the same wording.
    const MediaResult noFile = control->setURL(QString());
    QVERIFY(!noFile.ok);
    QCOMPARE(noFile.reason, QStringLiteral("No file to open was given."));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), noFile.reason);
    openFilm(*control);
    // Not a number has no nearest place in the film, so it is refused, whereas a target such as
    // 1000 is moved to the end. The refusal leaves the film open.
    const MediaResult nowhere = control->setCurrentPosition(std::nan(""));
    QVERIFY(!nowhere.ok);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(control->openState(), MediaControl::MediaOpen);
    // The film goes on taking commands.
    QVERIFY(control->setCurrentPosition(0.5).ok);
    QVERIFY(control->pause().ok);
    // Still two: accepted commands must not report an error.
    QCOMPARE(errors.size(), 2);
}

void TestMpvMediaControl::engineThatDidNotStartRefusesEverything()
{
    // mpv rejects an option name it does not know, which is a simple way to make the start fail on
    // any machine.
    auto control = makeControl({ { "no-such-option", "1" } });
    // The start-up check of the main window asks for the engine: it must say no.
    QVERIFY(!control->isAvailable());
    QSignalSpy errors(control.get(), &MediaControl::errorOccurred);
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
    QCOMPARE(control->currentPosition(), 0.0);
    // A braced list is evaluated from left to right, so the calls run in the order written. Each
    // has to return its own refusal with a reason.
    const QList<MediaResult> results { control->setURL(media("film.mp4")), control->play(),
        control->setVolume(10), control->close() };
    for (const MediaResult &result : results) {
        QVERIFY(!result.ok);
        QVERIFY(!result.reason.isEmpty());
    }
    // One signal for each refused call, four in all, and none for the failed start, since the spy
    // was connected after it.
    QCOMPARE(errors.size(), results.size());
    QCOMPARE(control->openState(), MpvMediaControl::OpenUndefined);
}

void TestMpvMediaControl::refusesUntilStartedThenWorks()
{
    // Construction touches neither libmpv nor the display: even a windowed control can be made
    // here, without a QGuiApplication, and has no picture yet.
    MpvMediaControl windowed;
    QCOMPARE(windowed.videoWidget(), nullptr);
    QVERIFY(!windowed.isAvailable());

    MpvMediaControl::Options options;
    options.mode = MpvMediaControl::Mode::Headless;
    MpvMediaControl control(options);
    QVERIFY(!control.isStarted());
    QVERIFY(!control.isAvailable());
    QCOMPARE(control.openState(), MpvMediaControl::OpenUndefined);
    QSignalSpy errors(&control, &MediaControl::errorOccurred);
    const MediaResult early = control.setURL(media("film.mp4"));
    QVERIFY(!early.ok);
    QCOMPARE(early.reason, QStringLiteral("The media engine has not started."));
    QVERIFY(!control.play().ok);
    QVERIFY(!control.setVolume(10).ok);
    QVERIFY(!control.close().ok);
    // One for each refused call: setURL, play, setVolume and close.
    QCOMPARE(errors.size(), 4);
    QCOMPARE(errors.at(0).at(0).toString(), early.reason);

    control.start();
    QVERIFY(control.isStarted());
    QVERIFY(control.isAvailable());
    // The film refused before the start was not kept for later. It has to be asked for again, as
    // openFilm does next.
    QCOMPARE(control.openState(), MpvMediaControl::OpenUndefined);
    openFilm(control);
}

// Runs with a QCoreApplication only, which is enough because the controls used for playback are
// headless and no widget is made.
QTEST_GUILESS_MAIN(TestMpvMediaControl)
#include "tst_mpvmediacontrol.moc"
