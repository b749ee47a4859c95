#pragma once

#include "subtitles/SubtitleFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

class MediaControl;
class QTimer;
class SubtitleTimeIndex;
class SubtitleTrack;
struct Settings;
struct SubtitleSyncState;

// Opening a film: `B_OpenClick` asks for a media file (or takes `PendingOpenFile`), hands it to
// the media control, which starts playing it, and loads the subtitle file that belongs to it
// (SidecarFinder) into the track. Drops of files on the main window open the first local file
// the same way. A folder is no film: it opens nothing, and the pane says so.
//
// The subtitle file is read on a loading thread of its own, so that a big file never freezes the
// window: the pane says that the subtitles are loading, the subtitle timer waits, and the rows
// are handed to the track on the GUI thread when the load is done, with the time index that
// the loading thread built over them. A newer open makes the result of an older load void.
//
// The main window owns one and reaches it from the open button, double-clicks on the logo and
// the video area, drops, a second start and the end of the logo phase. GUI thread only; the
// loading threads touch nothing of it but what they are given.
class MediaOpener : public QObject
{
    Q_OBJECT

public:
    // What the opener needs of the rest of the player.
    struct Hooks
    {
        std::function<QString(const QString &)> Translate;
        // The legacy code page for subtitle lines that are not UTF-8 when the file's own code
        // page cannot be told (the current language's code page).
        std::function<int()> fallbackCodePage;
        std::function<void()> RenderSubtitlePane;
        std::function<void()> ResetSubtitleCursor;
        std::function<void()> UpdateVideoRect;
        std::function<int()> subtitlePaneHeight;
        std::function<void(bool)> setSubtitleButtonsEnabled; // B_Previous and B_Next
        // Receives the time index of the rows just handed to the track, built on the loading
        // thread; without it the index is built at the next tick.
        std::function<void(SubtitleTimeIndex &&)> adoptTimeIndex;
        // Shows the open dialog; returns the chosen file or nothing when the user cancels.
        std::function<std::optional<QString>(const QString &title, const QString &folder,
                                             const QString &filter)>
            askForMediaFile;
    };

    MediaOpener(MediaControl &media, SubtitleTrack &track, SubtitleSyncState &sync,
                Settings &settings, const bool &PlayerAvailable, QTimer &TimerSubs,
                QString &PendingOpenFile, Hooks hooks);
    // Waits for the loading threads still running; their results are dropped.
    ~MediaOpener() override;

    void B_OpenClick();

    // Opens a film that waits for the end of the logo at once, held paused at its start and
    // without its picture, so that the engine has it ready when the logo goes; the next
    // B_OpenClick for the same file shows it, loads its subtitles and lets it play. Nothing
    // happens without a media player.
    void holdFilm(const QString &fileName);
    // Shows the held film's picture, still paused, as the logo goes; nothing when no film is held.
    void showHeldFilm();
    // True while a film opened by holdFilm waits for its B_OpenClick.
    bool holdsFilm() const { return !m_heldFilm.isEmpty(); }

    // The first local file among dropped addresses, spaces and control characters trimmed
    // from its ends; empty when there is none.
    static QString firstDroppedFile(const QList<QUrl> &urls);
    // Opens the first local file of a drop; nothing when the drop holds no local file.
    void dropFiles(const QList<QUrl> &urls);

    // The open dialog's filter, one entry a line in Qt's "Description (patterns)" form, the
    // first entry ("All Media Files") selected by default.
    static QStringList openDialogFilters();

    // The folder part of a file name, with its trailing separator.
    static QString folderOf(const QString &filePath);

    // True while a subtitle file is being read.
    bool isLoading() const { return m_loading; }
    // Loading threads not yet back, a void one included.
    int runningLoads() const { return int(m_workers.size()); }
    // Drops the result of the load in progress, if any (the player is closing).
    void cancelLoad();

signals:
    // A film was handed to the media control (or shown, when it was held); its subtitles are
    // being looked for.
    void filmOpened(const QString &fileName);
    // A load ended and its rows (or its failure) reached the track and the pane.
    void subtitlesLoaded();

private:
    struct LoadJob;

    void openFilm(const QString &fileName);
    void openSubtitles(const QString &fileName, bool wasLoading);
    void notAFilm(const QString &path);
    void noSubtitles(const QString &mediaPath);
    void loadSubtitles(const QString &subtitlePath, SubtitleFormat format, const QString &mediaPath);
    void finishLoad(const std::shared_ptr<LoadJob> &job);

    MediaControl &m_media;
    SubtitleTrack &m_track;
    SubtitleSyncState &m_sync;
    Settings &m_settings;
    const bool &m_playerAvailable;
    QTimer &m_timerSubs;
    QString &m_pendingOpenFile;
    Hooks m_hooks;

    quint64 m_generation = 0; // of the newest open; a load of another is void
    bool m_loading = false;
    std::map<quint64, std::thread> m_workers;
    QString m_heldFilm;
    // The held film starts once its subtitles are in the track.
    bool m_playWhenLoaded = false;
};
