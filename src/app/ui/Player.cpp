#include "app/ui/Player.h"

#include "app/ui/MainForm.h"
#include "app/ui/MainFormPaneHeight.h"
#include "app/ui/MainFormPaneHost.h"
#include "app/ui/MainFormPlacement.h"
#include "app/ui/PlayerListWiring.h"
#include "app/ui/PlayerStudyWiring.h"
#include "app/ui/SetupActions.h"
#include "app/ui/SetupForm.h"
#include "core/JsonSettingsStore.h"
#include "core/ProgramVersion.h"
#include "core/SettingsPersistence.h"
#include "core/ui/TevoroApplication.h"
#include "desktop/ui/DesktopIntegration.h"
#include "dialogs/ui/AboutForm.h"
#include "dialogs/ui/DialogForm.h"
#include "dialogs/ui/InfoAction.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaOpener.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/mpv/MpvMediaControl.h"
#include "playback/ui/MediaErrorReport.h"
#include "playback/ui/TransportController.h"
#include "playback/ui/TransportStrip.h"
#include "subtitles/SubtitleTrack.h"
#include "translation/SettingsProblemMessage.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "update/UpdateChecker.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QSlider>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

#include <utility>

namespace {

constexpr int LogoMs = 4000;
constexpr int LogoWithFileMs = 1000;

QString applicationTitle()
{
    return QStringLiteral("TevoroPlayer");
}

} // namespace

