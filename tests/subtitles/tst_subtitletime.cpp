/*
 * Checks the conversions between subtitle time texts and numbers: a strict reader at fixed
 * positions that returns seconds, a looser clock reader that returns milliseconds and the length
 * it used, a writer for the SubRip form, and a rewriter that turns centisecond times into that
 * form. Each function has its own table of inputs and results. The last test chains the rewriter
 * and the strict reader, because the first must produce what the second accepts.
 */
#include "subtitles/SubtitleTime.h"

#include <QTest>

class TestSubtitleTime : public QObject
{
    Q_OBJECT

private slots:
    void toSeconds_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<double>("seconds");

        QTest::newRow("minutes and millis") << "00:01:02,500" << true << 62.5;
        QTest::newRow("one hour") << "01:00:00,000" << true << 3600.0;
        QTest::newRow("all parts") << "10:20:30,040" << true << 37230.04;
        // Positions count from 1. The parts are found by position, so the characters between them
        // may be anything.
        QTest::newRow("positions 3 and 6 ignored") << "00x01y02,500" << true << 62.5;
        QTest::newRow("after position 12 ignored") << "00:00:05,250 --> x" << true << 5.25;
        // The parts are " 1", " 2" and " 3,5  ", which give 3600 + 120 + 3.5 seconds.
        QTest::newRow("spaces around parts") << " 1: 2: 3,5  " << true << 3723.5;
        // Each part has its own sign: -3600 + 60 - 1 = -3541.
        QTest::newRow("signs") << "-1:+1:-1,000" << true << -3541.0;
        QTest::newRow("exponent in seconds") << "00:00:5e-1" << true << 0.5;
        QTest::newRow("short seconds") << "00:01:7" << true << 67.0;
        QTest::newRow("letter among seconds") << "00:00:0a,000" << false << 0.0;
        QTest::newRow("dot is no decimal mark") << "00:00:05.250" << false << 0.0;
        // With fixed positions the hours would be "0:", which is no number. Such times need
        // two-digit hours.
        QTest::newRow("one-digit hours") << "0:01:02,500" << false << 0.0;
        QTest::newRow("blank minutes") << "00:  :01,000" << false << 0.0;
        QTest::newRow("no seconds") << "00:01" << false << 0.0;
        QTest::newRow("no minutes") << "00:" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("sign only") << "00:00:-" << false << 0.0;
        QTest::newRow("exponent without digits") << "00:00:1e" << false << 0.0;
        QTest::newRow("two commas") << "00:00:1,2,3" << false << 0.0;
        QTest::newRow("inner space") << "00:00:1 2" << false << 0.0;
        QTest::newRow("not a number word") << "00:00:inf" << false << 0.0;
    }
    void toSeconds()
    {
        QFETCH(QString, time);
        QFETCH(bool, converts);
        QFETCH(double, seconds);
        const std::optional<double> result = subtitleTimeToSeconds(time);
        QCOMPARE(result.has_value(), converts);
        // The 0.0 in the failing rows is a filler and is not compared. An empty optional must not
        // be dereferenced.
        if (converts)
            QCOMPARE(*result, seconds);
    }

    void rewrite_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");

        // Ten characters with the dot at index 7: a zero goes in front, the dot becomes a comma,
        // and another zero turns centiseconds into milliseconds.
        QTest::newRow("h:mm:ss.cc") << "0:01:02.50"
                                    << "00:01:02,500";
        // Eleven characters with the dot at index 8: the hours are complete, so only the comma and
        // the last zero are needed.
        QTest::newRow("hh:mm:ss.cc") << "00:01:02.50"
                                     << "00:01:02,500";
        QTest::newRow("other digits") << "12:34:56.78"
                                      << "12:34:56,780";
        QTest::newRow("comma already") << "0:01:02,50"
                                       << "0:01:02,50";
        // Length and dot position must match as a pair. Here the dot is at index 8 of 10
        // characters, in the next row at index 7 of 11, and both texts stay as they are.
        QTest::newRow("10 chars, dot elsewhere") << "00:01:02.5"
                                                 << "00:01:02.5";
        QTest::newRow("11 chars, dot elsewhere") << "0:01:02.500"
                                                 << "0:01:02.500";
        QTest::newRow("SubRip form untouched") << "00:01:02,500"
                                               << "00:01:02,500";
        QTest::newRow("empty") << ""
                               << "";
        // Only the length and the dot decide, whatever the other characters are.
        QTest::newRow("any characters") << "ab:cd:ef.gh"
                                        << "ab:cd:ef,gh0";
    }
    void rewrite()
    {
        QFETCH(QString, time);
        QFETCH(QString, expected);
        QCOMPARE(rewriteCentisecondTime(time), expected);
    }

    // What the SSA/ASS and SubViewer readers store is what consumers convert.
    void clockTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hoursOptional");
        // QTest checks the type of each value against its column, hence the ll suffix on the
        // numbers: a plain int would not match qint64.
        QTest::addColumn<qint64>("milliseconds"); // -1: no time
        QTest::addColumn<int>("length");

        QTest::newRow("SubRip") << "00:01:02,500 -->" << false << 62500ll << 12;
        QTest::newRow("dot, one-digit hours") << "1:02:03.25" << false << 3723250ll << 10;
        // A colon may also introduce the fraction, and ":5" means five tenths, so 1000 + 500 ms.
        QTest::newRow("colon before the fraction") << "00:00:01:5" << false << 1500ll << 10;
        QTest::newRow("no fraction") << "12:00:00 x" << false << 43200000ll << 8;
        // Digits after the third do not change the value (1000 + 234 ms, not rounded), but they
        // belong to the time and count in the length of 11.
        QTest::newRow("fraction past three digits") << "0:0:1,23456" << false << 1234ll << 11;
        QTest::newRow("long hours") << "123:00:00" << false << 442800000ll << 9;
        // A mark with no digit right after it is not part of the time, so the length stops at 8,
        // before the comma.
        QTest::newRow("mark without digits") << "00:00:01, 5" << false << 1000ll << 8;
        QTest::newRow("hours needed") << "01:02.500" << false << -1ll << 0;
        QTest::newRow("hours left out") << "01:02.500" << true << 62500ll << 9;
        QTest::newRow("three-digit minutes") << "0:100:00" << false << -1ll << 0;
        QTest::newRow("not a time") << "x0:00:01" << false << -1ll << 0;
        QTest::newRow("empty") << "" << true << -1ll << 0;
    }
    void clockTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, hoursOptional);
        QFETCH(qint64, milliseconds);
        QFETCH(int, length);
        // The form says whether hours may be missing and which characters may start the fraction.
        const std::optional<ClockTime> time
            = readClockTime(text, ClockTimeForm { hoursOptional, u",.:" });
        QCOMPARE(time.has_value(), milliseconds >= 0);
        if (time) {
            QCOMPARE(time->milliseconds, milliseconds);
            QCOMPARE(time->length, qsizetype(length));
        }
    }

    void fromMilliseconds_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0ll << "00:00:00,000";
        QTest::newRow("every part") << 37230040ll << "10:20:30,040";
        QTest::newRow("negative is 0") << -5ll << "00:00:00,000";
        // 400000000 ms are 111 hours, 6 minutes and 40 seconds, more than two hour digits can
        // show, so the largest time is written instead.
        QTest::newRow("past 99 hours") << 400000000ll << "99:59:59,999";
    }
    void fromMilliseconds()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, expected);
        QCOMPARE(subtitleTimeFromMilliseconds(milliseconds), expected);
    }

    void rewrittenTimesConvert_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("seconds");
        QTest::newRow("h:mm:ss.cc") << "1:02:03.45" << 3723.45;
        QTest::newRow("hh:mm:ss.cc") << "00:00:01.50" << 1.5;
    }
    void rewrittenTimesConvert()
    {
        QFETCH(QString, time);
        QFETCH(double, seconds);
        // The strict reader refuses a dot as the decimal mark, so these times convert only after
        // the rewrite.
        const std::optional<double> result = subtitleTimeToSeconds(rewriteCentisecondTime(time));
        QVERIFY(result.has_value());
        QCOMPARE(*result, seconds);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleTime)
#include "tst_subtitletime.moc"
