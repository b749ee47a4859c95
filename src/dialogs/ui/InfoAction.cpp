/*
 * Runs the info operation as one blocking sequence. The about window and the identification both
 * sit inside a scope that has the timers stopped, and a local event loop holds the identification
 * for its set time. Whether the film was playing and the video visible is remembered beforehand
 * and put back afterwards.
 */
#include "dialogs/ui/InfoAction.h"

#include "core/ProgramVersion.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleSynchronizer.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

// Starts TimerPosition and then TimerSubs when it goes, also when a step in between throws: an
// error must not leave the film without position and subtitle ticks for the rest of the run.
class TimersRestart
{
public:
    TimersRestart(QTimer &timerPosition, QTimer &timerSubs)
        : m_timerPosition(timerPosition)
        , m_timerSubs(timerSubs)
    {
    }
    ~TimersRestart()
    {
        m_timerPosition.start();
        m_timerSubs.start();
    }
    TimersRestart(const TimersRestart &) = delete;
    TimersRestart &operator=(const TimersRestart &) = delete;

private:
    QTimer &m_timerPosition;
    QTimer &m_timerSubs;
};

} // namespace

InfoAction::InfoAction(
    MediaControl &mp, QTimer &timerSubs, QTimer &timerPosition, QWidget *logo, QObject *parent)
    : QObject(parent)
    , m_mp(mp)
    , m_timerSubs(timerSubs)
    , m_timerPosition(timerPosition)
    , m_logo(logo)
{
}

void InfoAction::B_InfoClick()
{
    bool pausedHere = false;
    if (m_mp.isAvailable() && m_mp.openState() == MediaControl::MediaOpen
        && m_mp.playState() == MediaControl::Playing) {
        m_mp.pause();
        // Only a film paused here is resumed; one the user had paused or stopped stays so.
        pausedHere = true;
    }

    m_timerSubs.stop();
    m_timerPosition.stop();
    {
        // This scope closes before play(), so both timers are running again by the time the film
        // goes on.
        TimersRestart restart(m_timerPosition, m_timerSubs);
        emit aboutWindowRequested();
        showIdentification();
    }

    if (pausedHere)
        m_mp.play();
}

void InfoAction::showIdentification()
{
    const bool videoVisible = m_mp.isVisible();
    m_mp.setVisible(false);
    if (m_logo)
        m_logo->show();

    emit paneLinesRequested(
        QStringLiteral("TevoroPlayer ") + VersionCaption(), SubtitleSynchronizer::CreditLine());
    emit paneRenderRequested();
    emit repaintRequested();

    emit identificationShown(m_identificationMs);
    waitWithoutInput(m_identificationMs);

    if (m_logo)
        m_logo->hide();
    m_mp.setVisible(videoVisible);

    emit paneClearRequested();
    emit subtitleRefreshRequested();
}

void InfoAction::waitWithoutInput(int ms)
{
    // Timer events still arrive in this loop, so B_InfoClick() stops the two timers beforehand, or
    // their handlers could run in the middle of the identification.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
