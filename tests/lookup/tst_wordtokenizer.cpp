/*
 * Tests how a subtitle-like line is cut into words, how a position finds its word, and how a
 * hyphenated word is cut further. split() is checked twice, by the texts it returns for many
 * languages and by whether each span's start and length point back to that text in the line.
 * wordAt() uses the same spans for one position, and its result feeds hyphenParts(), whose spans
 * must still refer to the original line. The language matters because the same apostrophe joins,
 * ends or begins a word depending on it.
 */
#include "lookup/WordTokenizer.h"

#include <QTest>

class TestWordTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void spansPointIntoTheLine();
    void wordAt_data();
    void wordAt();
    void hyphenParts();
};

void TestWordTokenizer::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("plain") << "Where are you going?"
                           << "en" << QStringList { "Where", "are", "you", "going" };
    // English keeps contractions and possessives whole, as the apostrophe stands between letters.
    QTest::newRow("english contraction")
        << "I don't know, it's John's."
        << "en" << QStringList { "I", "don't", "know", "it's", "John's" };
    QTest::newRow("typographic apostrophe") << "I don’t know."
                                            << "en" << QStringList { "I", "don’t", "know" };
    // The same signs at the edge of a word are quotation marks and are dropped.
    QTest::newRow("quotes are no apostrophes")
        << "He said 'stop' and ‘go’."
        << "en" << QStringList { "He", "said", "stop", "and", "go" };
    // In French the apostrophe ends the elided word and stays with it, so "qu'il" gives "qu'" and
    // "il".
    QTest::newRow("french elision")
        << "L'homme qu'il aime, c’est l'école."
        << "fr" << QStringList { "L'", "homme", "qu'", "il", "aime", "c’", "est", "l'", "école" };
    // "Aujourd'hui" is one word in spite of its apostrophe, while "jusqu'à" is still cut, so the
    // elision rule needs exceptions.
    QTest::newRow("french word with apostrophe")
        << "Aujourd'hui, jusqu'à demain."
        << "fr" << QStringList { "Aujourd'hui", "jusqu'", "à", "demain" };
    QTest::newRow("french hyphen") << "Peut-être, dis-moi, Jean-Pierre."
                                   << "fr" << QStringList { "Peut-être", "dis-moi", "Jean-Pierre" };
    QTest::newRow("italian elision")
        << "Dell'anno, un'altra, c'è."
        << "it" << QStringList { "Dell'", "anno", "un'", "altra", "c'", "è" };
    QTest::newRow("elision only in french") << "l'homme"
                                            << "en" << QStringList { "l'homme" };
    // German cuts on the other side: the apostrophe goes with the "s" after it, and "geht" can be
    // looked up by itself.
    QTest::newRow("german clitic s")
        << "Wie geht's? Gibt’s das?"
        << "de" << QStringList { "Wie", "geht", "'s", "Gibt", "’s", "das" };
    QTest::newRow("german umlauts and sharp s")
        << "Die Straße, Ärger über Häuser."
        << "de" << QStringList { "Die", "Straße", "Ärger", "über", "Häuser" };
    QTest::newRow("german compound with hyphen")
        << "Das Rhein-Main-Gebiet"
        << "de" << QStringList { "Das", "Rhein-Main-Gebiet" };
    // A hyphen joins only between letters; with a space beside it or doubled it is a dash and
    // separates.
    QTest::newRow("dialogue dashes") << "- Ja. - Nein -- gut — so."
                                     << "de" << QStringList { "Ja", "Nein", "gut", "so" };
    QTest::newRow("trailing hyphen") << "Bahn- und Autofahrer"
                                     << "de" << QStringList { "Bahn", "und", "Autofahrer" };
    // Digits alone form no word, so "1984" and "10:30" vanish, but "3D" has a letter and stays
    // whole.
    QTest::newRow("numbers are no words")
        << "Im Jahr 1984 um 10:30 Uhr, 3D."
        << "de" << QStringList { "Im", "Jahr", "um", "Uhr", "3D" };
    QTest::newRow("cyrillic") << "Ёлка, как дела? Всё хорошо."
                              << "ru" << QStringList { "Ёлка", "как", "дела", "Всё", "хорошо" };
    QTest::newRow("greek") << "Καλημέρα, τι κάνεις;"
                           << "el" << QStringList { "Καλημέρα", "τι", "κάνεις" };
    // Vowel marks are combining characters, not letters. Treating them as separators would break
    // these words apart.
    QTest::newRow("arabic with vowel marks")
        << "مَرْحَبًا بِكَ، يا صديقي."
        << "ar" << QStringList { "مَرْحَبًا", "بِكَ", "يا", "صديقي" };
    QTest::newRow("hebrew") << "שלום, מה שלומך?"
                            << "he" << QStringList { "שלום", "מה", "שלומך" };
    QTest::newRow("devanagari with vowel signs") << "नमस्ते दुनिया"
                                                 << "hi" << QStringList { "नमस्ते", "दुनिया" };
    // The accent is a separate combining character. It stays with its letter, and the text comes
    // back decomposed as it was, since composing it would change its length against the line.
    QTest::newRow("decomposed accent") << QString::fromUtf8("Cafe\xCC\x81 noir") << "fr"
                                       << QStringList { QString::fromUtf8("Cafe\xCC\x81"), "noir" };
    // Each of these letters takes two UTF-16 units, so testing single units would not see them as
    // letters.
    QTest::newRow("letters beyond the basic plane")
        << QString::fromUtf8("\xF0\x9D\x90\x80\xF0\x9D\x90\x81 ok") << "en"
        << QStringList { QString::fromUtf8("\xF0\x9D\x90\x80\xF0\x9D\x90\x81"), "ok" };
    // Japanese puts no spaces between words and no dictionary is used to cut them, so only the
    // punctuation separates.
    QTest::newRow("japanese is one run") << "今日は、元気です"
                                         << "ja" << QStringList { "今日は", "元気です" };
    QTest::newRow("empty") << ""
                           << "en" << QStringList {};
    QTest::newRow("signs only") << "... !? ♪ ♪"
                                << "en" << QStringList {};
}

