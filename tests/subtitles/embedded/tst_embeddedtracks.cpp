/*
 * These tests call the subtitle library directly, without the player. The track list is turned
 * into short strings and compared with a table. Loaded rows are compared with those that the
 * ordinary file reader gives for the same text, so an embedded track and its sidecar must agree
 * cell by cell. Each load also returns a problem code, and the tests check it together with the
 * rows, because a cut film keeps its rows while a cancelled load or a bitmap track leaves the
 * track empty.
 */
#include "../ReaderTestRows.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/EmbeddedTrackChoice.h"
#include "subtitles/embedded/FileByteSource.h"
#include "subtitles/embedded/MatroskaFile.h"
#include "subtitles/embedded/av/EmbeddedSubtitles.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>

// The subtitle tracks inside films made at build time by ffmpeg and mkvmerge from the subtitle
// fixtures: the track list, the rows against the sidecar reader's rows for the same text, the
// index path's reads, the scan's progress and cancellation, cut-off and bitmap films.
class TestEmbeddedTracks : public QObject
{
    Q_OBJECT

    static QString film(const char *name)
    {
        return QStringLiteral(TEVORO_TEST_FILMS "/") + QLatin1String(name);
    }

    // The format follows from the file's extension, with SubRip for anything but .ass and .vtt. A
    // failed load gives an empty list, so the caller must refuse an empty result before comparing;
    // otherwise two failures would pass as equal.
    static Rows sidecarRows(const QString &path)
    {
        SubtitleLines lines;
        SubtitleTrack track;
        SubtitleLoadOptions options;
        const SubtitleFormat format = path.endsWith(u".ass") ? SubtitleFormat::SsaAss
            : path.endsWith(u".vtt")                         ? SubtitleFormat::WebVtt
                                                             : SubtitleFormat::SubRip;
        if (loadSubtitleTrack(path, format, lines, track, options) != SubtitleLoadResult::Loaded)
            return {};
        return rowsOf(track);
    }

    // The kernel's rchar counter holds the bytes this process has got from read calls, whether
    // they came from disk or cache, so a warm cache doesn't change the result. The difference of
    // two calls is what matters; it includes a little for reading the counter itself. The result
    // is -1 where the counter can't be read.
    static qint64 bytesReadSoFar()
    {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : io.readAll().split('\n')) {
            // "rchar:" has six characters, so mid(6) leaves the number with its leading space,
            // which trimmed() removes.
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        }
        return -1;
    }