Player::Player(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_track(std::make_unique<SubtitleTrack>())
{
}

Player::~Player()
{
    FormDestroy();
    if (m_synchronizer)
        m_synchronizer->stopTicks();
    delete m_updateChecker;
    m_updateChecker = nullptr;
    // The windows go before the media control: the video widget belongs to the main window.
    m_desktop.reset();
    m_infoAction.reset();
    m_mediaErrorReport.reset();
    m_transport.reset();
    delete m_dialogForm;
    delete m_aboutForm;
    delete m_setupForm;
    delete m_subsForm;
    m_opener.reset();
    m_navigator.reset();
    m_synchronizer.reset();
    m_paneHost.reset();
    m_placement.reset();
    delete m_mainForm;
    m_media.reset();
}

MediaControl &Player::media() const
{
    return *m_media;
}

void Player::start(const QStringList &parameters)
{
    createMainWindow(parameters);
    createSecondaryWindows();
    PlayerStudyWiring::attach(*this);
    wirePlayerList(*m_subsForm, *m_mainForm, *m_opener);
    m_mainForm->show();
    // The window shows its logo first; the media engine, a large library that takes a while to
    // load, starts right after, and then the steps of the first showing run.
    QTimer::singleShot(0, this, &Player::finishStart);
}

void Player::finishStart()
{
    startMedia();
    holdFilmBehindLogo();
    m_started = true;
    emit started();
    if (m_formShowPending) {
        m_formShowPending = false;
        FormShow();
    }
}

void Player::startMedia()
{
    // A control whose engine does not start says so through isAvailable(): the player then
    // runs without playback and says so in the subtitle pane.
    m_media->start();
    if (QWidget *video = m_media->videoWidget())
        m_mainForm->setVideoWidget(video);
}

void Player::holdFilmBehindLogo()
{
    // The film named on the command line opens now, while the logo shows, so that its first
    // picture is ready when the logo's time ends; it waits there, paused at its start and
    // hidden, for the logo's end to open it as any pending file (MediaOpener::holdFilm).
    const QString film = m_opener->pendingFile();
    if (!m_media->isAvailable() || film.isEmpty())
        return;
    // When it cannot be held the start-up goes on; the logo's end opens the film the usual way.
    if (!m_opener->holdFilm(film))
        return;
    // A picture that gets its surface only on the screen makes the engine wait for it before
    // it opens the film: there the held picture shows around the logo rather than the film
    // opening late.
    if (m_media->pictureWaitsForScreen())
        m_media->setVisible(true);
}

void Player::createMainWindow(const QStringList &parameters)
{
    m_mainForm = new MainForm();
    m_mainForm->setAcceptDrops(true);
    m_placement = std::make_unique<MainFormPlacement>(*m_mainForm);
    m_paneHost = std::make_unique<MainFormPaneHost>(*m_mainForm, m_sync, m_options.paneLogPath);

    // The media control; its engine starts once the window is on the screen (startMedia).
    if (m_options.makeMediaControl) {
        m_media = m_options.makeMediaControl();
    } else {
        MpvMediaControl::Options mediaOptions;
        mediaOptions.mode = m_options.headlessMedia ? MpvMediaControl::Mode::Headless
                                                    : MpvMediaControl::Mode::Window;
        m_media = std::make_unique<MpvMediaControl>(mediaOptions);
    }

    m_updateChecker = new UpdateChecker();
    connect(m_updateChecker, &UpdateChecker::resultWaiting, m_updateChecker,
        &UpdateChecker::ReportUpdateResult);

    m_mainForm->setWindowTitle(applicationTitle());
    setProgramFolder(m_options.programFolder);
    if (!m_options.languageFolder.isEmpty())
        setLanguageFolder(m_options.languageFolder);
    m_languageChangeLocked = true;

    m_store = std::make_unique<JsonSettingsStore>(m_options.settingsPath.isEmpty()
            ? JsonSettingsStore::defaultPath()
            : m_options.settingsPath);
    m_persistence = std::make_unique<SettingsPersistence>(
        m_settings, *m_store, *m_placement, m_options.programFolder);
    m_translator = std::make_unique<WidgetTranslator>(m_settings);

    m_synchronizer = std::make_unique<SubtitleSynchronizer>(m_sync, *m_track, *m_paneHost,
        m_settings, m_media.get(), [](const QString &text) { return Translate(text); });
    m_updateChecker->setTimerSubs(&m_synchronizer->tickTimer());
    m_navigator = std::make_unique<SubtitleNavigator>(*m_synchronizer, *m_media);
    m_opener = std::make_unique<MediaOpener>(*m_media, *m_track, *m_synchronizer, m_settings,
        [](const QString &text) { return Translate(text); });

    m_firstRun = m_persistence->startUp();
    m_settingsNotice = settingsProblemMessage(m_store->takeProblem());
    m_translator->SetLanguage(m_settings.Language);

    m_firstShow = true;
    m_mainForm->frameState().LastMainHeight = m_placement->height();
    m_mainForm->frameState().LastMainWidth = m_placement->width();

    m_synchronizer->setLogoLines();
    m_synchronizer->RenderSubtitlePane();

    // The first parameter names the film to show once the logo has been seen for a second
    // (it opens behind the logo as soon as the media engine runs). It is taken as typed (a
    // lower-cased path names another file here, or none).
    if (!parameters.isEmpty())
        m_opener->setPendingFile(parameters.first());
    m_paneHeight = std::make_unique<MainFormPaneHeight>(*m_mainForm);
    m_transport
        = std::make_unique<TransportController>(*m_mainForm->ui().P_Keys, *m_media, *m_synchronizer,
            *m_navigator, m_flags, m_settings, *m_paneHeight, *m_mainForm->ui().I_Logo);
    connectPlayback();
    connectOpener();
    connectMainWindow();
    wireDesktop();
    m_transport->mediaStates().startLogo(
        m_opener->pendingFile().isEmpty() ? LogoMs : LogoWithFileMs);
    m_synchronizer->startTicks();
    m_languageChangeLocked = false;
}

void Player::createSecondaryWindows()
{
    m_subsForm = new SubsForm(*m_track, m_mainForm, m_translator.get());
    connectListWindow();

    m_setupForm = new SetupForm(m_settings, *m_translator, m_languageChangeLocked, m_mainForm);
    connectSetup();
    m_setupForm->setCheckEnabled(m_updateChecker->checkEnabled());
    connect(m_updateChecker, &UpdateChecker::checkEnabledChanged, m_setupForm,
        &SetupForm::setCheckEnabled);

    m_aboutForm = new AboutForm(m_translator.get(), m_mainForm);

    m_infoAction = std::make_unique<InfoAction>(*m_media, m_synchronizer->tickTimer(),
        m_transport->positionTimer(), m_mainForm->ui().I_Logo);
    InfoAction *info = m_infoAction.get();
    connect(info, &InfoAction::aboutWindowRequested, m_aboutForm, &QDialog::exec);
    connect(info, &InfoAction::paneLinesRequested, this,
        [this](const QString &line1, const QString &line2) {
            m_sync.PaneLine1 = line1;
            m_sync.PaneLine2 = line2;
        });
    connect(info, &InfoAction::paneRenderRequested, this,
        [this] { m_synchronizer->RenderSubtitlePane(); });
    connect(
        info, &InfoAction::paneClearRequested, this, [this] { m_synchronizer->clearPaneLines(); });
    connect(info, &InfoAction::subtitleRefreshRequested, this,
        [this] { m_synchronizer->RefreshSubtitle(); });
    connect(info, &InfoAction::repaintRequested, this, [this] {
        m_mainForm->repaint();
        m_mainForm->ui().P_Subtitles->repaint();
    });

    m_dialogForm = new DialogForm(m_mainForm);
    WidgetTranslator::setFontCharset(m_dialogForm, m_settings.CharPage);
    m_translator->TranslateForm(m_dialogForm);
    connect(m_updateChecker, &UpdateChecker::dialogRequested, m_dialogForm,
        &DialogForm::showMessageModal);

    m_mediaErrorReport = std::make_unique<MediaErrorReport>(*m_media);
    connect(m_mediaErrorReport.get(), &MediaErrorReport::dialogRequested, m_dialogForm,
        &DialogForm::showMessageModal);
    connect(m_mediaErrorReport.get(), &MediaErrorReport::stopRequested, this,
        [this] { m_transport->resetToStopped(); });

    QList<QObject *> windows { m_mainForm, m_subsForm };
    windows << m_setupForm << m_aboutForm << m_dialogForm;
    m_translator->setWindows(windows);
    wireTwoLanguages();
}

void Player::connectMainWindow()
{
    MainForm *form = m_mainForm;

    // main window -> opener
    connect(form, &MainForm::openRequested, m_opener.get(), &MediaOpener::B_OpenClick);
    connect(form, &MainForm::filesDropped, m_opener.get(), &MediaOpener::dropFiles);

    // main window -> transport
    connect(form, &MainForm::playRequested, m_transport.get(), &TransportController::B_PlayClick);
    connect(form, &MainForm::pauseRequested, m_transport.get(), &TransportController::B_PauseClick);
    connect(form, &MainForm::stopRequested, m_transport.get(), &TransportController::B_StopClick);
    connect(
        form, &MainForm::pictureClickRequested, m_transport.get(), &TransportController::MPClick);

    // main window -> navigator
    connect(form, &MainForm::previousSubtitleRequested, this,
        [this] { m_navigator->B_PreviousClick(); });
    connect(form, &MainForm::nextSubtitleRequested, this, [this] { m_navigator->B_NextClick(); });

    // main window -> the other windows
    connect(form, &MainForm::listWindowRequested, this, [this] {
        if (m_subsForm)
            B_SubsClick(*m_subsForm, *m_mainForm);
    });
    connect(form, &MainForm::setupRequested, this, &Player::B_SetupClick);
    connect(form, &MainForm::infoRequested, this, &Player::B_InfoClick);

    // main window -> player
    connect(form, &MainForm::shown, this, [this] {
        if (!m_started) {
            m_formShowPending = true;
            return;
        }
        FormShow();
    });
    connect(form, &MainForm::exiting, this, &Player::prepareExit);
    connect(form, &MainForm::subtitlesPaneResized, this, &Player::P_SubtitlesResize);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Player::FormDestroy);
}

