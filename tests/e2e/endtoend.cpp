// The player as a user runs it: the real program on a real X display opens a film made with
// ffmpeg, finds the SubRip file beside it and plays it. The test looks at the screen (the
// picture is not black) and at the subtitle pane's changes, which the program writes to the
// file named by TEVORO_PANE_LOG together with the film position of each change.
// Keys reach the window through the X server with xdotool, the media keys over MPRIS on a
// private session bus.
// With TEVORO_E2E_DISPLAY=wayland the player runs on a headless Weston compositor instead, on
// the OpenGL path; the screen cannot be looked at there, the subtitle pane still is.

#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

struct Cue
{
    double fromSeconds;
    double toSeconds;
    QString text;
};

const QList<Cue> Cues = {
    { 1.0, 2.5, QStringLiteral("First line on screen") },
    { 3.0, 4.2, QStringLiteral("Second subtitle here") },
    { 4.9, 6.0, QStringLiteral("Third and last") },
};

QString srtTime(double seconds)
{
    const int ms = int(seconds * 1000 + 0.5);
    return QString::asprintf(
        "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

// The share of pixels in a rectangle of the screen that are clearly not black.
double litShare(const QImage &image, const QRect &area)
{
    int lit = 0;
    int total = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            ++total;
            if (c.red() + c.green() + c.blue() > 120)
                ++lit;
        }
    }
    return total ? double(lit) / total : 0;
}

// A test film of the given length made with ffmpeg: colour bars and a tone.
bool makeFilm(const QString &path, int seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString length = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            "testsrc2=size=320x240:rate=25:duration=" + length, "-f", "lavfi", "-i",
            "sine=frequency=300:duration=" + length, "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path });
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// The pane log as (film position, pane HTML) pairs.
QList<QPair<double, QString>> readPaneLog(const QString &path)
{
    QList<QPair<double, QString>> changes;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return changes;
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const int tab = line.indexOf('\t');
        if (tab > 0)
            changes.append({ line.left(tab).toDouble(), QString::fromUtf8(line.mid(tab + 1)) });
    }
    return changes;
}

