/*
 * Checks a table that shows two subtitle tracks side by side. The rows and the leading columns
 * come from the first track, and two more columns carry the lines of whichever row of the second
 * track shares its time. The tests compare whole columns of text, then fill and clear the tracks
 * under a living model to see that its signals follow. The captions of the added columns are set
 * on the model, the others come from the first track.
 */
#include "listwindow/TwoLanguageModel.h"
#include "subtitles/SubtitleTrack.h"

#include "TrackRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

// The last row starts at 8 seconds, after one that starts at 20, so the matching cannot rely on
// the rows being sorted by time.
const QStringList English { QStringLiteral("00:00:01,000|00:00:03,000|Good morning||"),
    QStringLiteral("00:00:05,000|00:00:07,000|How are you?|Fine.|Thanks."),
    QStringLiteral("00:00:20,000|00:00:21,000|Alone||"),
    QStringLiteral("00:00:08,000|00:00:09,000|Yes||") };
// Row 0 overlaps the first English row from 1.5 to 3 seconds. Row 1 runs from 4.5 to 9.5 and so
// covers both 5 to 7 and 8 to 9. Neither reaches 20 seconds.
const QStringList Italian { QStringLiteral("00:00:01,500|00:00:03,500|<i>Buongiorno</i>||"),
    QStringLiteral("00:00:04,500|00:00:09,500|Come stai?|Bene, grazie.|") };

} // namespace

class TestTwoLanguageModel : public QObject
{
    Q_OBJECT

private slots:
    void extraColumnsFollowTheFirstTracksRows()
    {
        SubtitleTrack first;
        SubtitleTrack second;
        fillTrack(first, English);
        fillTrack(second, Italian);
        TwoLanguageModel model(first, second);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(model.rowCount(), 4);
        // These are the first track's columns and the two added for the second track.
        QCOMPARE(model.columnCount(), 8);
        // The first track's own columns are passed through.
        for (int column = 0; column < SubtitleTrack::ColumnCount; ++column)
            QCOMPARE(columnTexts(model, column), columnTexts(first, column));
        // Plain text, as the list shows the first track; "Yes" shares its time with the same
        // Italian row as "How are you?"; "Alone" has none.
        QCOMPARE(columnTexts(model, TwoLanguageModel::SecondLine1),
            (QStringList { "Buongiorno", "Come stai?", "", "Come stai?" }));
        QCOMPARE(columnTexts(model, TwoLanguageModel::SecondLine2),
            (QStringList { "", "Bene, grazie.", "", "Bene, grazie." }));
        // The answer is a row of the second track, or -1 without a match. Row 4 is one past the
        // end and gives -1 as well.
        QCOMPARE(model.matchOf(2), -1);
        QCOMPARE(model.matchOf(3), 1);
        QCOMPARE(model.matchOf(4), -1);
    }

    void changesOfEitherTrackReachTheView()
    {
        SubtitleTrack first;
        SubtitleTrack second;
        TwoLanguageModel model(first, second);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies are set up while both tracks are empty, so they count everything the filling
        // causes.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        fillTrack(first, English);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(
            columnTexts(model, TwoLanguageModel::SecondLine1), (QStringList { "", "", "", "" }));

        fillTrack(second, Italian);
        QVERIFY(!changed.isEmpty());
        const QList<QVariant> last = changed.last();
        // The announced range starts at the first added column and ends at the last row, since a
        // change in the second track can alter the matches of all rows but not the first track's
        // own cells.
        QCOMPARE(last.at(0).toModelIndex().column(), int(TwoLanguageModel::SecondLine1));
        QCOMPARE(last.at(1).toModelIndex(), model.index(3, TwoLanguageModel::SecondLine2));
        QCOMPARE(columnTexts(model, TwoLanguageModel::SecondLine1),
            (QStringList { "Buongiorno", "Come stai?", "", "Come stai?" }));

        // Clearing the second track empties its texts but keeps the four rows, which belong to the
        // first.
        second.clear();
        QCOMPARE(
            columnTexts(model, TwoLanguageModel::SecondLine1), (QStringList { "", "", "", "" }));
        first.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    void captions()
    {
        SubtitleTrack first;
        SubtitleTrack second;
        first.setColumnCaptions({ "Nr.", "Von", "Bis", "Zeile 1", "Zeile 2", "Zeile 3" });
        TwoLanguageModel model(first, second);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Von"));
        QCOMPARE(model.headerData(TwoLanguageModel::SecondLine1, Qt::Horizontal).toString(),
            QStringLiteral("Language 2"));
        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        model.setExtraCaptions({ "Sprache 2", "Sprache 2, Zeile 2" });
        // Both captions change in one call and are announced by one signal.
        QCOMPARE(header.count(), 1);
        QCOMPARE(model.headerData(TwoLanguageModel::SecondLine2, Qt::Horizontal).toString(),
            QStringLiteral("Sprache 2, Zeile 2"));
        // ColumnCount is one past the last column, so there is no caption to return.
        QVERIFY(!model.headerData(TwoLanguageModel::ColumnCount, Qt::Horizontal).isValid());
    }
};

QTEST_GUILESS_MAIN(TestTwoLanguageModel)
#include "tst_twolanguagemodel.moc"
