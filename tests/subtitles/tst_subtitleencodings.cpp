/*
 * Loads subtitle files through loadSubtitleTrack and checks which encoding was used and whether
 * the first text line came out right. The load helper sets the options, runs the load and returns
 * what the tests compare. An empty forced encoding leaves the choice to detection, with a code
 * page number as fallback. The last tests need no files and check the encoding choices offered and
 * the names shown for them.
 */
#include "subtitles/CodePageDecoder.h"
#include "subtitles/SubtitleEncodings.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTest>

namespace {

// TEVORO_SOURCE_DIR has to be defined by the build as a string literal, since it is joined to the
// path literal next to it.
QString fixture(const char *name)
{
    return QStringLiteral(TEVORO_SOURCE_DIR "/tests/subtitles/encodings/") + QLatin1String(name);
}

// Holds copies, because the track they are taken from ends with load().
struct Loaded
{
    SubtitleLoadResult result;
    SubtitleSource source;
    QString firstLine;
};

// The format and the film path are fixed, and encodingOfRealFiles looks for that same path in the
// source, so the two must change together.
Loaded load(const QString &path, const QByteArray &forced = QByteArray(), int fallback = 1252)
{
    SubtitleLoadOptions options;
    options.forcedEncoding = forced;
    options.fallbackCodePage = fallback;
    options.filmPath = QStringLiteral("/films/film.mkv");
    SubtitleLines lines;
    SubtitleTrack track;
    const SubtitleLoadResult result
        = loadSubtitleTrack(path, SubtitleFormat::SubRip, lines, track, options);
    // Without a first row value_or gives an empty string, so a failed load shows up as a failed
    // comparison in the test.
    return { result, track.source(), track.cell(0, SubtitleTrack::Line1).value_or(QString()) };
}

} // namespace

