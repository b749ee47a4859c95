/*
 * Tests the reading of dictd dictionaries at several levels: numbers in the index, look-up by
 * headword, unpacking of text, finding dictionaries on disk and suggesting packages. initTestCase
 * builds one good dictionary with DictionaryFixture and keeps it loaded in m_dictionary for the
 * tests that just read. Tests that damage files work on copies made by copy(), so the shared files
 * stay as built whatever the order of the tests. A load that has to fail is expected to give null
 * and an error text, of which a telling part is compared.
 */
#include "lookup/Dictionary.h"
#include "lookup/DictionaryFinder.h"
#include "lookup/DictionaryPackages.h"

#include "DictionaryFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDictionary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodeNumber_data();
    void decodeNumber();
    void lookUp_data();
    void lookUp();
    void plainAndCompressedAgree();
    void entryAcrossChunks();
    void allCharsIndexKeepsPunctuation();
    void damaged_data();
    void damaged();
    void damagedChunkIsReportedWhenRead();
    void finderNamesLanguagesAndNames();
    void languagesOfFileName_data();
    void languagesOfFileName();
    void packageSuggestion_data();
    void packageSuggestion();

private:
    std::unique_ptr<Dictionary> load(const QString &base, QString *error = nullptr);
    // A copy of the good dictionary under another name, to damage.
    QString copy(const QString &name);

    // Declared before m_dictionary, so it is destroyed after it and the files outlive their
    // reader.
    QTemporaryDir m_dir;
    QString m_base;
    std::unique_ptr<Dictionary> m_dictionary;
};

void TestDictionary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_base = m_dir.filePath(QStringLiteral("test-deu-eng"));
    // The plain .dict is kept beside the compressed file by default; plainAndCompressedAgree and
    // entryAcrossChunks read it as the reference.
    const QString error = DictionaryFixture::make(
        m_dir.path(), QStringLiteral("test-deu-eng"), QStringLiteral("Test German-English"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString why;
    m_dictionary = load(m_base, &why);
    QVERIFY2(m_dictionary, qPrintable(why));
}

std::unique_ptr<Dictionary> TestDictionary::load(const QString &base, QString *error)
{
    return Dictionary::load(DictionaryFinder::describe(base + QStringLiteral(".index")), error);
}

// Leaves the plain .dict out, so the copy has just the compressed text to read. Returns an empty
// string if a file cannot be copied.
QString TestDictionary::copy(const QString &name)
{
    const QString base = m_dir.filePath(name);
    for (const char *suffix : { ".index", ".dict.dz" }) {
        // QFile::copy() does not overwrite, and damaged() asks for the same name in each row.
        QFile::remove(base + QLatin1String(suffix));
        if (!QFile::copy(m_base + QLatin1String(suffix), base + QLatin1String(suffix)))
            return {};
        QFile::setPermissions(base + QLatin1String(suffix), QFile::ReadOwner | QFile::WriteOwner);
    }
    return base;
}

// Index numbers are written in base 64 with the digits A-Z, a-z, 0-9, + and /, most significant
// first and without padding. EGLMc has the digits 4, 6, 11, 12 and 28: 4*64^4 + 6*64^3 + 11*64^2 +
// 12*64 + 28 = 68727580.
void TestDictionary::decodeNumber_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<qint64>("value"); // -1: refused

    QTest::newRow("zero") << QByteArray("A") << qint64(0);
    QTest::newRow("one") << QByteArray("B") << qint64(1);
    QTest::newRow("last digit") << QByteArray("/") << qint64(63);
    QTest::newRow("two digits") << QByteArray("BA") << qint64(64);
    QTest::newRow("freedict offset") << QByteArray("EGLMc") << qint64(68727580);
    QTest::newRow("leading zeros") << QByteArray("AAAAB") << qint64(1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("padding") << QByteArray("BA==") << qint64(-1);
    QTest::newRow("space") << QByteArray("B A") << qint64(-1);
    // Twelve digits of 63 make 2^72 - 1, more than 64 bits can hold.
    QTest::newRow("beyond 2^48") << QByteArray("////////////") << qint64(-1);
}

void TestDictionary::decodeNumber()
{
    QFETCH(QByteArray, digits);
    QFETCH(qint64, value);
    const std::optional<quint64> decoded = DictdIndex::decodeNumber(digits);
    if (value < 0)
        QVERIFY(!decoded);
    else
        QCOMPARE(decoded, std::optional<quint64>(quint64(value)));
}

// The rows pin down which differences between the typed word and the headword are ignored (case,
// spacing, composed or decomposed accents, kind of apostrophe) and which count (the accent itself,
// missing or added letters).
void TestDictionary::lookUp_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("definitions"); // a part of each entry's text, in order

    QTest::newRow("exact") << "Haus" << QStringList { "house, home" };
    QTest::newRow("lower case") << "haus" << QStringList { "house, home" };
    QTest::newRow("upper case") << "HAUS" << QStringList { "house, home" };
    QTest::newRow("umlaut") << "hören" << QStringList { "to hear" };
    QTest::newRow("umlaut upper case") << "ÄRGER" << QStringList { "trouble" };
    QTest::newRow("accent, case folded") << "école" << QStringList { "school" };
    // E followed by the combining acute accent U+0301, in UTF-8. The literal is split because the
    // c of "cole" is a hex digit and would be read as part of the \x81 escape.
    QTest::newRow("accent decomposed") << QString::fromUtf8("E\xCC\x81"
                                                            "cole")
                                       << QStringList { "school" };
    QTest::newRow("accent kept") << "ecole" << QStringList {};
    QTest::newRow("sharp s") << "Straße" << QStringList { "street" };
    QTest::newRow("two words") << "hören auf" << QStringList { "to listen to" };
    QTest::newRow("two words, spaced") << "  Hören   auf " << QStringList { "to listen to" };
    QTest::newRow("one word of two") << "aufhören" << QStringList { "to stop" };
    QTest::newRow("apostrophe") << "l'homme" << QStringList { "the man" };
    QTest::newRow("typographic apostrophe") << "l’homme" << QStringList { "the man" };
    QTest::newRow("hyphen") << "well-known" << QStringList { "bekannt" };
    QTest::newRow("cyrillic") << "москва" << QStringList { "Moscow" };
    QTest::newRow("two entries in file order") << "Bank" << QStringList { "bench", "bank (money)" };
    QTest::newRow("missing") << "Hauser" << QStringList {};
    QTest::newRow("prefix only") << "Hau" << QStringList {};
    QTest::newRow("empty") << "" << QStringList {};
    // This index drops punctuation, so nothing is left to search for, as in the row above.
    QTest::newRow("punctuation only") << "..." << QStringList {};
}

