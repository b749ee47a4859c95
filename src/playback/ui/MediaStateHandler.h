#pragma once

#include "playback/ui/PaneGrowth.h"

#include <QObject>
#include <QTimer>

class MediaControl;
class SubtitlePaneHeight;
class SubtitleSynchronizer;
class QWidget;
class TransportStrip;
struct Settings;
struct TransportFlags;

// The main window's reactions to the media control's two state events, and the start-up logo.
// When a film is open it sets up the duration label, the position bar and the volume and says
// so (mediaOpened, on which the position timer starts); when the play state changes it turns
// the transport strip red for a paused film and arms the loop restart at the end of a film;
// when the logo's time ends (TimerLogo, owned here) it hides the logo, clears the subtitle pane,
// starts the pane's growth to its saved height (an animation, PaneGrowth) and emits logoEnded,
// on which the composition root shows a held film and opens a file that waits.
//
// Owned by TransportController, which connects it to the media control's openStateChange and
// playStateChange. GUI thread only. A call that the media control refuses ends the handler
// there; the control reports the failure itself (MediaControl::errorOccurred).
class MediaStateHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr int LogoIntervalMs = 4000;
    // The position bar's maximum when the control cannot tell a duration; the bar stays
    // disabled at this maximum or below, since there is nothing worth seeking in.
    static constexpr int UnknownDurationTenths = 10;

    MediaStateHandler(TransportStrip &strip, MediaControl &mp, SubtitleSynchronizer &synchronizer,
        TransportFlags &flags, Settings &settings, SubtitlePaneHeight &pane, QWidget &logo,
        QObject *parent = nullptr);

    void MPOpenStateChange(int NewState);
    void MPPlayStateChange(int NewState);
    void TimerLogoTimer();

    // Shows the logo for ms milliseconds from now (TimerLogo runs until its first tick).
    void startLogo(int ms);
    void stopLogo() { m_logoTimer.stop(); }
    bool isLogoRunning() const { return m_logoTimer.isActive(); }
    int logoInterval() const { return m_logoTimer.interval(); }

    // The pane's opening animation at the end of the logo.
    PaneGrowth &paneGrowth() { return m_growth; }

signals:
    // A film is open and the strip shows it; the volume has been sent.
    void mediaOpened();
    // The logo's time is over and the logo is gone: a waiting file may open.
    void logoEnded();

private:
    // Puts the volume bar at volume and sends it to the control when a film is open, also when
    // the bar shows it already; the stored volume follows the bar.
    void setVolume(int volume);

    TransportStrip &m_strip;
    MediaControl &m_mp;
    SubtitleSynchronizer &m_synchronizer;
    TransportFlags &m_flags;
    QWidget &m_logo;
    Settings &m_settings;
    PaneGrowth m_growth;
    QTimer m_logoTimer;
};
