/*
 * Opens films through MediaOpener with real files in a temporary folder and checks what reaches
 * the subtitle track, the pane, the settings and the scripted player. The usual path is a fresh
 * Fixture, setPendingFile, B_OpenClick and then waitForLoad, because subtitle rows are read on
 * another thread and arrive through the event loop. What is checked between B_OpenClick and the
 * wait is therefore the loading state, and what is checked after it is the result. A film without
 * a subtitle file starts no load, so its result is there as soon as B_OpenClick returns. The
 * temporary folder is shared by the whole run, so the tests keep their files apart by subfolder or
 * name.
 */
#include "core/Settings.h"
#include "playback/MediaOpener.h"
#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTimeIndex.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

class TestMediaOpener : public QObject
{
    Q_OBJECT

    // The pane records every change it is given, with the first display line.
    struct RecordingPaneHost : FakeSubtitlePaneHost
    {
        // The state and the call list are borrowed, so both must outlive the host; Fixture
        // declares them before it for that reason.
        RecordingPaneHost(const SubtitleSyncState &state, QStringList &calls)
            : FakeSubtitlePaneHost(&state)
            , m_sync(state)
            , m_calls(calls)
        {
        }
        void setPaneHtml(const QString &newHtml) override
        {
            // The base class keeps the HTML; the entry added afterwards holds the first line as it
            // is at this render, so a text that is soon overwritten can still be found in the
            // list.
            FakeSubtitlePaneHost::setPaneHtml(newHtml);
            m_calls << QStringLiteral("render ") + m_sync.PaneLine1;
        }
        const SubtitleSyncState &m_sync;
        QStringList &m_calls;
    };

    // Members are built in declaration order and destroyed in reverse. The host needs sync and
    // calls, the synchroniser needs the host, track, settings and media, and the opener uses
    // nearly all of them, so it stands last and goes first. Moving a member up or down can leave a
    // reference to something not yet built.
    struct Fixture
    {
        ScriptedMediaControl media;
        SubtitleTrack track;
        SubtitleSyncState sync;
        Settings settings;
        QStringList calls;
        // What the user picks in the file dialog: no value, or an empty string, stands for a
        // cancelled dialog, and a path is opened at once.
        std::optional<QString> dialogAnswer;
        int dialogShown = 0;
        // Starts true and changes with the signal alone, so a check for true also holds when no
        // signal was sent; a check for false proves that one was.
        bool buttonsEnabled = true;
        RecordingPaneHost host { sync, calls };
        SubtitleSynchronizer synchronizer { sync, track, host, settings, &media };
        std::unique_ptr<MediaOpener> opener;

        Fixture()
        {
            // A folder no test creates, so a LastDir that still reads "/start/" shows that the
            // opener left it alone.
            settings.LastDir = QStringLiteral("/start/");
            // An arbitrary height that can be recognised later: noSubtitleFileEmptiesTheTrack
            // finds the same 77 in settings.SubsWindowHeight.
            host.heightPx = 77;
            opener = std::make_unique<MediaOpener>(media, track, synchronizer, settings,
                [](const QString &text) { return QStringLiteral("T:") + text; });
            // These connections have no context object, so the lambdas run directly inside the
            // emit and last as long as the opener. They capture the fixture's address, which is
            // why a Fixture must stay where it was built.
            QObject::connect(opener.get(), &MediaOpener::pictureShown,
                [this] { calls << QStringLiteral("refit"); });
            QObject::connect(opener.get(), &MediaOpener::subtitleJumpsEnabled,
                [this](bool on) { buttonsEnabled = on; });
            // Plays the part of the window that owns the file dialog. It runs before B_OpenClick
            // returns, so a chosen film is already open when the test goes on to its next line.
            QObject::connect(opener.get(), &MediaOpener::mediaFileWanted,
                [this](const QString &title, const QString &folder, const QString &filter) {
                    ++dialogShown;
                    calls << QStringLiteral("dialog ") + title + u' ' + folder;
                    Q_UNUSED(filter);
                    if (dialogAnswer && !dialogAnswer->isEmpty())
                        opener->open(*dialogAnswer);
                });
        }

