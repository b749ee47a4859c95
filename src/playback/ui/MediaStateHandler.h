#pragma once

#include "playback/ui/PaneGrowth.h"
#include "playback/ui/TransportParts.h"

// The main window's reactions to the media control's two state events, and the end of the
// start-up logo. When a film is open it sets up the duration label, the position bar and the
// volume and starts the position timer; when the play state changes it turns the transport
// strip red for a paused film and arms the loop restart at the end of a film; when the logo
// timer fires it hides the logo, starts the subtitle pane's growth to its saved height (an
// animation, PaneGrowth) and opens a file that waits.
//
// Owned by TransportController, which connects it to MP's openStateChange and playStateChange
// and to TimerLogo. GUI thread only. A failing call to the media control ends the handler and
// propagates to the caller (the application's general error report).
class MediaStateHandler
{
public:
    static constexpr int LogoIntervalMs = 4000;
    // The position bar's maximum when the control cannot tell a duration; the bar stays
    // disabled at this maximum or below, since there is nothing worth seeking in.
    static constexpr int UnknownDurationTenths = 10;

    explicit MediaStateHandler(const TransportParts &parts);

    void MPOpenStateChange(int NewState);
    void MPPlayStateChange(int NewState);
    void TimerLogoTimer();
    // The pane's opening animation at the end of the logo.
    PaneGrowth &paneGrowth() { return m_growth; }

    // Puts the volume bar at volume and sends it to the control when a film is open, also when
    // the bar shows it already; the stored volume follows the bar.
    void setVolume(int volume);

private:
    const TransportParts &m_parts;
    PaneGrowth m_growth;
};
