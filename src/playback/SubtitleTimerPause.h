#pragma once

#include <QTimer>

// Stops the subtitle timer for the lifetime of the guard and starts it again when the guard goes,
// also when the guarded code throws (a failing seek must not leave the subtitles frozen). Made by
// SubtitleSynchronizer::pauseTicks() for the cursor moves of the synchroniser and of
// SubtitleNavigator, so that no tick can see a half-moved cursor while they pump window
// messages. GUI thread only.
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
