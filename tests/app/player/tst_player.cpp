// The running player as a whole: the five windows created by Player, the real translator over
// the shipped language files, the setup dialog's language choice reaching every window, the
// first run, and the settings written at the end.

#include "app/ui/MainForm.h"
#include "app/ui/MainFormUi.h"
#include "app/ui/Player.h"
#include "app/ui/SetupForm.h"
#include "core/ui/TevoroApplication.h"
#include "dialogs/ui/DialogForm.h"
#include "listwindow/ui/ListToolBar.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaControl.h"
#include "playback/MediaOpener.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/ui/TransportController.h"
#include "playback/ui/TransportStrip.h"
#include "subtitles/SubtitleTrack.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include "PlayerFixture.h"
#include "ScriptedMediaControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Finds a top-level widget by its object name, or returns null. Hidden windows are in Qt's list
// too, so a hit proves only that the window exists; tests that need it on screen ask isVisible()
// as well.
QWidget *window(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// Returns null both when the window is missing and when it has no child of that type and name, so
// the caller checks one pointer. The search goes through the window's whole widget tree, not only
// its direct children.
template<typename T> T *component(const QString &windowName, const QString &name)
{
    QWidget *w = window(windowName);
    return w ? w->findChild<T *>(name) : nullptr;
}

// The start-up logo covers the video area.
bool logoShown(const Player &player)
{
    // isHidden() asks about the logo's own hide state, whereas isVisible() would also be false
    // whenever the window around it is not shown.
    return !player.mainForm().ui().I_Logo->isHidden();
}

// A settings file with the same values each time except the language, so a test starts as an
// ordinary later run and not as a first run. The volume of 33 differs from the 57 that the
// first-run test stores.
QJsonObject storedSettings(const QString &language)
{
    return QJsonObject { { "Language", language }, { "CharPage", 0 }, { "Height", 600 },
        { "Width", 650 }, { "Top", 30 }, { "Left", 30 }, { "Maximized", 0 }, { "Loop Mode", 0 },
        { "Show Hints", 1 }, { "cbCheckUpd", 0 }, { "SubsWindowHeight", 50 },
        { "SubsFont", "Comic Sans MS" }, { "FontColor", 16777215 }, { "BackColor", 0 },
        { "Volume", 33 }, { "LastDir", "/tmp/" } };
}

} // namespace