private slots:
    void trackList_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<QStringList>("tracks");

        // The parts are number, codec, kind, language, title and flag with one space between them.
        // An empty part keeps its space: track 1 has no title, hence the two spaces before
        // "default", and track 2 ends in a space because it has no flag.
        QTest::newRow("ffmpeg's Matroska muxer")
            << film("ffmpeg.mkv")
            << QStringList { "1 S_TEXT/UTF8 text eng  default", "2 S_TEXT/ASS text eng Signs ",
                   "3 S_TEXT/UTF8 text fre  forced" };
        // The language tags differ from the row above, "en" and not "eng", so the list is expected
        // to keep what each film holds.
        QTest::newRow("mkvmerge") << film("mkvmerge.mkv")
                                  << QStringList { "1 S_TEXT/UTF8 text en  default",
                                         "2 S_TEXT/ASS text en Signs default",
                                         "3 S_TEXT/UTF8 text fr  " };
        QTest::newRow("WebM with WebVTT")
            << film("film.webm") << QStringList { "1 D_WEBVTT/SUBTITLES text eng  " };
        QTest::newRow("MP4 with mov_text")
            << film("film.mp4") << QStringList { "1 mov_text text eng  default" };
        // Language and title are both empty here, which makes three spaces in a row.
        QTest::newRow("only a bitmap track")
            << film("bitmap.mkv") << QStringList { "1 S_HDMV/PGS bitmap   default" };
    }
    void trackList()
    {
        QFETCH(QString, film);
        QFETCH(QStringList, tracks);
        const EmbeddedTrackList list = listEmbeddedTracks(film);
        QCOMPARE(list.errorText, QString());
        QStringList listed;
        for (const EmbeddedTrack &track : list.tracks) {
            // The number is filled in first and the five texts in one call, so a title that
            // contains something like %5 would not be taken for a placeholder. A track that is
            // both forced and default is shown as forced.
            listed << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(track.number)
                          .arg(track.codec,
                              track.bitmap         ? u"bitmap"_qs
                                  : track.isText() ? u"text"_qs
                                                   : u"unknown"_qs,
                              track.language, track.title,
                              track.isForced        ? u"forced"_qs
                                  : track.isDefault ? u"default"_qs
                                                    : QString());
        }
        QCOMPARE(listed, tracks);
    }

    // For the same text, an embedded track gives the rows the sidecar reader gives for the file
    // the track was made from, or for what ffmpeg extracts from the film.
    void rowsEqualSidecar_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("sidecar");
        // Tells whether the rows should be reached through the film's subtitle index or by a scan
        // of the film.
        QTest::addColumn<bool>("throughIndex");

        const QString texts = QStringLiteral(TEVORO_TEST_TEXTS "/");
        const QString french = QStringLiteral(TEVORO_TEST_FRENCH);
        QTest::newRow("ffmpeg, SubRip") << film("ffmpeg.mkv") << 1 << texts + "english.srt" << true;
        QTest::newRow("ffmpeg, ASS with styles")
            << film("ffmpeg.mkv") << 2 << texts + "styled.ass" << true;
        QTest::newRow("ffmpeg, second language") << film("ffmpeg.mkv") << 3 << french << true;
        // The reference here is the text ffmpeg took out of the film, not the one the film was
        // made from, so both ways round must give the same rows.
        QTest::newRow("ffmpeg, as ffmpeg extracts SubRip")
            << film("ffmpeg.mkv") << 1 << film("extracted.srt") << true;
        QTest::newRow("ffmpeg, as ffmpeg extracts ASS")
            << film("ffmpeg.mkv") << 2 << film("extracted.ass") << true;
        QTest::newRow("mkvmerge, SubRip")
            << film("mkvmerge.mkv") << 1 << texts + "english.srt" << true;
        QTest::newRow("mkvmerge, ASS compressed with zlib")
            << film("mkvmerge.mkv") << 2 << texts + "styled.ass" << true;
        QTest::newRow("mkvmerge, second language") << film("mkvmerge.mkv") << 3 << french << true;
        // The same texts as in the mkvmerge rows, but without an index for the subtitles: the
        // slower way must give equal rows.
        QTest::newRow("no subtitle index: scan, SubRip")
            << film("nocues.mkv") << 1 << texts + "english.srt" << false;
        QTest::newRow("no subtitle index: scan, compressed ASS")
            << film("nocues.mkv") << 2 << texts + "styled.ass" << false;
        QTest::newRow("WebM, WebVTT") << film("film.webm") << 1 << texts + "cues.vtt" << true;
        // MP4 fills the gaps between subtitles with empty samples; they must not turn into rows.
        QTest::newRow("MP4, mov_text without its empty samples")
            << film("film.mp4") << 1 << texts + "english.srt" << false;
        QTest::newRow("overlapping cues")
            << film("overlap.mkv") << 1 << texts + "overlap.srt" << true;
    }
    void rowsEqualSidecar()
    {
        QFETCH(QString, film);
        QFETCH(int, number);
        QFETCH(QString, sidecar);
        QFETCH(bool, throughIndex);
        const Rows expected = sidecarRows(sidecar);
        // sidecarRows() returns an empty list when it fails, so this stops a broken reference from
        // matching an empty track.
        QVERIFY(!expected.isEmpty());
        SubtitleTrack track;
        const EmbeddedLoad load = loadEmbeddedTrack(film, number, track);
        QCOMPARE(load.problem, EmbeddedReadProblem::None);
        // A fallback to scanning would still give the right rows, so this is the check that
        // notices when the index is no longer used.
        QCOMPARE(load.throughIndex, throughIndex);
        QCOMPARE(rowsOf(track), expected);
        QCOMPARE(track.source().filmPath, film);
    }

    // The ASS track's text keeps its header: styles and script info come back as written.
    void assHeaderKept()
    {
        SubtitleTrack track;
        const EmbeddedLoad load = loadEmbeddedTrack(film("mkvmerge.mkv"), 2, track);
        QCOMPARE(load.text.extension, QStringLiteral(".ass"));
        QVERIFY(load.text.text.contains("[V4+ Styles]"));
        QVERIFY(load.text.text.contains(
            "Style: Sign,DejaVu Sans,16,&H0000FFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,"));
        // Matroska keeps the times of an ASS line in the block and not in its text, so a full
        // Dialogue line shows that start and end were put back in their places.
        QVERIFY(load.text.text.contains("Dialogue: 1,0:00:02.00,0:00:04.00,Sign,,0,0,0,,"
                                        "{\\an8\\pos(192,20)}STATION, PLATFORM 2"));
    }

    // Reading a track through the index touches its blocks and the film's header, not the
    // several megabytes of pictures around them.
    void indexPathReadsOnlyTheSubtitleBlocks()
    {
        const QString path = film("big.mkv");
        // The film has to be far larger than the limit below, or a full scan could pass as well:
        // 16 KiB is less than 1/128 of 2 MiB.
        QVERIFY(QFileInfo(path).size() > 2 * 1024 * 1024);
        // Taken before the film is opened, so that reading the header and the index counts too.
        const qint64 before = bytesReadSoFar();
        QVERIFY(before >= 0);
        FileByteSource source(path);
        MatroskaFile matroska(source);
        QVERIFY(matroska.open());
        // Without an index for track 1 the test would measure a scan, so this is made sure of
        // before the read.
        QVERIFY(matroska.hasIndexFor(1));
        const EmbeddedTrackRead read = matroska.readTrack(1);
        // Taken right after the read, so that nothing the checks below do is counted.
        const qint64 used = bytesReadSoFar() - before;
        QCOMPARE(read.problem, EmbeddedReadProblem::None);
        QCOMPARE(read.packets.size(), 4);
        // Header, track list and index: about 2 KiB; four clusters' heads and four blocks.
        QVERIFY2(used < 16 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(used)));
    }

    void scanShowsProgress()
    {
        QList<int> seen;
        EmbeddedLoadOptions options;
        // nocues.mkv has no subtitle index, so the load must scan, which takes long enough to be
        // worth reporting.
        options.progress = [&seen](int percent) { seen.append(percent); };
        SubtitleTrack track;
        const EmbeddedLoad load = loadEmbeddedTrack(film("nocues.mkv"), 1, track, options);
        QCOMPARE(load.problem, EmbeddedReadProblem::None);
        // This must stay ahead of first() and last(), which need a list that is not empty.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 100);
        // Percentages may repeat but must not go back.
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QVERIFY(seen.first() >= 0);
    }

    void scanIsCancelled_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("before it starts") << true;
        QTest::newRow("while it reads") << false;
    }
    void scanIsCancelled()
    {
        QFETCH(bool, before);
        std::atomic_bool cancel = before;
        EmbeddedLoadOptions options;
        // The options hold just a pointer to the flag, so the flag has to live until the load has
        // returned.
        options.cancel = &cancel;
        // The first progress report sets the flag, so the "while it reads" row stops the scan from
        // inside, without a second thread or any waiting. In the other row the flag is already set
        // at the start.
        options.progress = [&cancel](int) { cancel = true; };
        SubtitleTrack track;
        const EmbeddedLoad load = loadEmbeddedTrack(film("nocues.mkv"), 1, track, options);
        QCOMPARE(load.problem, EmbeddedReadProblem::Cancelled);
        // A cancelled load must not hand over the rows read so far, unlike a film that is cut off.
        QCOMPARE(track.count(), 0);
    }

    // A film cut off gives the rows before the cut and says so.
    void cutFilm()
    {
        // The same track of the uncut film is the reference for how many rows there should be and
        // what they hold.
        SubtitleTrack whole;
        QCOMPARE(
            loadEmbeddedTrack(film("ffmpeg.mkv"), 3, whole).problem, EmbeddedReadProblem::None);
        SubtitleTrack cut;
        const EmbeddedLoad load = loadEmbeddedTrack(film("cut.mkv"), 3, cut);
        QCOMPARE(load.problem, EmbeddedReadProblem::Truncated);
        QVERIFY(load.detail.contains(u"ends early"));
        QVERIFY(cut.count() > 0);
        // Fewer rows than in the whole film prove that the cut hit this track, and they keep
        // first() in the next check within the list's range.
        QVERIFY(cut.count() < whole.count());
        // The rows before the cut must be the same ones, in the same order, with none damaged by
        // the cut.
        QCOMPARE(rowsOf(cut), rowsOf(whole).first(cut.count()));
    }

    void bitmapTrack()
    {
        const EmbeddedTrackList list = listEmbeddedTracks(film("bitmap.mkv"));
        // With nothing but pictures in the film no track is chosen; the load below names the track
        // by number and is refused for itself.
        QCOMPARE(chooseEmbeddedTrack(list.tracks), std::nullopt);
        SubtitleTrack track;
        const EmbeddedLoad load = loadEmbeddedTrack(film("bitmap.mkv"), 1, track);
        QCOMPARE(load.problem, EmbeddedReadProblem::NotText);
        // The detail has to name the codec, so that the user learns what kind of track it is.
        QVERIFY(load.detail.contains(u"S_HDMV/PGS"));
        QCOMPARE(track.count(), 0);
    }

    void notAFilm_data()
    {
        QTest::addColumn<QString>("path");
        // Three ways of not being a film: no such path, a readable file with other content, and a
        // folder. All must end in the same problem code.
        QTest::newRow("missing") << film("missing.mkv");
        QTest::newRow("a script") << QStringLiteral(TEVORO_TEST_TEXTS "/make-pgs.py");
        QTest::newRow("a folder") << QStringLiteral(TEVORO_TEST_FILMS);
    }
    void notAFilm()
    {
        QFETCH(QString, path);
        QVERIFY(!listEmbeddedTracks(path).errorText.isEmpty());
        SubtitleTrack track;
        QCOMPARE(loadEmbeddedTrack(path, 1, track).problem, EmbeddedReadProblem::CannotOpen);
    }

    void choice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>(
            "tracks"); // language, then flags: d default, f forced, b bitmap
        QTest::addColumn<int>("chosen");

        // The numbers expected count from 1 in the order of the list. "Deutsch" has to match the
        // tag "ger", and the default flag of the English track doesn't outweigh the language.
        QTest::newRow("the program's language first")
            << "Deutsch" << QStringList { "eng d", "ger", "fre" } << 2;
        // With no German track English comes next, and "en-GB" counts as English in spite of its
        // region; the default flag on "fre" again loses to the language.
        QTest::newRow("then English") << "Deutsch" << QStringList { "fre d", "en-GB", "ita" } << 2;
        // With neither a program language nor English, the tags decide in alphabetical order:
        // "fre" comes before "ita" and "rus", so track 2 is chosen.
        QTest::newRow("then the rest by tag") << "" << QStringList { "ita", "fre", "rus" } << 2;
        // Both are English, and the full track wins although the forced one is also the default,
        // so forced is weighed before default.
        QTest::newRow("a full track before a forced one")
            << "" << QStringList { "eng f d", "eng" } << 2;
        QTest::newRow("the film's default within a language")
            << "" << QStringList { "eng", "eng d" } << 2;
        QTest::newRow("bitmap tracks never") << "" << QStringList { "eng b d", "fre" } << 2;
        // 0 stands for no choice.
        QTest::newRow("no text track") << "" << QStringList { "eng b" } << 0;
    }
    void choice()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, tracks);
        QFETCH(int, chosen);
        QList<EmbeddedTrack> list;
        for (const QString &description : tracks) {
            const QStringList parts = description.split(u' ');
            EmbeddedTrack track;
            // The size is read before the append, so the first track gets number 1.
            track.number = int(list.size()) + 1;
            track.language = parts.first();
            // contains() looks for a whole word, so the "f" in "fre" is not taken for the forced
            // flag.
            track.isDefault = parts.contains(u"d"_qs);
            track.isForced = parts.contains(u"f"_qs);
            track.bitmap = parts.contains(u"b"_qs);
            // SubRip stands in for text formats in general, as the table only tells text from
            // pictures.
            track.format = track.bitmap ? EmbeddedTextFormat::None : EmbeddedTextFormat::SubRip;
            list.append(track);
        }
        const std::optional<EmbeddedTrack> choice = chooseEmbeddedTrack(list, language);
        // No track in the list has number 0, so an empty choice can't be mistaken for one.
        QCOMPARE(choice ? choice->number : 0, chosen);
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedTracks)
#include "tst_embeddedtracks.moc"
