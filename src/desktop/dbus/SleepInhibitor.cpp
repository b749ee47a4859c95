/*
 * Holds off the screensaver and sleep over D-Bus while playing is wanted. setPlaying() records the
 * wish and starts a chain of asynchronous calls: requestScreenSaver(), on an error
 * requestPortal(), and on success taken(), which stores what release() needs to give the
 * inhibition back. The wish (m_wanted), the running request (m_requestPending) and the result
 * (m_held) are kept apart, because the wish can change while an answer is under way.
 */
#include "desktop/dbus/SleepInhibitor.h"

#include "desktop/DesktopIdentity.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcInhibit, "tevoro.inhibit", QtInfoMsg)

namespace {

constexpr char ScreenSaverService[] = "org.freedesktop.ScreenSaver";
constexpr char ScreenSaverPath[] = "/org/freedesktop/ScreenSaver";
constexpr char PortalService[] = "org.freedesktop.portal.Desktop";
constexpr char PortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char PortalInhibit[] = "org.freedesktop.portal.Inhibit";
// The portal's flags: 4 suspending the machine, 8 the session going idle (the screensaver).
constexpr uint PortalSuspendAndIdle = 4 | 8;
// At exit the release may wait this long for the service; a service that does not answer in
// that time drops the inhibition anyway once the player's connection closes.
constexpr int ExitReleaseTimeoutMs = 1000;

QString reason()
{
    return QStringLiteral("Playing a film");
}

} // namespace

SleepInhibitor::SleepInhibitor(QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{
}

// Waits for the service to answer, because an asynchronous call might not leave the process before
// it ends.
SleepInhibitor::~SleepInhibitor()
{
    m_wanted = false;
    release(true);
}

void SleepInhibitor::setPlaying(bool playing)
{
    if (playing == m_wanted)
        return;
    // Recorded before the connection is looked at and while a request is still out, since taken()
    // compares the answer with it.
    m_wanted = playing;
    if (!m_connection.isConnected())
        return;
    if (playing) {
        // Play, stop, play before the first answer sends one request: the stop finds nothing held,
        // the second play finds the request pending, and the answer is then kept.
        if (m_held == Via::None && !m_requestPending)
            requestScreenSaver();
    } else {
        release(false);
    }
}

void SleepInhibitor::requestScreenSaver()
{
    m_requestPending = true;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(ScreenSaverService),
        QString::fromLatin1(ScreenSaverPath), QString::fromLatin1(ScreenSaverService),
        QStringLiteral("Inhibit"));
    call << QString::fromLatin1(DesktopIdentity::ApplicationId) << reason();
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
            // The watcher is still emitting its signal here, so it is deleted later from the event
            // loop and not at once.
            answer->deleteLater();
            const QDBusPendingReply<uint> reply = *answer;
            if (reply.isError()) {
                qCDebug(lcInhibit)
                    << "screensaver service:" << reply.error().message() << "- trying the portal";
                // m_requestPending stays true across the fallback, so a setPlaying(true) in
                // between starts no second chain.
                requestPortal();
                return;
            }
            taken(Via::ScreenSaver, reply.value(), {});
        });
}

void SleepInhibitor::requestPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalService),
        QString::fromLatin1(PortalPath), QString::fromLatin1(PortalInhibit),
        QStringLiteral("Inhibit"));
    // D-Bus matches argument types as well as values: the flags go out as an unsigned 32-bit
    // number, here 4 | 8 = 12.
    call << QString() << PortalSuspendAndIdle
         << QVariantMap { { QStringLiteral("reason"), reason() } };
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
            answer->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *answer;
            if (reply.isError()) {
                qCDebug(lcInhibit) << "no inhibit service:" << reply.error().message();
                // The chain ends here. Playing goes on without an inhibition, and the next change
                // to playing asks again from the start.
                m_requestPending = false;
                return;
            }
            taken(Via::Portal, 0, reply.value().path());
        });
}

void SleepInhibitor::taken(Via via, uint cookie, const QString &handle)
{
    // The state is complete before the signal goes out, so a slot may call setPlaying(false) and
    // have the inhibition released from within.
    m_requestPending = false;
    m_held = via;
    m_cookie = cookie;
    m_portalHandle = handle;
    emit inhibitedChanged(true);
    // Playing stopped while the service was answering, or started again after a stop.
    if (!m_wanted)
        release(false);
}

void SleepInhibitor::release(bool waitForAnswer)
{
    if (m_held == Via::None)
        return;
    // The message is built before the fields are cleared, because it carries the cookie or the
    // portal's handle. ScreenSaver takes its cookie back on the same object, while the portal's
    // inhibition ends by closing the request object whose path it returned.
    QDBusMessage call;
    if (m_held == Via::ScreenSaver) {
        call = QDBusMessage::createMethodCall(QString::fromLatin1(ScreenSaverService),
            QString::fromLatin1(ScreenSaverPath), QString::fromLatin1(ScreenSaverService),
            QStringLiteral("UnInhibit"));
        call << m_cookie;
    } else {
        call = QDBusMessage::createMethodCall(QString::fromLatin1(PortalService), m_portalHandle,
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    }
    m_held = Via::None;
    m_cookie = 0;
    m_portalHandle.clear();
    if (waitForAnswer)
        m_connection.call(call, QDBus::Block, ExitReleaseTimeoutMs);
    else
        m_connection.asyncCall(call);
    emit inhibitedChanged(false);
}
