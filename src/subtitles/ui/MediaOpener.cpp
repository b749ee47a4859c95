#include "subtitles/ui/MediaOpener.h"

#include "app/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleSyncState.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

struct FilterEntry
{
    const char *description;
    const char *patterns;
};

// The media types of the open dialog, in their order. "All Media Files" joins every pattern of
// the entries after "All Files".
constexpr FilterEntry MediaTypes[] = {
    {"Windows Media (wmv,wmp,wm,asf)", "*.wmv;*.wmp;*.wm;*.asf"},
    {"Video file (avi)", "*.avi"},
    {"MPEG (mpg,mpeg,mpe,m1v,m2v,mpv2,mp2v,dat,ts,tp,tpr,pva,pss)",
     "*.mpg;*.mpeg;*.mpe;*.m1v;*.m2v;*.mpv2;*.mp2v;*.dat;*.ts;*.tp;*.tpr;*.pva;*.pss"},
    {"DVD (vob,ifo)", "*.vob;*.ifo"},
    {"Indeo Video (ivf)", "*.ivf"},
    {"Ogg Vorbis (ogg,ogm)", "*.ogg;*.ogm"},
    {"FLIC (fli,flc,flic)", "*.fli;*.flc;*.flic"},
    {"MPEG4 (mp4)", "*.mp4"},
    {"Matroska (mkv)", "*.mkv"},
    {"Smacker/Bink (smk,bik)", "*.smk;*.bik"},
    {"RoQ Media (roq)", "*.roq"},
    {"Real Media (rm,ram,rmvb,rpm)", "*.rm;*.ram;*.rmvb;*.rpm"},
    {"Real Script (rt,rp,smi,smil)", "*.rt;*.rp;*.smi;*.smil"},
    {"Dirac Video (drc)", "*.drc"},
    {"Shockwave Flash (swf,dsm,dsv,dsa,dss)", "*.swf;*.dsm;*.dsv;*.dsa;*.dss"},
    {"Quicktime (mov,qt,amr,3gp,3gp2,3g2,3gpp)", "*.mov;*.qt;*.amr;*.3gp;*.3gp2;*.3g2;*.3gpp"},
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

} // namespace

MediaOpener::MediaOpener(MediaControl &media, SubtitleTrack &track, SubtitleLines &lines,
                         SubtitleSyncState &sync, Settings &settings, const bool &PlayerAvailable,
                         QTimer &TimerSubs, QString &PendingOpenFile, Hooks hooks)
    : m_media(media)
    , m_track(track)
    , m_lines(lines)
    , m_sync(sync)
    , m_settings(settings)
    , m_playerAvailable(PlayerAvailable)
    , m_timerSubs(TimerSubs)
    , m_pendingOpenFile(PendingOpenFile)
    , m_hooks(std::move(hooks))
{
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
        filters << qtFilter(QString::fromLatin1(entry.description), QString::fromLatin1(entry.patterns));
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
    m_pendingOpenFile = file;
    B_OpenClick();
}

void MediaOpener::B_OpenClick()
{
    if (!m_playerAvailable)
        return;

    const QString title = m_hooks.Translate(QStringLiteral("Apri..."));
    QString fileName;
    if (!m_pendingOpenFile.isEmpty()) {
        fileName = m_pendingOpenFile;
        m_pendingOpenFile.clear();
    } else {
        const std::optional<QString> chosen =
            m_hooks.askForMediaFile ? m_hooks.askForMediaFile(title, m_settings.LastDir,
                                                              openDialogFilters().join(QStringLiteral(";;")))
                                    : std::nullopt;
        if (!chosen || chosen->isEmpty())
            return;
        fileName = *chosen;
    }

    // A film held since start-up is open already; opening it again would lose the time the
    // engine had behind the logo. Another film replaces it.
    const bool held = holdsFilm() && fileName == m_heldFilm && m_media.URL() == fileName;
    m_heldFilm.clear();
    if (held) {
        m_media.setVisible(true);
        if (m_hooks.UpdateVideoRect)
            m_hooks.UpdateVideoRect();
    } else {
        openFilm(fileName);
    }
    openSubtitles(fileName);
    // Released once its subtitles are in the track, so that it plays from its start with them.
    if (held)
        m_media.play();
}

void MediaOpener::holdFilm(const QString &fileName)
{
    if (!m_playerAvailable || fileName.isEmpty())
        return;
    openFilm(fileName);
    // Set before the pause: the paused state it reports belongs to the held film.
    m_heldFilm = fileName;
    try {
        m_media.pause();
        m_media.setVisible(false);
    } catch (...) {
        // Not held after all: the logo's end opens it again the usual way.
        m_heldFilm.clear();
        throw;
    }
}

void MediaOpener::showHeldFilm()
{
    if (!holdsFilm() || m_media.URL() != m_heldFilm)
        return;
    m_media.setVisible(true);
    if (m_hooks.UpdateVideoRect)
        m_hooks.UpdateVideoRect();
}

void MediaOpener::openFilm(const QString &fileName)
{
    m_media.stop();
    m_media.setVisible(true);
    m_media.setURL(fileName);
    m_media.setStretchToFit(true);
    if (m_hooks.UpdateVideoRect)
        m_hooks.UpdateVideoRect();
}

void MediaOpener::openSubtitles(const QString &fileName)
{
    m_track.clear();

    const std::optional<SidecarFile> sidecar = findSidecar(fileName);
    if (!sidecar) {
        noSubtitles();
        return;
    }
    loadSubtitles(sidecar->path, int(sidecar->format), fileName);
}

void MediaOpener::noSubtitles()
{
    m_sync.PaneLine1 = m_hooks.Translate(QStringLiteral("Sottotitoli non presenti:"));
    m_sync.PaneLine2.clear();
    m_settings.SubsWindowHeight = m_hooks.subtitlePaneHeight();
    m_hooks.RenderSubtitlePane();
    m_hooks.setSubtitleButtonsEnabled(false);
}

void MediaOpener::loadSubtitles(const QString &subtitlePath, int format, const QString &mediaPath)
{
    m_sync.PaneLine1 = m_hooks.Translate(QStringLiteral("Carico i sottotitoli..."));
    m_sync.PaneLine2.clear();
    m_hooks.setSubtitleButtonsEnabled(true);
    m_timerSubs.stop();
    m_hooks.RenderSubtitlePane();

    QString errorText;
    const int codePage = m_hooks.fallbackCodePage ? m_hooks.fallbackCodePage() : 1252;
    if (!loadSubtitleFile(subtitlePath, SubtitleFormat(format), m_lines, m_track, codePage, &errorText)) {
        // The file was there a moment ago but cannot be read (removed, locked, no access):
        // the track stays empty, the cursor and timer go on as after any load, and the pane
        // says which file it was.
        m_track.clear();
        m_hooks.ResetSubtitleCursor();
        m_sync.PaneLine1 = QStringLiteral("<FONT color=\"clRed\">") + escaped(errorText)
                           + QStringLiteral("<FONT>");
        m_sync.PaneLine2 = escaped(QFileInfo(subtitlePath).fileName());
        m_hooks.RenderSubtitlePane();
        return;
    }

    m_hooks.ResetSubtitleCursor();
    m_settings.LastDir = folderOf(mediaPath);
}
