#pragma once

#include <QTimer>

// Stops TimerSubs for the lifetime of the guard and starts it again when the guard goes, also
// when the guarded code throws (a failing seek must not leave the subtitles frozen). The
// cursor moves of SubtitleSynchronizer and SubtitleNavigator use it so that no tick can see a
// half-moved cursor while they pump window messages. GUI thread only.
class SubtitleTimerPause
{
public:
    explicit SubtitleTimerPause(QTimer &timer)
        : m_timer(timer)
    {
        m_timer.stop();
    }
    ~SubtitleTimerPause() { m_timer.start(); }

    SubtitleTimerPause(const SubtitleTimerPause &) = delete;
    SubtitleTimerPause &operator=(const SubtitleTimerPause &) = delete;

private:
    QTimer &m_timer;
};
