#include "playback/ui/MediaStateHandler.h"

#include "core/Settings.h"
#include "app/ui/MainForm.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/TransportTexts.h"
#include "playback/ui/UpdatingBarFence.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>

MediaStateHandler::MediaStateHandler(const TransportParts &parts)
    : m_parts(parts)
    , m_growth(parts.form)
{
}

void MediaStateHandler::MPOpenStateChange(int NewState)
{
    if (NewState != MediaControl::MediaOpen)
        return;
    const MainFormUi &ui = m_parts.form.ui();
    MediaControl &mp = m_parts.MP;

    ui.L_Duration->setText(TransportTexts::durationLabel(mp.durationString()));

    {
        const UpdatingBarFence fence(m_parts.flags);
        ui.VR_ProgressBar->setValue(0);
        int maximumTenths = TransportTexts::tenthsOfSecond(mp.duration());
        if (maximumTenths == 0) {
            maximumTenths = UnknownDurationTenths;
            ui.L_Duration->setText(QStringLiteral("??:??:??"));
        }
        // The bar counts from 0; setting the range keeps it so even for a nonsense negative
        // duration, which leaves it empty and disabled.
        ui.VR_ProgressBar->setRange(0, maximumTenths);
        ui.VR_ProgressBar->setEnabled(maximumTenths > UnknownDurationTenths);
    }

    setVolume(m_parts.settings.Volume);
    m_parts.TimerPosition.start();
}

void MediaStateHandler::setVolume(int volume)
{
    // A move of the bar stores and sends the volume itself (VR_VolumeChange), and tells the
    // desktop; a bar that shows the volume already does not move, so the volume is stored and
    // sent here: the control gets it at every opening.
    QSlider *bar = m_parts.form.ui().VR_Volume;
    const int before = bar->value();
    bar->setValue(volume);
    if (bar->value() != before)
        return;
    m_parts.settings.Volume = before;
    if (m_parts.PlayerAvailable && m_parts.MP.openState() == MediaControl::MediaOpen)
        m_parts.MP.setVolume(before);
}

void MediaStateHandler::MPPlayStateChange(int NewState)
{
    switch (NewState) {
    case MediaControl::Paused:
        m_parts.form.setKeysPaused(true);
        break;
    case MediaControl::MediaEnded:
        // The strip keeps its colour; the next position tick that sees the film stopped plays
        // it again.
        if (m_parts.settings.LoopMode)
            m_parts.flags.RestartPending = true;
        break;
    default:
        m_parts.form.setKeysPaused(false);
        break;
    }
}

void MediaStateHandler::TimerLogoTimer()
{
    m_parts.TimerLogo.stop();
    m_parts.TimerLogo.setInterval(LogoIntervalMs);
    m_parts.form.ui().I_Logo->hide();
    // Empty lines, or the error lines when there is no media player.
    m_parts.synchronizer.clearPaneLines();

    // The pane opens on a timer; a waiting file is opened meanwhile.
    m_growth.growTo(m_parts.settings.SubsWindowHeight);

    if (!m_parts.PendingOpenFile.isEmpty() && m_parts.B_OpenClick)
        m_parts.B_OpenClick();
}
