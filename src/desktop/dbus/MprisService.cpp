/*
 * Connects a MediaControl to D-Bus under the MPRIS names. Commands arrive at the adaptors and
 * leave through request() as signals for the player, while seeks go straight to the media control.
 * State flows the other way: media signals, volumeChanged() and setEngineRunning() lead to
 * refresh(), which compares the current property values with the last snapshot and announces the
 * differences. Property reads by a client are answered from the same getters that fill the
 * snapshot.
 */
#include "desktop/dbus/MprisService.h"

#include "core/ui/TevoroApplication.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/dbus/MprisAdaptors.h"
#include "playback/MediaControl.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr char PlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char NoTrack[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr double MicrosecondsPerSecond = 1e6;

} // namespace

MprisService::MprisService(MediaControl &media, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_media(media)
    , m_connection(std::move(connection))
{
    // Both adaptors must be attached before registerObject(), which exports the adaptors of the
    // object it is given. As children of this object they are deleted with it.
    m_root = new MprisRootAdaptor(*this, this);
    m_player = new MprisPlayerAdaptor(*this, this);
    if (!m_connection.isConnected()
        || !m_connection.registerObject(QString::fromLatin1(ObjectPath), this))
        return;
    // One name per player process: a second copy run from another folder (the single-instance
    // rule is per executable) takes the instance name that MPRIS provides for that.
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.tevoroplayer");
    const QString instanceName
        = name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // The plain name is tried first. If another process holds it, process 4321 asks for
    // org.mpris.MediaPlayer2.tevoroplayer.instance4321.
    for (const QString &candidate : { name, instanceName }) {
        if (m_connection.registerService(candidate)) {
            m_serviceName = candidate;
            break;
        }
    }
    // Neither name was granted: the object path is given back and the media signals stay
    // unconnected.
    if (m_serviceName.isEmpty()) {
        m_connection.unregisterObject(QString::fromLatin1(ObjectPath));
        return;
    }
    connect(&m_media, &MediaControl::openStateChange, this, &MprisService::refresh);
    connect(&m_media, &MediaControl::playStateChange, this, &MprisService::refresh);
    // The starting values become the baseline, so the first refresh() announces only what has
    // changed since then.
    m_shown = shownProperties();
}

MprisService::~MprisService()
{
    if (!isRegistered())
        return;
    // The name goes first, so that clients see the player leave before its object stops answering.
    m_connection.unregisterService(m_serviceName);
    m_connection.unregisterObject(QString::fromLatin1(ObjectPath));
}

QString MprisService::playbackStatus() const
{
    if (!filmOpen())
        return QStringLiteral("Stopped");
    // MPRIS knows three states only, so scanning in either direction counts as Playing, and
    // Pause() and PlayPause() treat it as such. Other states, even with a film open, read as
    // Stopped.
    switch (m_media.playState()) {
    case MediaControl::Playing:
    case MediaControl::ScanForward:
    case MediaControl::ScanReverse:
        return QStringLiteral("Playing");
    case MediaControl::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QString MprisService::trackId() const
{
    if (m_trackUrl.isEmpty())
        return QString::fromLatin1(NoTrack);
    // The number grows with each newly opened film: opening A, B and A again gives Film/1, Film/2
    // and Film/3, so an id kept from the first A no longer matches.
    return QStringLiteral("/example/veltrane/TevoroPlayer/Film/%1").arg(m_trackNumber);
}

QVariantMap MprisService::metadata() const
{
    QVariantMap data;
    if (m_trackUrl.isEmpty()) {
        data.insert(QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(NoTrack))));
        return data;
    }
    // The QDBusObjectPath wrapper makes the value travel as a D-Bus object path; a bare QString
    // would go out as a string, which is the wrong type for this key.
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    data.insert(QStringLiteral("xesam:title"), QFileInfo(m_trackUrl).fileName());
    data.insert(
        QStringLiteral("xesam:url"), QUrl::fromLocalFile(m_trackUrl).toString(QUrl::FullyEncoded));
    // The length is left out while it is unknown (zero, negative or not finite), since llround()
    // has no defined result for NaN or infinity. 90.5 seconds become 90500000.
    const double seconds = duration();
    if (std::isfinite(seconds) && seconds > 0)
        data.insert(QStringLiteral("mpris:length"),
            qlonglong(std::llround(seconds * MicrosecondsPerSecond)));
    return data;
}

qlonglong MprisService::positionMicroseconds() const
{
    if (!filmOpen())
        return 0;
    const double seconds = m_media.currentPosition();
    return std::isfinite(seconds) && seconds > 0
        ? qlonglong(std::llround(seconds * MicrosecondsPerSecond))
        : 0;
}

double MprisService::volume() const
{
    return m_volume / 100.0;
}

bool MprisService::filmOpen() const
{
    // Tested first, so that openState() is not asked while the engine is down. Through this method
    // playbackStatus(), canPlay() and canSeek() then report no film.
    if (!m_engineRunning)
        return false;
    return m_media.openState() == MediaControl::MediaOpen;
}

bool MprisService::canPlay() const
{
    return filmOpen();
}

bool MprisService::canSeek() const
{
    // A NaN duration also fails this comparison, so a film of unknown length is not offered for
    // seeking.
    return filmOpen() && duration() > 0;
}

QVariantMap MprisService::shownProperties() const
{
    // Position is absent because it moves all the time during playback; MPRIS clients work it out
    // themselves and are told of jumps through Seeked.
    return {
        { QStringLiteral("PlaybackStatus"), playbackStatus() },
        { QStringLiteral("Metadata"), metadata() },
        { QStringLiteral("Volume"), volume() },
        { QStringLiteral("CanPlay"), canPlay() },
        { QStringLiteral("CanPause"), canPlay() },
        { QStringLiteral("CanSeek"), canSeek() },
    };
}

void MprisService::refresh()
{
    if (!isRegistered())
        return;
    // A film counts as a new track from the moment it is open; it stays the track (with its
    // metadata) while it is paused or stopped, until another one opens or it is closed.
    const bool open = filmOpen();
    const QString url = open ? m_media.URL() : QString();
    // This must come before shownProperties(), since metadata() and trackId() read m_trackUrl and
    // m_trackNumber. Closing a film empties the URL without using up a number.
    if (url != m_trackUrl) {
        m_trackUrl = url;
        if (!url.isEmpty())
            ++m_trackNumber;
    }
    const QVariantMap now = shownProperties();
    QVariantMap changed;
    // Pausing a film, for example, alters PlaybackStatus alone, so the other five values are not
    // sent again.
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (m_shown.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_shown = now;
    if (!changed.isEmpty())
        notifyChanged(QString::fromLatin1(PlayerInterface), changed);
}

void MprisService::volumeChanged(int volume)
{
    // Records the player's volume in percent for the bus and does not set it; 35 is shown to
    // clients as 0.35.
    m_volume = volume;
    refresh();
}

void MprisService::setEngineRunning(bool running)
{
    m_engineRunning = running;
    refresh();
}

void MprisService::notifyChanged(const QString &interfaceName, const QVariantMap &changed)
{
    // Built by hand because Qt's adaptors do not send PropertiesChanged on their own. The empty
    // list at the end is for properties named without a value; here each changed one carries its
    // value.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(ObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << interfaceName << changed << QStringList();
    m_connection.send(signal);
}

double MprisService::duration() const
{
    return m_media.duration();
}

void MprisService::request(const char *what, const std::function<void()> &emitRequest)
{
    // The slots belong to the player; what fails there goes to the program's error report, and
    // the bus still gets its answer.
    try {
        emitRequest();
    } catch (const std::exception &error) {
        TevoroApplication::reportError(QLatin1String(what), QString::fromUtf8(error.what()));
    } catch (...) {
        TevoroApplication::reportError(QLatin1String(what), QStringLiteral("unknown error"));
    }
}

void MprisService::seekTo(qlonglong microseconds)
{
    if (!canSeek())
        return;
    // A negative target becomes the start: Seek() by -10 s at 4 s arrives as -6000000 and goes to
    // 0.
    const double seconds = double(std::max<qlonglong>(microseconds, 0)) / MicrosecondsPerSecond;
    // A refused seek is reported by the media control itself; the bus hears of no jump.
    if (!m_media.setCurrentPosition(seconds).ok)
        return;
    // Carries the position that was asked for, after the clamp, not one read back from the media
    // control.
    emit m_player->Seeked(qlonglong(std::llround(seconds * MicrosecondsPerSecond)));
}

void MprisService::playPause()
{
    if (playbackStatus() == QLatin1String("Playing"))
        request("MPRIS PlayPause", [this] { emit pauseRequested(); });
    else
        request("MPRIS PlayPause", [this] { emit playRequested(); });
}

// ---- the adaptors --------------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(MprisService &service, QObject *object)
    : QDBusAbstractAdaptor(object)
    , m_service(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QString::fromLatin1(DesktopIdentity::ProgramName);
}

QString MprisRootAdaptor::desktopEntry() const
{
    // MPRIS expects the desktop file's name without its ".desktop" ending.
    return QString::fromLatin1(DesktopIdentity::ApplicationId);
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return { QStringLiteral("file") };
}

QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    return { QStringLiteral("video/mp4"), QStringLiteral("video/x-matroska"),
        QStringLiteral("video/x-msvideo"), QStringLiteral("video/mpeg"),
        QStringLiteral("video/quicktime"), QStringLiteral("video/x-ms-wmv"),
        QStringLiteral("video/ogg"), QStringLiteral("video/webm"), QStringLiteral("video/mp2t") };
}

void MprisRootAdaptor::Raise()
{
    m_service.request("MPRIS Raise", [this] { emit m_service.raiseRequested(); });
}

void MprisRootAdaptor::Quit()
{
    m_service.request("MPRIS Quit", [this] { emit m_service.quitRequested(); });
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService &service, QObject *object)
    : QDBusAbstractAdaptor(object)
    , m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service.metadata();
}

