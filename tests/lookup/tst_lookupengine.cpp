/*
 * Tests word look-up from the stemmer, through the engine, to the service that runs it in the
 * background. initTestCase() builds one small German-English dictionary in m_dir, and folders()
 * pairs that folder with the standard hunspell folders for the engines and services under test.
 * The tables drive stems() and lookUp(), which compare the result with the kinds and headwords
 * expected. The service tests make the same kind of request but get their answers as signals, so
 * they need a running event loop. The tests share m_dir and only read from it once it is built.
 */
#include "lookup/LookupEngine.h"
#include "lookup/LookupService.h"
#include "lookup/WordStemmer.h"

#include "DictionaryFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The look-up against a dictionary made by dictfmt and dictzip and Debian's German word list
// (hunspell-de-de, installed by scripts/install-deps).
class TestLookupEngine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and skips them all if it fails.
    void initTestCase();
    void stems_data();
    void stems();
    void lookUp_data();
    void lookUp();
    void typedPhrase();
    void languageWithoutDictionary();
    void damagedDictionaryIsReportedOthersAnswer();
    void serviceAnswersOffTheWindowThread();
    void serviceStopsWhileLoading();

private:
    // A plain private method, not a slot, so Qt Test does not run it as a test.
    LookupEngine::Folders folders() const;

    // Lives as long as the test object and deletes its folder at the end, so the dictionary is
    // there for every test.
    QTemporaryDir m_dir;
};

void TestLookupEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // make() returns an error text, and an empty one means success; the text becomes the failure
    // message.
    const QString error = DictionaryFixture::make(m_dir.path(), QStringLiteral("test-deu-eng"),
        QStringLiteral("Test German-English"), {}, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Checked up front so that a missing word list gives one clear message instead of a failure in
    // each row that needs a stem.
    QVERIFY2(
        !WordStemmer::affixFileFor(QStringLiteral("de"), WordStemmer::standardFolders()).isEmpty(),
        "hunspell-de-de is not installed (scripts/install-deps installs it)");
}

LookupEngine::Folders TestLookupEngine::folders() const
{
    return { { m_dir.path() }, WordStemmer::standardFolders() };
}

void TestLookupEngine::stems_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("stem"); // one of the stems; empty: none

    QTest::newRow("verb, second person") << "gehst"
                                         << "gehen";
    QTest::newRow("verb, third person") << "geht"
                                        << "gehen";
    QTest::newRow("verb, past") << "hörte"
                                << "hören";
    QTest::newRow("plural with umlaut") << "Häuser"
                                        << "Haus";
    QTest::newRow("genitive") << "Hauses"
                              << "Haus";
    QTest::newRow("superlative") << "schönsten"
                                 << "schön";
    QTest::newRow("upper case word") << "HÄUSER"
                                     << "Haus";
    // A word that is already in its base form yields no stems, not itself, so stems() gives the
    // same empty list here as for an unknown word.
    QTest::newRow("dictionary form itself") << "Haus"
                                            << "";
    QTest::newRow("unknown") << "Xyzzyq"
                             << "";
}

void TestLookupEngine::stems()
{
    QFETCH(QString, word);
    QFETCH(QString, stem);
    QString error;
    std::unique_ptr<WordStemmer> stemmer
        = WordStemmer::open(QStringLiteral("de"), WordStemmer::standardFolders(), &error);
    QVERIFY2(stemmer, qPrintable(error));
    const QStringList stems = stemmer->stems(word);
    // A word may have several stems, so a row only asks that the expected one is among them. Where
    // none is expected, the list must be empty, and the failure message shows what came instead.
    if (stem.isEmpty())
        QVERIFY2(stems.isEmpty(), qPrintable(stems.join(u',')));
    else
        QVERIFY2(stems.contains(stem), qPrintable(stems.join(u',')));
}

