#pragma once

#include "subtitles/SubtitleFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <thread>

class MediaControl;
class SubtitleSynchronizer;
class SubtitleTrack;
struct Settings;
struct SubtitleSyncState;

// Opening a film: `open(path)` hands the file to the media control, which starts playing it, and
// loads the subtitle file that belongs to it (SidecarFinder) into the track. The open button
// (`B_OpenClick`) opens the file that waits (pendingFile()), or asks the windows for one through
// mediaFileWanted(), whose answer comes back through open(). Drops of files on the main window
// open the first local file the same way. A folder is no film: it opens nothing, and the pane
// says so. Without a media player nothing opens, and the file keeps waiting.
//
// The subtitle file is read on a loading thread of its own, so that a big file never freezes the
// window: the pane says that the subtitles are loading, the synchroniser's ticks wait, and the
// rows are handed to the track on the GUI thread when the load is done, with the time index that
// the loading thread built over them. A newer open makes the result of an older load void.
//
// The player owns one and reaches it from the open button, double-clicks on the logo and the
// video area, drops, a second start, the desktop and the end of the logo phase. It writes the
// pane through the synchroniser and tells the windows what they show through its signals. GUI
// thread only; the loading threads touch nothing of it but what they are given.
class MediaOpener : public QObject
{
    Q_OBJECT

public:
    // Translate of the translator: a fixed program text in the current language.
    using TranslateFunction = std::function<QString(const QString &)>;

    // All references must outlive the opener. The settings give LastDir (kept up to date),
    // Language (for the subtitle file's name), CharPage (the code page of subtitle lines that are
    // not UTF-8 when the file's own cannot be told) and receive SubsWindowHeight. An empty
    // translate function leaves texts untranslated.
    MediaOpener(MediaControl &media, SubtitleTrack &track, SubtitleSynchronizer &synchronizer,
        Settings &settings, TranslateFunction translate = {}, QObject *parent = nullptr);
    // Waits for the loading threads still running; their results are dropped.
    ~MediaOpener() override;

    // The open button: opens the waiting file, or asks for one (mediaFileWanted).
    void B_OpenClick();
    // Opens this film now; without a media player it waits as pendingFile(). An empty path asks
    // for the file, as the open button does.
    void open(const QString &path);

    // The file that waits to be opened without the open dialog; empty when there is none.
    QString pendingFile() const { return m_pendingOpenFile; }
    void setPendingFile(const QString &path) { m_pendingOpenFile = path; }

    // Opens a film that waits for the end of the logo at once, held paused at its start and
    // without its picture, so that the engine has it ready when the logo goes; the next
    // B_OpenClick for the same file shows it, loads its subtitles and lets it play. Nothing
    // happens without a media player. False when the film is not held (no player, or the media
    // control refused a step and reported it).
    bool holdFilm(const QString &fileName);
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

    // Reads the track's subtitle file again in encoding (an iconv name; empty: told from its
    // bytes), the same way an open reads it: on the loading thread, the rows replaced when it
    // is done. False, and nothing happens, when the track came from no file.
    bool rereadSubtitles(const QByteArray &encoding);

signals:
    // A film was handed to the media control (or shown, when it was held); its subtitles are
    // being looked for.
    void filmOpened(const QString &fileName);
    // A load ended and its rows (or its failure) reached the track and the pane.
    void subtitlesLoaded();
    // The picture was made visible for a film: the video panel fits it in.
    void pictureShown();
    // The subtitle jumps (B_Previous, B_Next) make sense, or not, for the film opened.
    void subtitleJumpsEnabled(bool enabled);
    // The open button found no waiting file: the windows show the open dialog with this title,
    // folder and filter ("a;;b") and hand the chosen file to open().
    void mediaFileWanted(const QString &title, const QString &folder, const QString &filter);

private:
    struct LoadJob;

    void openNow(const QString &fileName);
    // Stops what plays and opens fileName; false when the control refused a step.
    bool openFilm(const QString &fileName);
    void openSubtitles(const QString &fileName, bool wasLoading);
    void notAFilm(const QString &path);
    void noSubtitles(const QString &mediaPath);
    void loadSubtitles(const QString &subtitlePath, SubtitleFormat format, const QString &mediaPath,
        const QByteArray &forcedEncoding = QByteArray());
    void finishLoad(const std::shared_ptr<LoadJob> &job);

    QString translate(const QString &text) const;

    MediaControl &m_media;
    SubtitleTrack &m_track;
    SubtitleSynchronizer &m_synchronizer;
    SubtitleSyncState &m_sync;
    Settings &m_settings;
    TranslateFunction m_translate;
    QString m_pendingOpenFile;

    quint64 m_generation = 0; // of the newest open; a load of another is void
    bool m_loading = false;
    std::map<quint64, std::thread> m_workers;
    QString m_heldFilm;
    SubtitleFormat m_subtitleFormat = SubtitleFormat::SubRip; // of the last file loaded
    // The held film starts once its subtitles are in the track.
    bool m_playWhenLoaded = false;
};
