/*
 * Checks four conversions of TransportTexts against tables of inputs and expected results. QtTest
 * pairs each test with the slot of the same name plus _data, runs that slot first and then the
 * test once for each row, so a new case needs only a new row. Column names and types must match
 * the QFETCH calls, which look them up at run time.
 */
#include "playback/TransportTexts.h"

#include <QTest>

class TestTransportTexts : public QObject
{
    Q_OBJECT

private slots:
    void positionLabel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mm:ss") << "01:23"
                               << "00:01:23";
        QTest::newRow("mm.ss") << "01.23"
                               << "00:01:23";
        QTest::newRow("ss") << "05"
                            << "00:00:05";
        QTest::newRow("empty") << ""
                               << "00:00:00";
        QTest::newRow("h:mm:ss unchanged") << "1:02:03"
                                           << "1:02:03";
        QTest::newRow("hh.mm.ss") << "01.02.03"
                                  << "01:02:03";
    }
    void positionLabel()
    {
        QFETCH(QString, control);
        QFETCH(QString, expected);
        QCOMPARE(TransportTexts::positionLabel(control), expected);
    }

    void tenthsLabel_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("expected");
        // The tenths are cut off, not rounded: 83.47 gives .4, and rounding 0.99 would carry into
        // the seconds.
        QTest::newRow("83.47") << 83.47 << ".4";
        QTest::newRow("83.0") << 83.0 << ".0";
        QTest::newRow("0.99") << 0.99 << ".9";
        QTest::newRow("12.5") << 12.5 << ".5";
    }
    void tenthsLabel()
    {
        QFETCH(double, position);
        QFETCH(QString, expected);
        QCOMPARE(TransportTexts::tenthsLabel(position), expected);
    }

    void durationLabel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        // 01:23 keeps its colon behind the added 00. while an empty text stays empty, unlike in
        // positionLabel.
        QTest::newRow("mm:ss") << "01:23"
                               << "00.01:23";
        QTest::newRow("ss") << "05"
                            << "00.00.05";
        QTest::newRow("h:mm:ss") << "1:02:03"
                                 << "1:02:03";
        QTest::newRow("empty") << ""
                               << "";
    }
    void durationLabel()
    {
        QFETCH(QString, control);
        QFETCH(QString, expected);
        QCOMPARE(TransportTexts::durationLabel(control), expected);
    }

    void tenthsOfSecond_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("expected");
        // Rounded here, unlike in tenthsLabel: 83.46 s is 834.6 tenths and gives 835.
        QTest::newRow("83.46") << 83.46 << 835;
        QTest::newRow("0.04") << 0.04 << 0;
        QTest::newRow("1.0") << 1.0 << 10;
        QTest::newRow("1.1") << 1.1 << 11;
        QTest::newRow("123.4") << 123.4 << 1234;
        // Needs its own answer, because converting NaN to int is undefined in C++.
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void tenthsOfSecond()
    {
        QFETCH(double, seconds);
        QFETCH(int, expected);
        QCOMPARE(TransportTexts::tenthsOfSecond(seconds), expected);
    }
};

QTEST_GUILESS_MAIN(TestTransportTexts)
#include "tst_transporttexts.moc"
