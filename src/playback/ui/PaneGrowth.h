#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class SubtitlePaneHeight;

// The subtitle pane opening to its saved height at the end of the start-up logo, as an
// animation: a few pixels every StepMs on a timer, so that the window stays responsive and
// the user sees the pane open. The target is bounded by what the window leaves for the pane
// (SubtitlePaneHeight::maximumSubtitlesHeight), so a stored height far too tall ends at that bound.
//
// Owned by MediaStateHandler, which starts it from the logo's end. GUI thread only.
class PaneGrowth : public QObject
{
    Q_OBJECT

public:
    static constexpr int StepMs = 15;
    // The growth takes about this many steps, whatever the distance.
    static constexpr int Steps = 12;

    explicit PaneGrowth(SubtitlePaneHeight &pane, QObject *parent = nullptr);

    // Grows the pane from its height now to targetPx; a smaller target is set at once. A
    // growth under way is replaced.
    void growTo(int targetPx);
    bool isGrowing() const { return m_timer.isActive(); }
    // The height the pane is growing to while it grows.
    int targetPx() const { return m_targetPx; }
    // Puts the pane at its target at once (the program ends, or the user takes over).
    void finish();

private:
    void step();

    SubtitlePaneHeight &m_pane;
    QTimer m_timer;
    int m_targetPx = 0;
    int m_stepPx = 1;
};