void TestLookupEngine::lookUp_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("clicked"); // the word clicked, by its first occurrence
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("found"); // "form kind:headword" of each entry, in order

    QTest::newRow("as written") << "Das ist schön."
                                << "schön"
                                << "de" << QStringList { "written:schön" };
    QTest::newRow("case folded") << "HAUS!"
                                 << "HAUS"
                                 << "de" << QStringList { "written:haus" };
    QTest::newRow("stem of a plural") << "Die Häuser sind alt."
                                      << "Häuser"
                                      << "de" << QStringList { "stem:haus" };
    QTest::newRow("stem of a verb") << "Du gehst nach Hause."
                                    << "gehst"
                                    << "de" << QStringList { "stem:gehen" };
    QTest::newRow("stem of an adjective") << "Ein schönes Kind"
                                          << "schönes"
                                          << "de" << QStringList { "stem:schön" };
    // The click is on "hören", yet the phrase made with the next word comes first because the
    // longer match is the more specific one. The single word still follows.
    QTest::newRow("phrase first, then the word")
        << "Sie hören auf ihn."
        << "hören"
        << "de" << QStringList { "phrase:hören auf", "written:hören" };
    // The verb is split over the line: "höre" is reduced to "hören", and the later "auf" is put in
    // front of it to give "aufhören". That entry precedes the plain verb, which is found as a stem
    // because "höre" itself is no headword.
    QTest::newRow("separable verb") << "Ich höre jetzt auf."
                                    << "höre"
                                    << "de" << QStringList { "particle:aufhören", "stem:hören" };
    // Both entries must be kept; removing duplicates by headword would lose a meaning.
    QTest::newRow("two entries of one headword")
        << "Auf der Bank."
        << "Bank"
        << "de" << QStringList { "written:bank", "written:bank" };
    // A click on one part looks up the whole hyphenated word. It matches the headword "wellknown",
    // which has no hyphen, and no entry for a part is expected beside it.
    QTest::newRow("hyphenated whole") << "Ein well-known Fall"
                                      << "known"
                                      << "de" << QStringList { "written:wellknown" };
    // "ger" and "de" are two ISO 639 codes for German and must select the same dictionary.
    QTest::newRow("language by another tag") << "Das ist schön."
                                             << "schön"
                                             << "ger" << QStringList { "written:schön" };
    QTest::newRow("no language: every dictionary") << "Das ist schön."
                                                   << "schön"
                                                   << "" << QStringList { "written:schön" };
    QTest::newRow("missing") << "Das ist xyzzyq."
                             << "xyzzyq"
                             << "de" << QStringList {};
    // The comma sits at position 2, outside any word, so the answer is empty although a German
    // dictionary exists.
    QTest::newRow("click on a sign") << "Ja, gut."
                                     << ","
                                     << "de" << QStringList {};
}

void TestLookupEngine::lookUp()
{
    QFETCH(QString, line);
    QFETCH(QString, clicked);
    QFETCH(QString, language);
    QFETCH(QStringList, found);
    LookupEngine engine(folders());
    // indexOf() gives the click position, for example 4 for "Häuser" in "Die Häuser sind alt.".
    // The clicked text must occur in the line, since a miss gives -1, which asks for the whole
    // line as typedPhrase() does.
    const LookupAnswer answer = engine.lookUp({ line, line.indexOf(clicked), language });
    QStringList got;
    // Indexed by the number of formKind, so the names must stay in the order of that enum, and a
    // new kind needs a name here or the index runs past the end.
    static const char *kinds[] = { "phrase", "particle", "written", "part", "stem" };
    for (const LookupEntry &entry : answer.entries) {
        // Headwords are lowered before comparing, so the rows say "haus" whatever case the
        // dictionary uses.
        got.append(QLatin1String(kinds[int(entry.formKind)]) + u':' + entry.headword.toLower());
        QCOMPARE(entry.dictionaryName, QStringLiteral("Test German-English"));
        QVERIFY(!entry.definition.isEmpty());
    }
    QCOMPARE(got, found);
    // The clicked word is the whole of a hyphenated one.
    if (!found.isEmpty())
        QVERIFY2(answer.word.text.contains(clicked), qPrintable(answer.word.text));
    // Holds for rows without entries too: a word that isn't found must differ from a language that
    // has no dictionary.
    QVERIFY(!answer.noDictionary);
}

void TestLookupEngine::typedPhrase()
{
    LookupEngine engine(folders());
    // Position -1 means typed text with no click. The outer spaces are dropped and the inner run
    // shrinks to one, giving "hören auf", and "hören" alone is not added as a second entry.
    const LookupAnswer answer
        = engine.lookUp({ QStringLiteral(" hören   auf "), -1, QStringLiteral("de") });
    QCOMPARE(answer.entries.size(), 1);
    QCOMPARE(answer.entries.first().form, QStringLiteral("hören auf"));
    QVERIFY(answer.entries.first().definition.contains(u"to listen to"));
}

void TestLookupEngine::languageWithoutDictionary()
{
    LookupEngine engine(folders());
    // Position 8 is the H of "Haus", a word the German dictionary has. The empty result shows that
    // a French request does not fall back on it.
    const LookupAnswer answer
        = engine.lookUp({ QStringLiteral("Bonjour Haus"), 8, QStringLiteral("fr") });
    QVERIFY(answer.noDictionary);
    QVERIFY(answer.entries.isEmpty());
    QCOMPARE(answer.language, QStringLiteral("fr"));
    // The German dictionary was there all along, so noDictionary above speaks of the language and
    // not of an empty folder.
    QVERIFY(engine.dictionariesFor(QStringLiteral("de")).size() == 1);
}

