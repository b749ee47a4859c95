/*
 * Checks how a film's subtitle file is found by name and then loaded. The two find tests create
 * files in a temporary folder, pass the film's path to findSidecar and compare the path and format
 * it returns. Their rows fix the search order: the film's exact name with a subtitle extension,
 * then the same name in other case, then names with a language tag. The smaller name functions are
 * checked on paths alone, without files. loadSubtitleFile is checked on real content and on a
 * missing file, which must leave the caller's data as it was.
 */
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include "ReaderTestRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Makes the enum known to the meta-type system, through which QTest stores and fetches column
// values.
Q_DECLARE_METATYPE(SubtitleFormat)

namespace {

// Creates each name in dir: a name ending in "/" as a folder, any other as a small file.
bool createEntries(const QDir &dir, const QStringList &names, const QByteArray &content = "x")
{
    for (const QString &name : names) {
        if (name.endsWith(u'/')) {
            if (!dir.mkpath(name))
                return false;
            continue;
        }
        // A name may carry a folder, as my.videos/film does, and QFile does not create missing
        // folders. A failure here shows up when the file cannot be opened below.
        dir.mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

} // namespace

class TestSidecarFinder : public QObject
{
    Q_OBJECT

private slots:
    void replaceExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("extension replaced") << "/films/film.avi"
                                            << "/films/film.srt";
        QTest::newRow("last dot counts") << "/films/film.part1.mkv"
                                         << "/films/film.part1.srt";
        QTest::newRow("no extension") << "/films/film"
                                      << "/films/film.srt";
        // The dot belongs to a folder: cutting at the last dot of the whole path would give
        // /my.srt.
        QTest::newRow("dot in folder name") << "/my.videos/film"
                                            << "/my.videos/film.srt";
        QTest::newRow("trailing dot") << "film."
                                      << "film.srt";
        QTest::newRow("relative") << "film.avi"
                                  << "film.srt";
    }
    void replaceExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The :: reaches the free function; without it the name would mean this test slot, which
        // takes no arguments.
        QCOMPARE(::replaceExtension(path, u".srt"), expected);
    }

    void find_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<SubtitleFormat>("expectedFormat");

