/*
 * Runs MediaOpener against a scripted media control and hooks that record what it asks of the
 * window. A test puts films and subtitle files into a temporary folder, sets either the pending
 * path or the answer of the file dialog, and then calls B_OpenClick or dropFiles. Afterwards it
 * reads the outcome from the state the opener shares with the fixture: track, pane lines, timer,
 * settings, button state and call log.
 */
#include "app/Settings.h"
#include "playback/SubtitleSyncState.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/ui/MediaOpener.h"

#include "ScriptedMediaControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMediaOpener : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        ScriptedMediaControl media;
        SubtitleTrack track;
        SubtitleLines lines;
        SubtitleSyncState sync;
        Settings settings;
        // The opener sees later changes to this flag: unavailablePlayerDoesNothing clears it after
        // the opener has been built.
        bool playerAvailable = true;
        QTimer timerSubs;
        QString pending;
        QStringList calls;
        // No value stands for a cancelled dialog.
        std::optional<QString> dialogAnswer;
        int dialogShown = 0;
        bool buttonsEnabled = true;
        // An unusual number, so that it can be recognised when it turns up in
        // settings.SubsWindowHeight.
        int paneHeight = 77;
        // Declared last and therefore destroyed first, while the members it was built with still
        // exist.
        std::unique_ptr<MediaOpener> opener;

        Fixture()
        {
            settings.LastDir = QStringLiteral("/start/");
            MediaOpener::Hooks hooks;
            // The prefix shows in the expected strings which texts went through translation and
            // which, like file names, did not.
            hooks.Translate = [](const QString &text) { return QStringLiteral("T:") + text; };
            hooks.fallbackCodePage = [] { return 1252; };
            // Logs the first pane line as it is at this moment. The reset hook clears it later, so
            // the loading message can be checked through the log alone.
            hooks.RenderSubtitlePane = [this] { calls << QStringLiteral("render ") + sync.PaneLine1; };
            // Clears the pane and starts the timer, so isActive() can show that an opening got
            // this far.
            hooks.ResetSubtitleCursor = [this] {
                calls << QStringLiteral("reset");
                sync.PaneLine1.clear();
                sync.PaneLine2.clear();
                timerSubs.start(100);
            };
            hooks.UpdateVideoRect = [this] { calls << QStringLiteral("refit"); };
            hooks.subtitlePaneHeight = [this] { return paneHeight; };
            hooks.setSubtitleButtonsEnabled = [this](bool on) { buttonsEnabled = on; };
            hooks.askForMediaFile = [this](const QString &title, const QString &folder, const QString &filter) {
                ++dialogShown;
                calls << QStringLiteral("dialog ") + title + u' ' + folder;
                Q_UNUSED(filter);
                return dialogAnswer;
            };
            opener = std::make_unique<MediaOpener>(media, track, lines, sync, settings, playerAvailable,
                                                   timerSubs, pending, hooks);
        }
    };

    QTemporaryDir m_dir;

    // Returns the path even when the file could not be written. Empty content will do for films,
    // since the scripted control stands in for the player.
    QString make(const QString &name, const QByteArray &content = QByteArray())
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // One SubRip cue of four lines: number, timing, text and a blank.
    static QByteArray srt(const char *text)
    {
        return QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n") + text + "\r\n\r\n";
    }

