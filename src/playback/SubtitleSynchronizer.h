#pragma once

#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleTimeIndex.h"
#include "playback/SubtitleTimerPause.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class MediaControl;
class SecondLanguagePane;
class SubtitlePaneHost;
class SubtitleTiming;
class SubtitleTrack;
struct Settings;

// The subtitle engine of the main window: at every tick the pane shows what is due at the film's
// position, whatever happened before (a seek, a replay, a new film, a dialog): every row whose
// From <= position <= To, stacked in file order. It fills the display lines, turns them into the
// pane's small HTML text and keeps the list window's selection on the due row that started last
// when "Animate position" is ticked.
//
// It owns the subtitle timer (TimerSubs, every 100 ms): each tick runs RefreshSubtitle and then
// emits ticked(). The player starts the ticks once the main window is made and stops them at the
// exit; the cursor moves (here and in SubtitleNavigator) and the opener's loads hold them with
// pauseTicks() or stopTicks(). The player also calls RefreshSubtitle when the subtitle panel is
// resized; the opening flow, the transport, the about window and the setup dialog call
// RenderSubtitlePane and ResetSubtitleCursor. The state, the track, the pane host and the
// settings belong to the player; SubtitleNavigator shares the state and the time index.
// Everything runs on the GUI thread.
//
// A tick costs the same whatever the size of the track and wherever the position jumped: the
// rows are found through a SubtitleTimeIndex, rebuilt (at the next tick that needs it) whenever
// the track's contents change, however the rows arrive, unless the loader hands over an index
// of the new rows with them.
class SubtitleSynchronizer : public QObject
{
    Q_OBJECT

public:
    // Translate of the translator: a fixed program text in the current language.
    using TranslateFunction = std::function<QString(const QString &)>;
    static constexpr int TickIntervalMs = 100;

    // All references must outlive the synchroniser. settings supply SubsFont; media is asked
    // whether a media player is there (null: always, for the schedules that only compute the
    // pane). An empty translate function leaves texts untranslated.
    SubtitleSynchronizer(SubtitleSyncState &state, const SubtitleTrack &track,
        SubtitlePaneHost &host, const Settings &settings, const MediaControl *media,
        TranslateFunction translate = {}, QObject *parent = nullptr);
    ~SubtitleSynchronizer() override;
    SubtitleSynchronizer(const SubtitleSynchronizer &) = delete;
    SubtitleSynchronizer &operator=(const SubtitleSynchronizer &) = delete;

    // One step of the engine: finds the rows due at CurrentPosition, fills the display lines,
    // moves the list selection and redraws the pane. Right after a jump (ForceSubRefresh) it
    // only moves the list selection to the row jumped to, since the position has not been read
    // since the seek.
    void RefreshSubtitle();
    // Builds the pane's HTML from the display lines (or from the title and credit while the
    // logo is shown) and gives it to the label only if it differs from what the label holds.
    void RenderSubtitlePane();
    // Loads CurrentSubStart, then CurrentSubEnd, from the cursor's row; a time that does not
    // convert, or a missing row or cell, stops the load and keeps what was not yet replaced.
    void LoadCurrentSubTimes();
    // Empties the pane (or shows the error lines) and puts the cursor on row 0 with its times.
    // The next tick redraws the pane with what is due at the position then.
    void ResetSubtitleCursor();

    // The display lines where the pane is cleared: empty, or the error lines while there is no
    // media player.
    void clearPaneLines();
    // The red "Error:" / "Windows Media Player missing or invalid" lines.
    void setErrorLines();
    // The start-up lines: title with version over CreditLine.
    void setLogoLines();

    // The second subtitle language, shown under the first track's lines while a film's
    // subtitles show; nullptr (the default) for none. It must outlive the synchroniser's use.
    void setSecondLanguage(SecondLanguagePane *pane) { m_secondLanguage = pane; }

