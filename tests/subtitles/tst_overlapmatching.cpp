/*
 * Checks how the rows of one track are matched to those of another by the time they share.
 * matchLongestOverlaps takes two lists of spans in seconds and gives, for each span of the first,
 * the index of its best partner in the second, or -1. trackTimeSpans makes such a list from a
 * SubtitleTrack, with NaN for times that do not convert, and the NaN row of the matching test
 * checks that such spans match nothing.
 */
#include "subtitles/OverlapMatching.h"
#include "subtitles/SubtitleTrack.h"

#include "TrackRows.h"

#include <QTest>

#include <cmath>
#include <limits>

using Spans = std::vector<TimeSpan>;
Q_DECLARE_METATYPE(Spans)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestOverlapMatching : public QObject
{
    Q_OBJECT

private slots:
    void match_data()
    {
        QTest::addColumn<Spans>("first");
        QTest::addColumn<Spans>("second");
        QTest::addColumn<std::vector<int>>("expected");

        QTest::newRow("exact") << Spans { { 1, 2 }, { 3, 4 } } << Spans { { 1, 2 }, { 3, 4 } }
                               << std::vector<int> { 0, 1 };
        // {1, 4} shares 0.5 s with the first span and 2.5 s with the second.
        QTest::newRow("partial: the longer share wins")
            << Spans { { 1, 4 } } << Spans { { 0, 1.5 }, { 1.5, 4.5 } } << std::vector<int> { 1 };
        QTest::newRow("partial, shifted by half a second")
            << Spans { { 1, 3 }, { 3.5, 5 } } << Spans { { 1.5, 3.5 }, { 4, 5.5 } }
            << std::vector<int> { 0, 1 };
        QTest::newRow("touching is no overlap")
            << Spans { { 1, 2 } } << Spans { { 2, 3 }, { 0, 1 } } << std::vector<int> { -1 };
        QTest::newRow("gap") << Spans { { 5, 6 }, { 1, 2 } } << Spans { { 1.5, 2.5 }, { 7, 8 } }
                             << std::vector<int> { -1, 0 };
        QTest::newRow("many to one") << Spans { { 1, 2 }, { 2, 3 }, { 3, 4 } } << Spans { { 1, 4 } }
                                     << std::vector<int> { 0, 0, 0 };
        QTest::newRow("one long row over several")
            << Spans { { 0, 10 } } << Spans { { 1, 2 }, { 3, 7 }, { 8, 9 } }
            << std::vector<int> { 1 };
        QTest::newRow("equal shares: the earlier in file order")
            << Spans { { 1, 3 } } << Spans { { 2, 5 }, { 0, 2 } } << std::vector<int> { 0 };
        // The indexes belong to the list as given, not sorted by time: {5, 8.5} shares 0.5 s with
        // index 0 and 1 s with index 2.
        QTest::newRow("second out of order")
            << Spans { { 1, 2 }, { 5, 8.5 } } << Spans { { 8, 9 }, { 1, 2 }, { 4, 6 } }
            << std::vector<int> { 1, 2 };
        // The two spans that start nearer to 30 are over by then, so a search going back in time
        // must not stop at them.
        QTest::newRow("a long row that started long before")
            << Spans { { 30, 40 } } << Spans { { 0, 50 }, { 10, 11 }, { 20, 21 } }
            << std::vector<int> { 0 };
        // A span without length shares no time with another, so it goes by position: both {4, 6}
        // and {5, 9} hold 5, and the earlier in the list wins.
        QTest::newRow("a moment: the first row holding it")
            << Spans { { 5, 5 } } << Spans { { 1, 4 }, { 4, 6 }, { 5, 9 } }
            << std::vector<int> { 1 };
        QTest::newRow("times that did not convert never match") << Spans { { NaN, NaN },
            { 1, 2 } } << Spans { { NaN, NaN }, { 1, 2 } } << std::vector<int> { -1, 1 };
        QTest::newRow("a row that ends before it starts")
            << Spans { { 3, 1 } } << Spans { { 0, 5 } } << std::vector<int> { -1 };
        QTest::newRow("empty second") << Spans { { 1, 2 } } << Spans {} << std::vector<int> { -1 };
        QTest::newRow("empty first") << Spans {} << Spans { { 1, 2 } } << std::vector<int> {};
    }
    void match()
    {
        QFETCH(Spans, first);
        QFETCH(Spans, second);
        QFETCH(std::vector<int>, expected);
        QCOMPARE(matchLongestOverlaps(first, second), expected);
    }

    void spansOfATrack()
    {
        SubtitleTrack track;
        fillTrack(track,
            { QStringLiteral("00:00:01,500|00:00:02,250|A"), QStringLiteral("soon|00:00:03,000|B"),
                QString() });
        const Spans spans = trackTimeSpans(track);
        QCOMPARE(spans.size(), std::size_t(3));
        QCOMPARE(spans[0].start, 1.5);
        QCOMPARE(spans[0].end, 2.25);
        // One time that does not convert voids both ends, although 00:00:03,000 would convert by
        // itself. The row still keeps its place, so span indexes stay row indexes.
        QVERIFY(std::isnan(spans[1].start) && std::isnan(spans[1].end));
        QVERIFY(std::isnan(spans[2].start));
    }
};

QTEST_GUILESS_MAIN(TestOverlapMatching)
#include "tst_overlapmatching.moc"
