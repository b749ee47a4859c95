#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// What a command to the media control came to: done, or refused with the engine's reason. A
// refused command has also been reported through MediaControl::errorOccurred; the caller only
// decides whether to go on.
struct MediaResult
{
    bool ok = true;
    QString reason;

    static MediaResult done() { return {}; }
    static MediaResult refused(const QString &why) { return { false, why }; }
    explicit operator bool() const { return ok; }
};

// The media player as the rest of the program drives it: the operations, properties, states
// and events that the player uses, nothing more. MpvMediaControl implements it on libmpv;
// tests use a scripted implementation.
//
// Threading: every call is made on the GUI thread and none of them may block on playback.
// Getters answer from state the implementation keeps current; setters and commands are sent
// without waiting. Events are emitted on the GUI thread.
//
// Failures: a command that the engine refuses, or that is sent to an engine that is not running,
// returns a refused MediaResult and emits errorOccurred with the reason. Getters never fail:
// without a running engine they answer nothing open, stopped, position and duration 0.
// isAvailable() tells whether the engine runs at all.
//
// Units: positions and durations in seconds; volume 0-100.
class MediaControl : public QObject
{
    Q_OBJECT

public:
    // Open state: only MediaOpen is relied on.
    static constexpr int MediaOpen = 13;
    // Play states.
    static constexpr int Stopped = 1;
    static constexpr int Paused = 2;
    static constexpr int Playing = 3;
    static constexpr int ScanForward = 4;
    static constexpr int ScanReverse = 5;
    static constexpr int MediaEnded = 8;

    using QObject::QObject;
    ~MediaControl() override = default;

    // Starts the engine; called once by the player after the main window is on the screen. A
    // control that needs no start does nothing.
    virtual void start() { }
    // Whether the media engine runs: without it every command is refused, and the player runs
    // without playback and says so in the subtitle pane.
    virtual bool isAvailable() const = 0;
    // The picture the main window puts into its video panel; nullptr when the control draws
    // none (headless, or before start()).
    virtual QWidget *videoWidget() const { return nullptr; }
    // True when the picture cannot show a film before it is on the screen (an OpenGL surface
    // gets its drawing context only there), so that a film opened behind the logo must be
    // shown for the engine to go on with it.
    virtual bool pictureWaitsForScreen() const { return false; }

    virtual int openState() const = 0;
    virtual int playState() const = 0;

    // Opens the file and starts playing it (the control plays what it opens).
    virtual MediaResult setURL(const QString &path) = 0;
    virtual QString URL() const = 0;
    virtual MediaResult setStretchToFit(bool stretch) = 0;
    // Shows or hides the picture (the control is hidden until a file is opened).
    virtual MediaResult setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    virtual MediaResult play() = 0;
    virtual MediaResult pause() = 0;
    virtual MediaResult stop() = 0;
    virtual MediaResult fastForward() = 0;
    virtual MediaResult fastReverse() = 0;

    virtual double currentPosition() const = 0;
    virtual MediaResult setCurrentPosition(double seconds) = 0;
    // Two-digit fields separated by colons: "mm:ss" under an hour, "hh:mm:ss" from an hour on.
    virtual QString currentPositionString() const = 0;

    virtual double duration() const = 0;
    virtual QString durationString() const = 0;
    // The open film's frame rate, as its container names it; std::nullopt while it is not
    // known (nothing open yet, no video, or a control that cannot tell).
    virtual std::optional<double> framesPerSecond() const { return std::nullopt; }

    virtual MediaResult setVolume(int volume) = 0;
    virtual int volume() const = 0;

    virtual MediaResult close() = 0;

signals:
    void openStateChange(int newState);
    void playStateChange(int newState);
    void click();
    void doubleClick();
    // The file given to setURL() could not be opened or played: its name and the engine's
    // reason. The control is then stopped with nothing open.
    void mediaError(const QString &file, const QString &reason);
    // A command was refused (see MediaResult); emitted before the command returns.
    void errorOccurred(const QString &reason);
};
