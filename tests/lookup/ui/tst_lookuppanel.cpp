/*
 * Checks what LookupPanel shows and signals, with no dictionary lookup behind it: the tests hand
 * it ready-made LookupAnswer values and read the result back from child widgets found by object
 * name. One shared sample answer serves the tests that need an entry, while the no-dictionary test
 * builds its own. User intents are checked by sending mouse and key events to the panel and
 * counting its signals. Renaming a child widget breaks these tests, because findChild then returns
 * null.
 */
#include "lookup/ui/LookupPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

class TestLookupPanel : public QObject
{
    Q_OBJECT

private slots:
    void showsEntriesWithDictionaryAndForm();
    void namesThePackageWhenNoDictionary_data();
    void namesThePackageWhenNoDictionary();
    void intents();
    void escapesTheDictionarysText();

private:
    static LookupAnswer answer();
};

// The definition keeps the shape the panel has to take apart: a first line with headword,
// pronunciation and word class, then one line for each meaning. The word asked for is "gehst" but
// the entry is found under "gehen" with Form::Stem, which is what makes the panel say "dictionary
// form".
LookupAnswer TestLookupPanel::answer()
{
    LookupAnswer answer;
    answer.word = { 3, 5, QStringLiteral("gehst") };
    answer.language = QStringLiteral("de");
    answer.entries.append(
        { QStringLiteral("German - English"), QStringLiteral("/d/freedict-deu-eng.index"),
            QStringLiteral("gehen"), QStringLiteral("gehen"), LookupEntry::Form::Stem,
            QStringLiteral("gehen /ˈɡeːən/ <v>\nto go, to walk\nto leave") });
    return answer;
}

void TestLookupPanel::showsEntriesWithDictionaryAndForm()
{
    LookupPanel panel;
    panel.showLookingUp(QStringLiteral("gehst"));
    auto *entries = panel.findChild<QTextBrowser *>(QStringLiteral("TB_LookupEntries"));
    auto *card = panel.findChild<QPushButton *>(QStringLiteral("B_LookupCard"));
    QVERIFY(entries && card);
    QVERIFY(entries->toPlainText().contains(u"gehst"));
    // A card needs a meaning, so the button stays disabled until an answer has arrived.
    QVERIFY(!card->isEnabled());

    panel.showAnswer(answer());
    QCOMPARE(
        panel.findChild<QLabel *>(QStringLiteral("L_LookupWord"))->text(), QStringLiteral("gehst"));
    const QString text = entries->toPlainText();
    QVERIFY2(text.contains(u"German - English"), qPrintable(text));
    QVERIFY2(text.contains(u"dictionary form"), qPrintable(text));
    QVERIFY2(text.contains(u"to go, to walk"), qPrintable(text));
    QVERIFY(card->isEnabled());
    // The headword line is left out of the meaning, and the two lines after it keep their line
    // break.
    QCOMPARE(panel.meaning(), QStringLiteral("to go, to walk\nto leave"));
}

void TestLookupPanel::namesThePackageWhenNoDictionary_data()
{
    QTest::addColumn<QString>("language");
    // Each row lists fragments that must all appear, so the wording around them may change freely.
    QTest::addColumn<QStringList>("said");

    QTest::newRow("german") << "de" << QStringList { "dict-freedict-deu-eng", "sudo apt install" };
    QTest::newRow("french, small")
        << "fr" << QStringList { "dict-freedict-fra-eng", "small dictionary", "8" };
    QTest::newRow("none in Debian") << "ru" << QStringList { "Debian has none" };
}

void TestLookupPanel::namesThePackageWhenNoDictionary()
{
    QFETCH(QString, language);
    QFETCH(QStringList, said);
    LookupAnswer none;
    none.word = { 0, 4, QStringLiteral("mot") };
    none.language = language;
    // With this flag set and no entries, the panel has only the language to choose its advice
    // from.
    none.noDictionary = true;
    LookupPanel panel;
    panel.showAnswer(none);
    const QString text
        = panel.findChild<QTextBrowser *>(QStringLiteral("TB_LookupEntries"))->toPlainText();
    for (const QString &part : said)
        QVERIFY2(text.contains(part), qPrintable(text));
}

void TestLookupPanel::intents()
{
    LookupPanel panel;
    panel.showAnswer(answer());
    QSignalSpy known(&panel, &LookupPanel::knownToggled);
    QSignalSpy card(&panel, &LookupPanel::cardRequested);
    QSignalSpy close(&panel, &LookupPanel::closeRequested);

    panel.setKnown(true); // the wiring's state: no intent
    QCOMPARE(known.size(), 0);
    QTest::mouseClick(
        panel.findChild<QPushButton *>(QStringLiteral("B_LookupKnown")), Qt::LeftButton);
    // The state was set to known before the click, so the click asks for the opposite and the
    // signal carries false with the word.
    QCOMPARE(known.size(), 1);
    QCOMPARE(known.first().at(0).toString(), QStringLiteral("gehst"));
    QCOMPARE(known.first().at(1).toBool(), false);

    QTest::mouseClick(
        panel.findChild<QPushButton *>(QStringLiteral("B_LookupCard")), Qt::LeftButton);
    QCOMPARE(card.size(), 1);
    QCOMPARE(card.first().at(1).toString(), QStringLiteral("to go, to walk\nto leave"));

    QTest::keyClick(&panel, Qt::Key_Escape);
    QTest::mouseClick(
        panel.findChild<QPushButton *>(QStringLiteral("B_LookupClose")), Qt::LeftButton);
    // Escape and the close button each ask once, which makes two.
    QCOMPARE(close.size(), 2);
}

void TestLookupPanel::escapesTheDictionarysText()
{
    LookupAnswer tricky = answer();
    // The text browser reads rich text, so unescaped tags would vanish from its plain text.
    // Finding them there letter for letter proves they were shown as text.
    tricky.entries.first().definition = QStringLiteral("<img src=x> & <b>not bold</b>");
    LookupPanel panel;
    panel.showAnswer(tricky);
    const QString text
        = panel.findChild<QTextBrowser *>(QStringLiteral("TB_LookupEntries"))->toPlainText();
    QVERIFY2(text.contains(u"<img src=x> & <b>not bold</b>"), qPrintable(text));
}

QTEST_MAIN(TestLookupPanel)
#include "tst_lookuppanel.moc"
