#include "playback/MediaOpener.h"

#include "core/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTimeIndex.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextDecoding.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

struct FilterEntry
{
    const char *description;
    const char *patterns;
};

// The media types of the open dialog, in their order. "All Media Files" joins every pattern of
// the entries after "All Files".
constexpr FilterEntry MediaTypes[] = {
    { "Windows Media (wmv,wmp,wm,asf)", "*.wmv;*.wmp;*.wm;*.asf" },
    { "Video file (avi)", "*.avi" },
    { "MPEG (mpg,mpeg,mpe,m1v,m2v,mpv2,mp2v,dat,ts,tp,tpr,pva,pss)",
        "*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.mpv2;*.mp2v;*.dat;*.ts;*.tp;*.tpr;*.pva;*.pss" },
    { "DVD (vob,ifo)", "*.vob;*.ifo" },
    { "Indeo Video (ivf)", "*.ivf" },
    { "Ogg Vorbis (ogg,ogm)", "*.ogg;*.ogm" },
    { "FLIC (fli,flc,flic)", "*.fli;*.flc;*.flic" },
    { "MPEG4 (mp4)", "*.mp4" },
    { "Matroska (mkv)", "*.mkv" },
    { "Smacker/Bink (smk,bik)", "*.smk;*.bik" },
    { "RoQ Media (roq)", "*.roq" },
    { "Real Media (rm,ram,rmvb,rpm)", "*.rm;*.ram;*.rmvb;*.rpm" },
    { "Real Script (rt,rp,smi,smil)", "*.rt;*.rp;*.smi;*.smil" },
    { "Dirac Video (drc)", "*.drc" },
    { "Shockwave Flash (swf,dsm,dsv,dsa,dss)", "*.swf;*.dsm;*.dsv;*.dsa;*.dss" },
    { "Quicktime (mov,qt,amr,3gp,3gp2,3g2,3gpp)", "*.mov;*.qt;*.amr;*.3gp;*.3gp2;*.3g2;*.3gpp" },
};

// Qt reads the patterns from the last parenthesised group of an entry, so the patterns follow
// the description in a group of their own, separated by spaces.
QString qtFilter(const QString &description, const QString &patterns)
{
    return description + QStringLiteral(" (") + QString(patterns).replace(u';', u' ') + u')';
}

bool isSpaceOrControl(QChar c)
{
    return c.unicode() <= 32;
}

QString trimmedControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString redText(const QString &text)
{
    return QStringLiteral("<FONT color=\"clRed\">") + escaped(text) + QStringLiteral("<FONT>");
}

} // namespace

// One load, from the GUI thread to the loading thread and back. The loading thread writes the
// results; the GUI thread reads them only after the thread has handed the job back.
struct MediaOpener::LoadJob
{
    quint64 generation = 0;
    QString subtitlePath;
    QString mediaPath;
    SubtitleFormat format = SubtitleFormat::SubRip;
    SubtitleLoadOptions options;
    // Made on the GUI thread, filled on the loading thread before any view sees it.
    std::unique_ptr<SubtitleTrack> rows = std::make_unique<SubtitleTrack>();
    SubtitleTimeIndex index;
    SubtitleLoadResult result = SubtitleLoadResult::Unreadable;
    QString errorText;
    SubtitleReadError error = SubtitleReadError::None;
};

MediaOpener::MediaOpener(MediaControl &media, SubtitleTrack &track,
    SubtitleSynchronizer &synchronizer, Settings &settings, TranslateFunction translate,
    QObject *parent)
    : QObject(parent)
    , m_media(media)
    , m_track(track)
    , m_synchronizer(synchronizer)
    , m_sync(synchronizer.state())
    , m_settings(settings)
    , m_translate(std::move(translate))
{
    connect(this, &MediaOpener::subtitlesLoaded, this, [this] {
        if (!m_playWhenLoaded)
            return;
        m_playWhenLoaded = false;
        m_media.play();
    });
}

MediaOpener::~MediaOpener()
{
    cancelLoad();
    for (auto &[generation, worker] : m_workers)
        worker.join();
}

QString MediaOpener::translate(const QString &text) const
{
    return m_translate ? m_translate(text) : text;
}

void MediaOpener::cancelLoad()
{
    m_playWhenLoaded = false;
    ++m_generation;
    m_loading = false;
}

