/*
 * Moves the pane towards a target in equal steps on a timer. growTo() fixes the target and the
 * step size, and step() adds one step per tick until the target is reached or the pane stops
 * growing.
 */
#include "playback/ui/PaneGrowth.h"

#include "playback/ui/SubtitlePaneHeight.h"

#include <algorithm>

PaneGrowth::PaneGrowth(SubtitlePaneHeight &pane, QObject *parent)
    : QObject(parent)
    , m_pane(pane)
{
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, &PaneGrowth::step);
}

void PaneGrowth::growTo(int targetPx)
{
    m_timer.stop();
    m_targetPx = std::min(targetPx, m_pane.maximumSubtitlesHeight());
    const int startPx = m_pane.subtitlesHeight();
    if (m_targetPx <= startPx) {
        if (m_targetPx != startPx)
            m_pane.setSubtitlesHeight(m_targetPx);
        return;
    }
    // Rounded up so that Steps ticks are enough: from 0 to 100 px the step is (100 + 11) / 12 = 9,
    // giving 99 after eleven ticks and 100 on the twelfth.
    m_stepPx = std::max(1, (m_targetPx - startPx + Steps - 1) / Steps);
    m_timer.start();
}

void PaneGrowth::finish()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_pane.setSubtitlesHeight(m_targetPx);
}

void PaneGrowth::step()
{
    const int before = m_pane.subtitlesHeight();
    const int next = std::min(m_targetPx, before + m_stepPx);
    m_pane.setSubtitlesHeight(next);
    // Done at the target, or where the window (made smaller meanwhile) lets the pane go no
    // further.
    if (m_pane.subtitlesHeight() >= m_targetPx || m_pane.subtitlesHeight() <= before)
        m_timer.stop();
}
