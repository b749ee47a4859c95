#include "app/ui/Player.h"

#include "core/JsonSettingsStore.h"
#include "core/ProgramVersion.h"
#include "core/SettingsPersistence.h"
#include "core/SettingsProblemMessage.h"
#include "app/ui/MainForm.h"
#include "app/ui/SetupActions.h"
#include "app/ui/SetupForm.h"
#include "core/ui/TevoroApplication.h"
#include "app/ui/WindowOuterSize.h"
#include "desktop/ui/DesktopIntegration.h"
#include "dialogs/ui/AboutForm.h"
#include "dialogs/ui/DialogForm.h"
#include "dialogs/ui/InfoAction.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/mpv/MpvMediaControl.h"
#include "playback/mpv/MpvVideoWidget.h"
#include "playback/ui/MediaErrorReport.h"
#include "playback/ui/TransportController.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextDecoding.h"
#include "playback/MediaOpener.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "update/UpdateChecker.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QTableView>
#include <QTextStream>
#include <QToolButton>

#include <utility>

namespace {

constexpr int SubtitleTickMs = 100;
constexpr int PositionTickMs = 100;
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
    TimerSubs.setInterval(SubtitleTickMs);
    TimerPosition.setInterval(PositionTickMs);
    TimerLogo.setInterval(LogoMs);
    TimerLogo.setSingleShot(false);
    connect(&TimerSubs, &QTimer::timeout, this, &Player::TimerSubsTimer);

