#pragma once

#include "desktop/dbus/MprisService.h"

#include <QObject>
#include <QString>

#include <memory>

class MediaControl;
class QtTranslations;
class SleepInhibitor;
class QWidget;

// The player's place on the Linux desktop, in one piece that the player's composition root
// creates once its transport exists: the MPRIS service (media keys, desktop widgets), the
// screensaver and sleep inhibition while a film plays, the main window's title with the open
// film's name, and Qt's own translations for the chosen language.
//
// It follows the media control's open and play states by itself once the root has said that
// the media engine runs (setEngineRunning); the root tells it about language changes
// (languageApplied) and volume bar moves (volumeChanged), and connects the bus's requests to
// the main window's buttons and bars. GUI thread only.
class DesktopIntegration : public QObject
{
    Q_OBJECT

public:
    // The session bus is read from the environment (DBUS_SESSION_BUS_ADDRESS), as every desktop
    // program does; without one, MPRIS and the inhibition are left out.
    DesktopIntegration(MediaControl &media, QWidget &mainWindow, QObject *parent = nullptr);
    ~DesktopIntegration() override;

    // The title of the main window for the film at path ("" for none): the film's file name with
    // the program's name, the way desktop task bars show it.
    static QString windowTitle(const QString &path);

public slots:
    void languageApplied(const QString &languageName);
    void volumeChanged(int volume);
    void setEngineRunning(bool running);

signals:
    // The bus's requests (MprisService).
    void playRequested();
    void pauseRequested();
    void stopRequested();
    void volumeRequested(int volume);
    void openRequested(const QString &path);
    void raiseRequested();
    void quitRequested();

private:
    void followStates();

    MediaControl &m_media;
    QWidget &m_mainWindow;
    std::unique_ptr<QtTranslations> m_qtTranslations;
    std::unique_ptr<SleepInhibitor> m_inhibitor;
    std::unique_ptr<MprisService> m_mpris;
};