void Player::connectSetup()
{
    // setup dialog -> main window, synchroniser, list window and update checker.
    connect(m_setupForm, &SetupForm::languageFlagChanged, m_mainForm->ui().Img_Lang,
        &QLabel::setPixmap);
    connect(m_setupForm, &SetupForm::subtitleCursorResetRequested, m_synchronizer.get(),
        &SubtitleSynchronizer::ResetSubtitleCursor);
    connect(m_setupForm, &SetupForm::listWindowCaptionsRequested, m_subsForm, &SubsForm::FormShow);
    connect(m_setupForm, &SetupForm::updateCheckRequested, m_updateChecker,
        &UpdateChecker::CheckForUpdate);
    m_setupForm->showCurrentFlag();
}

void Player::connectListWindow()
{
    // list window -> synchroniser: the selection follows the film, the pane asks the list.
    m_paneHost->setListWindow(m_subsForm);

    // list window -> navigator: a chosen row sends the film there.
    connect(m_subsForm, &SubsForm::subtitleChosen, this,
        [this](int index) { m_navigator->GotoSubtitle(index); });

    // list window -> main window: keys go to the main window's key map, the glued list follows
    // the window.
    connect(m_subsForm, &SubsForm::keyPressed, m_mainForm, &MainForm::FormKeyDown);
    connect(m_subsForm, &SubsForm::glueRequested, m_mainForm, &MainForm::GlueListWindow);
    m_mainForm->setListWindow(m_subsForm);
    m_mainForm->setListWindowGlued(m_subsForm->isGlued());
    connect(
        m_subsForm->ui().CB_Glue, &QCheckBox::toggled, m_mainForm, &MainForm::setListWindowGlued);
}

