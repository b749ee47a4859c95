// A stand-in for the desktop's screensaver service, or for the desktop portal's inhibit
// interface (--portal), on the bus named by DBUS_SESSION_BUS_ADDRESS. Each call it takes is
// printed as one line on standard output: "Inhibit APP REASON -> COOKIE", "UnInhibit COOKIE",
// "PortalInhibit FLAGS REASON -> HANDLE", "Close HANDLE". "ready" is printed once the name is
// taken. Used by the tests of the sleep inhibition.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        const uint cookie = ++m_next;
        say(QStringLiteral("Inhibit %1 %2 -> %3").arg(application, reason).arg(cookie));
        return cookie;
    }
    void UnInhibit(uint cookie) { say(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    uint m_next = 40;
};

class Request : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    explicit Request(QString path, QObject *parent)
        : QObject(parent)
        , m_path(std::move(path))
    {
    }

public slots:
    void Close()
    {
        say(QStringLiteral("Close %1").arg(m_path));
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
};

class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public slots:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options)
    {
        const QString path
            = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1").arg(++m_next);
        auto *request = new Request(path, this);
        QDBusConnection::sessionBus().registerObject(
            path, request, QDBusConnection::ExportAllSlots);
        say(QStringLiteral("PortalInhibit %1 %2 -> %3")
                .arg(flags)
                .arg(options.value(QStringLiteral("reason")).toString(), path));
        return QDBusObjectPath(path);
    }

private:
    int m_next = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool portal = app.arguments().contains(QStringLiteral("--portal"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject *service = portal ? static_cast<QObject *>(new Portal) : new ScreenSaver;
    const QString path = portal ? QStringLiteral("/org/freedesktop/portal/desktop")
                                : QStringLiteral("/org/freedesktop/ScreenSaver");
    const QString name = portal ? QStringLiteral("org.freedesktop.portal.Desktop")
                                : QStringLiteral("org.freedesktop.ScreenSaver");
    if (!bus.registerObject(path, service, QDBusConnection::ExportAllSlots)
        || !bus.registerService(name)) {
        std::fprintf(stderr, "fake_inhibit_service: cannot take %s\n", name.toUtf8().constData());
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}

#include "fake_inhibit_service.moc"