class TestSubtitleEncodings : public QObject
{
    Q_OBJECT

private slots:
    // The encoding a file was read in comes with the track, named for the list window, and the
    // text read in it is right.
    void encodingOfRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("UTF-8") << fixture("french-utf8.srt") << "UTF-8"
                               << "Élève, où est l'école aujourd'hui ?";
        QTest::newRow("Windows-1252") << fixture("french-cp1252.srt") << "Windows-1252"
                                      << "Élève, où est l'école aujourd'hui ?";
        QTest::newRow("Windows-1251") << fixture("russian-cp1251.srt") << "Windows-1251"
                                      << "Привет, как дела? Всё хорошо, спасибо.";
        // The sentence is the same as in the Windows-1251 row. Both code pages give Cyrillic
        // letters for high bytes, so a mix-up would still yield letters, but the wrong ones, and
        // the first line catches that.
        QTest::newRow("KOI8-R") << fixture("russian-koi8r.srt") << "KOI8-R"
                                << "Привет, как дела? Всё хорошо, спасибо.";
        QTest::newRow("Shift-JIS") << fixture("japanese-shiftjis.srt") << "Shift-JIS"
                                   << "こんにちは、元気ですか？";
        QTest::newRow("UTF-16 with mark") << fixture("russian-utf16le-bom.srt") << "UTF-16LE"
                                          << "Привет, как дела? Всё хорошо, спасибо.";
        // With no mark at the start, the byte order has to be told from the bytes themselves.
        QTest::newRow("UTF-16 big-endian without mark")
            << fixture("french-utf16be.srt") << "UTF-16BE"
            << "Élève, où est l'école aujourd'hui ?";
    }
    void encodingOfRealFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(QString, firstLine);
        const Loaded loaded = load(file);
        QCOMPARE(loaded.result, SubtitleLoadResult::Loaded);
        QCOMPARE(SubtitleEncodings::displayName(loaded.source.encoding), shown);
        QCOMPARE(loaded.firstLine, firstLine);
        QCOMPARE(loaded.source.path, file);
        QCOMPARE(loaded.source.filmPath, QStringLiteral("/films/film.mkv"));
        QVERIFY(loaded.source.forcedEncoding.isEmpty());
    }

    // Read as a chosen encoding, every line is read in it, whatever the bytes would say.
    void forcedEncoding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("forced");
        QTest::addColumn<QByteArray>("used");
        QTest::addColumn<QString>("firstLine");
        // The wrong letters are expected: byte 0xCF is П in Windows-1251 and о in KOI8-R. They
        // show that the choice overrides detection.
        QTest::newRow("Windows-1251 as KOI8-R")
            << fixture("russian-cp1251.srt") << QByteArray("KOI8-R") << QByteArray("KOI8-R")
            << "оПХБЕР, ЙЮЙ ДЕКЮ? бЯ╦ УНПНЬН, ЯОЮЯХАН.";
        QTest::newRow("KOI8-R put right")
            << fixture("russian-koi8r.srt") << QByteArray("KOI8-R") << QByteArray("KOI8-R")
            << "Привет, как дела? Всё хорошо, спасибо.";
        // É is the two bytes C3 89 in UTF-8, which Windows-1252 reads as Ã and ‰.
        QTest::newRow("UTF-8 as Windows-1252")
            << fixture("french-utf8.srt") << QByteArray("CP1252") << QByteArray("CP1252")
            << "Ã‰lÃ¨ve, oÃ¹ est l'Ã©cole aujourd'hui ?";
        QTest::newRow("Windows-1252 as UTF-8")
            << fixture("french-cp1252.srt") << QByteArray("UTF-8") << QByteArray("UTF-8")
            << "\uFFFDl\uFFFDve, o\uFFFD est l'\uFFFDcole aujourd'hui ?";
        // Plain UTF-16 names no byte order, so the encoding reported is more exact than the one
        // asked for.
        QTest::newRow("UTF-16 finds the byte order")
            << fixture("french-utf16be.srt") << QByteArray("UTF-16") << QByteArray("UTF-16BE")
            << "Élève, où est l'école aujourd'hui ?";
        QTest::newRow("UTF-16 drops its mark")
            << fixture("russian-utf16le-bom.srt") << QByteArray("UTF-16") << QByteArray("UTF-16LE")
            << "Привет, как дела? Всё хорошо, спасибо.";
        QTest::newRow("Shift-JIS put right")
            << fixture("japanese-shiftjis.srt") << QByteArray("SHIFT_JIS")
            << QByteArray("SHIFT_JIS") << "こんにちは、元気ですか？";
    }
    void forcedEncoding()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, forced);
        QFETCH(QByteArray, used);
        QFETCH(QString, firstLine);
        const Loaded loaded = load(file, forced);
        QCOMPARE(loaded.result, SubtitleLoadResult::Loaded);
        QCOMPARE(loaded.source.encoding, used);
        // The request is kept as given: UTF-16 stays here even when the encoding used is UTF-16BE.
        QCOMPARE(loaded.source.forcedEncoding, forced);
        QCOMPARE(loaded.firstLine, firstLine);
    }

    // A file with nothing but ASCII is UTF-8; a file whose code page cannot be told takes the
    // fallback's.
    void plainAndFallback()
    {
        const QString dir = QDir::tempPath();
        QTemporaryFile ascii(dir + "/XXXXXX.srt");
        QVERIFY(ascii.open());
        ascii.write("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
        // Closing writes the text out before load opens the file by name. The object has to live
        // until then, as its destructor deletes the file.
        ascii.close();
        QCOMPARE(load(ascii.fileName()).source.encoding, QByteArray("UTF-8"));

        QTemporaryFile oneByte(dir + "/XXXXXX.srt");
        QVERIFY(oneByte.open());
        // A lone 0xE9 before a newline is not valid UTF-8. The checks below ask for two characters
        // and some encoding other than UTF-8, without fixing which.
        oneByte.write("1\n00:00:01,000 --> 00:00:02,000\nA\xE9\n");
        oneByte.close();
        // 1251 differs from the helper's default of 1252, so the last check proves that the
        // argument reached the source.
        const Loaded loaded = load(oneByte.fileName(), QByteArray(), 1251);
        QCOMPARE(loaded.firstLine.size(), 2);
        QVERIFY(!loaded.source.encoding.isEmpty());
        QVERIFY(loaded.source.encoding != "UTF-8");
        QCOMPARE(loaded.source.fallbackCodePage, 1251);
    }

    void menuOffersWhatTheDecoderKnows()
    {
        const QList<SubtitleEncodings::Choice> choices = SubtitleEncodings::readAsChoices();
        QStringList shown;
        for (const SubtitleEncodings::Choice &choice : choices) {
            QVERIFY2(CodePageDecoder::isKnownEncoding(choice.iconvName), choice.iconvName);
            shown << choice.displayName;
        }
        for (const char *name :
            { "UTF-8", "UTF-16", "Windows-1250", "Windows-1251", "Windows-1252", "Windows-1253",
                "Windows-1254", "Windows-1255", "Windows-1256", "Windows-1257", "ISO-8859-1",
                "ISO-8859-2", "ISO-8859-15", "KOI8-R", "Shift-JIS", "GBK", "Big5", "EUC-KR" })
            QVERIFY2(shown.contains(QLatin1String(name)), name);
        // removeDuplicates returns how many entries it took out, so 0 means that no two choices
        // are shown alike.
        QCOMPARE(shown.removeDuplicates(), 0);
    }

    void displayNames_data()
    {
        QTest::addColumn<QByteArray>("iconvName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("glibc's Windows name") << QByteArray("CP1250") << "Windows-1250";
        QTest::newRow("uchardet's Windows name") << QByteArray("WINDOWS-1255") << "Windows-1255";
        QTest::newRow("Japanese") << QByteArray("SHIFT_JIS") << "Shift-JIS";
        // CP932 and SHIFT_JIS share one shown name, so a shown name cannot be turned back into a
        // single iconv name.
        QTest::newRow("Japanese Windows") << QByteArray("CP932") << "Shift-JIS";
        QTest::newRow("Chinese traditional") << QByteArray("BIG5") << "Big5";
        QTest::newRow("ISO") << QByteArray("iso-8859-7") << "ISO-8859-7";
        QTest::newRow("UTF-8 short") << QByteArray("utf8") << "UTF-8";
        QTest::newRow("other") << QByteArray("GB18030") << "GB18030";
    }
    void displayNames()
    {
        QFETCH(QByteArray, iconvName);
        QFETCH(QString, shown);
        QCOMPARE(SubtitleEncodings::displayName(iconvName), shown);
    }
};

// Runs the tests with a QCoreApplication, which needs no display. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSubtitleEncodings)
#include "tst_subtitleencodings.moc"
