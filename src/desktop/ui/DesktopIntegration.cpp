#include "desktop/ui/DesktopIntegration.h"

#include "desktop/DesktopIdentity.h"
#include "desktop/QtTranslations.h"
#include "desktop/dbus/SleepInhibitor.h"
#include "playback/MediaControl.h"

#include <QFileInfo>
#include <QWidget>

DesktopIntegration::DesktopIntegration(
    MediaControl &media, QWidget &mainWindow, MprisService::Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_media(media)
    , m_mainWindow(mainWindow)
    , m_hooks(hooks)
    , m_qtTranslations(std::make_unique<QtTranslations>())
    , m_inhibitor(std::make_unique<SleepInhibitor>())
    , m_mpris(std::make_unique<MprisService>(media, std::move(hooks)))
{
    connect(&m_media, &MediaControl::openStateChange, this, &DesktopIntegration::followStates);
    connect(&m_media, &MediaControl::playStateChange, this, &DesktopIntegration::followStates);
}

DesktopIntegration::~DesktopIntegration() = default;

QString DesktopIntegration::windowTitle(const QString &path)
{
    const QString program = QString::fromLatin1(DesktopIdentity::ProgramName);
    const QString name = QFileInfo(path).fileName();
    // The separator is the one Qt puts between a title and the application's name, so that no
    // platform adds the name a second time.
    return name.isEmpty() ? program : name + QStringLiteral(" \u2014 ") + program;
}

void DesktopIntegration::followStates()
{
    const bool open = m_hooks.filmOpen();
    const int playState = open ? m_media.playState() : MediaControl::Stopped;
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
