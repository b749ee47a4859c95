/*
 * Checks a list that holds words per language with the status Known or Saved: how a queried word
 * is matched, how the list is stored and reloaded, and what happens to damaged data. The status
 * table sets and queries one object. The disk tests use a temporary folder and read the result
 * back through a second KnownWords on the same path, so a pass can't come from what the first
 * object still has in memory. Where damage is expected, load() comes first, and takeProblem() and
 * keptAs() then tell what it did.
 */
#include "lookup/KnownWords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestKnownWords : public QObject
{
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void keptAcrossRuns();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void pathBesideTheSettings();
};

void TestKnownWords::status_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("status");

    QTest::newRow("known as marked") << "de"
                                     << "Haus" << int(KnownWords::Status::Known);
    QTest::newRow("known in another case") << "de"
                                           << "HAUS" << int(KnownWords::Status::Known);
    // Case is folded but accents are not: "ecole" must miss the stored "école", while "École" in
    // the next row must find it.
    QTest::newRow("accents count") << "fr"
                                   << "ecole" << int(KnownWords::Status::Unknown);
    QTest::newRow("accented word known") << "fr"
                                         << "École" << int(KnownWords::Status::Known);
    QTest::newRow("saved on a card") << "de"
                                     << "gehen" << int(KnownWords::Status::Saved);
    QTest::newRow("known wins over saved") << "de"
                                           << "schön" << int(KnownWords::Status::Known);
    QTest::newRow("forgotten") << "de"
                               << "Zeit" << int(KnownWords::Status::Unknown);
    QTest::newRow("other language") << "fr"
                                    << "Haus" << int(KnownWords::Status::Unknown);
    // The list stores this word with the plain ' and the query uses the curly one, so both signs
    // must lead to the same entry.
    QTest::newRow("typographic apostrophe") << "fr"
                                            << "aujourd’hui" << int(KnownWords::Status::Known);
    QTest::newRow("never seen") << "de"
                                << "Wasser" << int(KnownWords::Status::Unknown);
}

void TestKnownWords::status()
{
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(int, status);
    // The braces matter: with QString() in their place, C++ would read the line as the declaration
    // of a function named words.
    KnownWords words(QString {});
    words.setStatus(QStringLiteral("de"), u"Haus", KnownWords::Status::Known);
    words.setStatus(QStringLiteral("fr"), u"école", KnownWords::Status::Known);
    words.setStatus(QStringLiteral("fr"), u"aujourd'hui", KnownWords::Status::Known);
    words.setStatus(QStringLiteral("de"), u"gehen", KnownWords::Status::Saved);
    words.setStatus(QStringLiteral("de"), u"schön", KnownWords::Status::Known);
    // Saving a word that is already known must not lower its status. "Schön" meets the entry
    // "schön" set just before, which stays Known, so this call has to come second.
    words.setStatus(QStringLiteral("de"), u"Schön", KnownWords::Status::Saved);
    words.setStatus(QStringLiteral("de"), u"Zeit", KnownWords::Status::Known);
    // Unknown removes an earlier mark, also when the word comes in another case: "zeit" clears
    // "Zeit".
    words.setStatus(QStringLiteral("de"), u"zeit", KnownWords::Status::Unknown);
    QCOMPARE(int(words.status(language, word)), status);
}

void TestKnownWords::keptAcrossRuns()
{
    QTemporaryDir dir;
    // The temporary folder exists but its Veltrane subfolder does not, so save() has to create the
    // folder as well as the file.
    const QString path = dir.filePath(QStringLiteral("Veltrane/KnownWords.json"));
    {
        KnownWords words(path);
        // Nothing has been written yet. A missing file counts as an empty list and a successful
        // load, not as a problem.
        QVERIFY(words.load());
        words.setStatus(QStringLiteral("de"), u"Häuser", KnownWords::Status::Known);
        words.setStatus(QStringLiteral("de"), u"gehen", KnownWords::Status::Saved);
        words.setStatus(QStringLiteral("ru"), u"Ёлка", KnownWords::Status::Known);
        QVERIFY(words.save());
    }
    KnownWords again(path);
    QVERIFY(again.load());
    // The count spans languages and statuses: two German words and one Russian.
    QCOMPARE(again.count(), 3);
    QVERIFY(again.isKnown(QStringLiteral("de"), u"häuser"));
    QVERIFY(again.isKnown(QStringLiteral("ru"), u"ёлка"));
    QCOMPARE(again.status(QStringLiteral("de"), u"Gehen"), KnownWords::Status::Saved);
    // Words come back in their folded form, "häuser" for "Häuser", and "gehen" is left out because
    // it is Saved.
    QCOMPARE(
        again.words(QStringLiteral("de"), KnownWords::Status::Known), QStringList { "häuser" });
    QCOMPARE(again.takeProblem(), KnownWords::Problem::None);
}

void TestKnownWords::damagedFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not JSON") << QByteArray("{\"languages\": {\"de\": ");
    // This is valid JSON, but its root is an array where the list needs an object, so parsing
    // alone is not enough to accept it.
    QTest::newRow("not a word list") << QByteArray("[1, 2, 3]");
    // One byte over the limit is the smallest size that must be refused.
    QTest::newRow("too large") << QByteArray(KnownWords::MaxFileBytes + 1, ' ');
}

void TestKnownWords::damagedFileIsKeptAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KnownWords.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the bytes to disk before load() opens the same path.
    file.close();

    KnownWords words(path);
    QVERIFY(!words.load());
    QCOMPARE(words.takeProblem(), KnownWords::Problem::KeptAside);
    QCOMPARE(words.keptAs(), path + QStringLiteral(".corrupt"));
    QCOMPARE(words.count(), 0);
    QFile aside(words.keptAs());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The copy must match byte for byte, so the user's data can still be recovered by hand.
    QCOMPARE(aside.readAll(), content);
    // The next save writes a good file and leaves the damaged one aside.
    words.setStatus(QStringLiteral("de"), u"Haus", KnownWords::Status::Known);
    QVERIFY(words.save());
    KnownWords again(path);
    QVERIFY(again.load());
    QVERIFY(again.isKnown(QStringLiteral("de"), u"Haus"));
}

void TestKnownWords::pathBesideTheSettings()
{
    // Only the last part of the path changes; the folder is kept.
    QCOMPARE(KnownWords::pathBeside(QStringLiteral("/home/u/.config/Veltrane/TevoroPlayer.json")),
        QStringLiteral("/home/u/.config/Veltrane/KnownWords.json"));
}

QTEST_GUILESS_MAIN(TestKnownWords)
#include "tst_knownwords.moc"
