#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Keeps the screensaver and the machine's sleep away while a film plays. It asks the desktop's
// org.freedesktop.ScreenSaver service first and, where that does not exist (sandboxes, some
// desktops), the desktop portal's org.freedesktop.portal.Inhibit; released when playing stops
// for any reason (pause, stop, the end of the film) and when the inhibitor is destroyed at exit.
//
// DesktopIntegration calls setPlaying() on every play-state change; GUI thread only. Requests
// go out without waiting for the answer, so playback never waits for the bus; an answer that
// comes after playing stopped is released at once. Without any service the player just plays.
class SleepInhibitor : public QObject
{
    Q_OBJECT

public:
    enum class Via { None, ScreenSaver, Portal };

    explicit SleepInhibitor(
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~SleepInhibitor() override;

    void setPlaying(bool playing);

    // Whether an inhibition is held now, and through which service.
    bool isInhibited() const { return m_held != Via::None; }
    Via via() const { return m_held; }

signals:
    // The inhibition was taken or given back (after the service answered).
    void inhibitedChanged(bool inhibited);

private:
    void requestScreenSaver();
    void requestPortal();
    void taken(Via via, uint cookie, const QString &handle);
    void release(bool waitForAnswer);

    QDBusConnection m_connection;
    bool m_wanted = false;
    bool m_requestPending = false;
    Via m_held = Via::None;
    uint m_cookie = 0;
    QString m_portalHandle;
};
