// The real player on a private session bus, driven the way media keys and desktop widgets drive
// it: MPRIS 2 calls sent with dbus-send, its state read back with dbus-send and watched with
// gdbus monitor; a stand-in screensaver service on the same bus records the inhibition; the
// window's title is read from the X server.

#include "PrivateBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr char Service[] = "org.mpris.MediaPlayer2.tevoroplayer";
constexpr char Path[] = "/org/mpris/MediaPlayer2";
constexpr char PlayerInterface[] = "org.mpris.MediaPlayer2.Player";

} // namespace

// One long scenario runs against a single player process, and each step starts from the state the
// step before left behind. Requests go out through send() and run() as short dbus-send processes.
// What the player does on its own arrives through two long-running helpers whose output is
// gathered as text: the bus monitor and the screensaver service.
class TestMprisPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase(), so no daemon is started when the test is skipped for want of a
    // display.
    std::unique_ptr<PrivateBus> m_bus;
    // Shared by run(), the player, the screensaver and the monitor. It carries the private bus
    // address, so all of them meet on the same bus.
    QProcessEnvironment m_env;

    // Blocks until the program ends. The result is a null string when the program cannot be
    // started or runs longer than 10 s. Only standard output is returned, so error text that goes
    // to standard error is not in it.
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(program, arguments);
        if (!process.waitForFinished(10000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // dbus-send's answer to a call on the player, "" when the call failed.
    QString send(
        const QString &interfaceName, const QString &method, const QStringList &arguments = {})
    {
        // With --print-reply dbus-send waits for the answer and prints it. The method is given
        // with its interface, as in org.mpris.MediaPlayer2.Player.Pause, and the arguments follow
        // in dbus-send's type:value form, such as int64:6000000.
        return run(QStringLiteral("dbus-send"),
            QStringList { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=%1").arg(QString::fromLatin1(Service)),
                QString::fromLatin1(Path), interfaceName + u'.' + method }
                + arguments);
    }

    QString property(const QString &interfaceName, const QString &name)
    {
        return send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            { QStringLiteral("string:") + interfaceName, QStringLiteral("string:") + name });
    }

    QString playerProperty(const QString &name)
    {
        return property(QString::fromLatin1(PlayerInterface), name);
    }

    QString status() { return playerProperty(QStringLiteral("PlaybackStatus")); }

    // A number property's value (the last number in dbus-send's answer).
    double number(const QString &name)
    {
        // The match has to reach the end of the answer, so digits inside a type name are passed
        // over: "variant int64 6000000" gives 6000000, not 64.
        static const QRegularExpression last(QStringLiteral("(-?[0-9.]+)\\s*$"));
        const QRegularExpressionMatch match = last.match(playerProperty(name).trimmed());
        // -1 stands for an answer without a number. It lies outside the ranges expected below
        // after a seek and for the volume.
        return match.hasMatch() ? match.captured(1).toDouble() : -1;
    }

    // For methods of the player interface only. A failed check returns from this helper and marks
    // the running test function as failed.
    void call(const QString &method, const QStringList &arguments = {})
    {
        QVERIFY2(!send(QString::fromLatin1(PlayerInterface), method, arguments).isNull(),
            qPrintable(method));
    }

    // Makes a 10 s film with picture and sound and a subtitle file beside it. The checks below
    // count on that length, and the space in the name exercises the percent-encoding of the film's
    // URL. Returns an empty string when ffmpeg fails.
    QString makeFilm()
    {
        const QString film = m_dir.filePath(QStringLiteral("films/Bus Film.mp4"));
        // ffmpeg does not create missing folders for its output.
        QDir().mkpath(QFileInfo(film).absolutePath());
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                "testsrc2=size=320x240:rate=25:duration=10", "-f", "lavfi", "-i",
                "sine=frequency=300:duration=10", "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", film });
        // waitForFinished() is also false when ffmpeg could not be started, so a missing ffmpeg
        // ends here too.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return {};
        QFile srt(m_dir.filePath(QStringLiteral("films/Bus Film.srt")));
        if (srt.open(QIODevice::WriteOnly))
            srt.write("1\r\n00:00:01,000 --> 00:00:03,000\r\nOn the bus\r\n\r\n");
        return film;
    }

    // Has to run before the player starts. The volume of 40 written here is what the test later
    // expects to read back as 0.4.
    void writeSettings(const QString &config)
    {
        QDir().mkpath(config + QStringLiteral("/Veltrane"));
        const QJsonObject settings { { "Language", "English" }, { "CharPage", 0 },
            { "Height", 600 }, { "Width", 650 }, { "Top", 20 }, { "Left", 20 }, { "Maximized", 0 },
            { "Loop Mode", 0 }, { "Show Hints", 1 }, { "cbCheckUpd", 0 },
            { "SubsWindowHeight", 60 }, { "Volume", 40 }, { "LastDir", m_dir.path() + u'/' } };
        QFile file(config + QStringLiteral("/Veltrane/TevoroPlayer.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the test functions as well.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (the test command provides one with xvfb-run)");
        QVERIFY(m_dir.isValid());
        m_bus = std::make_unique<PrivateBus>();
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon cannot be started");
        m_env = QProcessEnvironment::systemEnvironment();
        // The address is known only once the daemon has printed it, so the bus has to be up before
        // the environment is put together.
        m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // The XDG base directory rules ask for a runtime folder that only its owner can access.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // A platform chosen for the test run, such as offscreen, must not reach the player: its
        // window title is looked up on the X server.
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }

    // Ends the daemon through PrivateBus's destructor. After a skip the pointer may be empty, and
    // reset() then does nothing.
    void cleanupTestCase() { m_bus.reset(); }

    void mediaKeysDriveThePlayer()
    {
        const QString film = makeFilm();
        QVERIFY(!film.isEmpty());
        writeSettings(m_dir.filePath(QStringLiteral("config")));

        QProcess screensaver;
        screensaver.setProcessEnvironment(m_env);
        screensaver.start(QStringLiteral(FAKE_INHIBIT_SERVICE), QStringList());
        // The first output is taken as the sign that the service is up. It has to be there before
        // the player starts, or the first inhibition would find nobody to take it.
        QVERIFY(screensaver.waitForReadyRead(5000));
        QString inhibitLog;
        const auto inhibitLines = [&] {
            // Reading empties the process's buffer, so the text is added to what came before and
            // earlier lines stay findable. New output is collected while the event loop runs,
            // which QTRY_VERIFY does between its attempts.
            inhibitLog += QString::fromUtf8(screensaver.readAllStandardOutput());
            return inhibitLog.split(u'\n', Qt::SkipEmptyParts);
        };

        QProcess player;
        player.setProcessEnvironment(m_env);
        // The player's own messages appear in the test's output.
        player.setProcessChannelMode(QProcess::ForwardedChannels);
        player.start(QStringLiteral(TEVORO_PLAYER), { film });
        QVERIFY(player.waitForStarted(10000));

        // Until the player is on the bus the answer holds no status, so this wait covers both its
        // start-up and the opening of the film.
        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("\"Playing\"")), 15000);
        // Watching from here: every change the player announces.
        QProcess monitor;
        monitor.setProcessEnvironment(m_env);
        monitor.start(QStringLiteral("gdbus"),
            { QStringLiteral("monitor"), QStringLiteral("--session"), QStringLiteral("--dest"),
                QString::fromLatin1(Service) });
        QVERIFY(monitor.waitForStarted(5000));
        QString announced;
        const auto announcements = [&] {
            announced += QString::fromUtf8(monitor.readAllStandardOutput());
            return announced;
        };
        // gdbus prints this line as it begins to watch. Going on earlier could lose the first
        // signals. The text gathered is never cleared, so a later check must look for something
        // not announced before it.
        QTRY_VERIFY(announcements().contains(QStringLiteral("Monitoring signals")));

        // Who it is.
        const QString root = QStringLiteral("org.mpris.MediaPlayer2");
        QVERIFY(property(root, QStringLiteral("Identity"))
                    .contains(QStringLiteral("\"TevoroPlayer\"")));
        QVERIFY(property(root, QStringLiteral("DesktopEntry"))
                    .contains(QStringLiteral("\"example.veltrane.TevoroPlayer\"")));
        QVERIFY(property(root, QStringLiteral("CanRaise")).contains(QStringLiteral("true")));
        QVERIFY(playerProperty(QStringLiteral("CanSeek")).contains(QStringLiteral("true")));
        QVERIFY(playerProperty(QStringLiteral("CanPause")).contains(QStringLiteral("true")));
        QVERIFY(playerProperty(QStringLiteral("CanGoNext")).contains(QStringLiteral("false")));

        // What it plays.
        const QString metadata = playerProperty(QStringLiteral("Metadata"));
        QVERIFY2(metadata.contains(QStringLiteral("\"Bus Film.mp4\"")), qPrintable(metadata));
        QVERIFY2(metadata.contains(QStringLiteral("\"file://%1\"")
                                       .arg(QString(film).replace(u' ', QStringLiteral("%20")))),
            qPrintable(metadata));
        // MPRIS gives times in microseconds: 10 s is 10000000, and the check below allows 0.2 s
        // either way. The \s* also spans the line breaks in dbus-send's layout.
        const QRegularExpressionMatch length
            = QRegularExpression(QStringLiteral("\"mpris:length\"\\s*variant\\s*int64 (\\d+)"))
                  .match(metadata);
        QVERIFY2(length.hasMatch(), qPrintable(metadata));
        QVERIFY(qAbs(length.captured(1).toLongLong() - 10000000) < 200000);
        const QRegularExpressionMatch track = QRegularExpression(
            QStringLiteral("\"mpris:trackid\"\\s*variant\\s*object path \"([^\"]+)\""))
                                                  .match(metadata);
        QVERIFY2(track.hasMatch(), qPrintable(metadata));
        // MPRIS reserves paths under /org/mpris for its own use, so a real track must not have
        // one.
        QVERIFY(!track.captured(1).startsWith(QStringLiteral("/org/mpris")));

        // The taskbar entry names the film.
        QTRY_VERIFY(
            run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") })
                .contains(QStringLiteral("\"Bus Film.mp4 \u2014 TevoroPlayer\"")));
        // The screensaver keeps away while it plays.
        QTRY_VERIFY(inhibitLines().contains(
            QStringLiteral("Inhibit example.veltrane.TevoroPlayer Playing a film -> 41")));

        // Pause and play again: the state is announced, the inhibition given back and taken anew.
        call(QStringLiteral("Pause"));
        QTRY_VERIFY(status().contains(QStringLiteral("\"Paused\"")));
        QTRY_VERIFY(announcements().contains(QStringLiteral("'PlaybackStatus': <'Paused'>")));
        // The number is the cookie the service handed out with the inhibition. The player has to
        // give back that same one, and the next Inhibit gets 42, which shows that it was asked for
        // anew.
        QTRY_VERIFY(inhibitLines().contains(QStringLiteral("UnInhibit 41")));
        call(QStringLiteral("PlayPause"));
        QTRY_VERIFY(status().contains(QStringLiteral("\"Playing\"")));
        QTRY_VERIFY(announcements().contains(QStringLiteral("'PlaybackStatus': <'Playing'>")));
        QTRY_VERIFY(inhibitLines().contains(
            QStringLiteral("Inhibit example.veltrane.TevoroPlayer Playing a film -> 42")));

        // Seeking: to 6 s on the open track, then 3 s back.
        call(QStringLiteral("SetPosition"),
            { QStringLiteral("objpath:") + track.captured(1), QStringLiteral("int64:6000000") });
        QTRY_VERIFY(announcements().contains(QStringLiteral("Seeked (int64 6000000,)")));
        const double afterSet = number(QStringLiteral("Position"));
        // The film plays on between the seek and this question, so the position may be past 6 s
        // but not before it; 2 s are allowed for the delay.
        QVERIFY2(afterSet >= 6000000 && afterSet < 8000000, qPrintable(QString::number(afterSet)));
        call(QStringLiteral("Seek"), { QStringLiteral("int64:-3000000") });
        // Only the first digit is fixed, since the jump starts from wherever playback has got to:
        // from 6200000 it lands on 3200000.
        QTRY_VERIFY(announcements().contains(QStringLiteral("Seeked (int64 3")));
        const double afterSeek = number(QStringLiteral("Position"));
        QVERIFY2(
            afterSeek >= 3000000 && afterSeek < 5000000, qPrintable(QString::number(afterSeek)));
        // A position for another track is stale and changes nothing.
        call(QStringLiteral("SetPosition"),
            { QStringLiteral("objpath:/some/other/track"), QStringLiteral("int64:9000000") });
        // There is no signal to wait for when nothing should happen, so the call gets a fixed time
        // to show an effect. Had it been obeyed, the position would be 9000000 or more, well above
        // the limit of 7000000.
        QTest::qWait(300);
        QVERIFY(number(QStringLiteral("Position")) < 7000000);

        // Volume: the bar moves, and the change is announced.
        QVERIFY(qAbs(number(QStringLiteral("Volume")) - 0.4) < 0.01);
        // Properties.Set takes its value wrapped in a variant, hence the variant:double: prefix.
        QVERIFY(!send(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
            { QStringLiteral("string:") + QString::fromLatin1(PlayerInterface),
                QStringLiteral("string:Volume"), QStringLiteral("variant:double:0.75") })
                     .isNull());
        QTRY_VERIFY(qAbs(number(QStringLiteral("Volume")) - 0.75) < 0.01);
        QTRY_VERIFY(announcements().contains(QStringLiteral("'Volume': <0.75>")));

        // The end of the film stops it and gives the inhibition back.
        call(QStringLiteral("SetPosition"),
            { QStringLiteral("objpath:") + track.captured(1), QStringLiteral("int64:9000000") });
        // From 9 s about one second of film is left, so the end comes well within the 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("\"Stopped\"")), 5000);
        QTRY_VERIFY(inhibitLines().contains(QStringLiteral("UnInhibit 42")));

        // Played again and stopped: the same.
        call(QStringLiteral("Play"));
        QTRY_VERIFY(status().contains(QStringLiteral("\"Playing\"")));
        QTRY_VERIFY(inhibitLines().contains(
            QStringLiteral("Inhibit example.veltrane.TevoroPlayer Playing a film -> 43")));
        call(QStringLiteral("Stop"));
        QTRY_VERIFY(status().contains(QStringLiteral("\"Stopped\"")));
        QTRY_VERIFY(inhibitLines().contains(QStringLiteral("UnInhibit 43")));

        // Quit ends the program.
        QVERIFY(!send(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit")).isNull());
        QVERIFY(player.waitForFinished(15000));
        // The exit status tells a crash from a regular end, and the exit code has a meaning only
        // after a regular end.
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 0);

        // Neither helper ends by itself. Waiting after the kill lets both be gone before their
        // QProcess objects are destroyed and the bus is shut down.
        monitor.kill();
        monitor.waitForFinished(3000);
        screensaver.kill();
        screensaver.waitForFinished(3000);
    }
};

// The test opens no window itself, so an application object without a GUI is enough; it still
// supplies the event loop that the waits above need.
QTEST_GUILESS_MAIN(TestMprisPlayer)
#include "tst_mprisplayer.moc"