void TestWordTokenizer::split()
{
    QFETCH(QString, line);
    QFETCH(QString, language);
    QFETCH(QStringList, words);
    QStringList texts;
    for (const WordSpan &word : WordTokenizer::split(line, language))
        texts.append(word.text);
    QCOMPARE(texts, words);
}

void TestWordTokenizer::spansPointIntoTheLine()
{
    // The letter written as an escape takes two units of a QString. "et" therefore starts at 15,
    // not at 14 as a count of characters would give, and mid() would return the wrong text with
    // such a count.
    const QString line = QStringLiteral("« L'homme, \U0001D400x et Jean-Pierre »");
    for (const WordSpan &word : WordTokenizer::split(line, u"fr"))
        QCOMPARE(line.mid(word.start, word.length), word.text);
    const QList<WordSpan> words = WordTokenizer::split(line, u"fr");
    // The loop above would also pass on an empty list, so the number of words is checked as well.
    QCOMPARE(words.size(), 5);
    QCOMPARE(words.at(0).start, 2);
    QCOMPARE(words.at(1).start, 4);
}

void TestWordTokenizer::wordAt_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word"); // empty: none

    QTest::newRow("first letter") << "Ich gehe nach Hause." << 4 << "gehe";
    // Position 7 is the last letter of "gehe", which starts at 4 with length 4. The end is
    // exclusive: 8 is already the space and finds nothing.
    QTest::newRow("last letter") << "Ich gehe nach Hause." << 7 << "gehe";
    QTest::newRow("space") << "Ich gehe nach Hause." << 8 << "";
    QTest::newRow("full stop") << "Ich gehe nach Hause." << 19 << "";
    QTest::newRow("beyond the line") << "Ich gehe" << 40 << "";
    // Positions outside the line give no word instead of being moved to the nearest one.
    QTest::newRow("negative") << "Ich gehe" << -1 << "";
}

void TestWordTokenizer::wordAt()
{
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(QString, word);
    const std::optional<WordSpan> found = WordTokenizer::wordAt(line, position, u"de");
    // No word becomes a null QString, which Qt compares as equal to an empty one.
    QCOMPARE(found ? found->text : QString(), word);
}

void TestWordTokenizer::hyphenParts()
{
    const QString line = QStringLiteral("Das Rhein-Main-Gebiet");
    const std::optional<WordSpan> word = WordTokenizer::wordAt(line, 6, u"de");
    // Ends the test here if there is no word, before the optional is dereferenced.
    QVERIFY(word);
    const QList<WordSpan> parts = WordTokenizer::hyphenParts(*word);
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts.at(1).text, QStringLiteral("Main"));
    // Starts count from the line, not from the word: "Gebiet" is at 15, while its offset of 11
    // within the word would cut out "ain-Ge".
    QCOMPARE(line.mid(parts.at(2).start, parts.at(2).length), QStringLiteral("Gebiet"));
    // A word without a hyphen comes back as its own single part, so callers need no special case.
    QCOMPARE(WordTokenizer::hyphenParts({ 0, 4, QStringLiteral("Haus") }).size(), 1);
}

QTEST_GUILESS_MAIN(TestWordTokenizer)
#include "tst_wordtokenizer.moc"
