#pragma once

#include "playback/MediaControl.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <functional>

// A MediaControl for tests: the state its getters answer is set by the test, every command and
// setter is recorded in a log ("play", "setCurrentPosition 12.5", ...), any command can be told
// to be refused (a refused MediaResult and errorOccurred, as the real control does), and the
// control's events are emitted when the test asks.
//
// By default the commands behave like a media player that reports synchronously: play, pause,
// stop, a scan and setURL change the play and open states and emit the state event when the
// state changes. Scanning forward is supported and scanning back refused (as with the libmpv
// back end); setScanSupport changes that. setCommandsChangeState(false) makes the commands only
// recorded, for tests that drive every state by hand.
//
// Getters are not logged (the program asks them all the time) and never fail, as with the real
// control. Call names for failOn are the command names: "setURL", "setStretchToFit",
// "setVisible", "play", "pause", "stop", "fastForward", "fastReverse", "setCurrentPosition",
// "setVolume", "close". setAvailable(false) stands for an engine that does not run: isAvailable()
// is false and every command is refused. Used on the test's GUI thread only.
class ScriptedMediaControl : public MediaControl
{
public:
    using MediaControl::MediaControl;

    // ---- the script: what the getters answer ----

    // A film is open and in the given play state; no events.
    void scriptOpenFilm(double durationSeconds, int playState = Playing)
    {
        m_openState = MediaOpen;
        m_playState = playState;
        m_durationSeconds = durationSeconds;
    }
    void setOpenStateValue(int state) { m_openState = state; }
    void setPlayStateValue(int state) { m_playState = state; }
    void setPositionValue(double seconds) { m_positionSeconds = seconds; }
    // A null text (the default) makes the position and duration texts follow the numbers as
    // "mm:ss" below an hour and "hh:mm:ss" from an hour on.
    void setPositionText(const QString &text) { m_positionText = text; }
    void setDurationValue(double seconds) { m_durationSeconds = seconds; }
    void setDurationText(const QString &text) { m_durationText = text; }
    void setFramesPerSecondValue(std::optional<double> rate) { m_framesPerSecond = rate; }
    void setVolumeValue(int volume) { m_volume = volume; }
    void setScanSupport(bool forward, bool reverse)
    {
        m_scanForward = forward;
        m_scanReverse = reverse;
    }
    void setCommandsChangeState(bool changes) { m_commandsChangeState = changes; }
    // A control whose engine did not start (true by default).
    void setAvailable(bool available) { m_available = available; }

    // ---- events on demand; the state getters answer the new state ----

    void emitOpenState(int state)
    {
        m_openState = state;
        emit openStateChange(state);
    }
    void emitPlayState(int state)
    {
        m_playState = state;
        emit playStateChange(state);
    }
    void emitClick() { emit click(); }
    void emitDoubleClick() { emit doubleClick(); }

    // ---- failures ----

    // The next `times` calls of that command are refused (times < 0: every call until
    // clearFailures).
    void failOn(const QString &callName, int times = -1)
    {
        static const QStringList commands { "setURL", "setStretchToFit", "setVisible", "play",
            "pause", "stop", "fastForward", "fastReverse", "setCurrentPosition", "setVolume",
            "close" };
        // A getter cannot fail: a test asking for it would test nothing.
        if (!commands.contains(callName))
            qFatal("ScriptedMediaControl::failOn: %s is no command", qPrintable(callName));
        m_failures[callName] = times;
    }
    void clearFailures() { m_failures.clear(); }

    // ---- the record ----

    // Commands and setters in call order, also those that were refused.
    const QStringList &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    // Runs at every call, getters included, before the call takes effect or is refused: lets a
    // test look at the caller's state (e.g. whether a timer is stopped) while it talks to the
    // control.
    std::function<void(const QString &callName)> onCall;

    // ---- MediaControl ----

    bool isAvailable() const override { return query(QStringLiteral("isAvailable"), m_available); }
    int openState() const override { return query(QStringLiteral("openState"), m_openState); }
    int playState() const override { return query(QStringLiteral("playState"), m_playState); }

    MediaResult setURL(const QString &path) override
    {
        if (MediaResult r = command(QStringLiteral("setURL"), path); !r)
            return r;
        m_url = path;
        m_positionSeconds = 0.0;
        if (m_commandsChangeState) {
            changeOpenState(MediaOpen);
            changePlayState(Playing);
        }
        return MediaResult::done();
    }
    QString URL() const override { return query(QStringLiteral("URL"), m_url); }
    MediaResult setStretchToFit(bool stretch) override
    {
        if (MediaResult r = command(QStringLiteral("setStretchToFit"), boolText(stretch)); !r)
            return r;
        m_stretchToFit = stretch;
        return MediaResult::done();
    }
    bool stretchToFit() const { return m_stretchToFit; }
    MediaResult setVisible(bool visible) override
    {
        if (MediaResult r = command(QStringLiteral("setVisible"), boolText(visible)); !r)
            return r;
        m_visible = visible;
        return MediaResult::done();
    }
    bool isVisible() const override { return query(QStringLiteral("isVisible"), m_visible); }