void TestLookupEngine::damagedDictionaryIsReportedOthersAnswer()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    // The index is a good copy and only the text beside it is damaged. A folder of its own keeps
    // m_dir intact for the other tests.
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("test-deu-eng.index")),
        other.filePath(QStringLiteral("broken-deu-eng.index"))));
    QFile text(other.filePath(QStringLiteral("broken-deu-eng.dict.dz")));
    // The bytes below contain zeros, so their length is given; without it QByteArray would stop at
    // the first zero.
    QVERIFY(text.open(QIODevice::WriteOnly));
    // A gzip header whose dictzip table is cut short.
    text.write(QByteArray("\x1f\x8b\x08\x04\0\0\0\0\x02\x03\x02\0RA", 14));
    text.close();

    LookupEngine engine({ { m_dir.path(), other.path() }, WordStemmer::standardFolders() });
    // Both are listed, so the damage shows only when an entry is looked up.
    QCOMPARE(engine.refresh().size(), 2);
    // The second round checks that the problem is reported again, still once per answer, and that
    // the good dictionary keeps answering.
    for (int round = 0; round < 2; ++round) {
        const LookupAnswer answer
            = engine.lookUp({ QStringLiteral("Haus"), 0, QStringLiteral("de") });
        QCOMPARE(answer.entries.size(), 1);
        QCOMPARE(answer.problems.size(), 1);
        QCOMPARE(answer.problems.first().kind, LookupAnswer::Problem::Kind::DictionaryUnusable);
        // The problem names the dictionary by its index, although the damage is in the .dict.dz.
        QVERIFY(answer.problems.first().path.endsWith(QStringLiteral("broken-deu-eng.index")));
        QVERIFY(!answer.problems.first().reason.isEmpty());
    }
}

void TestLookupEngine::serviceAnswersOffTheWindowThread()
{
    LookupService service(folders());
    // The spies are attached before the first request, or an early signal could be missed.
    QSignalSpy found(&service, &LookupService::dictionariesChanged);
    QSignalSpy answered(&service, &LookupService::answered);
    QSignalSpy prepared(&service, &LookupService::prepared);
    service.prepare(QStringLiteral("de"));
    // Position 5 is the "ä", inside "Häuser", which starts at 4.
    const quint64 first = service.lookUp({ QStringLiteral("Die Häuser"), 5, QStringLiteral("de") });
    const quint64 second = service.lookUp({ QStringLiteral("xyzzyq"), 0, QStringLiteral("de") });
    QVERIFY(first != second);
    // Runs the event loop until both answers are in, since signals from another thread are
    // delivered there. The long limit leaves time for loading the word list on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, 30000);
    // One preparation and two look-ups lead to a single announcement of the dictionaries.
    QCOMPARE(found.size(), 1);
    QCOMPARE(service.dictionaries().size(), 1);
    QCOMPARE(prepared.size(), 1);
    QVERIFY(prepared.first().at(1).value<QList<LookupAnswer::Problem>>().isEmpty());
    // Answers are recorded in order of arrival, so comparing the ids below also checks that they
    // come in the order asked.
    const LookupAnswer a = answered.at(0).first().value<LookupAnswer>();
    const LookupAnswer b = answered.at(1).first().value<LookupAnswer>();
    QCOMPARE(a.id, first);
    QCOMPARE(a.entries.size(), 1);
    QCOMPARE(a.entries.first().form, QStringLiteral("Haus"));
    QCOMPARE(b.id, second);
    // A word without entries still gets its answer; a caller waiting for the id is not left
    // hanging.
    QVERIFY(b.entries.isEmpty());
}

void TestLookupEngine::serviceStopsWhileLoading()
{
    // Destroyed with work queued: the destructor must neither hang nor deliver to a dead object.
    auto service = std::make_unique<LookupService>(folders());
    for (int i = 0; i < 50; ++i)
        service->lookUp({ QStringLiteral("Haus"), 0, QStringLiteral("de") });
    service.reset();
    // Runs the event loop a little longer, so that a delivery left over from the destroyed service
    // would happen inside this test.
    QTest::qWait(50);
}

QTEST_GUILESS_MAIN(TestLookupEngine)
#include "tst_lookupengine.moc"
