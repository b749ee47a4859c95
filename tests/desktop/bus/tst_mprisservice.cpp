// The MPRIS service on a private session bus, called the way a desktop widget calls it: its
// requests arrive as signals (or as nothing when none is connected), the film's state is read
// from a scripted media control only once the engine is said to run, and the volume is the one
// last given to it.

#include "PrivateBus.h"
#include "ScriptedMediaControl.h"

#include "core/ui/TevoroApplication.h"
#include "desktop/dbus/MprisService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// The well-known name that call() addresses. Service and caller sit on separate connections, so a
// request reaches the service through the bus daemon and by this name, and each test first checks
// isRegistered() before it relies on it.
constexpr char Service[] = "org.mpris.MediaPlayer2.tevoroplayer";
constexpr char RootInterface[] = "org.mpris.MediaPlayer2";
// Play, Pause, PlayPause, Stop, OpenUri, Seek and the properties belong to this interface, Raise
// and Quit to the root one above.
constexpr char PlayerInterface[] = "org.mpris.MediaPlayer2.Player";

} // namespace

// Each test builds a scripted media control, a service on one connection and a caller on another,
// then compares what the caller reads with what the service signals. The media control is declared
// before the service it is handed to, so it is destroyed after it. One bus serves the whole class,
// so the service name has to be free again when the next test starts.
class TestMprisService : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    // Shared by both roles and never reset: the first test gets "service-1" and "caller-2", the
    // next one goes on from 3.
    int m_connections = 0;

    // A connection of its own for each service and each caller, as two programs would have.
    QDBusConnection busConnection(const QString &role)
    {
        // Qt hands back the existing connection when the name is already known, so a repeated name
        // would put a later test on an earlier test's connection. The counter rules that out.
        return QDBusConnection::connectToBus(
            m_bus->address(), QStringLiteral("%1-%2").arg(role).arg(++m_connections));
    }

    // The reply to one call; the service answers from this thread's event loop meanwhile.
    static QDBusMessage call(QDBusConnection &caller, const char *interfaceName,
        const QString &method, const QVariantList &arguments = {})
    {
        // The message is built by hand rather than through QDBusInterface, so no introspection
        // call goes out before the one under test.
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(Service),
            QString::fromLatin1(MprisService::ObjectPath), QString::fromLatin1(interfaceName),
            method);
        message.setArguments(arguments);
        // BlockWithGui keeps an event loop running during the wait. The service lives in this same
        // thread, so a plain blocking call would keep it from answering and would end in the
        // timeout. After 5000 ms the result is an error message, which the checks of the reply
        // type catch.
        return caller.call(message, QDBus::BlockWithGui, 5000);
    }

    // Reads a property of the player interface. An error reply or one without arguments gives an
    // invalid QVariant, which converts to 0, false or an empty text.
    static QVariant property(QDBusConnection &caller, const QString &name)
    {
        const QDBusMessage reply = call(caller, "org.freedesktop.DBus.Properties",
            QStringLiteral("Get"), { QString::fromLatin1(PlayerInterface), name });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    // Returns the reply itself, so that a test can check that the write was answered apart from
    // what it did to the volume.
    static QDBusMessage setVolume(QDBusConnection &caller, double volume)
    {
        // Set takes its value as a D-Bus variant. A bare double would be sent with another
        // signature, hence the QDBusVariant around it.
        return call(caller, "org.freedesktop.DBus.Properties", QStringLiteral("Set"),
            { QString::fromLatin1(PlayerInterface), QStringLiteral("Volume"),
                QVariant::fromValue(QDBusVariant(volume)) });
    }

private slots:
    void initTestCase()
    {
        // The program runs without a GUI application, and failuresStayInside() expects its error
        // as a warning line.
        TevoroApplication::setShowErrorDialogs(false);
        m_bus = std::make_unique<PrivateBus>();
        // A skip in initTestCase() skips all the tests of the class, so none of them has to check
        // for the bus again.
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon cannot be started");
    }

    void cleanupTestCase() { m_bus.reset(); }

    // Nothing connected: every request is answered and changes nothing; none may throw.
    void requestsWithoutConnections()
    {
        ScriptedMediaControl media;
        media.scriptOpenFilm(60.0, MediaControl::Playing);
        MprisService service(media, busConnection(QStringLiteral("service")));
        QVERIFY(service.isRegistered());
        // Without this the status would read "Stopped", as stateFromTheSetters() shows, and the
        // "Playing" expected at the end could not appear.
        service.setEngineRunning(true);
        QDBusConnection caller = busConnection(QStringLiteral("caller"));

        for (const char *method : { "Play", "Pause", "PlayPause", "Stop" }) {
            const QDBusMessage reply = call(caller, PlayerInterface, QLatin1String(method));
            // The method name is the failure message, because the line number alone would not tell
            // which round of the loop failed.
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, method);
        }
        QCOMPARE(call(caller, PlayerInterface, QStringLiteral("OpenUri"),
                     { QStringLiteral("file:///films/a.mp4") })
                     .type(),
            QDBusMessage::ReplyMessage);
        for (const char *method : { "Raise", "Quit" })
            QVERIFY2(call(caller, RootInterface, QLatin1String(method)).type()
                    == QDBusMessage::ReplyMessage,
                method);
        QCOMPARE(setVolume(caller, 0.3).type(), QDBusMessage::ReplyMessage);
        // The volume is the bar's, and no bar moved.
        QCOMPARE(property(caller, QStringLiteral("Volume")).toDouble(), 0.0);
        // Pause and Stop were answered, but a request is just a signal. With no slot to carry it
        // out, the media control stays in its scripted state and the status follows that.
        QCOMPARE(property(caller, QStringLiteral("PlaybackStatus")).toString(),
            QStringLiteral("Playing"));
        QVERIFY(service.isRegistered());
    }

    // Each row gives the state of the film, the call and the one signal it should cause. An empty
    // signal name means that the call is answered and nothing is emitted.
    void requestsBecomeSignals_data()
    {
        QTest::addColumn<int>("playState");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("signalArguments");
        const QVariantList none;
        // Held as int because Qt Test checks each streamed value against the type of its column.
        const int playing = MediaControl::Playing;
        const int paused = MediaControl::Paused;
        QTest::newRow("Play while paused") << paused << "Play" << none << "play" << none;
        // A request for the state the film is already in is dropped.
        QTest::newRow("Play while playing") << playing << "Play" << none << "" << none;
        QTest::newRow("Pause while playing") << playing << "Pause" << none << "pause" << none;
        QTest::newRow("Pause while paused") << paused << "Pause" << none << "" << none;
        // PlayPause has no signal of its own: the service looks at the current state and asks for
        // the opposite one.
        QTest::newRow("PlayPause while playing")
            << playing << "PlayPause" << none << "pause" << none;
        QTest::newRow("PlayPause while paused") << paused << "PlayPause" << none << "play" << none;
        QTest::newRow("Stop") << playing << "Stop" << none << "stop" << none;
        // The address is turned into a local path, with %20 decoded to a space, before it is
        // signalled.
        QTest::newRow("OpenUri, a file")
            << playing << "OpenUri"
            << QVariantList { QStringLiteral("file:///films/My%20Film.mkv") } << "open"
            << QVariantList { QStringLiteral("/films/My Film.mkv") };
        QTest::newRow("OpenUri, not a file")
            << playing << "OpenUri" << QVariantList { QStringLiteral("https://example.test/a.mp4") }
            << "" << none;
        QTest::newRow("Raise") << playing << "Raise" << none << "raise" << none;
        QTest::newRow("Quit") << playing << "Quit" << none << "quit" << none;
    }
    void requestsBecomeSignals()
    {
        QFETCH(int, playState);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, signal);
        QFETCH(QVariantList, signalArguments);
        ScriptedMediaControl media;
        media.scriptOpenFilm(60.0, playState);
        MprisService service(media, busConnection(QStringLiteral("service")));
        QVERIFY(service.isRegistered());
        // Play, Pause and PlayPause depend on the film's state, which the service does not read
        // until the engine runs.
        service.setEngineRunning(true);
        // The keys are the names used in the "signal" column. The spies are held by shared pointer
        // because a QSignalSpy cannot be copied and an initializer list copies its elements.
        const QHash<QString, std::shared_ptr<QSignalSpy>> spies {
            { "play", std::make_shared<QSignalSpy>(&service, &MprisService::playRequested) },
            { "pause", std::make_shared<QSignalSpy>(&service, &MprisService::pauseRequested) },
            { "stop", std::make_shared<QSignalSpy>(&service, &MprisService::stopRequested) },
            { "open", std::make_shared<QSignalSpy>(&service, &MprisService::openRequested) },
            { "raise", std::make_shared<QSignalSpy>(&service, &MprisService::raiseRequested) },
            { "quit", std::make_shared<QSignalSpy>(&service, &MprisService::quitRequested) },
        };
        QDBusConnection caller = busConnection(QStringLiteral("caller"));

        const bool root = method == u"Raise" || method == u"Quit";
        const QDBusMessage reply
            = call(caller, root ? RootInterface : PlayerInterface, method, arguments);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);

        // All six spies are checked, so a row also proves that no other signal went out. For
        // "PlayPause while paused" play must count 1 and pause 0.
        for (auto it = spies.begin(); it != spies.end(); ++it) {
            const qsizetype expected = it.key() == signal ? 1 : 0;
            QVERIFY2(it.value()->size() == expected, qPrintable(it.key()));
        }
        // The loop above has made sure that this spy holds one emission, so first() is valid. A
        // new name in the "signal" column needs a spy in the map, or value() returns a null
        // pointer here.
        if (!signal.isEmpty())
            QCOMPARE(spies.value(signal)->first(), signalArguments);
    }

    // The film is asked about only once the engine runs; the volume is the one last given.
    void stateFromTheSetters()
    {
        ScriptedMediaControl media;
        media.scriptOpenFilm(60.0, MediaControl::Playing);
        MprisService service(media, busConnection(QStringLiteral("service")));
        QVERIFY(service.isRegistered());
        QSignalSpy volumeRequests(&service, &MprisService::volumeRequested);
        QDBusConnection caller = busConnection(QStringLiteral("caller"));

        // The media control already says Playing, so "Stopped", false and 0 show that it is not
        // consulted yet.
        QCOMPARE(property(caller, QStringLiteral("PlaybackStatus")).toString(),
            QStringLiteral("Stopped"));
        QCOMPARE(property(caller, QStringLiteral("CanPlay")).toBool(), false);
        QCOMPARE(property(caller, QStringLiteral("Position")).toLongLong(), 0);

        service.setEngineRunning(true);
        QCOMPARE(property(caller, QStringLiteral("PlaybackStatus")).toString(),
            QStringLiteral("Playing"));
        QCOMPARE(property(caller, QStringLiteral("CanPlay")).toBool(), true);
        QCOMPARE(property(caller, QStringLiteral("CanSeek")).toBool(), true);

        // The bar counts 0 to 100 and the bus 0.0 to 1.0, so 40 is read back as 0.4.
        service.volumeChanged(40);
        QCOMPARE(property(caller, QStringLiteral("Volume")).toDouble(), 0.4);
        // A volume asked for over the bus goes to the bar as 0-100, clamped.
        QCOMPARE(setVolume(caller, 0.75).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(setVolume(caller, 3.0).type(), QDBusMessage::ReplyMessage);
        // 0.75 arrives as 75. 3.0 would be 300 and is cut to 100, not refused.
        QCOMPARE(volumeRequests.size(), 2);
        QCOMPARE(volumeRequests.at(0).at(0).toInt(), 75);
        QCOMPARE(volumeRequests.at(1).at(0).toInt(), 100);
        // Until the bar moves, the bus keeps seeing the bar's volume.
        QCOMPARE(property(caller, QStringLiteral("Volume")).toDouble(), 0.4);
    }

    // A media control that refuses a command, or a player whose slot fails: the bus still gets its
    // answer, and the failure of a request goes to the program's error report.
    void failuresStayInside()
    {
        ScriptedMediaControl media;
        media.scriptOpenFilm(60.0, MediaControl::Playing);
        MprisService service(media, busConnection(QStringLiteral("service")));
        QVERIFY(service.isRegistered());
        service.setEngineRunning(true);
        QDBusConnection caller = busConnection(QStringLiteral("caller"));

        // A seek the control refuses still gets its reply, and the bus hears of no jump.
        media.failOn(QStringLiteral("setCurrentPosition"));
        QSignalSpy refused(&media, &MediaControl::errorOccurred);
        // The offset must be a 64-bit integer to match Seek's signature, a plain int would go out
        // as another D-Bus type. MPRIS counts in microseconds, so this asks for 5 seconds forward.
        QCOMPARE(call(caller, PlayerInterface, QStringLiteral("Seek"),
                     { QVariant::fromValue(qlonglong(5000000)) })
                     .type(),
            QDBusMessage::ReplyMessage);
        // The refusal shows as one errorOccurred from the control, and the position stays where it
        // was.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(media.currentPosition(), 0.0);
        media.clearFailures();

        // Service and slot share a thread, so the slot runs directly inside the emission and the
        // exception passes up through the service's own handling of the call. It has to be stopped
        // there, before it reaches Qt's event loop.
        connect(&service, &MprisService::stopRequested, &service,
            [] { throw std::runtime_error("the transport failed"); });
        // Must come before the call. It also acts as a check: Qt Test fails the test when an
        // announced message never arrives.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("MPRIS Stop: the transport failed$")));
        QCOMPARE(call(caller, PlayerInterface, QStringLiteral("Stop")).type(),
            QDBusMessage::ReplyMessage);
        QVERIFY(service.isRegistered());
    }
};

// D-Bus needs an application object and its event loop, but no display.
QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mprisservice.moc"