        // The subtitle file is read on a thread of its own; its rows arrive with the signal.
        bool waitForLoad()
        {
            // The signal comes through the event loop, which does not run between B_OpenClick and
            // this call, so a spy made this late still catches it. isLoading is asked first so
            // that a load that never started fails at once instead of after ten seconds. A load
            // that ends in an error also counts as loaded here.
            QSignalSpy loaded(opener.get(), &MediaOpener::subtitlesLoaded);
            return opener->isLoading() && loaded.wait(10000);
        }
    };

    // One folder for all test functions and all their data rows, removed with the test object. A
    // subtitle file left by one row would be found by another that used the same folder and film
    // name.
    QTemporaryDir m_dir;

    // Creates missing parent folders, replaces an existing file and returns the full path. Empty
    // content still creates the file, which is enough for a film here, since the scripted player
    // only receives its path.
    QString make(const QString &name, const QByteArray &content = QByteArray())
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // A file with one cue from second 1 to second 2. The text is appended as raw bytes, which lets
    // rereadInAChosenEncoding pass letters that are not UTF-8.
    static QByteArray srt(const char *text)
    {
        return QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n") + text + "\r\n\r\n";
    }

private slots:
    // Each row has its own folder, so the candidates of one row cannot be found by the next.
    void sidecarOrder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expectedLine1");
        QTest::newRow("srt before sub")
            << "a"
            << "film.avi" << QStringList { "film.srt", "film.sub" } << "from srt";
        QTest::newRow("only ssa") << "b"
                                  << "film.avi" << QStringList { "film.ssa" } << "from ssa";
        // The .ssa file is listed, and so written, first: taking the oldest file or the first one
        // created would give "from ssa" and fail.
        QTest::newRow("ass before ssa")
            << "c"
            << "film.mkv" << QStringList { "film.ssa", "film.ass" } << "from ass";
        QTest::newRow("no extension") << "d"
                                      << "film" << QStringList { "film.srt" } << "from srt";
        // The extension must be looked for in the file name alone. Cutting "my.videos/film" at its
        // last dot would give "my.srt" instead of "my.videos/film.srt".
        QTest::newRow("dot in folder") << "my.videos"
                                       << "film" << QStringList { "film.srt" } << "from srt";
    }
    void sidecarOrder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, media);
        QFETCH(QStringList, present);
        QFETCH(QString, expectedLine1);

        // Each file is valid for its format and its text names its extension, so the row that
        // arrives tells which of the files was read.
        for (const QString &name : present) {
            QByteArray content;
            if (name.endsWith(".srt"))
                content = srt("from srt");
            else if (name.endsWith(".sub"))
                content = "[SUBTITLE]\r\n00:00:01.00,00:00:02.00\r\nfrom sub\r\n";
            else
                content = QByteArray("[Events]\r\nFormat: Layer, Start, End, Style, Text\r\n"
                                     "Dialogue: 0,0:00:01.00,0:00:02.00,Default,from ")
                    + (name.endsWith(".ass") ? "ass" : "ssa") + "\r\n";
            make(folder + u'/' + name, content);
        }
        const QString mediaPath = make(folder + u'/' + media, "not a film");

        Fixture f;
        // A pending file takes the place of the dialog and is used up by the click, as the next
        // checks show.
        f.opener->setPendingFile(mediaPath);
        f.opener->B_OpenClick();

        QCOMPARE(f.dialogShown, 0);
        QVERIFY(f.opener->pendingFile().isEmpty());
        QCOMPARE(f.media.URL(), mediaPath);
        // Loading: the pane says so, the timer waits, the rows are not there yet.
        QCOMPARE(f.sync.PaneLine1, QStringLiteral("T:Carico i sottotitoli..."));
        QVERIFY(!f.synchronizer.ticksActive());
        QCOMPARE(f.track.count(), 0);
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 1);
        // The cell is an optional; value_or turns a missing one into an empty string, so the
        // comparison fails with a message instead of reading an empty optional.
        QCOMPARE(f.track.cell(0, SubtitleTrack::Line1).value_or(QString()), expectedLine1);
        QVERIFY(f.buttonsEnabled);
        QVERIFY(f.synchronizer.ticksActive());
        // The folder is stored with a slash at its end, "<temporary folder>/a/" for the first row.
        QCOMPARE(f.settings.LastDir, m_dir.filePath(folder) + u'/');
        // By now the pane shows something else, so the loading text is looked for among the
        // recorded renders.
        QVERIFY(f.calls.contains(QStringLiteral("render T:Carico i sottotitoli...")));
        // The cursor went back to the start, which empties the loading text.
        QVERIFY(f.sync.PaneLine1.isEmpty());
        QCOMPARE(f.sync.CurrentSubIndex, 0);
    }

    void noSubtitleFileEmptiesTheTrack()
    {
        const QString withSubs = make("e/one.avi");
        make("e/one.srt", srt("first"));
        const QString without = make("e/two.avi");

        Fixture f;
        // The first film must bring a row, or the empty track after the second one would prove
        // nothing.
        f.opener->setPendingFile(withSubs);
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 1);
        const QString lastDir = f.settings.LastDir;

        f.opener->setPendingFile(without);
        // Stopped by hand so that the last check can tell whether the opener starts the ticks
        // again by itself.
        f.synchronizer.stopTicks();
        f.opener->B_OpenClick();
        // There is no wait here: with no subtitle file no thread is started, and the track is
        // already empty when the click returns.
        QCOMPARE(f.track.count(), 0);
        QCOMPARE(f.sync.PaneLine1, QStringLiteral("T:Sottotitoli non presenti:"));
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("two.srt")); // the name it looked for
        QVERIFY(!f.buttonsEnabled);
        QCOMPARE(f.settings.SubsWindowHeight, 77);
        QCOMPARE(f.settings.LastDir, lastDir);
        QVERIFY(!f.synchronizer.ticksActive()); // the timer is left as it was
    }

    // The loading thread indexes the rows it made: the index comes with the rows, after they
    // reached the track, and is the one a build over the track gives (rows out of time order).
    void loadedRowsComeWithTheirIndex()
    {
        Fixture f;
        // The cues start at 5, 1 and 3 seconds, so the track rows are 0, 1, 2 while their order in
        // time is 1, 2, 0. An index that merely followed the file would differ.
        make(QStringLiteral("idx/film.srt"),
            "1\r\n00:00:05,000 --> 00:00:06,000\r\nLate\r\n\r\n"
            "2\r\n00:00:01,000 --> 00:00:02,500\r\nEarly\r\n\r\n"
            "3\r\n00:00:03,000 --> 00:00:04,000\r\nMiddle\r\n\r\n");
        f.opener->setPendingFile(make(QStringLiteral("idx/film.avi")));
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 3);
        // Handed to the synchroniser, which has nothing left to build.
        QVERIFY(f.synchronizer.timeIndexCurrent());
        const SubtitleTimeIndex &handed = f.synchronizer.timeIndex();
        SubtitleTimeIndex fresh;
        // Built on the test's thread from the finished track, as the reference for the index the
        // loading thread made.
        fresh.build(f.track);
        QCOMPARE(handed.trackRows(), fresh.trackRows());
        // The loop below runs to the size of the fresh index and reads both, so the sizes must
        // agree first; QCOMPARE leaves the function when they do not.
        QCOMPARE(handed.entries().size(), fresh.entries().size());
        for (std::size_t i = 0; i < fresh.entries().size(); ++i) {
            QCOMPARE(handed.entries()[i].row, fresh.entries()[i].row);
            QCOMPARE(handed.entries()[i].startSeconds, fresh.entries()[i].startSeconds);
            QCOMPARE(handed.entries()[i].endSeconds, fresh.entries()[i].endSeconds);
        }
        // Rows count from 0, so row 1 is "Early", the cue that starts first.
        QCOMPARE(handed.entries().front().row, 1);
    }

    // "Read as": the same file again in the chosen encoding, through the loading thread; the
    // track keeps the file, the film and the encoding it was read in.
    void rereadInAChosenEncoding()
    {
        Fixture f;
        // Nothing has been opened yet, so there is no file to read again and the call returns
        // false.
        QVERIFY(!f.opener->rereadSubtitles("KOI8-R"));
        // "Привет" in Windows-1251; read as KOI8-R the same bytes are other letters.
        const QString film = make(QStringLiteral("again/film.avi"));
        f.opener->setPendingFile(film);
        // Written after the film became pending, which is early enough: the subtitle file is
        // looked for at the click.
        const QString subtitles
            = make(QStringLiteral("again/film.srt"), srt("\xCF\xF0\xE8\xE2\xE5\xF2"));
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.source().path, subtitles);
        QCOMPARE(f.track.source().filmPath, film);
        // An ordinary open forces nothing; this field is filled by a reread alone, while encoding
        // tells what the rows were read in.
        QVERIFY(f.track.source().forcedEncoding.isEmpty());

        QVERIFY(f.opener->rereadSubtitles("CP1251"));
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 1);
        QCOMPARE(*f.track.cell(0, SubtitleTrack::Line1), QStringLiteral("Привет"));
        QCOMPARE(f.track.source().encoding, QByteArray("CP1251"));
        QCOMPARE(f.track.source().forcedEncoding, QByteArray("CP1251"));
        // The index of the rows read again came with them.
        QVERIFY(f.synchronizer.timeIndexCurrent());
        QCOMPARE(f.synchronizer.timeIndex().trackRows(), 1);

        QVERIFY(f.opener->rereadSubtitles("KOI8-R"));
        QVERIFY(f.waitForLoad());
        // The same six bytes give six other letters: the first, CF, is "П" in Windows-1251 and "о"
        // in KOI8-R. The result also shows that the bytes come from the file again, not from the
        // text decoded before.
        QCOMPARE(*f.track.cell(0, SubtitleTrack::Line1), QStringLiteral("оПХБЕР"));
        QCOMPARE(f.track.source().encoding, QByteArray("KOI8-R"));
        // A reread replaces the rows but must keep the path and the film, or the next reread would
        // have nothing to go by.
        QCOMPARE(f.track.source().path, subtitles);
        QCOMPARE(f.track.source().filmPath, film);
    }

    void folderIsNoFilm()
    {
        // The folder is named like a film and has a matching subtitle file beside it, so neither
        // the name nor the sidecar can give it away.
        const QString folder = m_dir.filePath("films.avi");
        QVERIFY(QDir().mkpath(folder));
        make("films.srt", srt("beside the folder"));

        Fixture f;
        // A refused open must leave the present track alone; this row shows whether it was
        // cleared.
        f.track.appendRow(SubtitleRow { { "1", "00:00:01,000", "00:00:02,000", "kept" } });
        f.opener->setPendingFile(folder);
        f.opener->B_OpenClick();
        // An empty log means that the player received no command, so a film already playing would
        // go on.
        QVERIFY(f.media.log().isEmpty());
        QVERIFY(!f.opener->isLoading());
        QCOMPARE(f.track.count(), 1);
        QVERIFY(f.sync.PaneLine1.contains(QStringLiteral("T:A folder is not a film:")));
        QCOMPARE(f.sync.PaneLine2, folder);
        // The message is the last thing recorded, so no refit of the picture followed it.
        QVERIFY(f.calls.last().startsWith(QStringLiteral("render")));
    }

    // A newer open while an older file still loads: only the newer rows reach the track, also
    // when the older load ends last.
    void newerOpenWins_data()
    {
        QTest::addColumn<bool>("newerHasSubtitles");
        QTest::newRow("newer with subtitles") << true;
        QTest::newRow("newer without subtitles") << false;
    }
    void newerOpenWins()
    {
        QFETCH(bool, newerHasSubtitles);
        // Separate folders matter here: newer.srt from the first row would otherwise still lie
        // beside newer.avi in the second, which needs it to be absent.
        const QString tag = newerHasSubtitles ? "w" : "wo";
        QByteArray big;
        // Twenty thousand cues make the older load long enough to be still under way when the
        // second click comes.
        for (int i = 1; i <= 20000; ++i)
            big += QByteArray::number(i) + "\r\n00:00:01,000 --> 00:00:02,000\r\nolder\r\n\r\n";
        const QString older = make(tag + "/older.avi");
        make(tag + "/older.srt", big);
        const QString newer = make(tag + "/newer.avi");
        if (newerHasSubtitles)
            make(tag + "/newer.srt", srt("newer"));

        Fixture f;
        // Set up before both clicks so that it counts the signals of either load, which
        // waitForLoad with its own late spy could not do.
        QSignalSpy loaded(f.opener.get(), &MediaOpener::subtitlesLoaded);
        f.opener->setPendingFile(older);
        f.opener->B_OpenClick();
        QVERIFY(f.opener->isLoading());
        f.opener->setPendingFile(newer);
        f.opener->B_OpenClick();
        // isLoading speaks of the newest open alone: it is false for a film without subtitles
        // although the older thread may still be running.
        QCOMPARE(f.opener->isLoading(), newerHasSubtitles);
        // Every load has come back, the void one included.
        QTRY_COMPARE_WITH_TIMEOUT(f.opener->runningLoads(), 0, 10000);
        // Gives anything still queued a chance to arrive, so that a late delivery of the older
        // rows would show in the counts below.
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), newerHasSubtitles ? 1 : 0);
        // The older rows would make this 20000.
        QCOMPARE(f.track.count(), newerHasSubtitles ? 1 : 0);
        if (newerHasSubtitles)
            QCOMPARE(
                f.track.cell(0, SubtitleTrack::Line1).value_or(QString()), QStringLiteral("newer"));
        else
            QCOMPARE(f.sync.PaneLine2, QStringLiteral("newer.srt"));
        // The older open had paused the ticks for its load. They must run again even when the
        // newer film has nothing to load and the older result is thrown away.
        QVERIFY(f.synchronizer.ticksActive());
        // LastDir moves when rows arrive, so the discarded load must not change it either.
        QCOMPARE(f.settings.LastDir,
            newerHasSubtitles ? m_dir.filePath(tag) + u'/' : QStringLiteral("/start/"));
    }

    // What is no subtitle file to read is refused with a message in the pane; a FIFO without
    // a writer must not block the load.
    void refusedSidecar_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expectedReason");
        QTest::newRow("FIFO") << "fifo" << subtitleReadErrorText(SubtitleReadError::NotRegularFile);
        QTest::newRow("oversize") << "big" << subtitleReadErrorText(SubtitleReadError::TooLarge);
    }
    void refusedSidecar()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expectedReason);
        // Also creates the folder, which neither mkfifo nor QFile below would do.
        const QString media = make(kind + "/film.avi");
        const QString sidecar = m_dir.filePath(kind + "/film.srt");
        if (kind == "fifo") {
            // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody
            // does here, so a reader that did not check the file type first would hang and
            // waitForLoad would time out.
            QCOMPARE(::mkfifo(QFile::encodeName(sidecar).constData(), 0600), 0);
        } else {
            QFile file(sidecar);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(MaxSubtitleFileBytes + 1)); // sparse: no disk is filled
        }

        Fixture f;
        f.opener->setPendingFile(media);
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 0);
        QVERIFY(f.synchronizer.ticksActive());
        // The reason stands in red on the first line and the bare file name on the second. Both
        // cases end with an empty track and running ticks, so a refusal does not stop playback.
        QVERIFY(f.sync.PaneLine1.contains(QStringLiteral("clRed")));
        QVERIFY(f.sync.PaneLine1.contains(QStringLiteral("T:") + expectedReason));
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("film.srt"));
    }

    void dialogAndCancel()
    {
        Fixture f;
        f.dialogAnswer = std::nullopt;
        f.opener->B_OpenClick();
        QCOMPARE(f.dialogShown, 1);
        // With no pending file the dialog is asked for, with a translated title and LastDir as the
        // starting folder.
        QCOMPARE(f.calls.first(), QStringLiteral("dialog T:Apri... /start/"));
        QVERIFY(f.media.log().isEmpty());
        QVERIFY(f.buttonsEnabled);

        const QString chosen = make("f/picked.mp4");
        f.dialogAnswer = chosen;
        f.opener->B_OpenClick();
        QCOMPARE(f.media.URL(), chosen);
        const QStringList log = f.media.log();
        // The start of the log is fixed: stop comes before the picture is made visible. What
        // follows is left open here.
        QCOMPARE(log.mid(0, 2), (QStringList { "stop", "setVisible true" }));
    }

    void unavailablePlayerDoesNothing()
    {
        Fixture f;
        f.media.setAvailable(false);
        f.opener->setPendingFile(QStringLiteral("/films/x.avi"));
        f.opener->B_OpenClick();
        QCOMPARE(f.dialogShown, 0);
        // Without a player the click does not use up the pending file, unlike a normal open, so it
        // is still there for a later click. The path need not exist, since nothing gets as far as
        // looking at it.
        QCOMPARE(f.opener->pendingFile(), QStringLiteral("/films/x.avi"));
        QVERIFY(f.media.log().isEmpty());
    }

    void unreadableSubtitleFileIsReported()
    {
        // The subtitle file is there but every read of it fails (even for root): it stands
        // for a file removed or locked between the look and the read.
        const QString media = make("g/film.avi");
        // On Linux this counts as a regular file, so it is not turned away as the FIFO is. Reading
        // starts at address 0, which is not mapped, and fails for every user. The link needs the
        // folder g, made by the line before.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), m_dir.filePath("g/film.srt")));

        Fixture f;
        f.opener->setPendingFile(media);
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 0);
        QVERIFY(f.synchronizer.ticksActive());
        QVERIFY(f.sync.PaneLine1.contains(QStringLiteral("clRed")));
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("film.srt"));
        QCOMPARE(f.settings.LastDir, QStringLiteral("/start/"));
    }

    // Rows read from an HTML page would be garbage: the pane says why there are none.
    void fileThatIsNoSubtitleFileIsReported()
    {
        const QString media = make("h/film.avi");
        make("h/film.srt", "<!DOCTYPE html>\n<html><body>Film subtitles</body></html>\n");

        Fixture f;
        f.opener->setPendingFile(media);
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 0);
        QVERIFY(f.synchronizer.ticksActive());
        QCOMPARE(f.sync.PaneLine1, QStringLiteral("T:Sottotitoli non presenti:"));
        // Here the reason follows the file name on the second line, and the first line is the same
        // as for a film with no subtitle file.
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("film.srt: T:not a subtitle file it can read"));
        // With no rows there is nothing to jump to, so the buttons go off, as they do when the
        // file is missing.
        QVERIFY(!f.buttonsEnabled);
    }

    // A MicroDVD file that names no frame rate is timed with the film's when the engine knows it.
    void microDvdTakesTheFilmsFrameRate()
    {
        const QString media = make("i/film.avi");
        make("i/film.sub", "{25}{50}Frames\n");

        Fixture f;
        // Set before the click, since the load needs the rate to turn frames into time: at 25
        // frames a second, frame 25 is second 1 and frame 50 is second 2.
        f.media.setFramesPerSecondValue(25.0);
        f.opener->setPendingFile(media);
        f.opener->B_OpenClick();
        QVERIFY(f.waitForLoad());
        QCOMPARE(f.track.count(), 1);
        QCOMPARE(f.track.cell(0, SubtitleTrack::From), QStringLiteral("00:00:01,000"));
        QCOMPARE(f.track.cell(0, SubtitleTrack::To), QStringLiteral("00:00:02,000"));
    }

    void dropOpensTheFirstLocalFile()
    {
        const QString first = make("h/first.avi");
        const QString second = make("h/second.avi");
        Fixture f;
        // The web address comes first and is passed over; the second local file must not replace
        // the first one afterwards.
        f.opener->dropFiles({ QUrl(QStringLiteral("https://example.org/x.avi")),
            QUrl::fromLocalFile(first), QUrl::fromLocalFile(second) });
        QCOMPARE(f.media.URL(), first);
        QCOMPARE(f.dialogShown, 0);
    }

    void filterList()
    {
        // The list is static, so no fixture is needed. Each checked group names its extensions
        // twice, with commas for the reader and as "*.ext" patterns for the dialog, and the two
        // must stay in step. The first entry gathers the patterns from *.wmv to *.3gpp and must
        // not become a catch-all.
        const QStringList filters = MediaOpener::openDialogFilters();
        QCOMPARE(filters.size(), 18);
        QVERIFY(filters.first().startsWith(QStringLiteral("All Media Files (*.wmv *.wmp")));
        QVERIFY(filters.first().endsWith(QStringLiteral("*.3g2 *.3gpp)")));
        QVERIFY(!filters.first().contains(QStringLiteral("*.*")));
        QCOMPARE(filters.at(2),
            QStringLiteral("Windows Media (wmv,wmp,wm,asf) (*.wmv *.wmp *.wm *.asf)"));
        QCOMPARE(filters.last(),
            QStringLiteral("Quicktime (mov,qt,amr,3gp,3gp2,3g2,3gpp) (*.mov *.qt *.amr *.3gp "
                           "*.3gp2 *.3g2 *.3gpp)"));
    }
};

// Runs on a QCoreApplication, which gives the event loop that the loads need without asking for a
// display.
QTEST_GUILESS_MAIN(TestMediaOpener)
#include "tst_mediaopener.moc"