private slots:
    void sidecarOrder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("expectedLine1");
        // Each row has a folder of its own, because m_dir is shared by the whole run and files
        // left by one row could be picked up by another.
        QTest::newRow("srt before sub") << "a" << "film.avi" << QStringList{"film.srt", "film.sub"} << "from srt";
        QTest::newRow("only ssa") << "b" << "film.avi" << QStringList{"film.ssa"} << "from ssa";
        // The .ssa file is created first, so the .ass file can't win by order of creation.
        QTest::newRow("ass before ssa") << "c" << "film.mkv" << QStringList{"film.ssa", "film.ass"} << "from ass";
        QTest::newRow("no extension") << "d" << "film" << QStringList{"film.srt"} << "from srt";
        // The dot belongs to the folder. Cutting the path at its last dot would turn
        // "my.videos/film" into "my" and look for "my.srt".
        QTest::newRow("dot in folder") << "my.videos" << "film" << QStringList{"film.srt"} << "from srt";
    }
    void sidecarOrder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, media);
        QFETCH(QStringList, present);
        QFETCH(QString, expectedLine1);

        // The text inside names the file's extension, so the first text line in the track tells
        // which file was read.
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
        // A pending path takes the place of the dialog and is used up by the opening, hence the
        // checks for no dialog and an empty path below.
        f.pending = mediaPath;
        f.opener->B_OpenClick();

        QCOMPARE(f.dialogShown, 0);
        QVERIFY(f.pending.isEmpty());
        QCOMPARE(f.media.URL(), mediaPath);
        QCOMPARE(f.track.count(), 1);
        QCOMPARE(f.track.cell(0, SubtitleTrack::Line1).value_or(QString()), expectedLine1);
        QVERIFY(f.buttonsEnabled);
        QVERIFY(f.timerSubs.isActive());
        // LastDir keeps the closing slash, as in the fixture's starting value.
        QCOMPARE(f.settings.LastDir, m_dir.filePath(folder) + u'/');
        QVERIFY(f.calls.contains(QStringLiteral("render T:Carico i sottotitoli...")));
        // The reset has to come last, since it clears the loading message from the pane.
        QCOMPARE(f.calls.last(), QStringLiteral("reset"));
    }

    void noSubtitleFileEmptiesTheTrack()
    {
        // Both films lie in one folder, so one.srt is in reach when two.avi opens and must not be
        // taken for it.
        const QString withSubs = make("e/one.avi");
        make("e/one.srt", srt("first"));
        const QString without = make("e/two.avi");

        Fixture f;
        f.pending = withSubs;
        f.opener->B_OpenClick();
        QCOMPARE(f.track.count(), 1);
        const QString lastDir = f.settings.LastDir;

        f.pending = without;
        // The first opening started the timer. It is stopped here so that the check below can tell
        // whether the second one starts it again.
        f.timerSubs.stop();
        f.opener->B_OpenClick();
        QCOMPARE(f.track.count(), 0);
        QCOMPARE(f.sync.PaneLine1, QStringLiteral("T:Sottotitoli non presenti:"));
        QVERIFY(f.sync.PaneLine2.isEmpty());
        QVERIFY(!f.buttonsEnabled);
        // With no subtitles to show, the current pane height is stored in the settings.
        QCOMPARE(f.settings.SubsWindowHeight, 77);
        QCOMPARE(f.settings.LastDir, lastDir);
        QVERIFY(!f.timerSubs.isActive()); // the timer is left as it was
        QCOMPARE(f.lines.size(), 4);      // the buffer keeps the last file's lines
    }

    void dialogAndCancel()
    {
        Fixture f;
        // Cancelling must leave the player untouched: its log stays empty and the buttons stay
        // enabled.
        f.dialogAnswer = std::nullopt;
        f.opener->B_OpenClick();
        QCOMPARE(f.dialogShown, 1);
        // The dialog starts in LastDir, which the fixture set to "/start/".
        QCOMPARE(f.calls.first(), QStringLiteral("dialog T:Apri... /start/"));
        QVERIFY(f.media.log().isEmpty());
        QVERIFY(f.buttonsEnabled);

        const QString chosen = make("f/picked.mp4");
        f.dialogAnswer = chosen;
        f.opener->B_OpenClick();
        QCOMPARE(f.media.URL(), chosen);
        const QStringList log = f.media.log();
        // The running film is stopped before the video is shown. The list is in parentheses
        // because the macro would otherwise split its arguments at the comma inside the braces.
        QCOMPARE(log.mid(0, 2), (QStringList{"stop", "setVisible true"}));
    }

    void unavailablePlayerDoesNothing()
    {
        Fixture f;
        f.playerAvailable = false;
        f.pending = QStringLiteral("/films/x.avi");
        f.opener->B_OpenClick();
        QCOMPARE(f.dialogShown, 0);
        // The request is kept, not used up, while there is no player.
        QCOMPARE(f.pending, QStringLiteral("/films/x.avi"));
        QVERIFY(f.media.log().isEmpty());
    }

    void unreadableSubtitleFileIsReported()
    {
        // The subtitle file is there but every read of it fails (even for root): it stands
        // for a file removed or locked between the look and the read.
        const QString media = make("g/film.avi");
        // Linux lets a process open its own memory file, but reading at offset 0 fails because
        // nothing is mapped at that address. The link gives this file the name the opener looks
        // for.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), m_dir.filePath("g/film.srt")));

        Fixture f;
        f.pending = media;
        f.opener->B_OpenClick();
        QCOMPARE(f.track.count(), 0);
        QVERIFY(f.timerSubs.isActive());
        // The message carries its colour as markup in the first line; the second names the file
        // without its folder.
        QVERIFY(f.sync.PaneLine1.contains(QStringLiteral("clRed")));
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("film.srt"));
        // A failed read does not move LastDir to the film's folder.
        QCOMPARE(f.settings.LastDir, QStringLiteral("/start/"));
    }

    // Rows read from an HTML page would be garbage: the pane says why there are none.
    void fileThatIsNoSubtitleFileIsReported()
    {
        const QString media = make("h/film.avi");
        make("h/film.srt", "<!DOCTYPE html>\n<html><body>Film subtitles</body></html>\n");

        Fixture f;
        f.pending = media;
        f.opener->B_OpenClick();
        QCOMPARE(f.track.count(), 0);
        // Unlike the case with no subtitle file, the timer runs here, although the track is empty
        // as well.
        QVERIFY(f.timerSubs.isActive());
        QCOMPARE(f.sync.PaneLine1, QStringLiteral("T:Sottotitoli non presenti:"));
        QCOMPARE(f.sync.PaneLine2, QStringLiteral("film.srt: T:not a subtitle file it can read"));
        QVERIFY(!f.buttonsEnabled);
    }

    // A MicroDVD file that names no frame rate is timed with the film's when the engine knows it.
    void microDvdTakesTheFilmsFrameRate()
    {
        const QString media = make("i/film.avi");
        make("i/film.sub", "{25}{50}Frames\n");

        Fixture f;
        // Set before the opening, because the frame numbers are turned into times during the load:
        // 25 / 25 gives one second and 50 / 25 gives two.
        f.media.setFramesPerSecondValue(25.0);
        f.pending = media;
        f.opener->B_OpenClick();
        QCOMPARE(f.track.count(), 1);
        QCOMPARE(f.track.cell(0, SubtitleTrack::From), QStringLiteral("00:00:01,000"));
        QCOMPARE(f.track.cell(0, SubtitleTrack::To), QStringLiteral("00:00:02,000"));
    }

    void dropOpensTheFirstLocalFile()
    {
        const QString first = make("h/first.avi");
        const QString second = make("h/second.avi");
        Fixture f;
        // The web address is passed over although it comes first, and the second local file is
        // ignored.
        f.opener->dropFiles({QUrl(QStringLiteral("https://example.org/x.avi")), QUrl::fromLocalFile(first),
                             QUrl::fromLocalFile(second)});
        QCOMPARE(f.media.URL(), first);
        QCOMPARE(f.dialogShown, 0);
    }

    void filterList()
    {
        const QStringList filters = MediaOpener::openDialogFilters();
        QCOMPARE(filters.size(), 18);
        QVERIFY(filters.first().startsWith(QStringLiteral("All Media Files (*.wmv *.wmp")));
        QVERIFY(filters.first().endsWith(QStringLiteral("*.3g2 *.3gpp)")));
        // The entry that joins the media patterns must not let in a catch-all pattern.
        QVERIFY(!filters.first().contains(QStringLiteral("*.*")));
        // An entry lists its extensions twice, bare for the reader and as patterns in the last
        // parentheses, where Qt's file dialogs look for them.
        QCOMPARE(filters.at(2), QStringLiteral("Windows Media (wmv,wmp,wm,asf) (*.wmv *.wmp *.wm *.asf)"));
        QCOMPARE(filters.last(), QStringLiteral("Quicktime (mov,qt,amr,3gp,3gp2,3g2,3gpp) (*.mov *.qt *.amr *.3gp *.3gp2 *.3g2 *.3gpp)"));
    }
};

// The fixture's QTimer needs a running application object, which this macro creates before the
// tests start.
QTEST_MAIN(TestMediaOpener)
#include "tst_mediaopener.moc"