void TestDictionary::lookUp()
{
    QFETCH(QString, word);
    QFETCH(QStringList, definitions);
    const QList<Dictionary::Match> matches = m_dictionary->find(word);
    // Checked first, so that definitions.at(i) below stays in range.
    QCOMPARE(matches.size(), definitions.size());
    for (qsizetype i = 0; i < matches.size(); ++i) {
        QString error;
        const std::optional<QString> text = m_dictionary->definition(matches.at(i).entry, &error);
        QVERIFY2(text, qPrintable(error));
        QVERIFY2(text->contains(definitions.at(i)), qPrintable(*text));
    }
}

// Both files hold the same text and are read through the same index, so entry i has to give the
// same text by either route.
void TestDictionary::plainAndCompressedAgree()
{
    DictionaryInfo info = DictionaryFinder::describe(m_base + QStringLiteral(".index"));
    info.dataPath = m_base + QStringLiteral(".dict");
    QString error;
    std::unique_ptr<Dictionary> plain = Dictionary::load(info, &error);
    QVERIFY2(plain, qPrintable(error));
    QCOMPARE(plain->entryCount(), m_dictionary->entryCount());
    for (qsizetype i = 0; i < plain->entryCount(); ++i) {
        const std::optional<QString> a = plain->definition(i, &error);
        const std::optional<QString> b = m_dictionary->definition(i, &error);
        QVERIFY2(a && b, qPrintable(error));
        QCOMPARE(*b, *a);
    }
}

