#pragma once

#include "playback/SubtitleSyncState.h"

#include <QString>

#include <functional>

class QTimer;
class SubtitlePaneHost;
class SubtitleTrack;
struct Settings;

// The subtitle engine of the main window: keeps the subtitle cursor on the row of the track
// that belongs to the film's position, fills the two display lines of the pane, turns them
// into the pane's small HTML text and keeps the list window's selection on the cursor's row
// when "Animate position" is ticked.
//
// The main window owns the state, the track, the settings, the PlayerAvailable flag and
// TimerSubs, and calls RefreshSubtitle at every TimerSubs tick (every 100 ms) and when the
// subtitle panel is resized; the opening flow, the transport, the about window and the setup
// dialog call RenderSubtitlePane and ResetSubtitleCursor. SubtitleNavigator shares the state
// and calls LoadCurrentSubTimes. Everything runs on the GUI thread.
//
// A tick costs the same whatever the size of the track: the cursor's From and To are cached in
// the state and only LoadCurrentSubTimes converts time texts, for one row.
class SubtitleSynchronizer
{
public:
    // Translate of the translator: a fixed program text in the current language.
    using TranslateFunction = std::function<QString(const QString &)>;

    // All references must outlive the synchroniser. playerAvailable is the program-wide flag
    // set once at start-up; settings supply SubsFont; timerSubs is stopped around cursor moves.
    // An empty translate function leaves texts untranslated.
    SubtitleSynchronizer(SubtitleSyncState &state, const SubtitleTrack &track,
                         SubtitlePaneHost &host, const Settings &settings,
                         const bool &playerAvailable, QTimer &timerSubs,
                         TranslateFunction translate = {});

    // One step of the engine: advances the cursor by at most one row, fills the display lines,
    // moves the list selection and redraws the pane.
    void RefreshSubtitle();
    // Builds the pane's HTML from the display lines (or from the title and credit while the
    // logo is shown) and gives it to the label only if it differs from what the label holds.
    void RenderSubtitlePane();
    // Loads CurrentSubStart, then CurrentSubEnd, from the cursor's row; a time that does not
    // convert, or a missing row or cell, stops the load and keeps what was not yet replaced.
    void LoadCurrentSubTimes();
    // Empties the pane (or shows the error lines) and puts the cursor on row 0 with its times.
    // The pane is redrawn at the next tick.
    void ResetSubtitleCursor();

    // The display lines where the pane is cleared: empty, or the error lines while there is no
    // media player.
    void clearPaneLines();
    // The red "Error:" / "Windows Media Player missing or invalid" lines.
    void setErrorLines();
    // The start-up lines: title with version over CreditLine.
    void setLogoLines();

    SubtitleSyncState &state() { return m_state; }
    const SubtitleTrack &track() const { return m_track; }
    QTimer &timerSubs() { return m_timerSubs; }
    bool playerAvailable() const { return m_playerAvailable; }

    // The credit shown under the title while the logo is visible. It ends with an open font
    // tag, which the pane's closing "</FONT>" closes.
    static QString CreditLine();
    // "TevoroPlayer 1.1.0 build 4".
    static QString titleLine();
    // Rounds seconds to whole milliseconds, a value exactly half-way going to the even
    // millisecond.
    static double roundToMilliseconds(double seconds);
    // H div 4 + H div 25 - 2, at least 10.
    static int paneFontSize(int paneHeightPx);
    static QString paneHtml(int fontSize, const QString &face, const QString &line1,
                            const QString &line2);

private:
    bool readPaneLines();
    void moveListSelection();
    QString translate(const QString &text) const;

    SubtitleSyncState &m_state;
    const SubtitleTrack &m_track;
    SubtitlePaneHost &m_host;
    const Settings &m_settings;
    const bool &m_playerAvailable;
    QTimer &m_timerSubs;
    TranslateFunction m_translate;
};
