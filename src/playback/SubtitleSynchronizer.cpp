#include "playback/SubtitleSynchronizer.h"

#include "app/ProgramVersion.h"
#include "app/Settings.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleTimerPause.h"
#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"

#include <cmath>
#include <exception>

namespace {

constexpr QLatin1String lineEnd("\r\n");

// The label's text as the lines it holds, each followed by CR LF: a break is CR LF, CR or LF,
// and a break at the very end adds no empty line. The pane compares in this form so that a
// label whose text differs only in how its lines end is not rewritten.
QString asTerminatedLines(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    qsizetype lineStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        result.append(QStringView(text).sliced(lineStart, i - lineStart));
        result.append(lineEnd);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < size) {
        result.append(QStringView(text).sliced(lineStart));
        result.append(lineEnd);
    }
    return result;
}

} // namespace

SubtitleSynchronizer::SubtitleSynchronizer(SubtitleSyncState &state, const SubtitleTrack &track,
                                           SubtitlePaneHost &host, const Settings &settings,
                                           const bool &playerAvailable, QTimer &timerSubs,
                                           TranslateFunction translate)
    : m_state(state)
    , m_track(track)
    , m_host(host)
    , m_settings(settings)
    , m_playerAvailable(playerAvailable)
    , m_timerSubs(timerSubs)
    , m_translate(std::move(translate))
{
}

void SubtitleSynchronizer::RefreshSubtitle()
{
    SubtitleSyncState &s = m_state;
    // Seconds rounded to whole milliseconds, the resolution of the subtitle file: a position
    // a fraction of a millisecond before From already shows the row. The end is tested with
    // the position as read, so the row is over as soon as the film is past its To.
    const double roundedPosition = roundToMilliseconds(s.CurrentPosition);
    const double roundedStart = roundToMilliseconds(s.CurrentSubStart);
    const double roundedEnd = roundToMilliseconds(s.CurrentSubEnd);

    if (!m_host.listWindowExists() || s.CurrentPosition <= 0) {
        RenderSubtitlePane();
        return;
    }
    // No subtitles: the pane keeps whatever the opening flow wrote there (e.g. that no
    // subtitle file was found).
    const int rowCount = m_track.count();
    if (rowCount == 0)
        return;

    const bool due = roundedPosition >= roundedStart && s.CurrentPosition <= roundedEnd;
    if (due || s.ForceSubRefresh) {
        s.ForceSubRefresh = false;
        // A jump that the position has not caught up with yet keeps the old lines on screen
        // and only moves the list selection.
        const bool rowRead = !due || readPaneLines();
        if (rowRead)
            moveListSelection();
        RenderSubtitlePane();
        return;
    }

    // One row per tick at most: after a long jump ahead the cursor catches up over several
    // ticks instead of scanning the track.
    if (s.CurrentPosition > s.CurrentSubEnd) {
        const int lastRow = rowCount - 1;
        s.CurrentSubIndex = s.CurrentSubIndex >= lastRow ? lastRow : s.CurrentSubIndex + 1;
        LoadCurrentSubTimes();
    }
    clearPaneLines();
    RenderSubtitlePane();
}

void SubtitleSynchronizer::RenderSubtitlePane()
{
    if (m_host.logoVisible())
        setLogoLines();
    const QString html = paneHtml(paneFontSize(m_host.paneHeightPx()), m_settings.SubsFont,
                                  m_state.PaneLine1, m_state.PaneLine2);
    // Rewriting an unchanged text would repaint the pane ten times a second for nothing.
    if (asTerminatedLines(m_host.paneHtml()) != html + lineEnd)
        m_host.setPaneHtml(html);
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
    const SubtitleTimerPause pause(m_timerSubs);
    clearPaneLines();
    m_state.CurrentSubIndex = 0;
    LoadCurrentSubTimes();
}

void SubtitleSynchronizer::clearPaneLines()
{
    if (m_playerAvailable) {
        m_state.PaneLine1.clear();
        m_state.PaneLine2.clear();
    } else {
        setErrorLines();
    }
}

void SubtitleSynchronizer::setErrorLines()
{
    // The closing "<FONT>" is not a closing tag; the label tolerates it.
    const QString open = QStringLiteral("<FONT color=\"clRed\">");
    const QString close = QStringLiteral("<FONT>");
    m_state.PaneLine1 = open + translate(QStringLiteral("Error:")) + close;
    m_state.PaneLine2 =
        open + translate(QStringLiteral("Windows Media Player missing or invalid")) + close;
}

void SubtitleSynchronizer::setLogoLines()
{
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

QString SubtitleSynchronizer::paneHtml(int fontSize, const QString &face, const QString &line1,
                                       const QString &line2)
{
    // Nothing is escaped: markup inside subtitle text (italics of a SubRip file) is meant for
    // the label. Bold is "closed" by a second "<b>", which the label tolerates.
    return QStringLiteral("<P align=\"center\"><FONT size=\"") + QString::number(fontSize)
        + QStringLiteral("\" face=\"") + face + QStringLiteral("\"><b>") + line1
        + QStringLiteral("<br>") + line2 + QStringLiteral("<b></FONT></P>");
}

bool SubtitleSynchronizer::readPaneLines()
{
    const int row = m_state.CurrentSubIndex;
    if (row < 0 || row >= m_track.count())
        return false;
    // A SubRip file that ends right after its last text line leaves that row without its Line 2
    // or Line 3 cell. Those read as empty, so the row shows its own lines and never the second
    // line of the subtitle shown before it.
    const auto text = [this, row](int column) {
        return m_track.cell(row, column).value_or(QString());
    };
    m_state.PaneLine1 = text(SubtitleTrack::Line1);
    m_state.PaneLine2 = text(SubtitleTrack::Line2) + u' ' + text(SubtitleTrack::Line3);
    return true;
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