void TestDictionary::entryAcrossChunks()
{
    const QList<Dictionary::Match> matches = m_dictionary->find(u"Langwort");
    QCOMPARE(matches.size(), 1);
    // The text is 2,600 lines of 70 bytes in UTF-8 (68 characters, two of them taking two bytes),
    // about 182,000 bytes; anything above two chunks, 116,630 bytes, has to touch a third.
    const DictdIndex::Entry &entry = m_dictionary->index().entry(matches.first().entry);
    // dictzip's chunks hold 58,315 bytes: the entry spans three of them at least.
    QVERIFY(entry.length > 2 * 58315);
    QString error;
    const std::optional<QString> text = m_dictionary->definition(matches.first().entry, &error);
    QVERIFY2(text, qPrintable(error));
    // Index offsets and lengths count uncompressed bytes, so the same range of the plain file is
    // the expected text, decoded after cutting.
    QFile plain(m_base + QStringLiteral(".dict"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QVERIFY(plain.seek(qint64(entry.offset)));
    QCOMPARE(*text, QString::fromUtf8(plain.read(entry.length)));
    QVERIFY(text->contains(u"Zeile 00001: ein sehr langer Eintrag"));
    QVERIFY(text->contains(u"Zeile 02600: ein sehr langer Eintrag"));
}

// With --allchars the index keeps punctuation, so look-ups have to keep it too: wellknown is then
// a different word from well-known. The reader has to detect this from the files, as load() is
// given no option for it.
void TestDictionary::allCharsIndexKeepsPunctuation()
{
    const QString error = DictionaryFixture::make(m_dir.path(), QStringLiteral("allchars-deu-eng"),
        QStringLiteral("All characters"), { QStringLiteral("--allchars") }, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString why;
    std::unique_ptr<Dictionary> dictionary
        = load(m_dir.filePath(QStringLiteral("allchars-deu-eng")), &why);
    QVERIFY2(dictionary, qPrintable(why));
    QCOMPARE(dictionary->index().punctuation(), LookupKey::Punctuation::Kept);
    QCOMPARE(m_dictionary->index().punctuation(), LookupKey::Punctuation::Dropped);
    QCOMPARE(dictionary->find(u"l'homme").size(), 1);
    // Case and the kind of apostrophe are still ignored.
    QCOMPARE(dictionary->find(u"L’Homme").size(), 1);
    QCOMPARE(dictionary->find(u"lhomme").size(), 0);
    QCOMPARE(dictionary->find(u"well-known").size(), 1);
    QCOMPARE(dictionary->find(u"wellknown").size(), 0);
    QCOMPARE(dictionary->ownEntry(u"00-database-short"), QStringLiteral("All characters"));
}

void TestDictionary::damaged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason"); // a part of the error

    QTest::newRow("chunk count") << "count"
                                 << "chunk table";
    QTest::newRow("table version") << "version"
                                   << "version";
    QTest::newRow("cut short") << "truncate"
                               << "needs";
    QTest::newRow("plain gzip") << "gzip"
                                << "without the dictzip chunk table";
    // The bytes are not gzip, so they are taken as plain text despite the .dz name; the index then
    // points past its 25 bytes.
    QTest::newRow("empty text file") << "empty"
                                     << "beyond the end";
    QTest::newRow("index line without tabs") << "line"
                                             << "line 3";
    QTest::newRow("index number") << "number"
                                  << "line 2";
    // The offset ///// is 64^5 - 1 = 1,073,741,823, far past the text.
    QTest::newRow("index beyond the text") << "beyond"
                                           << "beyond the end";
    QTest::newRow("empty index") << "noindex"
                                 << "no entries";
}

void TestDictionary::damaged()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    const QString base = copy(QStringLiteral("damaged-deu-eng"));
    QVERIFY(!base.isEmpty());
    QFile dz(base + QStringLiteral(".dict.dz"));
    QFile index(base + QStringLiteral(".index"));
    QVERIFY(dz.open(QIODevice::ReadWrite));
    QVERIFY(index.open(QIODevice::ReadWrite));
    QByteArray dzBytes = dz.readAll();
    QByteArray indexBytes = index.readAll();
    // The chunk table: 10 bytes of header, 2 of extra length, "RA", 2 of length, then version,
    // chunk length, chunk count.
    QCOMPARE(dzBytes.mid(12, 2), QByteArray("RA"));
    QList<QByteArray> lines = indexBytes.split('\n');
    // Numbers in the table are little-endian, so byte 16 is the low byte of the version and byte
    // 20 that of the chunk count; one more chunk than the table lists makes the two disagree. Byte
    // 3 holds gzip's flags: with them cleared the table is no longer announced, though its bytes
    // remain. Halving the file leaves the table whole but cuts off chunks it lists. The index
    // cases replace one line, or the whole index by nothing.
    if (damage == u"count")
        dzBytes[20] = char(dzBytes[20] + 1);
    else if (damage == u"version")
        dzBytes[16] = 7;
    else if (damage == u"truncate")
        dzBytes.truncate(dzBytes.size() / 2);
    else if (damage == u"gzip")
        dzBytes[3] = 0; // no extra field
    else if (damage == u"empty")
        dzBytes = "plain text, far too short";
    else if (damage == u"line")
        lines[2] = "headword without columns";
    else if (damage == u"number")
        lines[1] = "haus\tA=B\tC";
    else if (damage == u"beyond")
        lines[4] = "haus\t/////\tB";
    else if (damage == u"noindex")
        lines = { QByteArray() };
    indexBytes = lines.join('\n');
    // Emptied before writing, since the damaged content may be shorter, and moved back to the
    // start, since readAll() left the position at the old end.
    QVERIFY(dz.resize(0) && index.resize(0));
    QVERIFY(dz.seek(0) && index.seek(0));
    dz.write(dzBytes);
    index.write(indexBytes);
    // Closing writes the buffers out, so that load() sees the damage.
    dz.close();
    index.close();

    QString error;
    const std::unique_ptr<Dictionary> dictionary = load(base, &error);
    QVERIFY(!dictionary);
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Compressed data is not checked on loading: header, chunk table and file size are intact, so
// load() succeeds and the damage shows when definition() unpacks the chunk.
void TestDictionary::damagedChunkIsReportedWhenRead()
{
    const QString base = copy(QStringLiteral("badchunk-deu-eng"));
    QFile dz(base + QStringLiteral(".dict.dz"));
    QVERIFY(dz.open(QIODevice::ReadWrite));
    QByteArray bytes = dz.readAll();
    // Garbage in the middle of the file: inside the second chunk, which the long entry needs.
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
        bytes[i] = char(0xA5 ^ i);
    QVERIFY(dz.seek(0));
    dz.write(bytes);
    dz.close();

    QString error;
    std::unique_ptr<Dictionary> dictionary = load(base, &error);
    QVERIFY2(dictionary, qPrintable(error));
    const QList<Dictionary::Match> matches = dictionary->find(u"Langwort");
    QCOMPARE(matches.size(), 1);
    QVERIFY(!dictionary->definition(matches.first().entry, &error));
    QVERIFY2(error.contains(QStringLiteral("damaged")), qPrintable(error));
    // The other entries, in chunks before the damage, are still read.
    const QList<Dictionary::Match> house = dictionary->find(u"Haus");
    QCOMPARE(house.size(), 1);
    QVERIFY(dictionary->definition(house.first().entry, &error));
}

// Languages come from the file name where it has codes. mywords has none, so they are taken from
// the dictionary's own name, "My French-English words". The index copied alone still gets Italian
// from the ita in its file name.
void TestDictionary::finderNamesLanguagesAndNames()
{
    QTemporaryDir system;
    QTemporaryDir user;
    QVERIFY(system.isValid() && user.isValid());
    QString error = DictionaryFixture::make(system.path(), QStringLiteral("freedict-deu-eng"),
        QStringLiteral("German - English test dictionary ver. 1"), {}, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = DictionaryFixture::make(user.path(), QStringLiteral("mywords"),
        QStringLiteral("My French-English words"), {}, false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An index whose text file is missing is listed, without a data path.
    QVERIFY(QFile::copy(system.filePath(QStringLiteral("freedict-deu-eng.index")),
        user.filePath(QStringLiteral("lonely-ita-eng.index"))));

    const QList<DictionaryInfo> found = DictionaryFinder::find({ system.path(), user.path() });
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.at(0).fromLanguage, QStringLiteral("de"));
    QCOMPARE(found.at(0).toLanguage, QStringLiteral("en"));
    QCOMPARE(found.at(0).name, QStringLiteral("German - English test dictionary ver. 1"));
    QVERIFY(found.at(0).dataPath.endsWith(QStringLiteral("freedict-deu-eng.dict.dz")));
    QCOMPARE(found.at(1).fromLanguage, QStringLiteral("fr"));
    QCOMPARE(found.at(1).toLanguage, QStringLiteral("en"));
    QCOMPARE(found.at(1).name, QStringLiteral("My French-English words"));
    QCOMPARE(found.at(2).fromLanguage, QStringLiteral("it"));
    QVERIFY(found.at(2).dataPath.isEmpty());
    // A listed dictionary need not be loadable; without its text file load() refuses it and says
    // why.
    QVERIFY(!Dictionary::load(found.at(2), &error));
    QVERIFY2(error.contains(QStringLiteral("missing")), qPrintable(error));
}

// Results are two-letter codes where the language has one. Other parts of the name, such as
// freedict or dict, are not taken for languages.
void TestDictionary::languagesOfFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("freedict") << "freedict-deu-eng"
                              << "de"
                              << "en";
    QTest::newRow("two letters") << "de-en"
                                 << "de"
                                 << "en";
    QTest::newRow("package style") << "dict-fr-en"
                                   << "fr"
                                   << "en";
    QTest::newRow("underscore") << "rus_eng"
                                << "ru"
                                << "en";
    // ger and fre are the bibliographic ISO 639-2 codes for German and French, beside deu and fra.
    QTest::newRow("bibliographic code") << "ger-fre"
                                        << "de"
                                        << "fr";
    // Asturian has no two-letter code, so ast stays as it is.
    QTest::newRow("three-letter only code") << "freedict-ast-spa"
                                            << "ast"
                                            << "es";
    // The name holds no code; this dictionary is known by its name and explains English in
    // English.
    QTest::newRow("english only") << "gcide"
                                  << "en"
                                  << "en";
    QTest::newRow("nothing") << "jmdict"
                             << ""
                             << "";
}

void TestDictionary::languagesOfFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto [f, t] = DictionaryFinder::languagesOfFileName(name);
    QCOMPARE(f, from);
    QCOMPARE(t, to);
}

// An empty target language means no wish, and the rows expect English then if there is a package
// at all.
void TestDictionary::packageSuggestion_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("into");
    QTest::addColumn<QString>("package"); // empty: none
    QTest::addColumn<bool>("small");

    QTest::newRow("german") << "de"
                            << ""
                            << "dict-freedict-deu-eng" << false;
    QTest::newRow("german into french") << "de"
                                        << "fr"
                                        << "dict-freedict-deu-fra" << false;
    QTest::newRow("french is small") << "fr"
                                     << ""
                                     << "dict-freedict-fra-eng" << true;
    QTest::newRow("spanish is small") << "es"
                                      << "en"
                                      << "dict-freedict-spa-eng" << true;
    // No package leads from Italian to Korean, so the one into English is offered instead.
    QTest::newRow("into a language it lacks: english") << "it"
                                                       << "ko"
                                                       << "dict-freedict-ita-eng" << false;
    // English is asked for but not to be had from this language, so a package into German is
    // offered rather than none.
    QTest::newRow("only into other languages") << "gd"
                                               << "en"
                                               << "dict-freedict-gla-deu" << false;
    QTest::newRow("none from russian") << "ru"
                                       << ""
                                       << "" << false;
}

void TestDictionary::packageSuggestion()
{
    QFETCH(QString, from);
    QFETCH(QString, into);
    QFETCH(QString, package);
    QFETCH(bool, small);
    const std::optional<DictionaryPackage> suggested = DictionaryPackages::suggestion(from, into);
    // No suggestion is compared as an empty name, which is how the table writes it.
    QCOMPARE(suggested ? suggested->package : QString(), package);
    if (suggested)
        QCOMPARE(suggested->isSmall(), small);
    // Pins the size of the package list: adding or removing a package means changing this number.
    QCOMPARE(DictionaryPackages::all().size(), 204);
}

QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
