#pragma once

#include "core/Settings.h"
#include "playback/SubtitleSyncState.h"
#include "playback/TransportFlags.h"

#include <QByteArrayList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class AboutForm;
class DesktopIntegration;
class InfoAction;
class DialogForm;
class MainForm;
class MainFormPaneHost;
class MainFormPlacement;
class MediaControl;
class MediaErrorReport;
class MediaOpener;
class SettingsPersistence;
class JsonSettingsStore;
class SetupForm;
struct ApplySettingsTargets;
class SubsForm;
class SubtitleNavigator;
class SubtitleSynchronizer;
class SubtitleTrack;
class MainFormPaneHeight;
class TransportController;
class UpdateChecker;
class WidgetTranslator;

// The running player, its composition root: creates the parts in their order (the main window,
// the media control, the subtitle engine and the opener, the transport, then the subtitle list
// window, setup dialog, about window and message dialog), hands each the parts it works with and
// connects the windows' intent signals to the logic. Each part keeps the state it changes; the
// player keeps the settings, the subtitle track and the subtitle state that several parts share.
//
// Created once by main() after the one-copy check, alive until the program ends. GUI thread
// only.
class Player : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The settings file; empty means the user's default.
        QString settingsPath;
        // The folder of the running executable (the language folder lies beside it).
        QString programFolder;
        // The language files; empty means TevoroPlayer.lng beside the executable.
        QString languageFolder;
        // Play without picture and sound (tests); used when makeMediaControl is empty.
        bool headlessMedia = false;
        // Appends every subtitle-pane change with the film position to this file (tests and
        // diagnosis); empty for none.
        QString paneLogPath;
        // Makes the media control in place of the libmpv one (tests); empty for libmpv.
        std::function<std::unique_ptr<MediaControl>()> makeMediaControl;
    };

    explicit Player(const Options &options, QObject *parent = nullptr);
    ~Player() override;

    // The main window's creation steps: settings, language, logo, the file named on the
    // command line (already absolute). Then the other windows are created and the main window
    // shown.
    void start(const QStringList &parameters);
    // True once the media engine has started (right after the first show).
    bool isStarted() const { return m_started; }

    // A later start of the program handed over its command line (executable path, then each
    // parameter, as bytes): the window comes to the front and opens the first parameter.
    void HandOver(const QByteArrayList &arguments);

    MainForm &mainForm() const { return *m_mainForm; }
    SubsForm *subsForm() const { return m_subsForm; }
    MediaControl &media() const;
    SubtitleTrack &track() const { return *m_track; }
    Settings &settings() { return m_settings; }
    MediaOpener &opener() const { return *m_opener; }
    const SubtitleSynchronizer &synchronizer() const { return *m_synchronizer; }
    // The transport, with the position timer and the start-up logo; made by start().
    TransportController &transport() const { return *m_transport; }
    // True from the start of a run without settings until its setup dialog is shown.
    bool firstRunPending() const { return m_firstRun; }

signals:
    void started();

private:
    friend class PlayerStudyWiring;

    void finishStart();
    void startMedia();
    void holdFilmBehindLogo();
    void createMainWindow(const QStringList &parameters);
    void createSecondaryWindows();
    void connectMainWindow();
    void connectListWindow();
    void connectSetup();
    void connectOpener();
    void connectPlayback();
    void wireDesktop();
    // PlayerTwoLanguageWiring.cpp: the second subtitle language.
    void wireTwoLanguages();
    void FormShow();
    void FormDestroy();
    void prepareExit();
    void askForMediaFile(const QString &title, const QString &folder, const QString &filter);
    void P_SubtitlesResize(int heightPx);
    void ApplySettings();
    ApplySettingsTargets applySettingsTargets();
    void B_SetupClick();
    void B_InfoClick();

    Options m_options;
    Settings m_settings;
    SubtitleSyncState m_sync;
    std::unique_ptr<SubtitleTrack> m_track;
    std::unique_ptr<JsonSettingsStore> m_store;
    std::unique_ptr<SettingsPersistence> m_persistence;
    std::unique_ptr<WidgetTranslator> m_translator;
    MainForm *m_mainForm = nullptr;
    std::unique_ptr<MainFormPlacement> m_placement;
    std::unique_ptr<MainFormPaneHost> m_paneHost;
    SubsForm *m_subsForm = nullptr;
    SetupForm *m_setupForm = nullptr;
    AboutForm *m_aboutForm = nullptr;
    DialogForm *m_dialogForm = nullptr;
    std::unique_ptr<MediaControl> m_media;
    std::unique_ptr<SubtitleSynchronizer> m_synchronizer;
    std::unique_ptr<SubtitleNavigator> m_navigator;
    std::unique_ptr<MediaOpener> m_opener;
    std::unique_ptr<InfoAction> m_infoAction;
    TransportFlags m_flags;
    std::unique_ptr<MainFormPaneHeight> m_paneHeight;
    std::unique_ptr<TransportController> m_transport;
    std::unique_ptr<MediaErrorReport> m_mediaErrorReport;
    UpdateChecker *m_updateChecker = nullptr;
    std::unique_ptr<DesktopIntegration> m_desktop;
    // Whether the media control answered when it started, for the parts that read a flag
    // rather than ask the control (the transport and the about action).
    // True from a run without settings until its first showing opens the setup dialog.
    bool m_firstRun = false;
    // True while the settings and the language are loaded at start-up.
    bool m_languageChangeLocked = false;
    bool m_firstShow = true;
    bool m_started = false;
    bool m_formShowPending = false;
    bool m_settingsSaved = false;
    // What went wrong with the settings file while they were loaded, told once the window shows.
    QString m_settingsNotice;
};
