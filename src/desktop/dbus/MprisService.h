#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class MediaControl;
class MprisPlayerAdaptor;
class MprisRootAdaptor;

// The player on the session bus as an MPRIS 2 media player (org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2), so that media keys, desktop
// widgets and playerctl drive it. It reads the film's state from the MediaControl and acts
// through the hooks, which go the way the main window's buttons go, so the window and the bus
// never disagree.
//
// Created by DesktopIntegration once the media engine has started; GUI thread only. Calls
// from the bus arrive on the GUI thread through the event loop. Without a session bus, or when
// the name cannot be had, the service is simply absent (isRegistered() false).
class MprisService : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void()> stop;
        // 0-100, as the volume bar shows and takes it.
        std::function<int()> volume;
        std::function<void(int)> setVolume;
        std::function<void(const QString &)> openFile;
        std::function<void()> raise;
        std::function<void()> quit;
        // Whether the engine runs and a film is open (the media control answers then).
        std::function<bool()> filmOpen;
    };

    static constexpr char ObjectPath[] = "/org/mpris/MediaPlayer2";

    MprisService(MediaControl &media, Hooks hooks,
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~MprisService() override;

    bool isRegistered() const { return !m_serviceName.isEmpty(); }
    QString serviceName() const { return m_serviceName; }

    // The state as the bus sees it.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    double volume() const;
    bool canPlay() const;
    bool canSeek() const;
    QString trackId() const;

public slots:
    // The media control or the volume bar changed something that the bus shows.
    void refresh();
    void volumeChanged(int volume);

private:
    friend class MprisPlayerAdaptor;
    friend class MprisRootAdaptor;

    QVariantMap shownProperties() const;
    void seekTo(qlonglong microseconds);
    void playPause();
    void notifyChanged(const QString &interfaceName, const QVariantMap &changed);

    MediaControl &m_media;
    Hooks m_hooks;
    QDBusConnection m_connection;
    QString m_serviceName;
    MprisRootAdaptor *m_root = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
    // What the bus was last told, so that only changes are signalled.
    QVariantMap m_shown;
    // The film the metadata names: its file and its number since start (the track id).
    QString m_trackUrl;
    int m_trackNumber = 0;
};
