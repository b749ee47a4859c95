#pragma once

#include "core/MainWindowPlacement.h"
#include "core/Settings.h"
#include "playback/SubtitlePaneHost.h"
#include "playback/TransportFlags.h"
#include "playback/SubtitleSyncState.h"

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
class MediaControl;
class MediaErrorReport;
class MediaOpener;
class MpvMediaControl;
class SettingsPersistence;
class JsonSettingsStore;
class SetupForm;
struct ApplySettingsTargets;
class SubsForm;
class SubtitleNavigator;
class SubtitleSynchronizer;
class SubtitleTrack;
class TransportController;
class UpdateChecker;
class WidgetTranslator;
class WindowOuterSize;
class QFile;

// The running player: creates the five windows in their order (main window, subtitle list
// window, setup dialog, about window, message dialog), owns the state the main window holds
// (settings, the subtitle track, the subtitle cursor, the three timers, the
// media control) and wires the windows' handlers to the logic of each subsystem.
//
// Created once by main() after the one-copy check, alive until the program ends. GUI thread
// only. It stands in for the main window where the rest of the program needs one: it is the
// synchroniser's pane host and the settings' window placement.
class Player : public QObject, public SubtitlePaneHost, public MainWindowPlacement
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
        // Play without picture and sound (tests).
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

    // The player's fixed state, named as its handlers know it.
    bool PlayerAvailable = false;
    QString PendingOpenFile;
    bool FirstRun = false;
    bool LanguageChangeLocked = false;
    QTimer TimerSubs;
    QTimer TimerPosition;
    QTimer TimerLogo;

    void B_OpenClick();
    void TimerSubsTimer();
    void RefreshSubtitle();
    void ResetSubtitleCursor();

    // SubtitlePaneHost
    void setPaneHtml(const QString &html) override;
    int paneHeightPx() const override;
    bool logoVisible() const override;
    bool listWindowExists() const override;
    bool animateChecked() const override;
    int listSelectedIndex() const override;
    bool listWindowVisible() const override;
    void selectListRow(int row, bool scrollAndFocus) override;

    // MainWindowPlacement
    int height() const override;
    int width() const override;
    int top() const override;
    int left() const override;
    void setHeight(int heightPixels) override;
    void setWidth(int widthPixels) override;
    void setTop(int topPixels) override;
    void setLeft(int leftPixels) override;
    bool isFullScreen() const override;
    bool isMinimised() const override;
    void toggleFullScreen() override;
    int screenWidth() const override;
    int screenHeight() const override;
    int subtitlePaneHeight() const override;
    void setVolumeBarPosition(int volume) override;

signals:
    void started();

private:
    void finishStart();
    void startMedia();
    void holdFilmBehindLogo();
    void createMainWindow(const QStringList &parameters);
    void createSecondaryWindows();
    void wireMainWindow();
    void wireDesktop();
    // PlayerTwoLanguageWiring.cpp: the second subtitle language.
    void wireTwoLanguages();
    void FormShow();
    void FormDestroy();
    void P_SubtitlesResize(int heightPx);
    void ApplySettings();
    ApplySettingsTargets applySettingsTargets();
    void B_SetupClick();
    void B_InfoClick();
    void logPane(const QString &html);

    Options m_options;
    Settings m_settings;
    SubtitleSyncState m_sync;
    std::unique_ptr<SubtitleTrack> m_track;
    std::unique_ptr<JsonSettingsStore> m_store;
    std::unique_ptr<SettingsPersistence> m_persistence;
    std::unique_ptr<WidgetTranslator> m_translator;
    MainForm *m_mainForm = nullptr;
    std::unique_ptr<WindowOuterSize> m_outerSize;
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
    std::unique_ptr<TransportController> m_transport;
    std::unique_ptr<MediaErrorReport> m_mediaErrorReport;
    UpdateChecker *m_updateChecker = nullptr;
    std::unique_ptr<QFile> m_paneLog;
    std::unique_ptr<DesktopIntegration> m_desktop;
    bool m_firstShow = true;
    bool m_started = false;
    bool m_formShowPending = false;
    bool m_settingsSaved = false;
    // What went wrong with the settings file while they were loaded, told once the window shows.
    QString m_settingsNotice;
};
