#include "playback/SubtitleSynchronizer.h"

#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SecondLanguagePane.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleTimerPause.h"
#include "playback/SubtitleTiming.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"
#include "text/SubtitleMarkup.h"

#include <algorithm>
#include <cmath>
#include <exception>

SubtitleSynchronizer::SubtitleSynchronizer(SubtitleSyncState &state, const SubtitleTrack &track,
    SubtitlePaneHost &host, const Settings &settings, const MediaControl *media,
    TranslateFunction translate, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_track(track)
    , m_host(host)
    , m_settings(settings)
    , m_media(media)
    , m_translate(std::move(translate))
{
    m_ticks.setInterval(TickIntervalMs);
    connect(&m_ticks, &QTimer::timeout, this, [this] {
        RefreshSubtitle();
        emit ticked();
    });
    // Rows may come at any time (all at once, in parts, or from a loader that finishes later),
    // so the index follows the track itself rather than the place that loads it.
    const auto stale = [this] {
        m_indexStale = true;
        forgetShownRows();
    };
    m_trackConnections << QObject::connect(&m_track, &QAbstractItemModel::modelReset, stale)
                       << QObject::connect(&m_track, &QAbstractItemModel::rowsInserted, stale)
                       << QObject::connect(&m_track, &QAbstractItemModel::rowsRemoved, stale)
                       << QObject::connect(&m_track, &QAbstractItemModel::layoutChanged, stale)
                       << QObject::connect(&m_track, &QAbstractItemModel::dataChanged, stale);
}

SubtitleSynchronizer::~SubtitleSynchronizer()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_trackConnections))
        QObject::disconnect(connection);
}

const SubtitleTimeIndex &SubtitleSynchronizer::timeIndex()
{
    if (m_indexStale) {
        m_index.build(m_track);
        m_indexStale = false;
    }
    return m_index;
}

bool SubtitleSynchronizer::playerAvailable() const
{
    return !m_media || m_media->isAvailable();
}

int SubtitleSynchronizer::paneHeightPx() const
{
    return m_host.paneHeightPx();
}

void SubtitleSynchronizer::adoptTimeIndex(SubtitleTimeIndex &&index)
{
    if (index.trackRows() != m_track.count())
        return;
    m_index = std::move(index);
    m_indexStale = false;
    forgetShownRows();
}

void SubtitleSynchronizer::RefreshSubtitle()
{
    SubtitleSyncState &s = m_state;
    if (!m_host.listWindowExists() || s.CurrentPosition <= 0) {
        RenderSubtitlePane();
        return;
    }
    // No subtitles: the pane keeps whatever the opening flow wrote there (e.g. that no
    // subtitle file was found).
    if (m_track.count() == 0)
        return;

    if (s.ForceSubRefresh) {
        // The position is still the one from before the jump: the lines wait for the next
        // reading, the list goes to the row jumped to at once.
        s.ForceSubRefresh = false;
        moveListSelection();
        RenderSubtitlePane();
        return;
    }

    // Seconds rounded to whole milliseconds, the resolution of the subtitle file: a position
    // a fraction of a millisecond before From already shows the row. The end is tested with
    // the position as read, so a row is over as soon as the film is past its To.
    const SubtitleTimeIndex &index = timeIndex();
    const double subtitleSeconds = subtitleTime(s.CurrentPosition);
    index.covering(roundToMilliseconds(subtitleSeconds), subtitleSeconds, m_due);
    if (m_due.empty()) {
        clearPaneLines();
        RenderSubtitlePane();
        return;
    }

    // The list and the navigation follow the due row that started last.
    const SubtitleTimeIndex::Entry &latest = index.entries()[std::size_t(m_due.back())];
    s.CurrentSubIndex = latest.row;
    s.CurrentSubStart = latest.startSeconds;
    s.CurrentSubEnd = latest.endSeconds;
    fillPaneLines();
    moveListSelection();
    RenderSubtitlePane();
}

double SubtitleSynchronizer::subtitleTime(double filmSeconds) const
{
    return m_timing ? m_timing->subtitleTime(filmSeconds) : filmSeconds;
}

double SubtitleSynchronizer::filmTime(double subtitleSeconds) const
{
    return m_timing ? m_timing->filmTime(subtitleSeconds) : subtitleSeconds;
}

