/*
 * Checks how a subtitle list is narrowed to the rows that contain a query, and the folding of case
 * and accents that the comparison rests on. The folding is tested first on plain strings. The
 * filter tests then fill a source model, set a query and read back which source rows are left,
 * through both the row numbers and the model indexes. Rows and edits that arrive while a query is
 * set must be searched as well, so several tests change the source afterwards. A model tester
 * watches the filter in most of them and fails the test if its signals and its row counts
 * disagree.
 */
#include "listwindow/SubtitleFilterModel.h"
#include "subtitles/SubtitleTrack.h"
#include "text/SearchFolding.h"

#include "TrackRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A table of plain texts, as a model that wraps the track and adds columns would be.
class TextTable : public QAbstractTableModel
{
public:
    explicit TextTable(QList<QStringList> rows)
        : m_rows(std::move(rows))
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent is a cell, and a table's cells have no children, so the count below one
        // must be 0.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // The first row gives the width, so all rows must be equally long. The empty test comes
        // first because first() may not be called on an empty list.
        return parent.isValid() || m_rows.isEmpty() ? 0 : int(m_rows.first().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Roles other than the display role get an invalid value, so the filter can find text here
        // through the display role alone.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_rows[index.row()][index.column()];
    }
    // The row and column must exist already. The text is stored before the signal goes out,
    // because a listener reads the cell again while the signal is being delivered.
    void setCell(int row, int column, const QString &text)
    {
        m_rows[row][column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }

private:
    QList<QStringList> m_rows;
};

// The source rows the filter shows, in its order.
QList<int> shownRows(const SubtitleFilterModel &filter)
{
    QList<int> rows;
    // Column 0 stands for the whole row, since filtering hides rows and leaves the columns alone.
    for (int row = 0; row < filter.rowCount(); ++row)
        rows << filter.mapToSource(filter.index(row, 0)).row();
    return rows;
}

// Fields are separated by bars: start, end, first line, second line. The two texts land in columns
// 3 and 4 of the track. Rows 5 and 6 are there for the "bc" and "de" queries, which would match
// wrongly if lines or rows were joined without a break.
const QStringList Rows = {
    "00:00:01,000|00:00:02,000|École de Paris|", // 0
    "00:00:03,000|00:00:04,000|ecole|maternelle", // 1
    "00:00:05,000|00:00:06,000|HELLO there|", // 2
    "00:00:07,000|00:00:08,000|Über alles|", // 3
    "00:00:09,000|00:00:10,000|Ёлка и ель|", // 4
    "00:00:11,000|00:00:12,000|ab|cd", // 5
    "00:00:13,000|00:00:14,000|ef|", // 6
    "00:00:15,000|00:00:16,000|ÉCOLE <i>noire</i>|", // 7
};

} // namespace