    if (!m_options.paneLogPath.isEmpty()) {
        m_paneLog = std::make_unique<QFile>(m_options.paneLogPath);
        if (!m_paneLog->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            m_paneLog.reset();
    }
}

Player::~Player()
{
    FormDestroy();
    TimerSubs.stop();
    TimerPosition.stop();
    TimerLogo.stop();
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
    m_outerSize.reset();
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
    // A control whose engine does not start answers its first question with an error: the
    // player then runs without playback and says so in the subtitle pane.
    if (auto *mpv = dynamic_cast<MpvMediaControl *>(m_media.get())) {
        mpv->start();
        if (mpv->videoWidget())
            m_mainForm->setVideoWidget(mpv->videoWidget());
    }
    try {
        (void)m_media->openState();
        PlayerAvailable = true;
    } catch (const MediaControlError &) {
        PlayerAvailable = false;
    }
}

void Player::holdFilmBehindLogo()
{
    // The film named on the command line opens now, while the logo shows, so that its first
    // picture is ready when the logo's time ends; it waits there, paused at its start and
    // hidden, for the logo's end to open it as any pending file (MediaOpener::holdFilm).
    if (!PlayerAvailable || PendingOpenFile.isEmpty())
        return;
    try {
        m_opener->holdFilm(PendingOpenFile);
    } catch (const MediaControlError &) {
        // The start-up goes on; the logo's end opens the film the usual way and reports what
        // fails then.
        return;
    }
    // An OpenGL picture gets its surface only on the screen and the engine waits for it before
    // it opens the film: there the held picture shows around the logo rather than the film
    // opening late.
    auto *mpv = dynamic_cast<MpvMediaControl *>(m_media.get());
    if (mpv && mpv->videoWidget() && !mpv->videoWidget()->hasRenderContext())
        m_media->setVisible(true);
}

void Player::createMainWindow(const QStringList &parameters)
{
    m_mainForm = new MainForm();
    m_mainForm->setAcceptDrops(true);
    m_outerSize = std::make_unique<WindowOuterSize>(*m_mainForm);

    // The media control; its engine starts once the window is on the screen (startMedia).
    if (m_options.makeMediaControl) {
        m_media = m_options.makeMediaControl();
    } else {
        MpvMediaControl::Options mediaOptions;
        mediaOptions.mode =
            m_options.headlessMedia ? MpvMediaControl::Mode::Headless : MpvMediaControl::Mode::Window;
        m_media = std::make_unique<MpvMediaControl>(mediaOptions);
    }

    m_updateChecker = new UpdateChecker();
    m_updateChecker->setTranslate([](const QString &text) { return Translate(text); });
    m_updateChecker->setTimerSubs(&TimerSubs);
    connect(m_updateChecker, &UpdateChecker::resultWaiting, m_updateChecker,
        &UpdateChecker::ReportUpdateResult);

    m_mainForm->setWindowTitle(applicationTitle());
    setProgramFolder(m_options.programFolder);
    if (!m_options.languageFolder.isEmpty())
        setLanguageFolder(m_options.languageFolder);
    LanguageChangeLocked = true;

    m_store = std::make_unique<JsonSettingsStore>(
        m_options.settingsPath.isEmpty() ? JsonSettingsStore::defaultPath() : m_options.settingsPath);
    m_persistence = std::make_unique<SettingsPersistence>(m_settings, *m_store, *this, m_options.programFolder);
    m_translator = std::make_unique<WidgetTranslator>(m_settings);

    m_synchronizer = std::make_unique<SubtitleSynchronizer>(m_sync, *m_track, *this, m_settings, PlayerAvailable,
                                                            TimerSubs, [](const QString &text) { return Translate(text); });
    m_navigator = std::make_unique<SubtitleNavigator>(*m_synchronizer, *m_media);

    MediaOpener::Hooks openerHooks;
    openerHooks.Translate = [](const QString &text) { return Translate(text); };
    openerHooks.fallbackCodePage = [this] { return m_translator->legacyCodePage(); };
    openerHooks.RenderSubtitlePane = [this] { m_synchronizer->RenderSubtitlePane(); };
    openerHooks.ResetSubtitleCursor = [this] { ResetSubtitleCursor(); };
    openerHooks.UpdateVideoRect = [this] { m_mainForm->UpdateVideoRect(); };
    openerHooks.adoptTimeIndex = [this](SubtitleTimeIndex &&index) {
        m_synchronizer->adoptTimeIndex(std::move(index));
    };
    openerHooks.subtitlePaneHeight = [this] { return m_mainForm->shownSubtitlesHeight(); };
    openerHooks.setSubtitleButtonsEnabled = [this](bool enabled) {
        m_mainForm->ui().B_Previous->setEnabled(enabled);
        m_mainForm->ui().B_Next->setEnabled(enabled);
    };
    openerHooks.askForMediaFile = [this](const QString &title, const QString &folder, const QString &filter)
        -> std::optional<QString> {
        const QString chosen = QFileDialog::getOpenFileName(m_mainForm, title, folder, filter);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    };
    m_opener = std::make_unique<MediaOpener>(*m_media, *m_track, m_sync, m_settings, PlayerAvailable,
                                             TimerSubs, PendingOpenFile, openerHooks);

    FirstRun = m_persistence->startUp();
    m_settingsNotice = settingsProblemMessage(m_store->takeProblem(), Translate);
    m_translator->SetLanguage(m_settings.Language);

    m_firstShow = true;
    m_mainForm->frameState().LastMainHeight = height();
    m_mainForm->frameState().LastMainWidth = width();

    m_synchronizer->setLogoLines();
    m_synchronizer->RenderSubtitlePane();

    // The first parameter names the film to show once the logo has been seen for a second
    // (it opens behind the logo as soon as the media engine runs). It is taken as typed (a
    // lower-cased path names another file here, or none).
    if (!parameters.isEmpty()) {
        PendingOpenFile = parameters.first();
        TimerLogo.setInterval(LogoWithFileMs);
    }
    // Connected before the transport's own logo handler: the held film's picture is on the
    // screen the moment the logo's time ends, not after the subtitle pane has grown.
    connect(&TimerLogo, &QTimer::timeout, this, [this] { m_opener->showHeldFilm(); });
    TransportParts parts{*m_mainForm, *m_media, *m_synchronizer, *m_navigator, m_flags, m_settings,
                         PlayerAvailable, TimerPosition, TimerLogo, PendingOpenFile,
                         [this] { m_mainForm->UpdateVideoRect(); }, [this] { B_OpenClick(); }};
    m_transport = std::make_unique<TransportController>(parts);
    // The film held behind the logo is paused by the program, not by the user: the strip keeps
    // the colour of a playing film.
    connect(m_media.get(), &MediaControl::playStateChange, this, [this](int state) {
        if (state == MediaControl::Paused && m_opener->holdsFilm())
            m_mainForm->setKeysPaused(false);
    });
    wireMainWindow();
    TimerLogo.start();
    TimerSubs.start();
    LanguageChangeLocked = false;
}

void Player::createSecondaryWindows()
{
    SubsFormHooks listHooks;
    listHooks.GotoSubtitle = [this](int index) { m_navigator->GotoSubtitle(index); };
    listHooks.SelectionByPlayer = [this] { return m_sync.SelectionByPlayer; };
    listHooks.mainFormKeyDown = [this](int key) { m_mainForm->FormKeyDown(key); };
    listHooks.GlueListWindow = [this] { m_mainForm->GlueListWindow(); };
    listHooks.Translate = [](const QString &text) { return Translate(text); };
    listHooks.TranslateForm = [this](QWidget *window) { m_translator->TranslateForm(window); };
    m_subsForm = new SubsForm(*m_track, m_mainForm, listHooks);
    m_mainForm->setListWindow(m_subsForm, [this] { return m_subsForm->isGlued(); });

    SetupFormHooks setupHooks;
    setupHooks.setLanguageFlag = [this](const QPixmap &flag) { m_mainForm->ui().Img_Lang->setPixmap(flag); };
    setupHooks.ResetSubtitleCursor = [this] { ResetSubtitleCursor(); };
    setupHooks.SubsFormShow = [this] { m_subsForm->FormShow(); };
    setupHooks.CheckForUpdate = [this] { m_updateChecker->CheckForUpdate(); };
    m_setupForm = new SetupForm(m_settings, *m_translator, LanguageChangeLocked, setupHooks, m_mainForm);
    m_setupForm->setCheckEnabled(m_updateChecker->checkEnabled());
    connect(m_updateChecker, &UpdateChecker::checkEnabledChanged, m_setupForm, &SetupForm::setCheckEnabled);

    AboutForm::Hooks aboutHooks;
    aboutHooks.translate = [](const QString &text) { return Translate(text); };
    aboutHooks.translateForm = [this](QWidget *window) {
        WidgetTranslator::setFontCharset(window, m_settings.CharPage);
        m_translator->TranslateForm(window);
    };
    aboutHooks.language = [this] { return m_settings.Language; };
    m_aboutForm = new AboutForm(aboutHooks, m_mainForm);

    InfoAction::Hooks infoHooks;
    infoHooks.showAboutWindow = [this] { m_aboutForm->exec(); };
    infoHooks.setPaneLines = [this](const QString &line1, const QString &line2) {
        m_sync.PaneLine1 = line1;
        m_sync.PaneLine2 = line2;
    };
    infoHooks.RenderSubtitlePane = [this] { m_synchronizer->RenderSubtitlePane(); };
    infoHooks.clearPaneLines = [this] { m_synchronizer->clearPaneLines(); };
    infoHooks.RefreshSubtitle = [this] { m_synchronizer->RefreshSubtitle(); };
    infoHooks.repaintNow = [this] {
        m_mainForm->repaint();
        m_mainForm->ui().P_Subtitles->repaint();
    };
    m_infoAction = std::make_unique<InfoAction>(*m_media, PlayerAvailable, TimerSubs, TimerPosition,
                                                m_mainForm->ui().I_Logo, infoHooks);

    m_dialogForm = new DialogForm(m_mainForm);
    WidgetTranslator::setFontCharset(m_dialogForm, m_settings.CharPage);
    m_translator->TranslateForm(m_dialogForm);
    m_updateChecker->setShowDialog([this](const QString &html, int kind) { m_dialogForm->showMessageModal(html, kind); });

    MediaErrorReport::Hooks errorHooks;
    errorHooks.Translate = [](const QString &text) { return Translate(text); };
    errorHooks.showDialog = [this](const QString &html, int kind) { m_dialogForm->showMessageModal(html, kind); };
    errorHooks.resetStopped = [this] { m_transport->resetToStopped(); };
    m_mediaErrorReport = std::make_unique<MediaErrorReport>(*m_media, errorHooks);

    QList<QObject *> windows{m_mainForm, m_subsForm};
    windows << m_setupForm << m_aboutForm << m_dialogForm;
    m_translator->setWindows(windows);
    wireTwoLanguages();
}

void Player::wireMainWindow()
{
    MainFormActions actions;
    actions.B_OpenClick = [this] { B_OpenClick(); };
    actions.B_SubsClick = [this] {
        if (m_subsForm)
            B_SubsClick(*m_subsForm, *m_mainForm);
    };
    actions.B_SetupClick = [this] { B_SetupClick(); };
    actions.B_InfoClick = [this] { B_InfoClick(); };
    actions.B_PreviousClick = [this] { m_navigator->B_PreviousClick(); };
    actions.B_NextClick = [this] { m_navigator->B_NextClick(); };
    actions.dropFiles = [this](const QList<QUrl> &urls) { m_opener->dropFiles(urls); };
    actions.FormShow = [this] {
        if (!m_started) {
            m_formShowPending = true;
            return;
        }
        FormShow();
    };
    actions.isPausedWithMedia = [this] {
        return PlayerAvailable && m_media->openState() == MediaControl::MediaOpen
               && m_media->playState() == MediaControl::Paused;
    };
    actions.redrawPausedPicture = [this] {
        if (QWidget *video = m_mainForm->videoWidget())
            video->update();
    };
    actions.stopTimers = [this] {
        // The pane opening at the end of the logo reaches its height: that one is kept.
        m_transport->mediaStates().paneGrowth().finish();
        TimerPosition.stop();
        TimerSubs.stop();
        TimerLogo.stop();
    };
    actions.closeMedia = [this] {
        if (!PlayerAvailable || m_media->openState() != MediaControl::MediaOpen)
            return false;
        m_media->close();
        return true;
    };
    // The line buffer lives only as long as a load; a load still running is dropped.
    actions.freeSubtitleLines = [this] { m_opener->cancelLoad(); };
    m_transport->fillActions(actions);
    m_mainForm->setActions(actions);

    connect(m_mainForm, &MainForm::subtitlesPaneResized, this, &Player::P_SubtitlesResize);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Player::FormDestroy);
    wireDesktop();
}

