/*
 * Drives the ordinary synchroniser over a loaded track without a window or a media control and
 * records what its pane shows. printSubtitleSchedule loads the track and writes the result;
 * subtitleSchedule sets the position, refreshes and compares; paneTextLines reduces the HTML
 * captured by SchedulePane to plain lines. Position and pane text pass through objects that the
 * synchroniser holds by reference, so these are declared before it and outlive it.
 */
#include "playback/SubtitleSchedule.h"

#include "core/Settings.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"
#include "text/SubtitleMarkup.h"

#include <QDir>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int TickMs = 100;
constexpr int TailMs = 1000;

// The pane as the schedule sees it: a list window that exists (so the ticks look at the
// track), no logo, the default height, and no list selection to follow.
class SchedulePane : public SubtitlePaneHost
{
public:
    QString html;

    void setPaneHtml(const QString &newHtml) override { html = newHtml; }
    int paneHeightPx() const override { return 50; }
    bool logoVisible() const override { return false; }
    bool listWindowExists() const override { return true; }
    bool animateChecked() const override { return false; }
    int listSelectedIndex() const override { return -1; }
    bool listWindowVisible() const override { return false; }
    void selectListRow(int, bool) override { }
};

} // namespace

QStringList paneTextLines(const QString &paneHtml)
{
    QStringList lines;
    // Splitting comes before the markup is removed, since the breaks are themselves markup.
    const QStringList parts
        = paneHtml.split(QStringLiteral("<br>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    for (const QString &part : parts) {
        const QString line = SubtitleMarkup::toPlainText(part).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QStringList subtitleSchedule(const SubtitleTrack &track)
{
    SubtitleSyncState state;
    SchedulePane pane;
    Settings settings;
    // With a null media control the player counts as available, so a gap between rows gives empty
    // lines, not the error text.
    SubtitleSynchronizer synchronizer(state, track, pane, settings, nullptr);
    synchronizer.ResetSubtitleCursor();
    // The schedule steps the clock itself.
    synchronizer.stopTicks();

    double lastEndSeconds = 0.0;
    // Takes the largest To, because a long row may end after rows that start later.
    for (const SubtitleTimeIndex::Entry &entry : synchronizer.timeIndex().entries())
        lastEndSeconds = std::max(lastEndSeconds, entry.endSeconds);
    const long long lastTickMs = std::llround(lastEndSeconds * 1000.0) + TailMs;

    QStringList schedule;
    QStringList shown;
    // At 0 the synchroniser only renders the still empty pane, so a row starting at 0 is first
    // listed at 100. A row from 1.25 s to 2.34 s appears at 1300 and is cleared at 2400.
    for (long long ms = 0; ms <= lastTickMs; ms += TickMs) {
        state.CurrentPosition = double(ms) / 1000.0;
        synchronizer.RefreshSubtitle();
        const QStringList lines = paneTextLines(pane.html);
        // Consecutive rows with the same text give no new entry, nor does the empty pane at the
        // start.
        if (lines == shown)
            continue;
        shown = lines;
        schedule << QString::number(ms) + u'\t' + lines.join(u'\t');
    }
    return schedule;
}

int printSubtitleSchedule(
    const QString &file, QIODevice &out, QIODevice &errors, int fallbackCodePage)
{
    const std::optional<SidecarFile> subtitles = subtitlesNamedBy(file);
    // Finding no subtitles is not an error: nothing is written.
    if (!subtitles)
        return 0;

    SubtitleLines lines;
    SubtitleTrack track;
    QString reason;
    if (!loadSubtitleFile(
            subtitles->path, subtitles->format, lines, track, fallbackCodePage, &reason)) {
        errors.write(QStringLiteral("TevoroPlayer: cannot read subtitle file %1: %2\n")
                         .arg(QDir::toNativeSeparators(subtitles->path), reason)
                         .toUtf8());
        return 2;
    }

    QString text;
    for (const QString &change : subtitleSchedule(track)) {
        text.append(change);
        text.append(u'\n');
    }
    out.write(text.toUtf8());
    return 0;
}
