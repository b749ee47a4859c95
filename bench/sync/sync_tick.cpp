// Measures what one TimerSubs tick costs (SubtitleSynchronizer::RefreshSubtitle) on tracks of
// 10, 1,000 and 100,000 rows, in time order and in random file order. A tick must cost the same
// whatever the track's size and wherever the position went: the rows due are found through the
// start-ordered time index, O(log n + due rows).
//
// Scenarios, 100,000 ticks each, the best of three runs:
//   play    the position advances 0.1 s per tick, as during playback, over and over the track
//           (subtitles appear and end, the pane is rewritten at each change);
//   jumps   the position jumps to a random point of the track at every tick;
//   steady  the position stays inside one subtitle: nothing changes, nothing is written.
// Also prints the one-off cost of building the index (at the first tick after a load) and the
// cost of a resynchronisation after a click on the position bar, at up to 1,000,000 rows.

#include "core/Settings.h"
#include "playback/MediaControl.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

class MemoryPaneHost : public SubtitlePaneHost
{
public:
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

// Row i is shown from 3i + 1 s to 3i + 3 s; shuffled, the rows keep their times but the file
// lists them in random order.
void fillTrack(SubtitleTrack &track, int rowCount, bool shuffled)
{
    std::vector<int> order(static_cast<std::size_t>(rowCount));
    for (int i = 0; i < rowCount; ++i)
        order[std::size_t(i)] = i;
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    QList<SubtitleRow> rows;
    rows.reserve(rowCount);
    for (int n = 0; n < rowCount; ++n) {
        const int i = order[std::size_t(n)];
        const long long fromMs = 3000LL * i + 1000;
        rows.append(SubtitleRow { { QString::number(n + 1), srtTime(fromMs), srtTime(fromMs + 2000),
            QStringLiteral("Subtitle line number %1").arg(i + 1),
            QStringLiteral("<i>second line</i>"), QString() } });
    }
    track.appendRows(std::move(rows));
}

double spanSeconds(int rowCount)
{
    return 3.0 * rowCount + 1.0;
}

// A media control that only answers "media open" and accepts seeks; the resync needs none.
class IdleControl : public MediaControl
{
public:
    bool isAvailable() const override { return true; }
    int openState() const override { return MediaOpen; }
    int playState() const override { return Playing; }
    MediaResult setURL(const QString &) override { return {}; }
    QString URL() const override { return {}; }
    MediaResult setStretchToFit(bool) override { return {}; }
    MediaResult setVisible(bool) override { return {}; }
    bool isVisible() const override { return true; }
    MediaResult play() override { return {}; }
    MediaResult pause() override { return {}; }
    MediaResult stop() override { return {}; }
    MediaResult fastForward() override { return {}; }
    MediaResult fastReverse() override { return {}; }
    double currentPosition() const override { return 0; }
    MediaResult setCurrentPosition(double) override { return {}; }
    QString currentPositionString() const override { return {}; }
    double duration() const override { return 0; }
    QString durationString() const override { return {}; }
    MediaResult setVolume(int) override { return {}; }
    int volume() const override { return 0; }
    MediaResult close() override { return {}; }
};

constexpr int tickCount = 100000;
constexpr int runs = 3;

struct Engine
{
    Engine(int rowCount, bool shuffled)
    {
        fillTrack(track, rowCount, shuffled);
        sync.ResetSubtitleCursor();
    }

    SubtitleSyncState state;
    SubtitleTrack track;
    MemoryPaneHost host;
    Settings settings;
    SubtitleSynchronizer sync { state, track, host, settings, nullptr };
};

struct Result
{
    double nsPerTick;
    long long writes;
};

Result runTicks(int rowCount, bool shuffled, const QByteArray &scenario)
{
    Engine engine(rowCount, shuffled);
    const double span = spanSeconds(rowCount);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> anywhere(0.05, span);
    std::vector<double> positions(tickCount);
    for (int tick = 0; tick < tickCount; ++tick) {
        if (scenario == "play")
            positions[std::size_t(tick)] = 0.05 + std::fmod(tick * 0.1, span);
        else if (scenario == "jumps")
            positions[std::size_t(tick)] = anywhere(random);
        else
            positions[std::size_t(tick)] = 1.5;
    }
    engine.state.CurrentPosition = 1.5;
    engine.sync.RefreshSubtitle(); // builds the index, as the first tick after a load does

    QElapsedTimer clock;
    clock.start();
    for (const double position : positions) {
        engine.state.CurrentPosition = position;
        engine.sync.RefreshSubtitle();
    }
    return { double(clock.nsecsElapsed()) / tickCount, engine.host.writes };
}

double indexBuildMs(int rowCount)
{
    Engine engine(rowCount, true);
    QElapsedTimer clock;
    clock.start();
    (void)engine.sync.timeIndex();
    return double(clock.nsecsElapsed()) / 1e6;
}

double resyncMicroseconds(int rowCount)
{
    Engine engine(rowCount, true);
    IdleControl control;
    SubtitleNavigator navigator(engine.sync, control);
    (void)engine.sync.timeIndex();
    std::mt19937 random(5);
    std::uniform_real_distribution<double> anywhere(0.0, spanSeconds(rowCount));
    constexpr int clicks = 10000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < clicks; ++i)
        navigator.ResyncSubtitleCursor(anywhere(random));
    return double(clock.nsecsElapsed()) / 1e3 / clicks;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf(
        "%-8s %-8s %10s %12s %12s\n", "scenario", "order", "rows", "ns per tick", "pane writes");
    for (const char *scenario : { "play", "jumps", "steady" }) {
        for (const bool shuffled : { false, true }) {
            double shortNs = 0;
            for (const int rows : { 10, 1000, 100000 }) {
                Result r = runTicks(rows, shuffled, scenario);
                for (int run = 1; run < runs; ++run) {
                    const Result again = runTicks(rows, shuffled, scenario);
                    if (again.nsPerTick < r.nsPerTick)
                        r = again;
                }
                std::printf("%-8s %-8s %10d %12.1f %12lld\n", scenario,
                    shuffled ? "random" : "time", rows, r.nsPerTick, r.writes);
                if (rows == 10)
                    shortNs = r.nsPerTick;
                else if (rows == 100000)
                    std::printf("%-8s %-8s %10s %12.2f  (100,000 rows / 10 rows)\n", "", "",
                        "ratio", r.nsPerTick / shortNs);
            }
        }
    }
    for (const int rows : { 10, 100000, 1000000 })
        std::printf("rows %8d: index built in %.1f ms; a position-bar resync costs %.2f us\n", rows,
            indexBuildMs(rows), resyncMicroseconds(rows));
    return 0;
}