void Player::wireDesktop()
{
    // The bus and the desktop go the way of the main window's own buttons and bars.
    MprisService::Hooks hooks;
    hooks.play = [this] { m_transport->B_PlayClick(); };
    hooks.pause = [this] { m_transport->B_PauseClick(); };
    hooks.stop = [this] { m_transport->B_StopClick(); };
    hooks.volume = [this] { return m_mainForm->ui().VR_Volume->value(); };
    hooks.setVolume = [this](int volume) { setVolumeBarPosition(volume); };
    hooks.openFile = [this](const QString &path) {
        PendingOpenFile = path;
        B_OpenClick();
    };
    hooks.raise = [this] { HandOver({}); };
    hooks.quit = [this] { m_mainForm->close(); };
    hooks.filmOpen = [this] { return PlayerAvailable && m_media->openState() == MediaControl::MediaOpen; };
    m_desktop = std::make_unique<DesktopIntegration>(*m_media, *m_mainForm, hooks);
    m_desktop->languageApplied(m_settings.Language);
    m_translator->setLanguageApplied([this](const QString &name) { m_desktop->languageApplied(name); });
    connect(m_mainForm->ui().VR_Volume, &QSlider::valueChanged, m_desktop.get(), &DesktopIntegration::volumeChanged);
}