    MediaResult play() override
    {
        if (MediaResult r = command(QStringLiteral("play")); !r)
            return r;
        if (m_commandsChangeState)
            changePlayState(Playing);
        return MediaResult::done();
    }
    MediaResult pause() override
    {
        if (MediaResult r = command(QStringLiteral("pause")); !r)
            return r;
        if (m_commandsChangeState)
            changePlayState(Paused);
        return MediaResult::done();
    }
    MediaResult stop() override
    {
        if (MediaResult r = command(QStringLiteral("stop")); !r)
            return r;
        if (m_commandsChangeState) {
            m_positionSeconds = 0.0;
            changePlayState(Stopped);
        }
        return MediaResult::done();
    }
    MediaResult fastForward() override
    {
        if (MediaResult r = command(QStringLiteral("fastForward")); !r)
            return r;
        if (m_commandsChangeState && m_scanForward)
            changePlayState(ScanForward);
        return MediaResult::done();
    }
    MediaResult fastReverse() override
    {
        if (MediaResult r = command(QStringLiteral("fastReverse")); !r)
            return r;
        if (m_commandsChangeState && m_scanReverse)
            changePlayState(ScanReverse);
        return MediaResult::done();
    }

    double currentPosition() const override
    {
        return query(QStringLiteral("currentPosition"), m_positionSeconds);
    }
    MediaResult setCurrentPosition(double seconds) override
    {
        if (MediaResult r = command(QStringLiteral("setCurrentPosition"), numberText(seconds)); !r)
            return r;
        m_positionSeconds = seconds;
        return MediaResult::done();
    }
    QString currentPositionString() const override
    {
        return query(QStringLiteral("currentPositionString"),
            m_positionText.isNull() ? clockText(m_positionSeconds) : m_positionText);
    }

    double duration() const override
    {
        return query(QStringLiteral("duration"), m_durationSeconds);
    }
    QString durationString() const override
    {
        return query(QStringLiteral("durationString"),
            m_durationText.isNull() ? clockText(m_durationSeconds) : m_durationText);
    }
    std::optional<double> framesPerSecond() const override
    {
        return query(QStringLiteral("framesPerSecond"), m_framesPerSecond);
    }

    MediaResult setVolume(int volume) override
    {
        if (MediaResult r = command(QStringLiteral("setVolume"), QString::number(volume)); !r)
            return r;
        m_volume = volume;
        return MediaResult::done();
    }
    int volume() const override { return query(QStringLiteral("volume"), m_volume); }

    MediaResult close() override
    {
        if (MediaResult r = command(QStringLiteral("close")); !r)
            return r;
        if (m_commandsChangeState)
            changeOpenState(0);
        return MediaResult::done();
    }

    // "12.5", "1.1", "-0.5": the shortest text that reads back as the same double.
    static QString numberText(double value)
    {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

private:
    static QString boolText(bool value)
    {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    }

    static QString clockText(double seconds)
    {
        const long long whole
            = seconds > 0 && std::isfinite(seconds) ? static_cast<long long>(seconds) : 0;
        const auto two
            = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        if (whole < 3600)
            return two(whole / 60) + u':' + two(whole % 60);
        return two(whole / 3600) + u':' + two(whole / 60 % 60) + u':' + two(whole % 60);
    }

    void noteCall(const QString &name) const
    {
        if (onCall)
            onCall(name);
    }

    template<typename T> T query(const QString &name, T value) const
    {
        noteCall(name);
        return value;
    }

    // Logs the command and answers whether it is refused (scripted, or no engine).
    MediaResult command(const QString &name, const QString &argument = QString())
    {
        m_log.append(argument.isNull() ? name : name + u' ' + argument);
        noteCall(name);
        QString reason;
        const auto it = m_failures.find(name);
        if (!m_available) {
            reason = QStringLiteral("The media engine is not running.");
        } else if (it != m_failures.end() && it.value() != 0) {
            if (it.value() > 0)
                --it.value();
            reason = QStringLiteral("scripted failure of ") + name;
        }
        if (reason.isEmpty())
            return MediaResult::done();
        emit errorOccurred(reason);
        return MediaResult::refused(reason);
    }

    void changeOpenState(int state)
    {
        if (m_openState == state)
            return;
        m_openState = state;
        emit openStateChange(state);
    }
    void changePlayState(int state)
    {
        if (m_playState == state)
            return;
        m_playState = state;
        emit playStateChange(state);
    }

    int m_openState = 0;
    int m_playState = 0;
    QString m_url;
    bool m_stretchToFit = false;
    bool m_visible = false;
    double m_positionSeconds = 0.0;
    QString m_positionText;
    double m_durationSeconds = 0.0;
    QString m_durationText;
    std::optional<double> m_framesPerSecond;
    int m_volume = 100;
    bool m_scanForward = true;
    bool m_scanReverse = false;
    bool m_commandsChangeState = true;
    bool m_available = true;
    QStringList m_log;
    QHash<QString, int> m_failures;
};
