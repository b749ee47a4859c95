#pragma once

#include "playback/MediaControl.h"
#include "playback/mpv/MpvVideoOutput.h"
#include "playback/mpv/MpvVideoWidget.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct MpvApi;

// The media control on libmpv: plays one film at a time and reports it in the control's terms
// (open state, play states, position in seconds, position and duration texts, volume 0-100).
// The main window creates one at start-up and drives it from the GUI thread; the tests create
// headless ones. Every call is made on the GUI thread and every event is emitted there.
//
// Start. Construction is cheap: it neither loads libmpv nor looks at the OpenGL renderer nor
// creates mpv, so that the window can be on the screen first. The owner calls start() once, on
// the GUI thread, best after its window is shown; start() loads libmpv (see MpvApi.h), chooses
// the video output, creates and initialises mpv and creates videoWidget(), which the owner then
// puts into its video panel. Before start(), every command is refused ("The media engine has
// not started.") and the getters answer nothing open; setVisible() is remembered for the
// picture. When libmpv cannot be loaded, start() leaves the control like one whose mpv did not
// start (see Failures), with the loader's message.
//
// Threading. No call waits for playback: mpv's properties are observed into a cache that the
// getters read, commands and property writes go out asynchronously, and mpv's wakeup callback
// only queues a drain of mpv's events on the GUI thread (coalesced, and cut off before mpv is
// destroyed). start() sets LC_NUMERIC to "C" before it creates mpv, as libmpv requires;
// main() must not change LC_NUMERIC after that (QApplication sets the locale in its constructor,
// so create the application first and start the control after).
//
// States. Open state: 0 nothing open (at start, after close() and after a file failed to open),
// 12 opening (setURL() sent, or waiting for the picture to be ready), 13 media open (the file is
// loaded and its duration known). Play states: 1 stopped (nothing open, stopped by stop(), or
// back at the start after the end of the film), 2 paused, 3 playing, 4 scanning forward (played
// at five times the speed, without sound), 8 media ended (reported just before 1), 9 opening.
// Scanning back is not offered: fastReverse() leaves the state as it is. The end of a film is
// reported as 8 and at once 1, with the position back at 0, so that play() starts it again.
//
// Failures. A command that mpv refuses, and any command on a control whose mpv did not start,
// returns a refused MediaResult and emits errorOccurred; isAvailable() is false without a
// running mpv. A file that is missing, empty or cannot be played is not refused by setURL(): the
// open state goes from 12 back to 0 (never 13), the play state to 1, mediaError() names the file
// and mpv's reason, and lastError() keeps a sentence with both until the next setURL().
class MpvMediaControl : public MediaControl
{
    Q_OBJECT

public:
    enum class Mode {
        Window, // pictures drawn in videoWidget() through the libmpv render API, sound played
        Headless, // no picture, no sound (vo=null, ao=null): for tests
    };

    struct Options
    {
        Mode mode = Mode::Window;
        MpvVideoOutput videoOutput = MpvVideoOutput::Auto;
        // mpv messages of this level and above go to the log category "tevoro.mpv".
        QByteArray logLevel = "warn";
        // More mpv options, set after the player's own (for tests and benchmarks).
        QList<QPair<QByteArray, QByteArray>> extraOptions;
    };

    static constexpr int OpenUndefined = 0;
    static constexpr int MediaOpening = 12;
    static constexpr int Transitioning = 9;
    static constexpr double scanSpeed = 5.0;

    explicit MpvMediaControl(QObject *parent = nullptr);
    explicit MpvMediaControl(const Options &options, QObject *parent = nullptr);
    ~MpvMediaControl() override;

    // Loads libmpv, chooses the video output, starts mpv and makes videoWidget(). Call once, on
    // the GUI thread, after a QApplication exists; later calls do nothing. Does not throw: a
    // failure shows as isAvailable() false and refused commands.
    void start() override;
    // Whether start() was called (successful or not).
    bool isStarted() const { return started_; }

    // The picture ("MP"), hidden until setVisible(true); null before start() and in headless
    // mode. Made by start() even when mpv did not start, so that the panel is black. Created
    // without a parent: the main window puts it into the video panel once, and then owns it.
    // The control deletes it only if it never got a parent.
    MpvVideoWidget *videoWidget() const override;
    // True once mpv runs: start() was called and mpv started.
    bool isAvailable() const override;
    // True while the picture draws through OpenGL and has not yet got its context.
    bool pictureWaitsForScreen() const override;