void Player::connectOpener()
{
    // opener -> main window
    connect(m_opener.get(), &MediaOpener::pictureShown, m_mainForm, &MainForm::UpdateVideoRect);
    connect(m_opener.get(), &MediaOpener::subtitleJumpsEnabled, m_mainForm->ui().P_Keys,
        &TransportStrip::setSubtitleStepsEnabled);
    connect(m_opener.get(), &MediaOpener::mediaFileWanted, this, &Player::askForMediaFile);
}

void Player::connectPlayback()
{
    // transport -> main window: a click on the picture tells the picture its rectangle again.
    connect(m_transport.get(), &TransportController::videoRectUpdateRequested, m_mainForm,
        &MainForm::UpdateVideoRect);

    // transport -> opener: the held film's picture is on the screen the moment the logo goes,
    // and a film named on the command line opens then.
    connect(&m_transport->mediaStates(), &MediaStateHandler::logoEnded, this, [this] {
        m_opener->showHeldFilm();
        if (!m_opener->pendingFile().isEmpty())
            m_opener->B_OpenClick();
    });

    // media control -> error report: a command the engine refused is reported like any
    // unexpected failure.
    connect(
        m_media.get(), &MediaControl::errorOccurred, this,
        [](const QString &reason) {
            TevoroApplication::reportError(QStringLiteral("MediaControl"), reason);
        },
        Qt::QueuedConnection);

    // synchroniser -> transport: a film held on REW or FF moves at each subtitle tick.
    connect(m_synchronizer.get(), &SubtitleSynchronizer::ticked, this, [this] {
        if (m_media->isAvailable())
            m_transport->manualScanStep();
    });

    // media control -> main window
    const auto frozen = [this] {
        m_mainForm->setPictureFrozen(m_media->isAvailable()
            && m_media->openState() == MediaControl::MediaOpen
            && m_media->playState() == MediaControl::Paused);
    };
    connect(m_media.get(), &MediaControl::openStateChange, this, frozen);
    connect(m_media.get(), &MediaControl::playStateChange, this, frozen);
    // The film held behind the logo is paused by the program, not by the user: the strip keeps
    // the colour of a playing film.
    connect(m_media.get(), &MediaControl::playStateChange, this, [this](int state) {
        if (state == MediaControl::Paused && m_opener->holdsFilm())
            m_mainForm->setKeysPaused(false);
    });
}

void Player::wireDesktop()
{
    // The bus and the desktop go the way of the main window's own buttons and bars.
    m_desktop = std::make_unique<DesktopIntegration>(*m_media, *m_mainForm);
    DesktopIntegration *desktop = m_desktop.get();
    connect(
        desktop, &DesktopIntegration::playRequested, this, [this] { m_transport->B_PlayClick(); });
    connect(desktop, &DesktopIntegration::pauseRequested, this,
        [this] { m_transport->B_PauseClick(); });
    connect(
        desktop, &DesktopIntegration::stopRequested, this, [this] { m_transport->B_StopClick(); });
    connect(desktop, &DesktopIntegration::volumeRequested, this,
        [this](int volume) { m_placement->setVolumeBarPosition(volume); });
    connect(desktop, &DesktopIntegration::openRequested, this,
        [this](const QString &path) { m_opener->open(path); });
    connect(desktop, &DesktopIntegration::raiseRequested, this, [this] { HandOver({}); });
    connect(desktop, &DesktopIntegration::quitRequested, m_mainForm, &QWidget::close);
    connect(this, &Player::started, desktop,
        [this] { m_desktop->setEngineRunning(m_media->isAvailable()); });
    m_desktop->volumeChanged(m_mainForm->ui().P_Keys->volume());
    m_desktop->languageApplied(m_settings.Language);
    connect(m_translator.get(), &Translator::languageApplied, desktop,
        &DesktopIntegration::languageApplied);
    connect(m_mainForm->ui().P_Keys, &TransportStrip::volumeChanged, desktop,
        &DesktopIntegration::volumeChanged);
}

