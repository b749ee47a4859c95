#include "playback/ui/PaneGrowth.h"

#include "app/ui/MainForm.h"

#include <algorithm>

PaneGrowth::PaneGrowth(MainForm &form, QObject *parent)
    : QObject(parent)
    , m_form(form)
{
    m_timer.setInterval(StepMs);
    connect(&m_timer, &QTimer::timeout, this, &PaneGrowth::step);
}

void PaneGrowth::growTo(int targetPx)
{
    m_timer.stop();
    m_targetPx = std::min(targetPx, m_form.maximumSubtitlesHeight());
    const int startPx = m_form.subtitlesHeight();
    if (m_targetPx <= startPx) {
        if (m_targetPx != startPx)
            m_form.setSubtitlesHeight(m_targetPx);
        return;
    }
    m_stepPx = std::max(1, (m_targetPx - startPx + Steps - 1) / Steps);
    m_timer.start();
}

void PaneGrowth::finish()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_form.setSubtitlesHeight(m_targetPx);
}

void PaneGrowth::step()
{
    const int before = m_form.subtitlesHeight();
    const int next = std::min(m_targetPx, before + m_stepPx);
    m_form.setSubtitlesHeight(next);
    // Done at the target, or where the window (made smaller meanwhile) lets the pane go no
    // further.
    if (m_form.subtitlesHeight() >= m_targetPx || m_form.subtitlesHeight() <= before)
        m_timer.stop();
}
