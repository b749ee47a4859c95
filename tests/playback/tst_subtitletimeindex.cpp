// The time index against the plain definition: the rows due at t are those with
// From <= t <= To, found by looking at every row. Tracks in random order with simultaneous
// rows, nested rows, rows spanning the whole film and rows whose times do not convert.

#include "playback/SubtitleTimeIndex.h"
#include "subtitles/SubtitleTrack.h"

#include <QTest>

#include <algorithm>
#include <random>

namespace {

QString srtTime(int ms)
{
    return QString::asprintf(
        "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

struct Row
{
    int fromMs;
    int toMs;
    bool valid;
};

} // namespace

class TestSubtitleTimeIndex : public QObject
{
    Q_OBJECT

private slots:
    void coveringMatchesEveryRowLookedAt_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("longRows");
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("empty track") << 0 << 0 << 1u;
        QTest::newRow("one row") << 1 << 0 << 2u;
        QTest::newRow("short rows in random order") << 300 << 0 << 3u;
        QTest::newRow("with rows over the whole film") << 300 << 3 << 4u;
        QTest::newRow("many rows, a few long ones") << 5000 << 20 << 5u;
    }
    void coveringMatchesEveryRowLookedAt()
    {
        QFETCH(int, rowCount);
        QFETCH(int, longRows);
        QFETCH(unsigned, seed);
        std::mt19937 random(seed);
        const int filmMs = std::max(1, rowCount) * 2000;
        std::uniform_int_distribution<int> at(0, filmMs);
        std::uniform_int_distribution<int> length(0, 4000);
        std::uniform_int_distribution<int> oneIn(0, 19);

        QList<Row> rows;
        QList<SubtitleRow> cells;
        for (int i = 0; i < rowCount; ++i) {
            Row row { at(random), 0, oneIn(random) != 0 };
            row.toMs = i < longRows ? filmMs : row.fromMs + length(random);
            if (i % 7 == 1 && i > 0) // simultaneous with the row before
                row = Row { rows.last().fromMs, rows.last().toMs, true };
            rows.append(row);
            const QString from = row.valid ? srtTime(row.fromMs) : QStringLiteral("00:00:0x,000");
            cells.append(
                SubtitleRow { { QString::number(i + 1), from, srtTime(row.toMs), "t", "", "" } });
        }
        SubtitleTrack track;
        track.appendRows(cells);
        SubtitleTimeIndex index;
        index.build(track);

        std::vector<std::int32_t> places;
        for (int probe = 0; probe < 2000; ++probe) {
            // The first probes land exactly on a To, the inclusive end.
            const int tMs
                = probe < 10 && !rows.isEmpty() ? rows[probe % rows.size()].toMs : at(random);
            const double t = tMs / 1000.0;
            index.covering(t, t, places);
            QList<int> found;
            for (const std::int32_t place : places)
                found << index.entries()[std::size_t(place)].row;
            std::sort(found.begin(), found.end());
            QList<int> expected;
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i].valid && rows[i].fromMs <= tMs && tMs <= rows[i].toMs)
                    expected << i;
            }
            QCOMPARE(found, expected);
            // The places come in start order, ties in file order.
            QVERIFY(std::is_sorted(places.begin(), places.end()));
        }
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(index.placeOfRow(i) >= 0, rows[i].valid);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleTimeIndex)
#include "tst_subtitletimeindex.moc"