QStringList MediaOpener::openDialogFilters()
{
    QStringList all;
    for (const FilterEntry &entry : MediaTypes)
        all << QString::fromLatin1(entry.patterns);
    QStringList filters;
    filters << qtFilter(QStringLiteral("All Media Files"), all.join(u';'));
    // "*.*" names every file on Windows; here a file need not have a dot.
    filters << QStringLiteral("All Files (*.*) (*)");
    for (const FilterEntry &entry : MediaTypes)
        filters << qtFilter(
            QString::fromLatin1(entry.description), QString::fromLatin1(entry.patterns));
    return filters;
}

QString MediaOpener::folderOf(const QString &filePath)
{
    const qsizetype slash = filePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : filePath.left(slash + 1);
}

QString MediaOpener::firstDroppedFile(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            return trimmedControls(url.toLocalFile());
    }
    return QString();
}

void MediaOpener::dropFiles(const QList<QUrl> &urls)
{
    const QString file = firstDroppedFile(urls);
    if (file.isEmpty())
        return;
    open(file);
}

void MediaOpener::open(const QString &path)
{
    m_pendingOpenFile = path;
    B_OpenClick();
}

void MediaOpener::B_OpenClick()
{
    if (!m_media.isAvailable())
        return;
    if (m_pendingOpenFile.isEmpty()) {
        emit mediaFileWanted(translate(QStringLiteral("Apri...")), m_settings.LastDir,
            openDialogFilters().join(QStringLiteral(";;")));
        return;
    }
    openNow(std::exchange(m_pendingOpenFile, QString()));
}

void MediaOpener::openNow(const QString &fileName)
{
    // A folder is no film: nothing is opened, and what plays goes on.
    if (QFileInfo(fileName).isDir()) {
        notAFilm(fileName);
        return;
    }

    // Whatever a load in progress brings belongs to the film before this one.
    const bool wasLoading = m_loading;
    cancelLoad();

    // A film held since start-up is open already; opening it again would lose the time the
    // engine had behind the logo. Another film replaces it.
    const bool held = holdsFilm() && fileName == m_heldFilm && m_media.URL() == fileName;
    m_heldFilm.clear();
    if (held) {
        m_media.setVisible(true);
        emit pictureShown();
    } else if (!openFilm(fileName)) {
        return; // refused by the media control, which says why
    }
    openSubtitles(fileName, wasLoading);
    emit filmOpened(fileName);
    // Released once its subtitles are in the track, so that it plays from its start with them.
    if (held) {
        if (m_loading)
            m_playWhenLoaded = true;
        else
            m_media.play();
    }
}

bool MediaOpener::holdFilm(const QString &fileName)
{
    if (!m_media.isAvailable() || fileName.isEmpty() || !openFilm(fileName))
        return false;
    // Set before the pause: the paused state it reports belongs to the held film.
    m_heldFilm = fileName;
    if (!m_media.pause() || !m_media.setVisible(false)) {
        // Not held after all: the logo's end opens it again the usual way.
        m_heldFilm.clear();
        return false;
    }
    return true;
}

void MediaOpener::showHeldFilm()
{
    if (!holdsFilm() || m_media.URL() != m_heldFilm)
        return;
    m_media.setVisible(true);
    emit pictureShown();
}

bool MediaOpener::openFilm(const QString &fileName)
{
    if (!m_media.stop() || !m_media.setVisible(true) || !m_media.setURL(fileName)
        || !m_media.setStretchToFit(true))
        return false;
    emit pictureShown();
    return true;
}

void MediaOpener::openSubtitles(const QString &fileName, bool wasLoading)
{
    m_track.clear();

    const std::optional<SidecarFile> sidecar = findSidecar(fileName, m_settings.Language);
    if (!sidecar) {
        noSubtitles(fileName);
        // The load that was cancelled had stopped the subtitle timer.
        if (wasLoading)
            m_synchronizer.startTicks();
        return;
    }
    loadSubtitles(sidecar->path, sidecar->format, fileName);
}

void MediaOpener::notAFilm(const QString &path)
{
    m_sync.PaneLine1 = redText(translate(QStringLiteral("A folder is not a film:")));
    m_sync.PaneLine2 = escaped(QDir::toNativeSeparators(path));
    m_synchronizer.RenderSubtitlePane();
}

void MediaOpener::noSubtitles(const QString &mediaPath)
{
    m_sync.PaneLine1 = translate(QStringLiteral("Sottotitoli non presenti:"));
    // The name it looked for first, so that the user sees what to call the file.
    m_sync.PaneLine2 = escaped(firstSidecarName(mediaPath));
    m_settings.SubsWindowHeight = m_synchronizer.paneHeightPx();
    m_synchronizer.RenderSubtitlePane();
    emit subtitleJumpsEnabled(false);
}