    SubtitleSyncState &state() { return m_state; }
    // The track's rows in start order, rebuilt first if the track changed since.
    const SubtitleTimeIndex &timeIndex();
    // Takes an index built over the rows the track has just received (on a loading thread),
    // so that the next tick need not build one. It is set aside when its row count differs
    // from the track's, and the next tick builds the index as after any other change.
    void adoptTimeIndex(SubtitleTimeIndex &&index);
    // Sets the index aside: the next tick builds it anew (benchmarks compare both ways).
    void forgetTimeIndex() { m_indexStale = true; }
    // True when the time index matches the track without a rebuild (after adoptTimeIndex).
    bool timeIndexCurrent() const { return !m_indexStale; }
    const SubtitleTrack &track() const { return m_track; }
    // Whether a media player is there to play films.
    bool playerAvailable() const;
    // The pane's height in pixels, as the host tells it.
    int paneHeightPx() const;

    // The ticks of the subtitle timer.
    void startTicks() { m_ticks.start(); }
    void stopTicks() { m_ticks.stop(); }
    bool ticksActive() const { return m_ticks.isActive(); }
    // Holds the ticks until the guard goes; they start again then, also after a throw.
    [[nodiscard]] SubtitleTimerPause pauseTicks() { return SubtitleTimerPause(m_ticks); }
    // The timer itself, for the windows that still stop and start it around their dialogs
    // (the about window, the update report).
    QTimer &tickTimer() { return m_ticks; }
    // The film's subtitle timing (delay and fit), or none for the file's own times; it must
    // outlive its use here. Every film position becomes a subtitle time through it.
    void setTiming(const SubtitleTiming *timing) { m_timing = timing; }
    double subtitleTime(double filmSeconds) const;
    double filmTime(double subtitleSeconds) const;

    // The credit shown under the title while the logo is visible. It ends with an open font
    // tag, which the pane's closing "</FONT>" closes.
    static QString CreditLine();
    // "TevoroPlayer 1.1.0 build 4".
    static QString titleLine();
    // Rounds seconds to whole milliseconds, a value exactly half-way going to the even
    // millisecond.
    static double roundToMilliseconds(double seconds);
    // H div 4 + H div 25 - 2, at least 10: the size for the pane's usual two lines.
    static int paneFontSize(int paneHeightPx);
    // For more than two display lines the size shrinks in proportion, never below
    // MinimumStackFontSize, so that stacked subtitles fit instead of being cut.
    static int paneFontSize(int paneHeightPx, int lineCount);
    static constexpr int MinimumStackFontSize = 8;
    // The one place where a cell of subtitle text becomes pane HTML: the file's markup (SubRip
    // and WebVTT tags, ASS override blocks) read as styles, everything else escaped, the line
    // cut to a length the label lays out at once.
    static QString paneLineHtml(const QString &cellText);
    static QString paneHtml(
        int fontSize, const QString &face, const QString &line1, const QString &line2);

signals:
    // A tick of the subtitle timer, after RefreshSubtitle.
    void ticked();

private:
    void fillPaneLines();
    void moveListSelection();
    QString translate(const QString &text) const;
    void forgetShownRows();

    SubtitleSyncState &m_state;
    const SubtitleTrack &m_track;
    SubtitlePaneHost &m_host;
    const Settings &m_settings;
    const MediaControl *m_media;
    TranslateFunction m_translate;
    QTimer m_ticks;
    const SubtitleTiming *m_timing = nullptr;

    SubtitleTimeIndex m_index;
    bool m_indexStale = true;
    QList<QMetaObject::Connection> m_trackConnections;
    // Places in m_index of the rows due at the last tick.
    std::vector<std::int32_t> m_due;
    // The rows (in file order) whose lines the pane holds now, and the lines made from them:
    // a steady subtitle reads no cell again, and lines written by someone else are replaced.
    std::vector<std::int32_t> m_shownRows;
    std::vector<std::int32_t> m_dueRows;
    QString m_shownLine1;
    QString m_shownLine2;
    SecondLanguagePane *m_secondLanguage = nullptr;
    // The HTML last given to the pane label; empty until the first render.
    std::optional<QString> m_paneHtml;
};