void Player::FormShow()
{
    if (!m_settingsNotice.isEmpty() && m_dialogForm)
        m_dialogForm->showMessageModal(
            std::exchange(m_settingsNotice, QString()), DialogForm::AlertKind);
    if (m_firstRun) {
        m_firstRun = false;
        B_SetupClick();
    }
    if (m_firstShow) {
        m_firstShow = false;
        ApplySettings();
        if (m_settings.CheckAtStartup) {
            m_updateChecker->setSilentCheck(true);
            m_updateChecker->CheckForUpdate();
        }
    }
}

void Player::FormDestroy()
{
    if (m_settingsSaved || !m_persistence)
        return;
    m_settingsSaved = true;
    m_persistence->SaveSettings();
    // Said on the terminal too: the windows may already be gone from the screen.
    const QString notSaved = settingsProblemMessage(m_store->takeProblem());
    if (!notSaved.isEmpty()) {
        QTextStream(stderr) << "TevoroPlayer: " << notSaved << '\n';
        if (m_dialogForm)
            m_dialogForm->showMessageModal(notSaved, DialogForm::ErrorKind);
    }
}

void Player::prepareExit()
{
    // The pane opening at the end of the logo reaches its height: that one is kept.
    m_transport->mediaStates().paneGrowth().finish();
    m_transport->positionTimer().stop();
    m_synchronizer->stopTicks();
    m_transport->mediaStates().stopLogo();
    if (m_media->isAvailable() && m_media->openState() == MediaControl::MediaOpen)
        m_media->close();
    // The line buffer lives only as long as a load; a load still running is dropped.
    m_opener->cancelLoad();
}

void Player::askForMediaFile(const QString &title, const QString &folder, const QString &filter)
{
    const QString chosen = QFileDialog::getOpenFileName(m_mainForm, title, folder, filter);
    if (!chosen.isEmpty())
        m_opener->open(chosen);
}

void Player::HandOver(const QByteArrayList &arguments)
{
    // The window comes to the front, restored when it was minimised.
    if (m_mainForm->isMinimized())
        m_mainForm->setWindowState(m_mainForm->windowState() & ~Qt::WindowMinimized);
    m_mainForm->show();
    m_mainForm->raise();
    m_mainForm->activateWindow();

    // The first parameter after the executable path; later ones are ignored.
    if (arguments.size() >= 2)
        m_opener->open(QFile::decodeName(arguments.at(1)));
}

void Player::P_SubtitlesResize(int heightPx)
{
    // The normal window's height is kept, also while full-screen mode shows the pane scaled.
    Q_UNUSED(heightPx);
    if (!m_transport->mediaStates().isLogoRunning())
        m_settings.SubsWindowHeight = m_mainForm->subtitlesHeight();
    m_synchronizer->RefreshSubtitle();
}

ApplySettingsTargets Player::applySettingsTargets()
{
    ApplySettingsTargets targets;
    targets.mainForm = m_mainForm;
    targets.hintWindows = { m_subsForm, m_aboutForm, m_setupForm };
    targets.setupForm = m_setupForm;
    return targets;
}

void Player::ApplySettings()
{
    ::ApplySettings(m_settings, applySettingsTargets());
}

void Player::B_SetupClick()
{
    if (m_setupForm)
        ::B_SetupClick(*m_setupForm, m_settings, applySettingsTargets());
}

void Player::B_InfoClick()
{
    if (m_infoAction)
        m_infoAction->B_InfoClick();
}