class TestSubtitleFilterModel : public QObject
{
    Q_OBJECT

private slots:
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii case") << "HeLLo"
                                    << "hello";
        QTest::newRow("french") << "École Élève"
                                << "ecole eleve";
        // Here the accent is a character of its own after the e, so six code units fold to five.
        QTest::newRow("combining accent") << QString("e\u0301cole") << "ecole";
        // The sharp s stays one letter and is not spelled out as "ss", so "strasse" would not fold
        // to the same text.
        QTest::newRow("german") << "ÜBER Straße"
                                << "uber straße";
        QTest::newRow("cyrillic") << "Ёлка Й"
                                  << "елка и";
        // The capital sigma, the middle form and the form used at a word's end must all fold to
        // one letter, or a word in capitals would miss itself in small letters.
        QTest::newRow("greek final sigma") << "ΟΔΟΣ ὁδός"
                                           << "οδοσ οδοσ";
        // This letter is a u with a diaeresis and a macron. Taking it apart once gives ü and a
        // macron, so the folding has to go on until the bare u is left.
        QTest::newRow("two levels") << QString("\u01D6") << "u";
        // The emoji takes two code units in a QString. Both must come through unchanged and in
        // order.
        QTest::newRow("outside the plane") << QString("a\U0001F600b") << QString("a\U0001F600b");
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SearchFolding::folded(text), expected);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty") << "" << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 };
        QTest::newRow("accent-free finds accented") << "ecole" << QList<int> { 0, 1, 7 };
        QTest::newRow("accented finds accent-free") << "ÉCOLE" << QList<int> { 0, 1, 7 };
        QTest::newRow("case") << "hello" << QList<int> { 2 };
        QTest::newRow("second line") << "maternelle" << QList<int> { 1 };
        QTest::newRow("umlaut") << "uber" << QList<int> { 3 };
        QTest::newRow("cyrillic yo") << "елка" << QList<int> { 4 };
        // Row 7 holds this tag in its stored text, yet it must not be found, because the search
        // sees the text without markup.
        QTest::newRow("markup is not text") << "<i>" << QList<int> {};
        QTest::newRow("shown text across markup") << "noire" << QList<int> { 7 };
        // Row 5 has "ab" above "cd". Without a separator between the lines they would read "abcd"
        // and contain "bc".
        QTest::newRow("no match across lines") << "bc" << QList<int> {};
        // Row 0 matches through the word "de" in its own text. Row 5 ends in "cd" and row 6 starts
        // with "ef", so a search running over the row boundary would report one of them too.
        QTest::newRow("no match across rows") << "de" << QList<int> { 0 };
        // Each row has "00:00" in its two time columns, so a single hit would mean that those
        // columns are searched.
        QTest::newRow("times are not searched") << "00:00" << QList<int> {};
        QTest::newRow("nothing") << "zzz" << QList<int> {};
    }
    void filters()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        SubtitleTrack track;
        fillTrack(track, Rows);
        SubtitleFilterModel filter;
        // The tester is attached before the source model, so it also sees the change of source and
        // the first filtering.
        QAbstractItemModelTester tester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&track);
        filter.setQuery(query);
        QCOMPARE(shownRows(filter), expected);
        QCOMPARE(filter.isFiltering(), !query.isEmpty());
        for (int i = 0; i < expected.size(); ++i) {
            // Both directions are checked. For "ecole", view row 2 leads to source row 7, and
            // source row 7 leads back to view row 2.
            QCOMPARE(filter.sourceRow(i), expected[i]);
            QCOMPARE(filter.proxyRow(expected[i]), i);
        }
        // A hidden row has no place in the view: the row number comes back as -1 and the index as
        // invalid.
        for (int row = 0; row < track.count(); ++row) {
            if (!expected.contains(row)) {
                QCOMPARE(filter.proxyRow(row), -1);
                QVERIFY(!filter.mapFromSource(track.index(row, 3)).isValid());
            }
        }
        // The shown cells are the source's.
        if (!expected.isEmpty())
            QCOMPARE(filter.index(0, 3).data(), track.index(expected[0], 3).data());
    }

    // Typing on and deleting again: each step shows what a fresh search for its query shows.
    void growingAndShrinkingQuery()
    {
        QStringList rows;
        const QStringList words = { "éa", "ab", "bé", "ea", "aé", "bb", "Eab", "abé" };
        // The index is read as three digits in base 8, each picking a word. Row 10 has the digits
        // 2, 1 and 0 and becomes "bé ab" with "éa" on the second line.
        for (int i = 0; i < 400; ++i)
            rows << QStringLiteral("00:00:01,000|00:00:02,000|%1 %2|%3")
                        .arg(words[i % 8], words[(i / 8) % 8], words[(i / 64) % 8]);
        SubtitleTrack track;
        fillTrack(track, rows);
        SubtitleFilterModel typed;
        typed.setSourceModel(&track);
        // The steps extend a query, shorten it, empty it and jump to unrelated ones such as "be"
        // to "a". Rows kept from the step before would be a wrong starting point wherever the new
        // query does not extend the old one.
        const QStringList steps
            = { "e", "ea", "eab", "eab ", "eab a", "eab", "e", "", "b", "be", "a", "ab", "abe" };
        for (const QString &query : steps) {
            typed.setQuery(query);
            // A new filter for each step has no earlier query, so it cannot carry over a stale
            // result.
            SubtitleFilterModel fresh;
            fresh.setSourceModel(&track);
            fresh.setQuery(query);
            QCOMPARE(shownRows(typed), shownRows(fresh));
            // The fresh filter against the plain meaning of the query.
            QList<int> expected;
            const QString folded = SearchFolding::folded(query);
            for (int row = 0; row < track.count(); ++row) {
                // The line break keeps the two lines apart, as none of the queries contains one.
                // An empty query is contained in every text, so that step expects all 400 rows.
                const QString text = SearchFolding::folded(track.index(row, 3).data().toString())
                    + u'\n' + SearchFolding::folded(track.index(row, 4).data().toString());
                if (text.contains(folded))
                    expected << row;
            }
            QCOMPARE(shownRows(fresh), expected);
        }
    }

    void emptyTrackAndRowsArrivingWhileFiltered()
    {
        SubtitleTrack track;
        SubtitleFilterModel filter;
        QAbstractItemModelTester tester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&track);
        filter.setQuery("ecole");
        QCOMPARE(filter.rowCount(), 0);
        // Row 0 does not exist in either model yet, and both lookups answer -1 for it.
        QCOMPARE(filter.proxyRow(0), -1);
        QCOMPARE(filter.sourceRow(0), -1);

        QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
        SubtitleTrack loaded;
        fillTrack(loaded, Rows);
        track.takeRowsFrom(loaded);
        QCOMPARE(shownRows(filter), (QList<int> { 0, 1, 7 }));
        // The three matches are neighbours in the view, rows 0 to 2, so one signal covers them
        // although they lie apart in the source.
        QCOMPARE(inserted.count(), 1);
        inserted.clear();

        // Rows appended later are searched as they come; only a matching one is announced.
        track.appendRow(SubtitleRow { { "9", "00:00:20,000", "00:00:21,000", "une école", "" } });
        track.appendRow(SubtitleRow { { "10", "00:00:22,000", "00:00:23,000", "rien", "" } });
        QCOMPARE(shownRows(filter), (QList<int> { 0, 1, 7, 8 }));
        QCOMPARE(inserted.count(), 1);
        // The second argument of rowsInserted is the first new row. It counts in view rows: the
        // appended source row 8 appears as row 3.
        QCOMPARE(inserted.last().at(1).toInt(), 3);

        // A new film's track replaces the rows, and the query still applies.
        fillTrack(
            track, { "00:00:01,000|00:00:02,000|rien|", "00:00:03,000|00:00:04,000|L'école|" });
        QCOMPARE(shownRows(filter), (QList<int> { 1 }));
        track.clear();
        QCOMPARE(filter.rowCount(), 0);

        // Without a query, rows appended are shown at once.
        filter.setQuery("");
        fillTrack(track, Rows);
        QCOMPARE(filter.rowCount(), Rows.size());
    }

    // A model that wraps the track may add text columns after Line 3: they are searched too,
    // and the columns before the first text column are not.
    void otherSourceModels()
    {
        // Row 1 has "morning" in column 1 only, ahead of the text columns, while row 0 has it in
        // column 6.
        TextTable model({ { "1", "a", "b", "Bonjour", "", "", "Good morning" },
            { "2", "morning", "c", "Salut", "", "", "Hi" } });
        SubtitleFilterModel filter;
        QAbstractItemModelTester tester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&model);
        filter.setQuery("MORNING");
        QCOMPARE(shownRows(filter), QList<int> { 0 });
        // Moving the start of the searched columns must filter again at once, with the query left
        // as it is.
        filter.setFirstTextColumn(1);
        QCOMPARE(shownRows(filter), (QList<int> { 0, 1 }));

        // An edit of a searched cell is searched again.
        filter.setFirstTextColumn(3);
        // With the start back at column 3, the "morning" in column 1 no longer counts, so row 1
        // can match through the edited cell alone.
        model.setCell(1, 6, "Morning!");
        QCOMPARE(shownRows(filter), (QList<int> { 0, 1 }));
    }
};

QTEST_GUILESS_MAIN(TestSubtitleFilterModel)
#include "tst_subtitlefiltermodel.moc"