void Player::FormShow()
{
    if (!m_settingsNotice.isEmpty() && m_dialogForm)
        m_dialogForm->showMessageModal(std::exchange(m_settingsNotice, QString()), DialogForm::AlertKind);
    if (FirstRun) {
        FirstRun = false;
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
    const QString notSaved = settingsProblemMessage(m_store->takeProblem(), Translate);
    if (!notSaved.isEmpty()) {
        QTextStream(stderr) << "TevoroPlayer: " << notSaved << '\n';
        if (m_dialogForm)
            m_dialogForm->showMessageModal(notSaved, DialogForm::ErrorKind);
    }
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
    if (arguments.size() >= 2) {
        PendingOpenFile = QFile::decodeName(arguments.at(1));
        B_OpenClick();
    }
}

void Player::B_OpenClick()
{
    m_opener->B_OpenClick();
}

void Player::TimerSubsTimer()
{
    m_synchronizer->RefreshSubtitle();
    if (PlayerAvailable)
        m_transport->manualScanStep();
}

void Player::RefreshSubtitle()
{
    m_synchronizer->RefreshSubtitle();
}

void Player::ResetSubtitleCursor()
{
    m_synchronizer->ResetSubtitleCursor();
}

void Player::P_SubtitlesResize(int heightPx)
{
    // The normal window's height is kept, also while full-screen mode shows the pane scaled.
    Q_UNUSED(heightPx);
    if (!TimerLogo.isActive())
        m_settings.SubsWindowHeight = m_mainForm->subtitlesHeight();
    RefreshSubtitle();
}

ApplySettingsTargets Player::applySettingsTargets()
{
    ApplySettingsTargets targets;
    targets.mainForm = m_mainForm;
    targets.hintWindows = {m_subsForm, m_aboutForm, m_setupForm};
    targets.ResetSubtitleCursor = [this] { ResetSubtitleCursor(); };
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

void Player::logPane(const QString &html)
{
    if (!m_paneLog)
        return;
    m_paneLog->write(QStringLiteral("%1\t%2\n")
                         .arg(m_sync.CurrentPosition, 0, 'f', 3)
                         .arg(QString(html).replace(u'\n', u' ').replace(u'\r', u' '))
                         .toUtf8());
    m_paneLog->flush();
}

// The synchroniser's view of the windows.

void Player::setPaneHtml(const QString &html)
{
    m_mainForm->ui().L_Subs->setHtml(html);
    logPane(html);
}

int Player::paneHeightPx() const
{
    return m_mainForm->shownSubtitlesHeight();
}

bool Player::logoVisible() const
{
    // The logo counts as shown before the window itself is.
    return !m_mainForm->ui().I_Logo->isHidden();
}

bool Player::listWindowExists() const
{
    return m_subsForm != nullptr;
}

bool Player::animateChecked() const
{
    return m_subsForm && m_subsForm->isAnimateChecked();
}

int Player::listSelectedIndex() const
{
    return m_subsForm ? m_subsForm->selectedIndex() : -1;
}

bool Player::listWindowVisible() const
{
    return m_subsForm && m_subsForm->isVisible();
}

void Player::selectListRow(int row, bool scrollAndFocus)
{
    if (m_subsForm)
        m_subsForm->selectRowByPlayer(row, scrollAndFocus);
}

// The settings' view of the main window: its outer bounds on the screen.

int Player::height() const
{
    return m_outerSize->height();
}

int Player::width() const
{
    return m_outerSize->width();
}

int Player::top() const
{
    return m_mainForm->frameGeometry().top();
}

int Player::left() const
{
    return m_mainForm->frameGeometry().left();
}

void Player::setHeight(int heightPixels)
{
    m_outerSize->setHeight(heightPixels);
}

void Player::setWidth(int widthPixels)
{
    m_outerSize->setWidth(widthPixels);
}

void Player::setTop(int topPixels)
{
    m_mainForm->move(m_mainForm->pos().x(), topPixels);
}

void Player::setLeft(int leftPixels)
{
    m_mainForm->move(leftPixels, m_mainForm->pos().y());
}

bool Player::isFullScreen() const
{
    return m_mainForm->isFullScreenMode();
}

bool Player::isMinimised() const
{
    return m_mainForm->isMinimized();
}

void Player::toggleFullScreen()
{
    m_mainForm->B_MaximizeClick();
}

int Player::screenWidth() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int Player::screenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int Player::subtitlePaneHeight() const
{
    return m_mainForm->subtitlesHeight();
}

void Player::setVolumeBarPosition(int volume)
{
    m_mainForm->ui().VR_Volume->setValue(volume);
}
