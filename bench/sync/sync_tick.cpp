// Measures what one TimerSubs tick costs (SubtitleSynchronizer::RefreshSubtitle) on a track of
// 10 rows and on one of 100,000 rows. A tick must cost the same whatever the track's size: the
// synchroniser keeps a cursor and the cached times of its row and never scans the track.
//
// Scenarios, 100,000 ticks each:
//   play      the position advances 0.1 s per tick, as during playback; subtitles appear, end
//             and the cursor moves on (on the short track it soon rests on the last row);
//   catch-up  the position sits far beyond the last subtitle, so every tick moves the cursor
//             one row and converts that row's times (the most expensive tick);
//   steady    the position stays inside one subtitle: nothing changes, nothing is written.
// Also prints the cost of one resynchronisation after a position-bar seek to the end of the
// track, the only operation that walks the track.

#include "app/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

class MemoryPaneHost : public SubtitlePaneHost
{
public:
    QString paneHtml() const override { return m_html; }
    void setPaneHtml(const QString &html) override
    {
        m_html = html;
        ++writes;
    }
    int paneHeightPx() const override { return 50; }
    bool logoVisible() const override { return false; }
    bool listWindowExists() const override { return true; }
    bool animateChecked() const override { return true; }
    int listSelectedIndex() const override { return m_selected; }
    bool listWindowVisible() const override { return true; }
    void selectListRow(int row, bool) override { m_selected = row; }

    long long writes = 0;

private:
    QString m_html;
    int m_selected = -1;
};

QString srtTime(long long ms)
{
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Row i is shown from 3i + 1 s to 3i + 3 s.
void fillTrack(SubtitleTrack &track, int rowCount)
{
    QList<SubtitleRow> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const long long fromMs = 3000LL * i + 1000;
        rows.append(SubtitleRow{{QString::number(i + 1), srtTime(fromMs), srtTime(fromMs + 2000),
                                 QStringLiteral("Subtitle line number %1").arg(i + 1),
                                 QStringLiteral("<i>second line</i>"), QString()}});
    }
    track.appendRows(std::move(rows));
}

// A media control that only answers "media open" and accepts seeks; the resync needs none.
class IdleControl : public MediaControl
{
public:
    int openState() const override { return MediaOpen; }
    int playState() const override { return Playing; }
    void setURL(const QString &) override {}
    QString URL() const override { return {}; }
    void setStretchToFit(bool) override {}
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void fastForward() override {}
    void fastReverse() override {}
    double currentPosition() const override { return 0; }
    void setCurrentPosition(double) override {}
    QString currentPositionString() const override { return {}; }
    double duration() const override { return 0; }
    QString durationString() const override { return {}; }
    void setVolume(int) override {}
    int volume() const override { return 0; }
    void close() override {}
};

constexpr int tickCount = 100000;

struct Result
{
    double nsPerTick;
    long long writes;
};

Result runTicks(int rowCount, const char *scenario)
{
    SubtitleSyncState state;
    SubtitleTrack track;
    fillTrack(track, rowCount);
    MemoryPaneHost host;
    Settings settings;
    bool playerAvailable = true;
    QTimer timerSubs;
    SubtitleSynchronizer sync(state, track, host, settings, playerAvailable, timerSubs);
    sync.ResetSubtitleCursor();

    const QByteArray name(scenario);
    QElapsedTimer clock;
    clock.start();
    for (int tick = 0; tick < tickCount; ++tick) {
        if (name == "play")
            state.CurrentPosition = 0.05 + tick * 0.1;
        else if (name == "catch-up")
            state.CurrentPosition = 1e9;
        else
            state.CurrentPosition = 1.5;
        sync.RefreshSubtitle();
    }
    const qint64 elapsedNs = clock.nsecsElapsed();
    return {double(elapsedNs) / tickCount, host.writes};
}

double resyncMs(int rowCount)
{
    SubtitleSyncState state;
    SubtitleTrack track;
    fillTrack(track, rowCount);
    MemoryPaneHost host;
    Settings settings;
    bool playerAvailable = true;
    QTimer timerSubs;
    SubtitleSynchronizer sync(state, track, host, settings, playerAvailable, timerSubs);
    IdleControl control;
    SubtitleNavigator navigator(sync, control);
    const double lastEndSeconds = 3.0 * (rowCount - 1) + 3.0;
    QElapsedTimer clock;
    clock.start();
    navigator.ResyncSubtitleCursor(lastEndSeconds);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("%-10s %10s %14s %14s\n", "scenario", "rows", "ns per tick", "pane writes");
    for (const char *scenario : {"play", "catch-up", "steady"}) {
        double shortNs = 0;
        for (const int rows : {10, 100000}) {
            const Result r = runTicks(rows, scenario);
            std::printf("%-10s %10d %14.1f %14lld\n", scenario, rows, r.nsPerTick, r.writes);
            if (rows == 10)
                shortNs = r.nsPerTick;
            else
                std::printf("%-10s %10s %14.2f  (100,000 rows / 10 rows)\n", "", "ratio",
                            r.nsPerTick / shortNs);
        }
    }
    for (const int rows : {10, 100000})
        std::printf("resync to the last row over %d rows: %.3f ms\n", rows, resyncMs(rows));
    return 0;
}