void SubtitleSynchronizer::RenderSubtitlePane()
{
    if (m_host.logoVisible())
        setLogoLines();
    // Stacked rows join their lines with "<br>" inside PaneLine1; the pane holds one line more
    // than PaneLine1 has breaks.
    int lineCount = int(m_state.PaneLine1.count(QLatin1String("<br>"))) + 2;
    QString line2 = m_state.PaneLine2;
    // The second language goes under the film's subtitles, in place of a blank second line;
    // not under lines that others wrote in the pane (the logo, a message, the identification).
    const bool ownLines = (m_state.PaneLine1 == m_shownLine1 && m_state.PaneLine2 == m_shownLine2)
        || (m_state.PaneLine1.isEmpty() && m_state.PaneLine2.isEmpty());
    if (m_secondLanguage && ownLines && !m_host.logoVisible() && m_track.count() > 0
        && m_state.CurrentPosition > 0) {
        const SecondLanguagePane::Lines second = m_secondLanguage->linesAt(
            roundToMilliseconds(m_state.CurrentPosition), m_state.CurrentPosition);
        if (second.count > 0) {
            const bool blank = line2.trimmed().isEmpty();
            lineCount += second.count - (blank ? 1 : 0);
            line2 = blank ? second.html : line2 + QStringLiteral("<br>") + second.html;
        }
    }
    const QString html = paneHtml(paneFontSize(m_host.paneHeightPx(), std::max(lineCount, 2)),
        m_settings.SubsFont, m_state.PaneLine1, line2);
    // Rewriting an unchanged text would repaint the pane ten times a second for nothing. Only
    // the synchroniser writes the label, so what it gave last is what the label holds.
    if (m_paneHtml != html) {
        m_host.setPaneHtml(html);
        m_paneHtml = html;
    }
}

void SubtitleSynchronizer::LoadCurrentSubTimes()
{
    const int row = m_state.CurrentSubIndex;
    if (m_track.count() == 0)
        return;
    const std::optional<QString> from = m_track.cell(row, SubtitleTrack::From);
    const std::optional<double> startSeconds = from ? subtitleTimeToSeconds(*from) : std::nullopt;
    if (!startSeconds)
        return;
    m_state.CurrentSubStart = *startSeconds;
    const std::optional<QString> to = m_track.cell(row, SubtitleTrack::To);
    const std::optional<double> endSeconds = to ? subtitleTimeToSeconds(*to) : std::nullopt;
    if (!endSeconds)
        return;
    m_state.CurrentSubEnd = *endSeconds;
}

void SubtitleSynchronizer::ResetSubtitleCursor()
{
    const SubtitleTimerPause pause = pauseTicks();
    clearPaneLines();
    m_state.CurrentSubIndex = 0;
    LoadCurrentSubTimes();
}

void SubtitleSynchronizer::clearPaneLines()
{
    forgetShownRows();
    if (playerAvailable()) {
        m_state.PaneLine1.clear();
        m_state.PaneLine2.clear();
    } else {
        setErrorLines();
    }
}

void SubtitleSynchronizer::setErrorLines()
{
    forgetShownRows();
    // The closing "<FONT>" is not a closing tag; the label tolerates it.
    const QString open = QStringLiteral("<FONT color=\"clRed\">");
    const QString close = QStringLiteral("<FONT>");
    m_state.PaneLine1 = open + translate(QStringLiteral("Error:")) + close;
    m_state.PaneLine2
        = open + translate(QStringLiteral("Windows Media Player missing or invalid")) + close;
}

void SubtitleSynchronizer::setLogoLines()
{
    forgetShownRows();
    m_state.PaneLine1 = titleLine();
    m_state.PaneLine2 = CreditLine();
}

QString SubtitleSynchronizer::CreditLine()
{
    return QStringLiteral("Films with their subtitles, by <FONT color=\"#C9D6E9\">Veltrane</FONT> "
                          "<FONT color=\"#F8FFFF\">");
}

QString SubtitleSynchronizer::titleLine()
{
    return QStringLiteral("TevoroPlayer ") + VersionCaption();
}