// The output of a helper program run to its end; nothing when it failed.
std::optional<QString> runTool(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_compositor;

    static bool onWayland()
    {
        return qEnvironmentVariable("TEVORO_E2E_DISPLAY") == QLatin1String("wayland");
    }

    QString runtimeFolder() const { return m_dir.filePath(QStringLiteral("runtime")); }

    // The player's surroundings on Wayland: the compositor's socket, and Qt's Wayland platform.
    void useWayland(QProcessEnvironment &env) const
    {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("tevoro-e2e"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("TEVORO_VIDEO_OUTPUT"), QStringLiteral("gl"));
        env.remove(QStringLiteral("DISPLAY"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!onWayland()) {
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                QSKIP("needs an X display (the test command provides one with xvfb-run)");
            return;
        }
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty())
            QSKIP("weston is not installed");
        QVERIFY(QDir().mkpath(runtimeFolder()));
        QFile::setPermissions(
            runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_compositor = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        m_compositor->setProcessEnvironment(env);
        m_compositor->start(weston,
            { QStringLiteral("--backend=headless-backend.so"),
                QStringLiteral("--socket=tevoro-e2e"), QStringLiteral("--idle-time=0") });
        QVERIFY(m_compositor->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(runtimeFolder() + QStringLiteral("/tevoro-e2e")), 10000);
    }

    void cleanupTestCase()
    {
        if (!m_compositor)
            return;
        m_compositor->terminate();
        if (!m_compositor->waitForFinished(5000))
            m_compositor->kill();
    }

    void playsAFilmWithItsSubtitles()
    {
        const QString film = m_dir.filePath(QStringLiteral("films/Short Film.mp4"));
        QDir().mkpath(QFileInfo(film).absolutePath());
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                "testsrc2=size=320x240:rate=25:duration=9", "-f", "lavfi", "-i",
                "sine=frequency=300:duration=9", "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", film });
        QVERIFY(ffmpeg.waitForFinished(60000));
        QCOMPARE(ffmpeg.exitCode(), 0);

        QFile srt(m_dir.filePath(QStringLiteral("films/Short Film.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        int number = 1;
        for (const Cue &cue : Cues) {
            srt.write(QStringLiteral("%1\r\n%2 --> %3\r\n%4\r\n\r\n")
                          .arg(number++)
                          .arg(srtTime(cue.fromSeconds), srtTime(cue.toSeconds), cue.text)
                          .toUtf8());
        }
        srt.close();

        // Settings of a user who has run the player before, without the start-up update check,
        // with the window at a known place.
        const QString config = m_dir.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/Veltrane"));
        QJsonObject settings { { "Language", "English" }, { "CharPage", 0 }, { "Height", 600 },
            { "Width", 650 }, { "Top", 20 }, { "Left", 20 }, { "Maximized", 0 }, { "Loop Mode", 0 },
            { "Show Hints", 1 }, { "cbCheckUpd", 0 }, { "SubsWindowHeight", 60 },
            { "SubsFont", "Comic Sans MS" }, { "FontColor", 16777215 }, { "BackColor", 0 },
            { "Volume", 33 }, { "LastDir", m_dir.path() + u'/' } };
        QFile settingsFile(config + QStringLiteral("/Veltrane/TevoroPlayer.json"));
        QVERIFY(settingsFile.open(QIODevice::WriteOnly));
        settingsFile.write(QJsonDocument(settings).toJson());
        settingsFile.close();

        const QString paneLog = m_dir.filePath(QStringLiteral("pane.log"));
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("TEVORO_PANE_LOG"), paneLog);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (onWayland())
            useWayland(env);
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(TEVORO_PLAYER), { film });
        QVERIFY(player.waitForStarted(10000));

        // The film starts about a second after the window shows; the third cue is over at 6 s.
        QImage screenDuringPlay;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 12000 && player.state() == QProcess::Running) {
            QTest::qWait(500);
            if (clock.elapsed() > 3500 && screenDuringPlay.isNull() && !onWayland())
                screenDuringPlay = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        }
        QCOMPARE(player.state(), QProcess::Running);

        // A second start with another film hands it to the running copy and ends; the running
        // copy opens it with its own subtitles.
        const QString second = m_dir.filePath(QStringLiteral("films/Second FILM.mp4"));
        QVERIFY(QFile::copy(film, second));
        QFile secondSrt(m_dir.filePath(QStringLiteral("films/Second FILM.srt")));
        QVERIFY(secondSrt.open(QIODevice::WriteOnly));
        secondSrt.write("1\r\n00:00:00,500 --> 00:00:04,000\r\nThe second film arrived\r\n\r\n");
        secondSrt.close();
        QProcess secondStart;
        secondStart.setProcessEnvironment(env);
        secondStart.start(QStringLiteral(TEVORO_PLAYER), { second });
        QVERIFY(secondStart.waitForFinished(20000));
        QCOMPARE(secondStart.exitCode(), 0);
        const auto paneShows = [&paneLog](const QString &text) {
            QFile log(paneLog);
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(text);
        };
        QTRY_VERIFY_WITH_TIMEOUT(paneShows(QStringLiteral("The second film arrived")), 10000);
        QCOMPARE(player.state(), QProcess::Running);
        player.terminate();
        player.waitForFinished(10000);

        // The video area of the window at 20,20 (650 × 600) lies above the pane and the command
        // panel; the test picture fills it with colour bars.
        QVERIFY(!screenDuringPlay.isNull() || onWayland());
        const QRect video(20 + 40, 20 + 40, 650 - 80, 600 - 43 - 60 - 2 - 80);
        const double lit = onWayland() ? 1.0 : litShare(screenDuringPlay, video);
        if (lit < 0.3)
            screenDuringPlay.save(m_dir.filePath(QStringLiteral("screen.png")));
        QVERIFY2(lit >= 0.3, qPrintable(QStringLiteral("only %1 of the picture is lit").arg(lit)));

        QFile log(paneLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QList<QPair<double, QString>> changes;
        const QList<QByteArray> lines = log.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const int tab = line.indexOf('\t');
            if (tab > 0)
                changes.append({ line.left(tab).toDouble(), QString::fromUtf8(line.mid(tab + 1)) });
        }
        QVERIFY(!changes.isEmpty());

        // Each cue is shown while its time window runs, and never before it starts. The pane
        // is written by the 100 ms subtitle tick from the position read by the 100 ms position
        // tick, hence the allowance of two ticks.
        const double tick = 0.2;
        for (const Cue &cue : Cues) {
            bool shown = false;
            for (const auto &[position, html] : changes) {
                if (!html.contains(cue.text))
                    continue;
                QVERIFY2(position >= cue.fromSeconds - 0.001,
                    qPrintable(QStringLiteral("%1 shown at %2").arg(cue.text).arg(position)));
                if (position <= cue.toSeconds + tick)
                    shown = true;
            }
            QVERIFY2(shown, qPrintable(cue.text + QStringLiteral(" was never shown in its time")));
        }
    }

    // In loop mode the film plays again after its end, from its start: every subtitle shows
    // again in its time on each pass.
    void loopedFilmShowsEverySubtitleOnEachPass()
    {
        const QList<Cue> cues = {
            { 0.6, 1.4, QStringLiteral("Loop cue one") },
            { 1.8, 2.6, QStringLiteral("Loop cue two") },
            { 3.0, 4.2, QStringLiteral("Loop cue three") },
        };
        const QString film = m_dir.filePath(QStringLiteral("loop/Loop Film.mp4"));
        QVERIFY(makeFilm(film, 5));
        QFile srt(m_dir.filePath(QStringLiteral("loop/Loop Film.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        int number = 1;
        for (const Cue &cue : cues) {
            srt.write(QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                          .arg(number++)
                          .arg(srtTime(cue.fromSeconds), srtTime(cue.toSeconds), cue.text)
                          .toUtf8());
        }
        srt.close();

        const QString config = m_dir.filePath(QStringLiteral("loop-config"));
        QDir().mkpath(config + QStringLiteral("/Veltrane"));
        QJsonObject settings { { "Language", "English" }, { "Loop Mode", 1 }, { "cbCheckUpd", 0 },
            { "Show Hints", 0 }, { "Height", 500 }, { "Width", 600 }, { "Top", 40 }, { "Left", 40 },
            { "Maximized", 0 }, { "CharPage", 0 } };
        QFile settingsFile(config + QStringLiteral("/Veltrane/TevoroPlayer.json"));
        QVERIFY(settingsFile.open(QIODevice::WriteOnly));
        settingsFile.write(QJsonDocument(settings).toJson());
        settingsFile.close();

        const QString paneLog = m_dir.filePath(QStringLiteral("loop-pane.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("TEVORO_PANE_LOG"), paneLog);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(TEVORO_PLAYER), { film });
        QVERIFY(player.waitForStarted(10000));

        // The passes: the film position going back marks a new one. Three passes started means
        // the first two were played to their end.
        const auto passes = [&paneLog] {
            QList<QList<QPair<double, QString>>> result(1);
            double last = 0.0;
            for (const auto &change : readPaneLog(paneLog)) {
                if (change.first + 1.0 < last)
                    result.append(QList<QPair<double, QString>>());
                last = change.first;
                result.last().append(change);
            }
            return result;
        };
        QTRY_VERIFY_WITH_TIMEOUT(passes().size() >= 3, 30000);
        QCOMPARE(player.state(), QProcess::Running);
        player.terminate();
        player.waitForFinished(10000);

        const auto played = passes();
        for (int pass = 0; pass < 2; ++pass) {
            for (const Cue &cue : cues) {
                bool shown = false;
                for (const auto &[position, html] : played[pass]) {
                    if (html.contains(cue.text) && position >= cue.fromSeconds - 0.001
                        && position <= cue.toSeconds + 0.2)
                        shown = true;
                }
                QVERIFY2(shown,
                    qPrintable(
                        QStringLiteral("%1 not shown on pass %2").arg(cue.text).arg(pass + 1)));
            }
        }
    }

    // Play after the end replays the film from its start with its subtitles: the user presses
    // Enter in the window (a real key through the X server), and the second time the desktop's
    // media Play key arrives over MPRIS. Every subtitle shows in its time on each of the three
    // passes, and never outside it.
    void replayedFilmShowsEverySubtitleOnEachPass()
    {
        if (onWayland())
            QSKIP("keys are pressed through the X server");
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is not installed");
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon cannot be started");

        const QList<Cue> cues = {
            { 0.6, 1.3, QStringLiteral("Replay cue one") },
            { 1.6, 2.3, QStringLiteral("Replay cue two") },
            { 2.6, 3.4, QStringLiteral("Replay cue three") },
        };
        const QString film = m_dir.filePath(QStringLiteral("replay/Replay Film.mp4"));
        QVERIFY(makeFilm(film, 4));
        QFile srt(m_dir.filePath(QStringLiteral("replay/Replay Film.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        int number = 1;
        for (const Cue &cue : cues) {
            srt.write(QStringLiteral("%1\r\n%2 --> %3\r\n%4\r\n\r\n")
                          .arg(number++)
                          .arg(srtTime(cue.fromSeconds), srtTime(cue.toSeconds), cue.text)
                          .toUtf8());
        }
        srt.close();

        const QString config = m_dir.filePath(QStringLiteral("replay-config"));
        QDir().mkpath(config + QStringLiteral("/Veltrane"));
        QJsonObject settings { { "Language", "English" }, { "Loop Mode", 0 }, { "cbCheckUpd", 0 },
            { "Show Hints", 0 }, { "Height", 500 }, { "Width", 600 }, { "Top", 40 }, { "Left", 40 },
            { "Maximized", 0 }, { "CharPage", 0 } };
        QFile settingsFile(config + QStringLiteral("/Veltrane/TevoroPlayer.json"));
        QVERIFY(settingsFile.open(QIODevice::WriteOnly));
        settingsFile.write(QJsonDocument(settings).toJson());
        settingsFile.close();

        // A runtime folder of its own keeps the film from being handed to another running copy.
        const QString runtime = m_dir.filePath(QStringLiteral("replay-runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString paneLog = m_dir.filePath(QStringLiteral("replay-pane.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("TEVORO_PANE_LOG"), paneLog);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(TEVORO_PLAYER), { film });
        QVERIFY(player.waitForStarted(10000));
        const auto cleanup = qScopeGuard([&player] {
            player.terminate();
            if (!player.waitForFinished(10000))
                player.kill();
        });

        const QString service = QStringLiteral("--dest=org.mpris.MediaPlayer2.tevoroplayer");
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        const auto status = [&] {
            return runTool(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"), service, path,
                    QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                    QStringLiteral("string:PlaybackStatus") },
                env)
                .value_or(QString());
        };
        // One pass: the film plays, and stops at its end (loop mode is off).
        const auto playsToItsEnd = [&](const char *how) {
            QTRY_VERIFY2_WITH_TIMEOUT(status().contains(QLatin1String("\"Playing\"")), how, 20000);
            QTRY_VERIFY2_WITH_TIMEOUT(status().contains(QLatin1String("\"Stopped\"")), how, 20000);
        };

        // Where each pass ends in the pane log.
        QList<qsizetype> passEnds;
        playsToItsEnd("the first pass");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player.state(), QProcess::Running);
        passEnds << readPaneLog(paneLog).size();

        // Enter, pressed in the player's window.
        const QString window = runTool(xdotool,
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(player.processId()), QStringLiteral("--name"),
                QStringLiteral("^TevoroPlayer$") },
            env)
                                   .value_or(QString())
                                   .section(u'\n', 0, 0)
                                   .trimmed();
        QVERIFY2(!window.isEmpty(), "the player's window is not on the display");
        QVERIFY(runTool(
            xdotool, { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window }, env));
        QVERIFY(runTool(xdotool, { QStringLiteral("key"), QStringLiteral("Return") }, env));
        playsToItsEnd("the pass replayed with Enter");
        if (QTest::currentTestFailed())
            return;
        passEnds << readPaneLog(paneLog).size();

        // The media Play key, as the desktop passes it on.
        QVERIFY(runTool(QStringLiteral("dbus-send"),
            { QStringLiteral("--session"), QStringLiteral("--print-reply"), service, path,
                QStringLiteral("org.mpris.MediaPlayer2.Player.Play") },
            env));
        playsToItsEnd("the pass replayed with the media Play key");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player.state(), QProcess::Running);
        passEnds << readPaneLog(paneLog).size();

        const QList<QPair<double, QString>> changes = readPaneLog(paneLog);
        for (int pass = 0; pass < passEnds.size(); ++pass) {
            const qsizetype passStart = pass == 0 ? 0 : passEnds[pass - 1];
            const auto played = changes.mid(passStart, passEnds[pass] - passStart);
            for (const Cue &cue : cues) {
                bool shown = false;
                for (const auto &[position, html] : played) {
                    if (!html.contains(cue.text))
                        continue;
                    const bool inTime
                        = position >= cue.fromSeconds - 0.001 && position <= cue.toSeconds + 0.2;
                    QVERIFY2(inTime,
                        qPrintable(QStringLiteral("%1 shown at %2 on pass %3")
                                       .arg(cue.text)
                                       .arg(position)
                                       .arg(pass + 1)));
                    shown = true;
                }
                QVERIFY2(shown,
                    qPrintable(
                        QStringLiteral("%1 not shown on pass %2").arg(cue.text).arg(pass + 1)));
            }
        }
    }

    // Pause at the end of every subtitle, kept in the settings: the film pauses right at the
    // end of the first subtitle with that subtitle still on the pane, the desktop's Play key
    // plays on, and the film pauses again at the end of the second one.
    void pausesAtTheEndOfEachSubtitle()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon cannot be started");
        const QList<Cue> cues = {
            { 1.0, 2.0, QStringLiteral("Study cue one") },
            { 3.0, 4.0, QStringLiteral("Study cue two") },
        };
        const QString film = m_dir.filePath(QStringLiteral("study/Study Film.mp4"));
        QVERIFY(makeFilm(film, 6));
        QFile srt(m_dir.filePath(QStringLiteral("study/Study Film.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        int number = 1;
        for (const Cue &cue : cues) {
            srt.write(QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                          .arg(number++)
                          .arg(srtTime(cue.fromSeconds), srtTime(cue.toSeconds), cue.text)
                          .toUtf8());
        }
        srt.close();

        const QString config = m_dir.filePath(QStringLiteral("study-config"));
        QDir().mkpath(config + QStringLiteral("/Veltrane"));
        QJsonObject settings { { "Language", "English" }, { "Loop Mode", 0 }, { "cbCheckUpd", 0 },
            { "Show Hints", 0 }, { "Height", 500 }, { "Width", 600 }, { "Top", 40 }, { "Left", 40 },
            { "Maximized", 0 }, { "CharPage", 0 }, { "PauseAtSubtitleEnd", 1 } };
        QFile settingsFile(config + QStringLiteral("/Veltrane/TevoroPlayer.json"));
        QVERIFY(settingsFile.open(QIODevice::WriteOnly));
        settingsFile.write(QJsonDocument(settings).toJson());
        settingsFile.close();

        const QString runtime = m_dir.filePath(QStringLiteral("study-runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString paneLog = m_dir.filePath(QStringLiteral("study-pane.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("TEVORO_PANE_LOG"), paneLog);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (onWayland())
            useWayland(env);
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess player;
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(TEVORO_PLAYER), { film });
        QVERIFY(player.waitForStarted(10000));
        const auto cleanup = qScopeGuard([&player] {
            player.terminate();
            if (!player.waitForFinished(10000))
                player.kill();
        });

        const QString service = QStringLiteral("--dest=org.mpris.MediaPlayer2.tevoroplayer");
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        const auto property = [&](const char *name) {
            return runTool(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"), service, path,
                    QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    QStringLiteral("string:org.mpris.MediaPlayer2.Player"),
                    QStringLiteral("string:") + QLatin1String(name) },
                env)
                .value_or(QString());
        };
        const auto status = [&] { return property("PlaybackStatus"); };
        // The film position in seconds (MPRIS counts microseconds).
        const auto position = [&] {
            const QString reply = property("Position");
            const qsizetype at = reply.indexOf(QLatin1String("int64 "));
            return at < 0 ? -1.0 : reply.mid(at + 6).trimmed().toLongLong() / 1e6;
        };
        const auto lastPane = [&] {
            const auto changes = readPaneLog(paneLog);
            return changes.isEmpty() ? QString() : changes.last().second;
        };

        for (const Cue &cue : cues) {
            QTRY_VERIFY_WITH_TIMEOUT(status().contains(QLatin1String("\"Playing\"")), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(status().contains(QLatin1String("\"Paused\"")), 20000);
            const double pausedAt = position();
            QVERIFY2(pausedAt >= cue.toSeconds - 0.5 && pausedAt <= cue.toSeconds + 0.05,
                qPrintable(QStringLiteral("%1 paused at %2").arg(cue.text).arg(pausedAt)));
            // The subtitle stays on the pane while the film waits.
            QTest::qWait(1500);
            QVERIFY(status().contains(QLatin1String("\"Paused\"")));
            QVERIFY2(lastPane().contains(cue.text), qPrintable(lastPane()));
            QVERIFY(runTool(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"), service, path,
                    QStringLiteral("org.mpris.MediaPlayer2.Player.Play") },
                env));
        }
        QCOMPARE(player.state(), QProcess::Running);
        for (const auto &[at, html] : readPaneLog(paneLog)) {
            for (const Cue &cue : cues) {
                if (html.contains(cue.text))
                    QVERIFY2(at >= cue.fromSeconds - 0.001 && at <= cue.toSeconds + 0.2,
                        qPrintable(QStringLiteral("%1 shown at %2").arg(cue.text).arg(at)));
            }
        }
    }
};

QTEST_MAIN(TestEndToEnd)
#include "endtoend.moc"
