#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include "ReaderTestRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("extension replaced") << "/films/film.avi" << "/films/film.srt";
        QTest::newRow("last dot counts") << "/films/film.part1.mkv" << "/films/film.part1.srt";
        QTest::newRow("no extension") << "/films/film" << "/films/film.srt";
        QTest::newRow("dot in folder name") << "/my.videos/film" << "/my.videos/film.srt";
        QTest::newRow("trailing dot") << "film." << "film.srt";
        QTest::newRow("relative") << "film.avi" << "film.srt";
    }
    void replaceExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(::replaceExtension(path, u".srt"), expected);
    }

    void find_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<SubtitleFormat>("expectedFormat");

        QTest::newRow("srt before sub") << QStringList{"film.avi", "film.srt", "film.sub"}
                                        << "film.avi" << "film.srt" << SubtitleFormat::SubRip;
        QTest::newRow("only ssa") << QStringList{"film.avi", "film.ssa"} << "film.avi"
                                  << "film.ssa" << SubtitleFormat::SsaAss;
        QTest::newRow("ass before ssa and sub")
            << QStringList{"film.sub", "film.ssa", "film.ass"} << "film.avi" << "film.ass"
            << SubtitleFormat::SsaAss;
        QTest::newRow("only sub") << QStringList{"film.sub"} << "film.mkv" << "film.sub"
                                  << SubtitleFormat::SubViewer;
        QTest::newRow("media without extension") << QStringList{"film", "film.srt"} << "film"
                                                 << "film.srt" << SubtitleFormat::SubRip;
        QTest::newRow("dot in folder name")
            << QStringList{"my.videos/film", "my.videos/film.srt", "my.srt"} << "my.videos/film"
            << "my.videos/film.srt" << SubtitleFormat::SubRip;
        QTest::newRow("media need not exist") << QStringList{"film.srt"} << "film.avi"
                                              << "film.srt" << SubtitleFormat::SubRip;
        QTest::newRow("folder with a subtitle name skipped")
            << QStringList{"film.srt/", "film.sub"} << "film.avi" << "film.sub"
            << SubtitleFormat::SubViewer;
        QTest::newRow("extension case as written") << QStringList{"film.SRT"} << "film.avi" << ""
                                                   << SubtitleFormat::SubRip;
        QTest::newRow("other name") << QStringList{"film.avi", "other.srt"} << "film.avi" << ""
                                    << SubtitleFormat::SubRip;
        QTest::newRow("nothing beside") << QStringList{"film.avi"} << "film.avi" << ""
                                        << SubtitleFormat::SubRip;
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

    void formatForFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format"); // -1: not a subtitle file name
        QTest::newRow("srt") << "/a/film.srt" << int(SubtitleFormat::SubRip);
        QTest::newRow("ass") << "film.ass" << int(SubtitleFormat::SsaAss);
        QTest::newRow("ssa") << "film.ssa" << int(SubtitleFormat::SsaAss);
        QTest::newRow("sub") << "film.sub" << int(SubtitleFormat::SubViewer);
        QTest::newRow("upper case") << "film.SRT" << -1;
        QTest::newRow("media") << "film.avi" << -1;
        QTest::newRow("name without dot") << "srt" << -1;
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
        QTest::newRow("SubRip") << SubtitleFormat::SubRip
                                << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nHi\r\n")
                                << Rows{{"1", "00:00:01,000", "00:00:02,000", "Hi"}};
        QTest::newRow("SSA/ASS") << SubtitleFormat::SsaAss
                                 << QByteArray("[Events]\nFormat: Start, End, Text\n"
                                               "Dialogue: 0:00:01.00,0:00:02.00,{\\b1}Hi\n")
                                 << Rows{{"1", "00:00:01,000", "00:00:02,000", "Hi", "", ""}};
        QTest::newRow("SubViewer") << SubtitleFormat::SubViewer
                                   << QByteArray("00:00:01.00,00:00:02.00\nHi[br]there\n")
                                   << Rows{{"1", "00:00:01,000", "00:00:02,000", "Hi", "there", ""}};
    }
    void loadFile()
    {
        QFETCH(SubtitleFormat, format);
        QFETCH(QByteArray, content);
        QFETCH(Rows, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(createEntries(QDir(dir.path()), {"subs"}, content));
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
        SubtitleLines lines{"previous"};
        SubtitleTrack track;
        QString reason;
        QVERIFY(!loadSubtitleFile(dir.filePath("gone.srt"), SubtitleFormat::SubRip, lines, track,
                                  1252, &reason));
        QCOMPARE(lines, QStringList{"previous"});
        QCOMPARE(track.count(), 0);
        QVERIFY(!reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSidecarFinder)
#include "tst_sidecarfinder.moc"
