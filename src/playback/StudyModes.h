#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

class MediaControl;
class SubtitleNavigator;
class SubtitleSynchronizer;

// The ways of watching a film line by line: pausing at the end of every subtitle, replaying
// the current subtitle, looping it, and repeating a span of rows chosen in the list window
// (A–B). Loop and A–B are one repeat at a time: starting one ends the other.
//
// It watches the film at every subtitle tick (tick(), which the wiring calls with TimerSubs)
// and, when a boundary is near, aims a single-shot timer at it, so that a pause lands right
// before the row's To (the subtitle still on the pane) and not up to a tick later. A tick that
// finds a boundary already passed in ordinary playback still acts (and puts the film back on
// the row it paused after). Seeks made by the user (a jump of more than a second and a half,
// or backwards) are never taken for the film reaching a boundary: the modes then wait until
// the film plays into their rows again.
//
// Times are subtitle times (the synchroniser's timing turns film positions into them), so a
// delay or a fit changed while a loop runs moves the loop with the rows. Jumps go through the
// navigator, which moves the subtitle cursor with the film.
//
// Owned by the study wiring of the player; the control, the synchroniser and the navigator
// must outlive it. GUI thread only. A failing call to the media control propagates to the
// caller (the key handler, or the tick, whose caller swallows it as the position timer does).
class StudyModes : public QObject
{
    Q_OBJECT

public:
    // A move forward larger than this between two looks at the film is a seek, not playback.
    static constexpr double MaximumPlayStepSeconds = 1.5;
    // The single-shot timer is aimed when a boundary is this close.
    static constexpr double AimWindowSeconds = 0.35;
    // The pause is aimed this much before the row's To, so that the row is still shown.
    static constexpr double PauseLeadSeconds = 0.03;
    // When the film is this close to a row's end at the timer's shot, the row counts as ended.
    static constexpr double EndToleranceSeconds = 0.12;
    // A film this far before the end it paused at was sent back: that end may pause again.
    static constexpr double BackBeforePauseSeconds = 0.5;

    enum class Repeat { None, Row, Span };

    StudyModes(MediaControl &control, SubtitleSynchronizer &synchronizer,
        SubtitleNavigator &navigator, QObject *parent = nullptr);

    bool pauseAtEnd() const { return m_pauseAtEnd; }
    void setPauseAtEnd(bool on);

    Repeat repeat() const { return m_repeat ? m_repeat->kind : Repeat::None; }
    // The repeated stretch in subtitle seconds, when one runs.
    std::optional<std::pair<double, double>> repeatSpan() const;

    // Sends the film to the From of the current subtitle (or, between subtitles, of the last
    // one that has started) and plays it. False when there is no such row or no film.
    bool replay();
    // Loops the current subtitle (or the last one started) until switched off. Returns whether
    // a loop runs afterwards.
    bool toggleLoop();
    // Repeats the rows firstRow..lastRow (track rows, in any order) from the earliest From to
    // the latest To: the film goes to the span's start and plays. False when no row of the
    // span has usable times or no film is open.
    bool repeatRows(std::int32_t firstRow, std::int32_t lastRow);
    void stopRepeat();

    // The row due at this subtitle time that started last, or else the last row that has
    // started; -1 for none.
    std::int32_t rowAt(double subtitleSeconds);

public slots:
    // One look at the film; the wiring calls it at every subtitle tick.
    void tick();

signals:
    // Pause-at-end, loop or A–B was switched on or off.
    void modesChanged();

private:
    struct RepeatSpan
    {
        Repeat kind;
        std::int32_t firstRow;
        double start;
        double end;
    };
    struct Look
    {
        double subtitleSeconds;
        bool playing;
    };

    bool filmOpen() const;
    std::optional<Look> look() const;
    // The earliest To after `after` among the rows due at that moment, other than the one
    // already paused at.
    std::optional<double> nextEndOfDueRows(double subtitleSeconds);
    bool jumpToRow(std::int32_t row);
    void pauseAtRowEnd(double end, bool putBack);
    void aim(const Look &now);
    void onAimedTimer();
    void forgetLook() { m_previous.reset(); }

    MediaControl &m_control;
    SubtitleSynchronizer &m_sync;
    SubtitleNavigator &m_navigator;
    bool m_pauseAtEnd = false;
    std::optional<RepeatSpan> m_repeat;
    // The subtitle time seen at the last look.
    std::optional<double> m_previous;
    // The To at which the film was last paused: the next play goes on past it.
    std::optional<double> m_pausedAt;
    QTimer m_aimed;
    std::vector<std::int32_t> m_due;
};
