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
// widgets and playerctl drive it. It reads the film's state from the MediaControl and asks for
// every change through its request signals, which the player connects to the main window's own
// buttons and bars, so the window and the bus never disagree. A request nobody is connected to
// does nothing.
//
// Created by DesktopIntegration; GUI thread only. The media control is asked about the film only
// once setEngineRunning(true) has said that its engine runs; the volume is the one last given to
// volumeChanged. Calls from the bus arrive on the GUI thread through the event loop. Without a
// session bus, or when the name cannot be had, the service is simply absent (isRegistered()
// false).
class MprisService : public QObject
{
    Q_OBJECT

public:
    static constexpr char ObjectPath[] = "/org/mpris/MediaPlayer2";

    explicit MprisService(MediaControl &media,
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
    // Whether the engine runs and a film is open.
    bool filmOpen() const;

public slots:
    // The media control or the volume bar changed something that the bus shows.
    void refresh();
    // The volume bar's position, 0-100.
    void volumeChanged(int volume);
    // Whether the media engine runs, so that the media control may be asked about the film.
    void setEngineRunning(bool running);

signals:
    // What the bus asks of the player.
    void playRequested();
    void pauseRequested();
    void stopRequested();
    // 0-100, as the volume bar takes it.
    void volumeRequested(int volume);
    void openRequested(const QString &path);
    void raiseRequested();
    void quitRequested();

private:
    friend class MprisPlayerAdaptor;
    friend class MprisRootAdaptor;

    QVariantMap shownProperties() const;
    // The film's length in seconds; 0 when the media control cannot tell.
    double duration() const;
    // Emits one of the request signals from a call of the bus (see the .cpp).
    void request(const char *what, const std::function<void()> &emitRequest);
    void seekTo(qlonglong microseconds);
    void playPause();
    void notifyChanged(const QString &interfaceName, const QVariantMap &changed);

    MediaControl &m_media;
    bool m_engineRunning = false;
    int m_volume = 0;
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