double SubtitleSynchronizer::roundToMilliseconds(double seconds)
{
    // Rounds half to even by hand rather than with std::nearbyint, whose result depends on the
    // floating-point rounding mode of the thread. The product with 1000 is itself rounded to
    // the nearest double, so a decimal half-way value such as 2.0625 s lands exactly on .5 ms
    // and goes to the even millisecond.
    const double scaled = seconds * 1000.0;
    if (!std::isfinite(scaled))
        return seconds;
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    double whole = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        whole = lower + 1.0;
    return whole / 1000.0;
}

int SubtitleSynchronizer::paneFontSize(int paneHeightPx)
{
    const int size = paneHeightPx / 4 + paneHeightPx / 25 - 2;
    return size < 10 ? 10 : size;
}

int SubtitleSynchronizer::paneFontSize(int paneHeightPx, int lineCount)
{
    const int twoLineSize = paneFontSize(paneHeightPx);
    if (lineCount <= 2)
        return twoLineSize;
    return std::max(twoLineSize * 2 / lineCount, MinimumStackFontSize);
}

QString SubtitleSynchronizer::paneLineHtml(const QString &cellText)
{
    return SubtitleMarkup::toPaneHtml(cellText);
}

QString SubtitleSynchronizer::paneHtml(
    int fontSize, const QString &face, const QString &line1, const QString &line2)
{
    // Nothing is escaped: markup inside subtitle text (italics of a SubRip file) is meant for
    // the label. Bold is "closed" by a second "<b>", which the label tolerates.
    return QStringLiteral("<P align=\"center\"><FONT size=\"") + QString::number(fontSize)
        + QStringLiteral("\" face=\"") + face + QStringLiteral("\"><b>") + line1
        + QStringLiteral("<br>") + line2 + QStringLiteral("<b></FONT></P>");
}

void SubtitleSynchronizer::fillPaneLines()
{
    // Stacked in file order, as the file lists simultaneous events (a two-language file puts
    // each language's event in its place).
    m_dueRows.clear();
    for (const std::int32_t place : m_due)
        m_dueRows.push_back(m_index.entries()[std::size_t(place)].row);
    std::sort(m_dueRows.begin(), m_dueRows.end());
    if (m_dueRows == m_shownRows && m_state.PaneLine1 == m_shownLine1
        && m_state.PaneLine2 == m_shownLine2)
        return;

    // A SubRip file that ends right after its last text line leaves that row without its Line 2
    // or Line 3 cell. Those read as empty, so the row shows its own lines and never the second
    // line of a subtitle shown before it.
    const auto text = [this](int row, int column) {
        return paneLineHtml(m_track.cell(row, column).value_or(QString()));
    };
    if (m_dueRows.size() == 1) {
        const int row = m_dueRows.front();
        m_state.PaneLine1 = text(row, SubtitleTrack::Line1);
        m_state.PaneLine2
            = text(row, SubtitleTrack::Line2) + u' ' + text(row, SubtitleTrack::Line3);
    } else {
        // Each row's lines as one row shows them, leaving out a line that would be blank: the
        // pane has room for two lines at its usual size, and two one-line events fill them.
        QStringList lines;
        for (const std::int32_t row : m_dueRows) {
            const QString first = text(row, SubtitleTrack::Line1);
            const QString second
                = text(row, SubtitleTrack::Line2) + u' ' + text(row, SubtitleTrack::Line3);
            if (!first.trimmed().isEmpty())
                lines << first;
            if (!second.trimmed().isEmpty())
                lines << second;
        }
        m_state.PaneLine2 = lines.size() < 2 ? QString() : lines.takeLast();
        m_state.PaneLine1 = lines.join(QLatin1String("<br>"));
    }
    m_shownRows = m_dueRows;
    m_shownLine1 = m_state.PaneLine1;
    m_shownLine2 = m_state.PaneLine2;
}

void SubtitleSynchronizer::forgetShownRows()
{
    m_shownRows.clear();
}

void SubtitleSynchronizer::moveListSelection()
{
    if (!m_host.animateChecked() || m_host.listSelectedIndex() == m_state.CurrentSubIndex)
        return;
    m_state.SelectionByPlayer = true;
    try {
        m_host.selectListRow(m_state.CurrentSubIndex, m_host.listWindowVisible());
    } catch (const std::exception &) {
        // The selection only follows the film; a refused move must not stop the pane.
    }
    m_state.SelectionByPlayer = false;
}

QString SubtitleSynchronizer::translate(const QString &text) const
{
    return m_translate ? m_translate(text) : text;
}
