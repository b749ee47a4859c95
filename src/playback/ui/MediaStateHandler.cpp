#include "playback/ui/MediaStateHandler.h"

#include "core/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportFlags.h"
#include "playback/TransportTexts.h"
#include "playback/ui/TransportStrip.h"

#include <QWidget>

MediaStateHandler::MediaStateHandler(TransportStrip &strip, MediaControl &mp,
    SubtitleSynchronizer &synchronizer, TransportFlags &flags, Settings &settings,
    SubtitlePaneHeight &pane, QWidget &logo, QObject *parent)
    : QObject(parent)
    , m_strip(strip)
    , m_mp(mp)
    , m_synchronizer(synchronizer)
    , m_flags(flags)
    , m_logo(logo)
    , m_settings(settings)
    , m_growth(pane)
{
    m_logoTimer.setObjectName(QStringLiteral("TimerLogo"));
    m_logoTimer.setInterval(LogoIntervalMs);
    connect(&m_logoTimer, &QTimer::timeout, this, &MediaStateHandler::TimerLogoTimer);
}

void MediaStateHandler::startLogo(int ms)
{
    m_logoTimer.start(ms);
}

void MediaStateHandler::MPOpenStateChange(int NewState)
{
    if (NewState != MediaControl::MediaOpen)
        return;
    m_strip.setDurationText(TransportTexts::durationLabel(m_mp.durationString()));

    m_strip.setPosition(0.0);
    double durationSeconds = m_mp.duration();
    if (TransportTexts::tenthsOfSecond(durationSeconds) == 0) {
        durationSeconds = UnknownDurationTenths / 10.0;
        m_strip.setDurationText(QStringLiteral("??:??:??"));
    }
    m_strip.setDuration(durationSeconds);
    m_strip.setPositionEnabled(m_strip.durationTenths() > UnknownDurationTenths);

    // A volume the control refuses does not hold the film up: it plays, and the strip follows.
    setVolume(m_settings.Volume);
    emit mediaOpened();
}

void MediaStateHandler::setVolume(int volume)
{
    // A move of the bar stores and sends the volume itself (TransportController), and tells
    // the desktop; a bar that shows the volume already does not move, so the volume is stored
    // and sent here: the control gets it at every opening.
    const int before = m_strip.volume();
    m_strip.setVolume(volume);
    if (m_strip.volume() != before)
        return;
    m_settings.Volume = before;
    if (m_mp.isAvailable() && m_mp.openState() == MediaControl::MediaOpen)
        m_mp.setVolume(before);
}

void MediaStateHandler::MPPlayStateChange(int NewState)
{
    switch (NewState) {
    case MediaControl::Paused:
        m_strip.setPaused(true);
        break;
    case MediaControl::MediaEnded:
        // The strip keeps its colour; the next position tick that sees the film stopped plays
        // it again.
        if (m_settings.LoopMode)
            m_flags.RestartPending = true;
        break;
    default:
        m_strip.setPaused(false);
        break;
    }
}

void MediaStateHandler::TimerLogoTimer()
{
    m_logoTimer.stop();
    m_logoTimer.setInterval(LogoIntervalMs);
    m_logo.hide();
    // Empty lines, or the error lines when there is no media player.
    m_synchronizer.clearPaneLines();

    // The pane opens on a timer; a waiting file is opened meanwhile.
    m_growth.growTo(m_settings.SubsWindowHeight);
    emit logoEnded();
}