        // Several rows here fix the order of extensions when more than one file fits: srt comes
        // before sub, ass before ssa and sub, and vtt after sub. The order in which the files are
        // created must not matter.
        QTest::newRow("srt before sub")
            << QStringList { "film.avi", "film.srt", "film.sub" } << "film.avi"
            << "film.srt" << SubtitleFormat::SubRip;
        QTest::newRow("only ssa") << QStringList { "film.avi", "film.ssa" } << "film.avi"
                                  << "film.ssa" << SubtitleFormat::SsaAss;
        QTest::newRow("ass before ssa and sub")
            << QStringList { "film.sub", "film.ssa", "film.ass" } << "film.avi"
            << "film.ass" << SubtitleFormat::SsaAss;
        QTest::newRow("only sub") << QStringList { "film.sub" } << "film.mkv"
                                  << "film.sub" << SubtitleFormat::SubViewer;
        QTest::newRow("media without extension") << QStringList { "film", "film.srt" } << "film"
                                                 << "film.srt" << SubtitleFormat::SubRip;
        // my.srt is a decoy: it is the name that comes out when the path is cut at the folder's
        // dot.
        QTest::newRow("dot in folder name")
            << QStringList { "my.videos/film", "my.videos/film.srt", "my.srt" } << "my.videos/film"
            << "my.videos/film.srt" << SubtitleFormat::SubRip;
        // film.avi is not created; the search needs its path only.
        QTest::newRow("media need not exist") << QStringList { "film.srt" } << "film.avi"
                                              << "film.srt" << SubtitleFormat::SubRip;
        // The folder has the preferred name, film.srt, so a check for existence alone would pick
        // it over the file film.sub.
        QTest::newRow("folder with a subtitle name skipped")
            << QStringList { "film.srt/", "film.sub" } << "film.avi"
            << "film.sub" << SubtitleFormat::SubViewer;
        QTest::newRow("vtt after the others")
            << QStringList { "film.vtt", "film.sub" } << "film.avi"
            << "film.sub" << SubtitleFormat::SubViewer;
        QTest::newRow("only vtt") << QStringList { "film.vtt" } << "film.avi"
                                  << "film.vtt" << SubtitleFormat::WebVtt;
        // Where no file is expected, find returns before it compares the format, so the SubRip in
        // this row and the next has no effect.
        QTest::newRow("other name") << QStringList { "film.avi", "other.srt" } << "film.avi"
                                    << "" << SubtitleFormat::SubRip;
        QTest::newRow("nothing beside") << QStringList { "film.avi" } << "film.avi"
                                        << "" << SubtitleFormat::SubRip;
    }
    void find()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, media);
        QFETCH(QString, expectedFile);
        QFETCH(SubtitleFormat, expectedFormat);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(createEntries(QDir(dir.path()), entries));

        const std::optional<SidecarFile> sidecar = findSidecar(dir.filePath(media));
        if (expectedFile.isEmpty()) {
            QVERIFY(!sidecar);
            return;
        }
        QVERIFY(sidecar);
        QCOMPARE(sidecar->path, dir.filePath(expectedFile));
        QCOMPARE(sidecar->format, expectedFormat);
    }

    // When no exact name exists: the same names in other case, then language-tagged names.
    void findOtherCaseAndTagged_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<SubtitleFormat>("expectedFormat");

        const QString en = QStringLiteral("English");
        QTest::newRow("extension in other case") << QStringList { "film.SRT" } << "film.avi" << en
                                                 << "film.SRT" << SubtitleFormat::SubRip;
        QTest::newRow("name in other case") << QStringList { "FILM.Ass" } << "film.avi" << en
                                            << "FILM.Ass" << SubtitleFormat::SsaAss;
        // Exactness counts before the extension: film.srt would win over film.sub, but film.SRT is
        // not the exact name.
        QTest::newRow("exact name before other case")
            << QStringList { "film.SRT", "film.sub" } << "film.avi" << en << "film.sub"
            << SubtitleFormat::SubViewer;
        // Among names in other case the extension order holds again, so Srt beats SUB.
        QTest::newRow("other case in extension order")
            << QStringList { "FILM.SUB", "Film.Srt" } << "film.avi" << en << "Film.Srt"
            << SubtitleFormat::SubRip;
        // The step of the search decides before the extension does, and the untagged name belongs
        // to the earlier step.
        QTest::newRow("other case before tagged")
            << QStringList { "film.en.srt", "Film.SSA" } << "film.avi" << en << "Film.SSA"
            << SubtitleFormat::SsaAss;
        QTest::newRow("tagged") << QStringList { "film.en.srt" } << "film.avi" << en
                                << "film.en.srt" << SubtitleFormat::SubRip;
        QTest::newRow("current language first")
            << QStringList { "film.de.srt", "film.en.srt", "film.it.srt" } << "film.avi"
            << "Italiano"
            << "film.it.srt" << SubtitleFormat::SubRip;
        // Russian is matched to the code rus, and the user's language then wins over English.
        QTest::newRow("three-letter code")
            << QStringList { "film.en.srt", "film.rus.ass" } << "film.avi"
            << "Russian"
            << "film.rus.ass" << SubtitleFormat::SsaAss;
        // No Italian file exists, so English is next; en-US counts as English despite its region.
        QTest::newRow("English next")
            << QStringList { "film.de.srt", "film.en-US.sub", "film.fr.srt" } << "film.avi"
            << "Italiano"
            << "film.en-US.sub" << SubtitleFormat::SubViewer;
        // The tag is compared before the extension: de comes before fr and pt, although its file
        // is ssa and theirs are srt.
        QTest::newRow("then alphabetical")
            << QStringList { "film.pt.srt", "film.de.ssa", "film.fr.srt" } << "film.avi" << en
            << "film.de.ssa" << SubtitleFormat::SsaAss;
        QTest::newRow("one tag in extension order")
            << QStringList { "film.en.sub", "film.en.ass" } << "film.avi" << en << "film.en.ass"
            << SubtitleFormat::SsaAss;
        QTest::newRow("tag and extension in other case")
            << QStringList { "Film.EN.SRT" } << "film.avi"
            << ""
            << "Film.EN.SRT" << SubtitleFormat::SubRip;
        // Each name breaks a condition: an extra or foreign extension, another film's name, an
        // empty tag, a tag with a space, no dot before srt, or a folder instead of a file.
        QTest::newRow("decoys") << QStringList { "film.en.srt.bak", "film.en.txt", "filmx.en.srt",
            "other.en.srt", "film.en/", "film..srt", "film.en.fr srt", "film.a b.srt",
            "film.en.srt/" } << "film.avi"
                                << en << "" << SubtitleFormat::SubRip;
        // Between "film." and ".srt" stands part1.en, which is not a single tag, so the file
        // counts as belonging to another name.
        QTest::newRow("no tag matches another name")
            << QStringList { "film.part1.en.srt" } << "film.avi" << en << ""
            << SubtitleFormat::SubRip;
    }
    void findOtherCaseAndTagged()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, media);
        QFETCH(QString, language);
        QFETCH(QString, expectedFile);
        QFETCH(SubtitleFormat, expectedFormat);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(createEntries(QDir(dir.path()), entries));

        const std::optional<SidecarFile> sidecar = findSidecar(dir.filePath(media), language);
        if (expectedFile.isEmpty()) {
            // On failure the message names the file that was picked, which shows the decoy that
            // got through. The condition keeps the message from reading an empty optional.
            QVERIFY2(!sidecar, sidecar ? qPrintable(sidecar->path) : "");
            return;
        }
        QVERIFY(sidecar);
        // The path must carry the name as it stands on disk, with its case, such as film.SRT.
        QCOMPARE(sidecar->path, dir.filePath(expectedFile));
        QCOMPARE(sidecar->format, expectedFormat);
    }

    void firstSidecarName_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("expected");
        QTest::newRow("film") << "/films/My Film.mkv"
                              << "My Film.srt";
        QTest::newRow("no extension") << "/my.films/film"
                                      << "film.srt";
    }
    void firstSidecarName()
    {
        QFETCH(QString, media);
        QFETCH(QString, expected);
        QCOMPARE(::firstSidecarName(media), expected);
    }

    void formatForFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format"); // -1: not a subtitle file name
        QTest::newRow("srt") << "/a/film.srt" << int(SubtitleFormat::SubRip);
        QTest::newRow("ass") << "film.ass" << int(SubtitleFormat::SsaAss);
        QTest::newRow("ssa") << "film.ssa" << int(SubtitleFormat::SsaAss);
        QTest::newRow("sub") << "film.sub" << int(SubtitleFormat::SubViewer);
        QTest::newRow("vtt") << "film.vtt" << int(SubtitleFormat::WebVtt);
        // Case counts here, unlike in findSidecar, which returns SubRip for film.SRT. So take the
        // format of a file that was found from SidecarFile::format; asking again by its path may
        // give none.
        QTest::newRow("upper case") << "film.SRT" << -1;
        QTest::newRow("media") << "film.avi" << -1;
        QTest::newRow("name without dot") << "srt" << -1;
        // Just the end of the file name counts: neither a dot in a folder name nor an .srt before
        // another extension makes a subtitle file.
        QTest::newRow("dot in folder") << "/x.srt/film" << -1;
        QTest::newRow("subtitle name inside") << "film.srt.avi" << -1;
    }
    void formatForFile()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        const std::optional<SubtitleFormat> result = formatForSubtitleFile(path);
        QCOMPARE(result ? int(*result) : -1, format);
    }

    void loadFile_data()
    {
        QTest::addColumn<SubtitleFormat>("format");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Rows>("expected");
        // The SubRip row has one text cell for its one line, four cells in all, while the two
        // other formats give six cells, with empty ones at the end.
        QTest::newRow("SubRip") << SubtitleFormat::SubRip
                                << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n")
                                << Rows { { "1", "00:00:01,000", "00:00:02,000", "Hi" } };
        QTest::newRow("SSA/ASS") << SubtitleFormat::SsaAss
                                 << QByteArray("[Events]\nFormat: Start, End, Text\n"
                                               "Dialogue: 0:00:01.00,0:00:02.00,{\\b1}Hi\n")
                                 << Rows { { "1", "00:00:01,000", "00:00:02,000", "Hi", "", "" } };
        QTest::newRow("SubViewer")
            << SubtitleFormat::SubViewer << QByteArray("00:00:01.00,00:00:02.00\nHi[br]there\n")
            << Rows { { "1", "00:00:01,000", "00:00:02,000", "Hi", "there", "" } };
    }
    void loadFile()
    {
        QFETCH(SubtitleFormat, format);
        QFETCH(QByteArray, content);
        QFETCH(Rows, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is called subs, without an extension, so the reader has to be picked by the
        // format argument and not by the name.
        QVERIFY(createEntries(QDir(dir.path()), { "subs" }, content));
        SubtitleLines lines;
        SubtitleTrack track;
        QVERIFY(loadSubtitleFile(dir.filePath("subs"), format, lines, track, 1252));
        QCOMPARE(rowsOf(track), expected);
        QVERIFY(!lines.isEmpty());
    }

    void unreadableFileChangesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Filled beforehand, so that a load which clears the lines before it has opened the file
        // fails the test.
        SubtitleLines lines { "previous" };
        SubtitleTrack track;
        QString reason;
        QVERIFY(!loadSubtitleFile(
            dir.filePath("gone.srt"), SubtitleFormat::SubRip, lines, track, 1252, &reason));
        QCOMPARE(lines, QStringList { "previous" });
        QCOMPARE(track.count(), 0);
        // The reason is optional: loadFile leaves the pointer out, while here a failed load must
        // fill it.
        QVERIFY(!reason.isEmpty());
    }
};

// A program without windows is enough for these tests. The moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSidecarFinder)
#include "tst_sidecarfinder.moc"