    int openState() const override;
    int playState() const override;

    MediaResult setURL(const QString &path) override;
    QString URL() const override;
    MediaResult setStretchToFit(bool stretch) override;
    MediaResult setVisible(bool visible) override;
    bool isVisible() const override;

    MediaResult play() override;
    MediaResult pause() override;
    MediaResult stop() override;
    MediaResult fastForward() override;
    MediaResult fastReverse() override;

    double currentPosition() const override;
    MediaResult setCurrentPosition(double seconds) override;
    QString currentPositionString() const override;

    double duration() const override;
    // The duration rounded to whole seconds in the form of formatTimeString(); "" while the
    // duration is unknown or zero.
    QString durationString() const override;
    // From mpv's observed container-fps.
    std::optional<double> framesPerSecond() const override;

    MediaResult setVolume(int volume) override;
    int volume() const override;

    MediaResult close() override;

    // The playback speed mpv reports (1 when playing normally, scanSpeed when scanning).
    double playbackSpeed() const;
    // Why the last opening failed, "" when it did not.
    QString lastError() const;

    // Whole seconds (fractions dropped) as two-digit fields: "mm:ss" under an hour, "hh:mm:ss"
    // from an hour on. Negative and non-finite values count as 0.
    static QString formatTimeString(double seconds);

private:
    enum class Phase { Idle, Opening, AwaitingDuration, Open };
    struct MpvDeleter
    {
        const MpvApi *api; // value-initialised (null) with the empty handle
        void operator()(mpv_handle *mpv) const;
    };

    static void onWakeup(void *self);
    void initialize();
    QString mpvErrorText(int error) const;
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleCommandReply(std::uint64_t tag, int error, std::optional<std::int64_t> entryId);
    void handleEndFile(std::int64_t entryId, int reason, int error, std::int64_t insertedEntryId);
    void handleDuration(std::uint64_t tag, std::optional<double> seconds);
    void handleEofReached();
    void renderContextReady();

    // Why no command can be sent now; empty while mpv runs.
    QString engineProblem() const;
    MediaResult requireHandle() const;
    // Emits errorOccurred for a refused result; gives the result back.
    MediaResult report(const MediaResult &result);
    MediaResult sendLoad();
    MediaResult sendCommand(std::initializer_list<const char *> args, std::uint64_t tag = 0);
    MediaResult sendProperty(const char *name, const QByteArray &value);
    MediaResult sendSeek(double seconds);
    MediaResult setScanning(bool scanning);
    void setOpenState(int state);
    void setPlayState(int state);
    void failOpening(const QString &reason);
    bool isOpen() const { return phase_ == Phase::Open; }

    Options options_; // kept for start()
    bool started_ = false;
    const MpvApi *api_ = nullptr; // libmpv's functions, once start() loaded them
    std::unique_ptr<mpv_handle, MpvDeleter> mpv_;
    QString initError_;
    Mode mode_ = Mode::Window;
    QPointer<MpvVideoWidget> videoWidget_;
    bool visibleWithoutWidget_ = false; // headless, or before start() made the picture
    std::atomic<bool> wakeupQueued_ { false };

    // What was asked for.
    QString url_;
    std::uint32_t generation_ = 0; // one per setURL()/close(); stale replies carry an older one
    Phase phase_ = Phase::Idle;
    std::optional<std::int64_t> entryId_; // mpv's playlist entry of the current film, once known
    std::int64_t startedEntryId_ = 0; // the entry mpv started last
    bool loadPending_ = false; // setURL() waits for the picture's render context
    bool wantPaused_ = false;
    bool scanning_ = false;

    // What mpv reported, kept for the getters.
    int openState_ = OpenUndefined;
    int playState_ = Stopped;
    double positionSeconds_ = 0;
    double durationSeconds_ = 0;
    double framesPerSecond_ = 0; // 0 while unknown
    double speed_ = 1;
    double volume_ = 100;
    bool eofReached_ = false;
    QString lastError_;

    // A seek answers getters with its target until mpv has done it, so that the position read
    // right after a write is the one written.
    std::uint32_t seekSerial_ = 0;
    bool seekPending_ = false;
    bool seekAccepted_ = false;
};
