/*
 * Joins the media control to the desktop. Its two state signals lead to followStates(), which
 * reads the present state afresh and passes it to the sleep inhibitor and the window title. In the
 * other direction the MPRIS service's requests are passed on as this object's own signals. The
 * volume, the language and the engine's state come in through slots and go to the member
 * concerned.
 */
#include "desktop/ui/DesktopIntegration.h"

#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "desktop/dbus/SleepInhibitor.h"
#include "playback/MediaControl.h"

#include <QFileInfo>
#include <QWidget>

DesktopIntegration::DesktopIntegration(MediaControl &media, QWidget &mainWindow, QObject *parent)
    : QObject(parent)
    , m_media(media)
    , m_mainWindow(mainWindow)
    , m_qtTranslations(std::make_unique<QtTranslations>())
    , m_inhibitor(std::make_unique<SleepInhibitor>())
    , m_mpris(std::make_unique<MprisService>(media))
{
    // Both signals share one slot, so it does not matter which of them arrives first when a film
    // opens and starts.
    connect(&m_media, &MediaControl::openStateChange, this, &DesktopIntegration::followStates);
    connect(&m_media, &MediaControl::playStateChange, this, &DesktopIntegration::followStates);
    MprisService *mpris = m_mpris.get();
    connect(mpris, &MprisService::playRequested, this, &DesktopIntegration::playRequested);
    connect(mpris, &MprisService::pauseRequested, this, &DesktopIntegration::pauseRequested);
    connect(mpris, &MprisService::stopRequested, this, &DesktopIntegration::stopRequested);
    connect(mpris, &MprisService::volumeRequested, this, &DesktopIntegration::volumeRequested);
    connect(mpris, &MprisService::openRequested, this, &DesktopIntegration::openRequested);
    connect(mpris, &MprisService::raiseRequested, this, &DesktopIntegration::raiseRequested);
    connect(mpris, &MprisService::quitRequested, this, &DesktopIntegration::quitRequested);
}

// Defined here because the header only declares QtTranslations and SleepInhibitor, and unique_ptr
// needs the complete types to delete them.
DesktopIntegration::~DesktopIntegration() = default;

QString DesktopIntegration::windowTitle(const QString &path)
{
    // "/films/Night.mkv" gives "Night.mkv", the separator and the program's name; an empty path,
    // or one ending in "/", has no file name and gives the program's name alone.
    const QString program = QString::fromLatin1(DesktopIdentity::ProgramName);
    const QString name = QFileInfo(path).fileName();
    // The separator is the one Qt puts between a title and the application's name, so that no
    // platform adds the name a second time.
    return name.isEmpty() ? program : name + QStringLiteral(" \u2014 ") + program;
}

void DesktopIntegration::followStates()
{
    // Asked first, because the media control may be questioned about the film only while the
    // engine runs; otherwise the state counts as stopped.
    const bool open = m_mpris->filmOpen();
    const int playState = open ? m_media.playState() : MediaControl::Stopped;
    // Scanning forward counts as playing; any other state releases the inhibition.
    m_inhibitor->setPlaying(
        playState == MediaControl::Playing || playState == MediaControl::ScanForward);
    m_mainWindow.setWindowTitle(windowTitle(open ? m_media.URL() : QString()));
}

void DesktopIntegration::languageApplied(const QString &languageName)
{
    m_qtTranslations->apply(languageName);
}

void DesktopIntegration::volumeChanged(int volume)
{
    m_mpris->volumeChanged(volume);
}

void DesktopIntegration::setEngineRunning(bool running)
{
    // The service must know the new state first, since followStates() relies on its filmOpen().
    // The call then brings the title and the inhibition up to date without waiting for a signal
    // from the media control.
    m_mpris->setEngineRunning(running);
    followStates();
}
