#pragma once

#include <QString>

#include <functional>

class MediaControl;
class QTimer;
class QWidget;

// The main window's info operation B_InfoClick (the B_Info button and F1): pauses a playing
// film, stops the subtitle and position timers, shows the about window modally, then shows the
// program's logo and name in the subtitle pane for one second before everything resumes as it
// was. The main window creates one with references to its media control, its two timers and
// its logo picture, and with hooks into the about window and the subtitle synchroniser; all of
// them must outlive it. GUI thread only.
class InfoAction
{
public:
    struct Hooks
    {
        // Shows the about window modally; returns when it has closed.
        std::function<void()> showAboutWindow;
        // The two display lines of the subtitle pane (PaneLine1, PaneLine2).
        std::function<void(const QString &line1, const QString &line2)> setPaneLines;
        // The synchroniser: RenderSubtitlePane, the cleared lines (empty, or the error lines
        // without a media player), RefreshSubtitle.
        std::function<void()> RenderSubtitlePane;
        std::function<void()> clearPaneLines;
        std::function<void()> RefreshSubtitle;
        // Repaints the main window and its subtitle panel at once, before the wait.
        std::function<void()> repaintNow;
        // The one-second wait; empty: waitWithoutInput.
        std::function<void(int ms)> wait;
    };

    static constexpr int IdentificationMs = 1000;

    // playerAvailable is the program-wide flag set once at start-up.
    InfoAction(MediaControl &mp, const bool &playerAvailable, QTimer &timerSubs,
               QTimer &timerPosition, QWidget *logo, Hooks hooks);

    void B_InfoClick();

    // Waits ms milliseconds while the windows go on repainting but take no input: clicks and
    // keys made meanwhile are handled after the wait, and no window looks frozen.
    static void waitWithoutInput(int ms);

private:
    void showIdentification();

    MediaControl &m_mp;
    const bool &m_playerAvailable;
    QTimer &m_timerSubs;
    QTimer &m_timerPosition;
    QWidget *m_logo;
    Hooks m_hooks;
};