double MprisPlayerAdaptor::volume() const
{
    return m_service.volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // NaN would pass through clamp() unchanged and has no defined integer value.
    if (!std::isfinite(volume))
        return;
    // 0.426 becomes 43 percent, 1.4 becomes 100 and -0.2 becomes 0.
    const int percent = int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
    m_service.request("MPRIS Volume", [&] { emit m_service.volumeRequested(percent); });
    // volume() returns what volumeChanged() last stored, not the value asked for here. If the
    // player has already called it, that refresh() sent the news and this one finds no difference.
    m_service.refresh();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_service.positionMicroseconds();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_service.canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_service.canPlay();
}

bool MprisPlayerAdaptor::canSeek() const
{
    return m_service.canSeek();
}

void MprisPlayerAdaptor::Pause()
{
    if (m_service.playbackStatus() == QLatin1String("Playing"))
        m_service.request("MPRIS Pause", [this] { emit m_service.pauseRequested(); });
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service.request("MPRIS Stop", [this] { emit m_service.stopRequested(); });
}

void MprisPlayerAdaptor::Play()
{
    if (m_service.playbackStatus() != QLatin1String("Playing"))
        m_service.request("MPRIS Play", [this] { emit m_service.playRequested(); });
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    // The offset counts from the current position. At 50 s of a 60 s film, +15 s gives 65000000,
    // which is above 60000000 and is ignored; a target before the start is passed on and clamped
    // in seekTo().
    const qlonglong target = m_service.positionMicroseconds() + offset;
    const qlonglong length = qlonglong(std::llround(m_service.duration() * MicrosecondsPerSecond));
    // Past the end would mean the next track, and there is none: nothing happens.
    if (!m_service.canSeek() || target > length)
        return;
    m_service.seekTo(target);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    // A request for another film than the open one, or outside it, is stale: ignored.
    if (trackId.path() != m_service.trackId() || position < 0)
        return;
    // A position exactly at the end is still accepted. With no film open the NoTrack path matches
    // trackId(), and it is canSeek() in seekTo() that ends the call.
    const qlonglong length = qlonglong(std::llround(m_service.duration() * MicrosecondsPerSecond));
    if (position > length)
        return;
    m_service.seekTo(position);
}

void MprisPlayerAdaptor::OpenUri(const QString &uri)
{
    // Only file: URLs go on. A bare path such as /films/a.mkv has no scheme and is ignored, as is
    // an http address; toLocalFile() also turns %20 back into a space.
    const QUrl url(uri);
    if (url.isLocalFile())
        m_service.request(
            "MPRIS OpenUri", [&] { emit m_service.openRequested(url.toLocalFile()); });
}