bool MediaOpener::rereadSubtitles(const QByteArray &encoding)
{
    const SubtitleSource source = m_track.source();
    if (source.path.isEmpty())
        return false;
    // An older load still under way is void: this one reads the same file.
    ++m_generation;
    loadSubtitles(source.path, m_subtitleFormat, source.filmPath, encoding);
    return true;
}

void MediaOpener::loadSubtitles(const QString &subtitlePath, SubtitleFormat format,
    const QString &mediaPath, const QByteArray &forcedEncoding)
{
    m_subtitleFormat = format;
    m_sync.PaneLine1 = translate(QStringLiteral("Carico i sottotitoli..."));
    m_sync.PaneLine2.clear();
    emit subtitleJumpsEnabled(true);
    m_synchronizer.stopTicks();
    m_synchronizer.RenderSubtitlePane();

    auto job = std::make_shared<LoadJob>();
    job->generation = m_generation;
    job->subtitlePath = subtitlePath;
    job->mediaPath = mediaPath;
    job->format = format;
    job->options.fallbackCodePage = TextDecoding::codePageForCharset(m_settings.CharPage);
    job->options.forcedEncoding = forcedEncoding;
    job->options.filmPath = mediaPath;
    // Usually not known yet, as the film has only just been handed over: MicroDVD then falls
    // back to its customary rate.
    job->options.filmFramesPerSecond = m_media.framesPerSecond().value_or(0);
    m_loading = true;

    m_workers.emplace(job->generation, std::thread([this, job]() mutable {
        // The line buffer lives here only: once the rows are made, the track holds what it
        // needs of the text, and nothing else reads the lines.
        {
            SubtitleLines lines;
            job->result = loadSubtitleTrack(job->subtitlePath, job->format, lines, *job->rows,
                job->options, &job->errorText, &job->error);
        }
        // At a million rows the index takes a tenth of a second: here, not on the window's
        // thread at the first tick.
        if (job->result == SubtitleLoadResult::Loaded)
            job->index.build(*job->rows);
        // The job goes back whole; this thread keeps no share in it.
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job)] { finishLoad(job); }, Qt::QueuedConnection);
    }));
}

void MediaOpener::finishLoad(const std::shared_ptr<LoadJob> &job)
{
    if (const auto worker = m_workers.find(job->generation); worker != m_workers.end()) {
        worker->second.join();
        m_workers.erase(worker);
    }
    if (job->generation != m_generation || !m_loading)
        return;
    m_loading = false;

    if (job->result == SubtitleLoadResult::NotSubtitles) {
        // Where the pane says that no subtitles were found, it says why this file gave none.
        m_track.clear();
        m_synchronizer.ResetSubtitleCursor();
        m_sync.PaneLine1 = translate(QStringLiteral("Sottotitoli non presenti:"));
        m_sync.PaneLine2 = escaped(QFileInfo(job->subtitlePath).fileName()) + QStringLiteral(": ")
            + translate(QString::fromUtf16(NotSubtitleFileText));
        m_synchronizer.RenderSubtitlePane();
        emit subtitleJumpsEnabled(false);
        emit subtitlesLoaded();
        return;
    }
    if (job->result == SubtitleLoadResult::Unreadable) {
        // The file was there a moment ago but cannot be read (removed, locked, no access), or
        // it is no file to read (a FIFO, a device, too big): the track stays empty, the cursor
        // and timer go on as after any load, and the pane says why and which file it was.
        m_track.clear();
        m_synchronizer.ResetSubtitleCursor();
        const QString reason = job->error == SubtitleReadError::CannotRead
            ? job->errorText
            : translate(job->errorText);
        m_sync.PaneLine1 = redText(reason);
        m_sync.PaneLine2 = escaped(QFileInfo(job->subtitlePath).fileName());
        m_synchronizer.RenderSubtitlePane();
        emit subtitlesLoaded();
        return;
    }

    m_track.clear();
    m_track.takeRowsFrom(*job->rows);
    m_synchronizer.adoptTimeIndex(std::move(job->index));
    m_synchronizer.ResetSubtitleCursor();
    m_settings.LastDir = folderOf(job->mediaPath);
    emit subtitlesLoaded();
}