// The tests share one temporary folder and one settings path. Each test that makes a player first
// writes, damages or removes the settings file, because the player before it wrote its own
// settings there when it ended. Film names differ from test to test for the same reason: the files
// stay in the folder until the whole class is done. Keep both habits when adding a test.
class TestPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase, ending in a slash, and only read after that.
    QString m_programFolder;

    QString settingsPath() const
    {
        return m_dir.filePath(QStringLiteral("config/TevoroPlayer.json"));
    }

    // A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
    // body goes on. The file is flushed and closed when the helper returns, so a player made
    // afterwards reads all of it.
    void writeSettings(const QJsonObject &values)
    {
        // QFile creates a file but not its folders, so the config folder has to exist before the
        // open.
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(values).toJson());
    }

    // A missing file and text that is not valid JSON both give an empty object. Lookups then yield
    // an empty string or 0, so the comparison in the test fails instead of the test crashing.
    QJsonObject readSettings() const
    {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A player on the program's own media control, for tests that need no script or that open real
    // media files. The caller owns it, and letting the pointer go is the normal end of the
    // program, at which the settings are written.
    std::unique_ptr<Player> makePlayer()
    {
        Player::Options options;
        options.settingsPath = settingsPath();
        options.programFolder = m_programFolder;
        options.headlessMedia = true;
        return std::make_unique<Player>(options);
    }

    // A player whose media control is scripted; `media` points at it while the player lives.
    std::unique_ptr<Player> makeScriptedPlayer(ScriptedMediaControl *&media)
    {
        return PlayerFixture::makeScriptedPlayer(settingsPath(), m_programFolder, media);
    }

    // A film file with a SubRip file of two subtitles beside it.
    QString filmWithSubtitles(const QString &name)
    {
        // The film and the .srt share their base name, which is how the player finds the
        // subtitles. Four bytes of text are enough as a film because the scripted control is the
        // one that opens it. An empty result means a file could not be written, and callers check
        // for that before they start a player.
        const QString film = m_dir.filePath(name + QStringLiteral(".mkv"));
        QFile filmFile(film);
        if (!filmFile.open(QIODevice::WriteOnly) || filmFile.write("film") != 4)
            return {};
        QFile srt(m_dir.filePath(name + QStringLiteral(".srt")));
        if (!srt.open(QIODevice::WriteOnly))
            return {};
        // The gap between 2.0 s and 3.0 s is deliberate: a position of 2.5 s lies in neither
        // subtitle, so a test can check that the pane goes empty between them.
        srt.write("1\r\n00:00:00,500 --> 00:00:02,000\r\nFirst\r\n\r\n"
                  "2\r\n00:00:03,000 --> 00:00:04,000\r\nSecond\r\n\r\n");
        return film;
    }

private slots:
    void initTestCase()
    {
        // No error dialog may wait for a click in an unattended run; the test of a refused command
        // reads the report from the log file instead.
        TevoroApplication::setShowErrorDialogs(false);
        // The program's folder with the shipped language files beside it, as installed.
        m_programFolder = m_dir.filePath(QStringLiteral("program/"));
        // When a check fails in initTestCase, Qt Test skips all the other tests, so none of them
        // runs without its language files.
        QVERIFY(PlayerFixture::installShippedLanguages(m_programFolder));
    }

    // Starts with no file on the command line. start() returns before the start-up is complete, so
    // the test lets the event loop run until isStarted() before it looks for the windows.
    void windowsAreCreatedInOrder()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        auto player = makePlayer();
        player->start({});
        QTRY_VERIFY(player->isStarted());
        for (const char *name : { "MainForm", "SubsForm", "SetupForm", "AboutForm", "DialogForm" })
            QVERIFY2(window(QString::fromLatin1(name)), name);
        QTRY_VERIFY(player->media().isAvailable());
        // The logo phase: title and version in the pane, the logo timer at its 4 s.
        QVERIFY(player->mainForm().ui().L_Subs->html().contains(
            QStringLiteral("TevoroPlayer 1.1.0 build 4")));
        // With no film waiting the logo stays for 4000 ms; with a file on the command line it is
        // 1000 ms, as the next test checks.
        QCOMPARE(player->transport().mediaStates().logoInterval(), 4000);
        // The subtitle ticks already run during the logo, while the position timer stays off
        // because there is no film whose position it could follow.
        QVERIFY(player->synchronizer().ticksActive());
        QVERIFY(!player->transport().positionTimer().isActive());
    }

    // The mixed case of folder, name and extension must come through unchanged, since file names
    // can be case-sensitive. The test does not create the file: it looks only at the name held as
    // pending and the one given to the media control.
    void commandLineFileKeepsItsName()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        auto player = makePlayer();
        player->start({ QStringLiteral("/Films/My FILM.MKV") });
        QTRY_VERIFY(player->isStarted());
        QCOMPARE(player->opener().pendingFile(), QStringLiteral("/Films/My FILM.MKV"));
        QCOMPARE(player->media().URL(), QStringLiteral("/Films/My FILM.MKV"));
        QCOMPARE(player->transport().mediaStates().logoInterval(), 1000);
    }

    // Follows one film from the command line through both phases: held behind the logo, then shown
    // and played. The callback notes the state of the logo at the moment of each call, because the
    // order of the calls alone would not show that the film was opened before the logo went and
    // played after it.
    void commandLineFilmOpensBehindTheLogo()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString film = filmWithSubtitles(QStringLiteral("held"));
        QVERIFY(!film.isEmpty());
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        QStringList playCalls;
        player->start({ film });
        QVERIFY(media);
        // Set after start() has returned and before the event loop runs again. The open is made
        // from the event loop, so it still reaches this callback and becomes the first entry of
        // playCalls.
        media->onCall = [&](const QString &name) {
            if (name == QLatin1String("play") || name == QLatin1String("setURL"))
                playCalls << QStringLiteral("%1 logo %2")
                                 .arg(name)
                                 .arg(logoShown(*player) ? "on" : "off");
        };
        QTRY_VERIFY(player->isStarted());

        // Behind the logo: opened once, paused at its start, hidden, its subtitles not yet
        // loaded, and the strip in the colour of a playing film.
        QCOMPARE(media->log().count(QStringLiteral("setURL ") + film), 1);
        // Paused together with no "play" in the log means that the film was never set going, not
        // that it ran for a moment and was then stopped.
        QCOMPARE(media->playState(), int(MediaControl::Paused));
        QVERIFY(!media->log().contains(QStringLiteral("play")));
        QVERIFY(!media->isVisible());
        QCOMPARE(media->currentPosition(), 0.0);
        QVERIFY(logoShown(*player));
        QCOMPARE(player->track().count(), 0);
        QCOMPARE(player->mainForm().ui().P_Keys->color(), QColor(0x50, 0x7E, 0xC5));
        QVERIFY(
            player->mainForm().ui().L_Subs->html().contains(QStringLiteral("TevoroPlayer 1.1.0")));

        // The logo's end shows it and lets it play with its subtitles, without opening it again.
        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 3000);
        // The subtitles are read on their own thread; the film starts once they are in.
        QTRY_COMPARE(player->track().count(), 2);
        // Comparing the whole list rules out extra calls as well: a second setURL, or a play while
        // the logo was still on, would make it differ.
        QCOMPARE(playCalls,
            (QStringList { QStringLiteral("setURL logo on"), QStringLiteral("play logo off") }));
        QCOMPARE(media->log().count(QStringLiteral("setURL ") + film), 1);
        QCOMPARE(media->log().last(), QStringLiteral("play"));
        QCOMPARE(media->playState(), int(MediaControl::Playing));
        QVERIFY(media->isVisible());
        QCOMPARE(player->track().count(), 2);
        // The name is pending only as long as the logo holds the film; once the film plays,
        // nothing is left that could be opened a second time.
        QVERIFY(player->opener().pendingFile().isEmpty());
        QCOMPARE(player->mainForm().ui().P_Keys->color(), QColor(0x50, 0x7E, 0xC5));
    }

    // The whole player on a scripted media control: the film's subtitles follow the position
    // the control reports, and Stop empties the pane.
    void scriptedFilmShowsItsSubtitlesUntilStop()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString film = filmWithSubtitles(QStringLiteral("scripted"));
        QVERIFY(!film.isEmpty());
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        player->start({ film });
        QTRY_VERIFY(player->isStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 3000);
        QTRY_COMPARE(player->track().count(), 2);
        QCOMPARE(media->playState(), int(MediaControl::Playing));
        HtmlLabel *pane = player->mainForm().ui().L_Subs;

        // The subtitles run from 0.5 to 2.0 s and from 3.0 to 4.0 s. So 1.0 falls in the first,
        // 2.5 in the gap, where neither text may show, and 3.5 in the second. The last step goes
        // back to 0.7, so a search that only moved forward through the track would fail here.
        const struct
        {
            double seconds;
            const char *shown;
        } steps[] = { { 1.0, "First" }, { 2.5, nullptr }, { 3.5, "Second" }, { 0.7, "First" } };
        for (const auto &step : steps) {
            // Only the reported position changes; no one tells the pane. The synchronizer reads it
            // at its next tick, which is why the checks below wait.
            media->setPositionValue(step.seconds);
            for (const char *text : { "First", "Second" }) {
                // At 2.5 s shown is null, so due is false for both texts and the comparison of
                // strings is not reached.
                const bool due = step.shown && qstrcmp(step.shown, text) == 0;
                QTRY_VERIFY2(pane->html().contains(QLatin1String(text)) == due,
                    qPrintable(QStringLiteral("%1 s: %2").arg(step.seconds).arg(pane->html())));
            }
        }

        // Paused, the picture is drawn anew when the window moves; playing, it draws itself.
        MainForm &form = player->mainForm();
        QSignalSpy redrawn(&form, &MainForm::pausedPictureMoved);
        QTest::mouseClick(form.ui().P_Keys->components().B_Pause, Qt::LeftButton);
        QCOMPARE(media->playState(), int(MediaControl::Paused));
        form.move(form.pos() + QPoint(7, 0));
        form.move(form.pos() + QPoint(7, 0));
        QTRY_VERIFY(redrawn.count() > 0);
        QTest::mouseClick(form.ui().P_Keys->components().B_Play, Qt::LeftButton);
        QCOMPARE(media->playState(), int(MediaControl::Playing));
        // Drops the signals of the paused moves, so that the count below belongs to the move
        // during playback alone.
        redrawn.clear();
        const QPoint playingAt = form.pos() + QPoint(7, 0);
        form.move(playingAt);
        // The window has to be at its new place before the count is read; otherwise a zero could
        // merely mean that the move had not happened yet.
        QTRY_COMPARE(form.pos(), playingAt);
        QCOMPARE(redrawn.count(), 0);

        QTest::mouseClick(form.ui().P_Keys->components().B_Stop, Qt::LeftButton);
        QCOMPARE(media->playState(), int(MediaControl::Stopped));
        // The last position was 0.7 s, so "First" stood in the pane when Stop was clicked, and its
        // absence is a real change.
        QTRY_VERIFY(!pane->html().contains(QLatin1String("First")));
        // The ticks go on over the stopped film and leave the pane empty.
        QTest::qWait(300);
        QVERIFY(player->synchronizer().ticksActive());
        QVERIFY2(!pane->html().contains(QLatin1String("First"))
                && !pane->html().contains(QLatin1String("Second")),
            qPrintable(pane->html()));
    }

    // A command the media engine refuses reaches the program's general error report, and the
    // window stays as the film is.
    void refusedCommandIsReported()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString film = filmWithSubtitles(QStringLiteral("refusing"));
        QVERIFY(!film.isEmpty());
        // A folder of its own, so that no log from elsewhere is there and the file can only come
        // from the refusal provoked below.
        TevoroApplication::setCrashLogFolder(m_dir.filePath(QStringLiteral("refusals")));
        // Runs on every way out of the test, also when a check fails halfway. It is declared
        // before the player and so runs after the player is destroyed, which keeps the folder set
        // until the player has ended.
        const auto noLog = qScopeGuard([] { TevoroApplication::setCrashLogFolder(QString()); });
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        player->start({ film });
        QTRY_VERIFY(player->isStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 3000);
        QTRY_COMPARE(media->playState(), int(MediaControl::Playing));
        QVERIFY(!QFile::exists(TevoroApplication::crashLogPath()));

        // Makes one pause fail. The click on the same button further down is then carried out,
        // which shows that a refusal leaves the button usable.
        media->failOn(QStringLiteral("pause"), 1);
        QTest::mouseClick(player->mainForm().ui().P_Keys->components().B_Pause, Qt::LeftButton);

        QCOMPARE(media->playState(), int(MediaControl::Playing));
        // The button strip must go by what the media control did and not by the click: it may not
        // show a pause that was refused.
        QVERIFY(!player->mainForm().ui().P_Keys->isPaused());
        QTRY_VERIFY(QFile::exists(TevoroApplication::crashLogPath()));
        QFile log(TevoroApplication::crashLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QLatin1String("MediaControl: scripted failure of pause")));
        // The next pause goes through.
        QTest::mouseClick(player->mainForm().ui().P_Keys->components().B_Pause, Qt::LeftButton);
        QCOMPARE(media->playState(), int(MediaControl::Paused));
        QVERIFY(player->mainForm().ui().P_Keys->isPaused());
    }

    // The first open, behind the logo, is refused. The film must stay pending so that the end of
    // the logo can try it once more.
    void filmThatCannotBeHeldOpensWhenTheLogoEnds()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString film = filmWithSubtitles(QStringLiteral("refused"));
        QVERIFY(!film.isEmpty());
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        player->start({ film });
        QVERIFY(media);
        // The failure is set up after start() has returned, because the control exists by then,
        // and before the event loop runs the open that it is meant to hit.
        media->failOn(QStringLiteral("setURL"), 1);
        QTRY_VERIFY(player->isStarted());
        QVERIFY(logoShown(*player));
        QCOMPARE(player->opener().pendingFile(), film);

        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 3000);
        // Two entries: the refused call, which is logged too, and the successful one when the logo
        // ended.
        QCOMPARE(media->log().count(QStringLiteral("setURL ") + film), 2);
        QCOMPARE(media->playState(), int(MediaControl::Playing));
        QVERIFY(media->isVisible());
        QTRY_COMPARE(player->track().count(), 2);
    }

    // The logo's end normally starts the film held from the command line. Once another film has
    // been handed over, it must leave that one alone.
    void filmHandedOverDuringTheLogoReplacesTheHeldOne()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString held = filmWithSubtitles(QStringLiteral("first"));
        const QString other = filmWithSubtitles(QStringLiteral("second"));
        QVERIFY(!held.isEmpty() && !other.isEmpty());
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        player->start({ held });
        QTRY_VERIFY(player->isStarted());
        QVERIFY(logoShown(*player));
        // The log so far holds the opening of the first film.
        media->clearLog();

        // The list has the form of a command line: the program's name first, then the file as
        // bytes in the encoding of the file system. The checks that follow do not wait, so the
        // film has to be open and playing when HandOver returns.
        player->HandOver({ "/usr/bin/TevoroPlayer", QFile::encodeName(other) });
        QCOMPARE(media->URL(), other);
        QCOMPARE(media->playState(), int(MediaControl::Playing));
        QVERIFY(media->isVisible());
        // The subtitles are read on their own thread and arrive a moment later.
        QTRY_COMPARE(player->track().count(), 2);

        // The end of the logo neither opens the first film again nor plays anything.
        media->clearLog();
        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 3000);
        QVERIFY2(
            !media->log().contains(QStringLiteral("play")), qPrintable(media->log().join(u',')));
        QVERIFY(!media->log().contains(QStringLiteral("setURL ") + held));
        QCOMPARE(media->URL(), other);
    }

    // Ctrl+F in the main window shows the list with the keyboard in its search field, and
    // "Read as" reads the film's subtitle file again through the open flow.
    void listToolsReachThePlayer()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString film = m_dir.filePath(QStringLiteral("cyrillic.mkv"));
        QFile filmFile(film);
        QVERIFY(filmFile.open(QIODevice::WriteOnly));
        filmFile.write("film");
        filmFile.close();
        // The copy takes the film's base name so that it is found beside it. The source file holds
        // Windows-1251 bytes, which the helper with its plain ASCII text could not provide.
        QVERIFY(QFile::copy(
            QStringLiteral(TEVORO_SOURCE_DIR "/tests/subtitles/encodings/russian-cp1251.srt"),
            m_dir.filePath(QStringLiteral("cyrillic.srt"))));
        ScriptedMediaControl *media = nullptr;
        auto player = makeScriptedPlayer(media);
        player->start({ film });
        QTRY_VERIFY(player->isStarted());
        QTRY_COMPARE_WITH_TIMEOUT(player->track().count(), 6, 5000);
        QCOMPARE(player->track().cell(0, SubtitleTrack::Line1).value_or(QString()),
            QStringLiteral("Привет, как дела? Всё хорошо, спасибо."));
        SubsForm *list = player->subsForm();
        ListToolBar *tools = list->listToolBar();
        QCOMPARE(tools->encodingLabel()->text(), QStringLiteral("Windows-1251"));

        QWidget *main = &player->mainForm();
        main->activateWindow();
        // Keyboard focus exists only in an active window, so the key press has to wait for the
        // activation.
        QTRY_COMPARE(QApplication::activeWindow(), main);
        QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(list->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), tools->findField());

        // The signal stands in for the user's choice in the "Read as" menu; everything from the
        // signal onward is the player's own path.
        emit tools->rereadRequested("KOI8-R");
        QTRY_COMPARE(tools->encodingLabel()->text(), QStringLiteral("KOI8-R"));
        QCOMPARE(player->track().count(), 6);
        // The same bytes read with the other table: 0xCF is П in Windows-1251 and о in KOI8-R, so
        // "Привет" turns into "оПХБЕР". Numbers and times are ASCII, which both encodings share,
        // so the count stays at 6.
        QCOMPARE(player->track().cell(0, SubtitleTrack::Line1).value_or(QString()),
            QStringLiteral("оПХБЕР, ЙЮЙ ДЕКЮ? бЯ╦ УНПНЬН, ЯОЮЯХАН."));
        QVERIFY(player->synchronizer().ticksActive());
    }

    // Checks that a pick in the setup dialog shows in all the windows at once, while the dialog is
    // still open, and that cancelling brings the old language back and leaves the stored setting
    // as it was.
    void languagePickReachesEveryWindow()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        auto player = makePlayer();
        player->start({});
        QTRY_VERIFY(player->isStarted());
        auto *setup = qobject_cast<SetupForm *>(window(QStringLiteral("SetupForm")));
        QVERIFY(setup);
        auto *subs = qobject_cast<SubsForm *>(window(QStringLiteral("SubsForm")));
        QVERIFY(subs);
        QToolButton *open = player->mainForm().ui().B_Open;
        const QString englishHint = open->toolTip();

        // A user opens the setup dialog and picks Italiano, then cancels.
        bool checked = false;
        // Armed before the setup request below, so that the pick runs from the event loop even if
        // the request does not return until the dialog is closed.
        QTimer::singleShot(0, setup, [&] {
            QComboBox *languages = setup->ui().CB_Lang;
            const int italiano = languages->findText(QStringLiteral("Italiano"));
            // A failed check leaves only this lambda. checked then stays false, and the wait for
            // it further down fails the test.
            QVERIFY(italiano >= 0);
            languages->setCurrentIndex(italiano);
            // Qt sends activated() only for a choice made by the user; setCurrentIndex() alone
            // does not send it.
            emit languages->activated(italiano);

            QVERIFY(open->toolTip() != englishHint);
            QCOMPARE(subs->windowTitle(), QStringLiteral("SOTTOTITOLI"));
            QCOMPARE(
                player->track().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Da"));
            auto *donate
                = component<QWidget>(QStringLiteral("AboutForm"), QStringLiteral("B_Donate"));
            QVERIFY(donate);
            QVERIFY(donate->toolTip().contains(QStringLiteral("donazione")));
            checked = true;
            setup->reject();
        });
        QMetaObject::invokeMethod(
            &player->mainForm(), [&] { emit player->mainForm().setupRequested(); });
        QTRY_VERIFY(checked);
        QTRY_COMPARE(open->toolTip(), englishHint);
        QCOMPARE(player->track().headerData(1, Qt::Horizontal).toString(), QStringLiteral("From"));
        QCOMPARE(player->settings().Language, QStringLiteral("English"));
    }

    // The subtitle file is read away from the window's thread: the open returns with the pane
    // saying that the subtitles are loading and the track still empty; the rows come later,
    // through the event loop, and the pane then leaves the loading text.
    void subtitlesArriveAfterTheOpen()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString folder = m_dir.filePath(QStringLiteral("films/"));
        QDir().mkpath(folder);
        QByteArray srt;
        constexpr int Entries = 20000;
        // Counting from 1 gives the last row, index 19999, the number 20000, which the test reads
        // back later. The times are equal on purpose: only the amount of text matters here, as it
        // keeps the reading thread busy.
        for (int i = 1; i <= Entries; ++i)
            srt += QByteArray::number(i) + "\r\n00:10:00,000 --> 00:10:01,000\r\nline\r\n\r\n";
        QFile subtitles(folder + QStringLiteral("film.srt"));
        QVERIFY(subtitles.open(QIODevice::WriteOnly));
        subtitles.write(srt);
        subtitles.close();
        // A real film, so that the open itself succeeds and only the subtitles are awaited.
        QVERIFY(QFile::copy(
            QStringLiteral(TEVORO_TEST_MEDIA "/film.mp4"), folder + QStringLiteral("film.mp4")));

        auto player = makePlayer();
        player->start({});
        QTRY_VERIFY(player->isStarted());
        QTRY_VERIFY(player->media().isAvailable());
        // The logo's lines fill the pane until the logo phase ends.
        QTRY_VERIFY_WITH_TIMEOUT(!logoShown(*player), 10000);
        HtmlLabel *pane = player->mainForm().ui().L_Subs;

        player->opener().open(folder + QStringLiteral("film.mp4"));
        // There is no wait between the open and these checks, so they see the state exactly as
        // open() leaves it, before the event loop can deliver a row.
        QVERIFY2(pane->html().contains(QStringLiteral("Loading subtitles...")),
            qPrintable(pane->html()));
        QCOMPARE(player->track().count(), 0);
        // The ticks stop while the subtitles load and must be running again once the rows are in,
        // as checked below.
        QVERIFY(!player->synchronizer().ticksActive());

        QTRY_COMPARE_WITH_TIMEOUT(player->track().count(), Entries, 20000);
        QCOMPARE(player->track().cell(Entries - 1, SubtitleTrack::Number).value_or(QString()),
            QString::number(Entries));
        QVERIFY(player->synchronizer().ticksActive());
        // The rows arrive first and the pane changes with a later tick, hence the wait.
        QTRY_VERIFY(!pane->html().contains(QStringLiteral("Loading subtitles...")));
        QCOMPARE(player->settings().LastDir, folder);
    }

    void firstRunShowsSetupAndStoresEverything()
    {
        QFile::remove(settingsPath());
        bool setupShown = false;
        {
            // The block ends the player's life before the file is read again below, because the
            // second write of the settings happens in its destruction.
            auto player = makePlayer();
            QTimer::singleShot(0, [&] {
                QTimer *poll = new QTimer;
                QObject::connect(poll, &QTimer::timeout, [&, poll] {
                    QWidget *setup = window(QStringLiteral("SetupForm"));
                    // The setup window exists before it is shown, so finding it is not enough.
                    if (setup && setup->isVisible()) {
                        setupShown = true;
                        qobject_cast<QDialog *>(setup)->accept();
                        // The timer is deleted later and not at once, because this code runs
                        // inside its own timeout signal.
                        poll->deleteLater();
                    }
                });
                poll->start(50);
            });
            player->start({});
            // Either order is accepted: start() may have only scheduled the first run, or it may
            // already have gone through the dialog.
            QVERIFY(player->firstRunPending() || setupShown);
            QTRY_VERIFY(setupShown);
            // The first run stored the defaults at once.
            QCOMPARE(readSettings().value(QStringLiteral("Language")).toString(),
                QStringLiteral("English"));
            // Changed in memory only, so finding 57 in the file proves that it was written at the
            // end and not at the first run.
            player->settings().Volume = 57;
        }
        // The normal end writes the settings again.
        QCOMPARE(readSettings().value(QStringLiteral("Volume")).toInt(), 57);
        // The full set that the player writes, three more than the 16 values in storedSettings. A
        // new setting changes this number.
        QCOMPARE(readSettings().size(), 19);
    }

    // A damaged settings file is kept aside, and the user is told once, in the message dialog,
    // before the first run's setup dialog.
    void damagedSettingsAreToldOnce()
    {
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
        QFile::remove(settingsPath() + QStringLiteral(".corrupt"));
        {
            QFile file(settingsPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The text breaks off inside a string, so it cannot be parsed as JSON.
            file.write("{\"Language\": \"Itali");
        }
        QStringList shown;
        {
            auto player = makePlayer();
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *dialog = qobject_cast<DialogForm *>(window(QStringLiteral("DialogForm")));
                // Each appearance adds an entry to the list and is then closed, so a message shown
                // twice would make the list longer than two.
                if (dialog && dialog->isVisible()) {
                    shown << QStringLiteral("dialog ") + dialog->htmlLabel()->html();
                    dialog->accept();
                }
                QWidget *setup = window(QStringLiteral("SetupForm"));
                if (setup && setup->isVisible()) {
                    shown << QStringLiteral("setup");
                    qobject_cast<QDialog *>(setup)->accept();
                }
            });
            poll.start(50);
            player->start({});
            QTRY_VERIFY(shown.contains(QStringLiteral("setup")));
            // Time for about six more rounds of the poll, in which a dialog that came up again
            // would be recorded.
            QTest::qWait(300);
        }
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown.first().startsWith(QStringLiteral("dialog ")), qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(settingsPath() + QStringLiteral(".corrupt")),
            qPrintable(shown.first()));
        QCOMPARE(shown.last(), QStringLiteral("setup"));
        QFile kept(settingsPath() + QStringLiteral(".corrupt"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file put aside must hold the damaged text byte for byte, so that the user can still
        // recover something from it.
        QCOMPARE(kept.readAll(), QByteArray("{\"Language\": \"Itali"));
    }

    // A film that cannot be played, at the start and handed over later while another plays:
    // the message dialog names the file and libmpv's reason, and nothing of the old film stays.
    void unplayableFilmIsReported()
    {
        writeSettings(storedSettings(QStringLiteral("English")));
        const QString media = QStringLiteral(TEVORO_TEST_MEDIA);
        QStringList dialogs;
        QTimer poll;
        // Closes the message dialog as a user would and keeps its text. The list and the timer are
        // declared before the player, so both are still there while it is being destroyed.
        connect(&poll, &QTimer::timeout, this, [&dialogs] {
            auto *dialog = qobject_cast<QDialog *>(window(QStringLiteral("DialogForm")));
            if (!dialog || !dialog->isVisible())
                return;
            dialogs << dialog->findChild<HtmlLabel *>(QStringLiteral("HTMLabel1"))->html();
            dialog->accept();
        });
        poll.start(20);

        auto player = makePlayer();
        player->start({ media + QStringLiteral("/empty.mp4") });
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.size(), 1, 20000);
        QVERIFY2(dialogs.at(0).contains(QLatin1String("Cannot play the media file:")),
            qPrintable(dialogs.at(0)));
        QVERIFY(dialogs.at(0).contains(media + QStringLiteral("/empty.mp4")));
        QVERIFY(dialogs.at(0).contains(QLatin1String("Reason: ")));

        // A good film plays; then a running copy is handed a text file.
        player->HandOver(
            { "TevoroPlayer", QFile::encodeName(media + QStringLiteral("/film.mp4")) });
        QTRY_COMPARE_WITH_TIMEOUT(player->media().openState(), int(MediaControl::MediaOpen), 20000);
        QTRY_VERIFY(player->transport().positionTimer().isActive());
        QSlider *bar = player->mainForm().ui().P_Keys->components().VR_ProgressBar;
        // The bar has to leave 0 first; otherwise finding it at 0 after the failure would prove
        // nothing.
        QTRY_VERIFY(bar->value() > 0);

        QTemporaryDir textFolder;
        // The name says film and the content does not, so the failure comes from reading the file
        // and not from its extension.
        const QString text = textFolder.filePath(QStringLiteral("notes.mp4"));
        QFile notes(text);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray("These are notes, not a film.\n").repeated(200));
        notes.close();
        player->HandOver({ "TevoroPlayer", QFile::encodeName(text) });
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.size(), 2, 20000);
        QVERIFY(dialogs.at(1).contains(text));
        // Nothing of the film that was playing may remain: the media is closed and stopped, the
        // timer is off, the bar is at 0 and disabled, the time is back at zero and the video is
        // hidden.
        QCOMPARE(player->media().openState(), 0);
        QCOMPARE(player->media().playState(), int(MediaControl::Stopped));
        QVERIFY(!player->transport().positionTimer().isActive());
        QCOMPARE(bar->value(), 0);
        QVERIFY(!bar->isEnabled());
        QCOMPARE(player->mainForm().ui().P_Keys->components().L_Time->text(),
            QStringLiteral("00:00:00"));
        QVERIFY(!player->media().isVisible());
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestPlayer)
#include "tst_player.moc"
