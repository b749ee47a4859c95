/*
 * Checks the UTF-8 copy of a subtitle file from end to end: the path it gets, the bytes it holds,
 * how it is written and what is reported on failure. The text tests write a file into a temporary
 * folder, load it through loadSubtitleTrack and pass the source left on the track to
 * Utf8Copy::utf8Text. The load has to come first, because the copy must decode the file as the
 * track did. The path tests work on strings alone and touch no file.
 */
#include "subtitles/SubtitleLoading.h"
#include "subtitles/Utf8Copy.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestUtf8Copy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Creates the parent folders first, since QFile does not, and returns an empty path if the
    // file can't be opened or is written short. Without the Text flag the bytes land as given, so
    // CR LF and LF stay distinct on each platform.
    QString make(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return path;
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        // The marker keeps a failed read from passing for an empty file in a comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The source a load of the file leaves on the track.
    static SubtitleSource loadedSource(
        const QString &path, const QString &film, const QByteArray &forced = QByteArray())
    {
        SubtitleLoadOptions options;
        options.forcedEncoding = forced;
        options.filmPath = film;
        SubtitleLines lines;
        SubtitleTrack track;
        loadSubtitleTrack(path, SubtitleFormat::SubRip, lines, track, options);
        // Returned by value, so the source outlives the local track.
        return track.source();
    }

private slots:
    void targetPath_data()
    {
        QTest::addColumn<QString>("subtitles");
        QTest::addColumn<QString>("film");
        QTest::addColumn<QString>("target");
        QTest::newRow("beside the film") << "/films/Film.srt"
                                         << "/films/Film.mkv"
                                         << "/films/Film.utf8.srt";
        // "utf8" goes before the last extension alone, so the ".en" ahead of it survives.
        QTest::newRow("language tag kept") << "/films/Film.en.srt"
                                           << "/films/Film.mkv"
                                           << "/films/Film.en.utf8.srt";
        // The folder comes from the film and the extension from the subtitle file.
        QTest::newRow("film's folder") << "/subs/Film.ass"
                                       << "/films/Film.mkv"
                                       << "/films/Film.utf8.ass";
        // Without a film path the copy goes beside the subtitle file itself.
        QTest::newRow("no film") << "/subs/Film.sub"
                                 << ""
                                 << "/subs/Film.utf8.sub";
        QTest::newRow("no extension") << "/subs/Film"
                                      << ""
                                      << "/subs/Film.utf8";
        // An empty subtitle path gives an empty target even though a film is known.
        QTest::newRow("no file") << ""
                                 << "/films/Film.mkv"
                                 << "";
    }
    void targetPath()
    {
        QFETCH(QString, subtitles);
        QFETCH(QString, film);
        QFETCH(QString, target);
        SubtitleSource source;
        source.path = subtitles;
        source.filmPath = film;
        QCOMPARE(Utf8Copy::targetPath(source), target);
    }

    // The bytes written: the text as the track read it, in UTF-8, with the file's line breaks.
    void utf8Text_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("forced");
        QTest::addColumn<QByteArray>("expected");
        // The encoding is forced here, so the row does not depend on detection. In CP1251 one byte
        // is one letter, as \xCF for "П", which takes two bytes in the expected UTF-8.
        QTest::newRow("Windows-1251 with CR LF")
            << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n\xCF\xF0\xE8\xE2\xE5\xF2, "
                          "\xEC\xE8\xF0!\r\n"
                          "\xC4\xEE \xE7\xE0\xE2\xF2\xF0\xE0 \xE8 \xEF\xEE\xEA\xE0.\r\n\r\n"
                          "2\r\n00:00:03,000 --> 00:00:04,000\r\n\xD1\xEF\xE0\xF1\xE8\xE1\xEE \xE1"
                          "\xEE\xEB\xFC\xF8\xEE\xE5 \xE7\xE0 \xE2\xF1\xB8\r\n")
            << QByteArray("CP1251")
            << QByteArray(
                   "1\r\n00:00:01,000 --> 00:00:02,000\r\nПривет, мир!\r\nДо завтра и пока.\r\n\r\n"
                   "2\r\n00:00:03,000 --> 00:00:04,000\r\nСпасибо большое за всё\r\n");
        // WriteBom puts the byte order mark before the first text encoded. No encoding is forced
        // for this row, so the reader has to find UTF-16 by itself.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray wide = utf16(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nété\n"));
        QTest::newRow("UTF-16 with mark, LF")
            << wide << QByteArray() << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nété\n");
        // The mark is a literal of its own, as \xBF would otherwise take in the digit 1 that
        // follows. The input ends without a line break while the expected bytes end with one: the
        // copy closes the last line.
        QTest::newRow("UTF-8 mark dropped")
            << QByteArray("\xEF\xBB\xBF"
                          "1\n00:00:01,000 --> 00:00:02,000\n\xC3\xA9t\xC3\xA9")
            << QByteArray() << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nété\n");
    }
    void utf8Text()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, forced);
        QFETCH(QByteArray, expected);
        // The rows share one path; opening for writing truncates what the row before left.
        const QString path = make(QStringLiteral("text/film.srt"), content);
        const SubtitleSource source = loadedSource(path, m_dir.filePath("text/film.mkv"), forced);
        QString reason;
        const std::optional<QByteArray> text = Utf8Copy::utf8Text(source, &reason);
        // A failed check leaves the function, so the optional is dereferenced below just when it
        // holds a value.
        QVERIFY2(text, qPrintable(reason));
        QCOMPARE(*text, expected);
    }

    // Automatic reading decodes the copy the same way: a file of UTF-8 and legacy lines keeps
    // both right.
    void mixedFileAsTheTrackReadIt()
    {
        // The first "déjà" is UTF-8, the second has one byte per letter. \xE9 followed by j is not
        // valid UTF-8, so no single decoding as UTF-8 gets both lines right.
        const QString path = make(QStringLiteral("mixed/film.srt"),
            "1\n00:00:01,000 --> 00:00:02,000\nd\xC3\xA9j\xC3\xA0\nd\xE9j\xE0\n");
        const SubtitleSource source = loadedSource(path, QString());
        const std::optional<QByteArray> text = Utf8Copy::utf8Text(source);
        QVERIFY(text);
        QCOMPARE(*text, QByteArray("1\n00:00:01,000 --> 00:00:02,000\ndéjà\ndéjà\n"));
    }

    void writeReplacesWholeOrNotAtAll()
    {
        const QString target = make(QStringLiteral("write/film.utf8.srt"), "old text");
        QString reason;
        QVERIFY(Utf8Copy::writeFile(target, "new text", &reason));
        QCOMPARE(contentOf(target), QByteArray("new text"));
        // The listing must show the target alone: a temporary file left behind by the write would
        // fail here.
        QCOMPARE(
            QDir(m_dir.filePath("write")).entryList(QDir::Files), QStringList { "film.utf8.srt" });

        // A folder that is a file: nothing is written, and the system says why.
        const QString notFolder = make(QStringLiteral("write/notafolder"), "x");
        QVERIFY(!Utf8Copy::writeFile(notFolder + "/film.utf8.srt", "new", &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(contentOf(notFolder), QByteArray("x"));
    }

    void unreadableSourceIsTold()
    {
        SubtitleSource source;
        source.path = m_dir.filePath("gone/film.srt");
        QString reason;
        // The system words this reason, so the test asks just that there is one.
        QVERIFY(!Utf8Copy::utf8Text(source, &reason));
        QVERIFY(!reason.isEmpty());
        // A folder exists but is no regular file. The reason still holds the first failure's text,
        // so the exact comparison also proves that it is replaced.
        source.path = m_dir.path();
        QVERIFY(!Utf8Copy::utf8Text(source, &reason));
        QCOMPARE(reason, subtitleReadErrorText(SubtitleReadError::NotRegularFile));
    }
};

QTEST_GUILESS_MAIN(TestUtf8Copy)
#include "tst_utf8copy.moc"
