// The sleep inhibition against a stand-in service on a private bus: the desktop's screensaver
// service, or the portal where that is all there is, taken while playing and given back on
// every stop, also when the stop comes before the service answered and when the player ends.

#include "PrivateBus.h"
#include "desktop/dbus/SleepInhibitor.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The stand-in service's report, one line per call it took.
class FakeService
{
public:
    FakeService(const QString &busAddress, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(FAKE_INHIBIT_SERVICE), arguments);
    }
    ~FakeService()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QStringList lines()
    {
        m_seen += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_seen.split(u'\n', Qt::SkipEmptyParts);
    }
    bool said(const QString &start)
    {
        for (const QString &line : lines()) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

private:
    QProcess m_process;
    QString m_seen;
};

} // namespace

class TestSleepInhibitor : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeService> m_service;
    int m_connections = 0;

    QDBusConnection connect()
    {
        return QDBusConnection::connectToBus(
            m_bus->address(), QStringLiteral("inhibitor%1").arg(++m_connections));
    }

private slots:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        if (m_bus->address().isEmpty())
            QSKIP("dbus-daemon cannot be started");
    }

    void cleanup()
    {
        m_service.reset();
        m_bus.reset();
    }

    void inhibitsWhilePlaying_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("released");
        QTest::newRow("screensaver") << QStringList() << int(SleepInhibitor::Via::ScreenSaver)
                                     << "Inhibit example.veltrane.TevoroPlayer Playing a film -> 41"
                                     << "UnInhibit 41";
        // Flags 12: suspending and the session going idle.
        QTest::newRow("portal")
            << QStringList { "--portal" } << int(SleepInhibitor::Via::Portal)
            << "PortalInhibit 12 Playing a film -> /org/freedesktop/portal/desktop/request/test/1"
            << "Close /org/freedesktop/portal/desktop/request/test/1";
    }

    void inhibitsWhilePlaying()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, via);
        QFETCH(QString, taken);
        QFETCH(QString, released);
        m_service = std::make_unique<FakeService>(m_bus->address(), arguments);
        QTRY_VERIFY(m_service->said(QStringLiteral("ready")));

        SleepInhibitor inhibitor(connect());
        inhibitor.setPlaying(true);
        QTRY_VERIFY(inhibitor.isInhibited());
        QCOMPARE(int(inhibitor.via()), via);
        QVERIFY(m_service->lines().contains(taken));
        // Playing on (a seek, a scan ending) takes nothing more.
        inhibitor.setPlaying(true);
        inhibitor.setPlaying(false);
        QVERIFY(!inhibitor.isInhibited());
        QTRY_VERIFY(m_service->lines().contains(released));
        QCOMPARE(m_service->lines().size(), 3);
    }

    void stopBeforeTheAnswerReleases()
    {
        m_service = std::make_unique<FakeService>(m_bus->address(), QStringList());
        QTRY_VERIFY(m_service->said(QStringLiteral("ready")));
        SleepInhibitor inhibitor(connect());
        QSignalSpy changes(&inhibitor, &SleepInhibitor::inhibitedChanged);
        inhibitor.setPlaying(true);
        inhibitor.setPlaying(false);
        QTRY_VERIFY(m_service->said(QStringLiteral("UnInhibit 41")));
        QVERIFY(!inhibitor.isInhibited());
        QCOMPARE(changes.size(), 2);
    }

    void exitReleases()
    {
        m_service = std::make_unique<FakeService>(m_bus->address(), QStringList());
        QTRY_VERIFY(m_service->said(QStringLiteral("ready")));
        auto inhibitor = std::make_unique<SleepInhibitor>(connect());
        inhibitor->setPlaying(true);
        QTRY_VERIFY(inhibitor->isInhibited());
        inhibitor.reset();
        // The release at exit waits for the service, so it has been taken by now.
        QTRY_VERIFY_WITH_TIMEOUT(m_service->said(QStringLiteral("UnInhibit 41")), 1000);
    }

    void withoutAServiceItJustPlays()
    {
        SleepInhibitor inhibitor(connect());
        QSignalSpy changes(&inhibitor, &SleepInhibitor::inhibitedChanged);
        inhibitor.setPlaying(true);
        QTest::qWait(300);
        QVERIFY(!inhibitor.isInhibited());
        QCOMPARE(changes.size(), 0);
        // It asks again the next time a film plays.
        inhibitor.setPlaying(false);
        m_service = std::make_unique<FakeService>(m_bus->address(), QStringList());
        QTRY_VERIFY(m_service->said(QStringLiteral("ready")));
        inhibitor.setPlaying(true);
        QTRY_VERIFY(inhibitor.isInhibited());
    }
};

QTEST_GUILESS_MAIN(TestSleepInhibitor)
#include "tst_sleepinhibitor.moc"
