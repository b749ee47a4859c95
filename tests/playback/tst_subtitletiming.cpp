/*
 * Checks the straight-line mapping between subtitle time and film time, film time being subtitle
 * time times a scale plus a shift. It covers the mapping in both directions, the small delay steps
 * that move only the shift, and the fit that works out scale and shift from two marked lines. A
 * fit gives either a timing or a reason for refusing, and the tests check that it never gives
 * both.
 */
#include "playback/SubtitleTiming.h"

#include <QTest>

#include <cmath>

using Refusal = SubtitleTiming::FitRefusal;
// Makes the enumeration known to Qt's type system, so that it can be a column of the test data and
// be fetched from it.
Q_DECLARE_METATYPE(Refusal)

class TestSubtitleTiming : public QObject
{
    Q_OBJECT

private slots:
    void mapsBothWays()
    {
        // The scale has no exact binary value, so going there and back is compared within a tiny
        // tolerance. A time of 0 maps to -1.5, so negative film times are part of the mapping.
        const SubtitleTiming timing(25.0 / 23.976, -1.5);
        for (const double seconds : { 0.0, 1.0, 59.999, 3600.25 }) {
            QVERIFY(std::abs(timing.subtitleTime(timing.filmTime(seconds)) - seconds) < 1e-9);
            QVERIFY(std::abs(timing.filmTime(seconds) - (seconds * 25.0 / 23.976 - 1.5)) < 1e-9);
        }
        QVERIFY(SubtitleTiming().isIdentity());
        QCOMPARE(SubtitleTiming().filmTime(12.5), 12.5);
    }

    // The delay keys move the shift in whole milliseconds, however many presses.
    void delaySteps()
    {
        // Three steps of a tenth of a second make 300 ms, and a hundred back give 300 - 10000 =
        // -9700. Adding 0.1 as a double each time would gather rounding errors.
        SubtitleTiming timing;
        for (int i = 0; i < 3; ++i)
            timing.delayBy(SubtitleTiming::DelayStepSeconds);
        QCOMPARE(timing.shiftMilliseconds(), 300);
        QCOMPARE(timing.filmTime(1.0), 1.3);
        for (int i = 0; i < 100; ++i)
            timing.delayBy(-SubtitleTiming::DelayStepSeconds);
        QCOMPARE(timing.shiftMilliseconds(), -9700);
        QCOMPARE(timing.shift(), -9.7);
        // A delay on top of a fit keeps the fit's scale.
        SubtitleTiming fitted(1.04, 2.0);
        fitted.delayBy(-SubtitleTiming::DelayStepSeconds);
        QCOMPARE(fitted.scale(), 1.04);
        QCOMPARE(fitted.shiftMilliseconds(), 1900);
    }

    void fit_data()
    {
        QTest::addColumn<int>("row1");
        QTest::addColumn<double>("subtitle1");
        QTest::addColumn<double>("film1");
        QTest::addColumn<int>("row2");
        QTest::addColumn<double>("subtitle2");
        QTest::addColumn<double>("film2");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("shift");

        // The scale is the film distance between the marks divided by their subtitle distance, and
        // the shift is what then remains at either mark. Refused cases carry zeros there, which
        // are not compared.
        QTest::newRow("a plain delay")
            << 3 << 10.0 << 12.5 << 400 << 1800.0 << 1802.5 << Refusal::None << 1.0 << 2.5;
        QTest::newRow("subtitles made for 23.976 played at 25 fps")
            << 10 << 100.0 << 100.0 * 23.976 / 25 << 900 << 5000.0 << 5000.0 * 23.976 / 25
            << Refusal::None << 23.976 / 25 << 0.0;
        // The marks of the plain delay, swapped: both distances change sign, so the quotient stays
        // the same.
        QTest::newRow("marks in either order")
            << 400 << 1800.0 << 1802.5 << 3 << 10.0 << 12.5 << Refusal::None << 1.0 << 2.5;
        // 624 s of film for 600 s of subtitles gives 1.04, and 22 - 20 * 1.04 leaves a shift of
        // 1.2.
        QTest::newRow("speed and delay together")
            << 1 << 20.0 << 22.0 << 2 << 620.0 << 646.0 << Refusal::None << 1.04 << 1.2;
        QTest::newRow("the same line twice")
            << 5 << 60.0 << 61.0 << 5 << 60.0 << 65.0 << Refusal::SameLine << 0.0 << 0.0;
        QTest::newRow("two lines at one subtitle time")
            << 5 << 60.0 << 61.0 << 6 << 60.0 << 65.0 << Refusal::SameLine << 0.0 << 0.0;
        // The rows differ, but marks this close together are refused like a repeated line, since a
        // small error in marking would weigh heavily on the scale.
        QTest::newRow("two lines 9 s apart")
            << 5 << 60.0 << 61.0 << 8 << 69.0 << 70.0 << Refusal::SameLine << 0.0 << 0.0;
        QTest::newRow("both marks at one film moment")
            << 5 << 60.0 << 61.0 << 90 << 600.0 << 61.0 << Refusal::SameMoment << 0.0 << 0.0;
        // The film distance is -400 s, which would give a negative scale and turn the order of the
        // subtitles round.
        QTest::newRow("film running backwards between the marks")
            << 5 << 60.0 << 500.0 << 90 << 600.0 << 100.0 << Refusal::SameMoment << 0.0 << 0.0;
        // 1620 s of film over 540 s of subtitles is a scale of 3, refused although both distances
        // are positive.
        QTest::newRow("three times faster is no frame rate")
            << 5 << 60.0 << 60.0 << 90 << 600.0 << 1680.0 << Refusal::Implausible << 0.0 << 0.0;
    }
    void fit()
    {
        QFETCH(int, row1);
        QFETCH(double, subtitle1);
        QFETCH(double, film1);
        QFETCH(int, row2);
        QFETCH(double, subtitle2);
        QFETCH(double, film2);
        QFETCH(Refusal, refusal);
        QFETCH(double, scale);
        QFETCH(double, shift);

        const SubtitleTiming::Mark first { row1, subtitle1, film1 };
        const SubtitleTiming::Mark second { row2, subtitle2, film2 };
        const SubtitleTiming::Fit fit = SubtitleTiming::fitThrough(first, second);
        QCOMPARE(fit.refusal, refusal);
        // A refused fit has no timing to read, so the test ends here, before the lines that look
        // into it.
        if (refusal != Refusal::None) {
            QVERIFY(!fit.timing);
            // A refusal is told in words that say what to do.
            const QString text = QString::fromUtf8(SubtitleTiming::refusalText(refusal));
            QVERIFY(text.contains(QLatin1String("mark"), Qt::CaseInsensitive));
            return;
        }
        // Must come before the checks below: it ends the test when there is no timing, so they
        // never read through an empty one.
        QVERIFY(fit.timing);
        QVERIFY(std::abs(fit.timing->scale() - scale) < 1e-9);
        QVERIFY(std::abs(fit.timing->shift() - shift) < 1e-9);
        // Each marked line shows at the moment it was marked.
        QVERIFY(std::abs(fit.timing->filmTime(subtitle1) - film1) < 1e-9);
        QVERIFY(std::abs(fit.timing->filmTime(subtitle2) - film2) < 1e-9);
        QVERIFY(!SubtitleTiming::refusalText(Refusal::None));
    }
};

QTEST_GUILESS_MAIN(TestSubtitleTiming)
#include "tst_subtitletiming.moc"
