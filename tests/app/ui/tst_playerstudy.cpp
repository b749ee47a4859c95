// The study features in the running player: the film memory applied when a film opens again
// (resume and subtitle timing) and written when the player ends, a broken memory told to the
// user, and the study keys reaching the modes, the timing and the two-point fit, with what the
// subtitle pane's notice says. The player runs with a scripted media control.

#include "app/ui/MainForm.h"
#include "app/ui/Player.h"
#include "app/ui/PlayerStudyWiring.h"
#include "app/ui/StudyMenu.h"
#include "app/ui/StudyNotice.h"
#include "core/FilmMemory.h"
#include "core/ui/TevoroApplication.h"
#include "dialogs/ui/DialogForm.h"
#include "listwindow/ui/ListToolBar.h"
#include "listwindow/ui/StudyBar.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaOpener.h"
#include "playback/StudyModes.h"
#include "subtitles/SubtitleTrack.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include "PlayerFixture.h"
#include "ScriptedMediaControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

QJsonObject storedSettings()
{
    return QJsonObject { { "Language", "English" }, { "CharPage", 0 }, { "Height", 600 },
        { "Width", 650 }, { "Top", 30 }, { "Left", 30 }, { "Maximized", 0 }, { "Loop Mode", 0 },
        { "Show Hints", 1 }, { "cbCheckUpd", 0 }, { "SubsWindowHeight", 50 }, { "Volume", 33 } };
}

} // namespace

class TestPlayerStudy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_programFolder;
    QString m_config;

    QString settingsPath() const { return m_config + QStringLiteral("/TevoroPlayer.json"); }
    QString memoryPath() const { return m_config + QStringLiteral("/FilmMemory.json"); }

    // A film (a few bytes: the scripted control does not read it) with a SubRip file beside it
    // of two lines a minute apart.
    QString film(const QString &name)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".mkv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("film") != 4)
            return {};
        QFile srt(m_dir.filePath(name + QStringLiteral(".srt")));
        if (!srt.open(QIODevice::WriteOnly))
            return {};
        srt.write("1\n00:00:01,000 --> 00:00:03,000\nEarly line\n\n"
                  "2\n00:01:01,000 --> 00:01:03,000\nLater line\n\n");
        return QFileInfo(path).absoluteFilePath();
    }

    std::unique_ptr<Player> makePlayer(ScriptedMediaControl *&media)
    {
        return PlayerFixture::makeScriptedPlayer(settingsPath(), m_programFolder, media,
            [](ScriptedMediaControl &control) { control.setDurationValue(3600.0); });
    }

    // Starts the player and opens the film; its subtitles are in the track afterwards.
    void open(Player &player, const QString &path)
    {
        player.start({});
        QTRY_VERIFY(player.isStarted());
        player.opener().open(path);
        QTRY_COMPARE(player.track().count(), 2);
    }

    static PlayerStudyWiring &study(Player &player)
    {
        return *player.findChild<PlayerStudyWiring *>();
    }

private slots:
    void initTestCase()
    {
        TevoroApplication::setShowErrorDialogs(false);
        m_programFolder = m_dir.filePath(QStringLiteral("program/"));
        QVERIFY(PlayerFixture::installShippedLanguages(m_programFolder));
        m_config = m_dir.filePath(QStringLiteral("config"));
    }

    void init()
    {
        QDir(m_config).removeRecursively();
        QDir().mkpath(m_config);
        QFile settings(settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(storedSettings()).toJson());
    }

    // Opened again, the film goes where it was left with its subtitles' timing; the keys move
    // the timing and the start; the end of the player keeps both.
    void filmOpensWhereItWasLeft()
    {
        const QString path = film(QStringLiteral("resumed"));
        {
            FilmMemory memory(memoryPath());
            memory.remember({ path, 4, 125.0, 1.0, 0.5 });
            QVERIFY(memory.save());
        }
        ScriptedMediaControl *media = nullptr;
        {
            auto player = makePlayer(media);
            open(*player, path);
            QVERIFY2(media->log().contains(QStringLiteral("setCurrentPosition 125")),
                qPrintable(media->log().join(u',')));
            QCOMPARE(study(*player).timing(), SubtitleTiming(1.0, 0.5));
            QVERIFY(study(*player).notice().shownText().startsWith(
                QStringLiteral("Resumed at 00:02:05.0")));

            player->mainForm().FormKeyDown(Qt::Key_X);
            QCOMPARE(
                study(*player).notice().shownText(), QStringLiteral("Subtitle delay: +600 ms"));
            for (int press = 0; press < 8; ++press)
                player->mainForm().FormKeyDown(Qt::Key_Z);
            QCOMPARE(
                study(*player).notice().shownText(), QStringLiteral("Subtitle delay: -200 ms"));
            QCOMPARE(study(*player).timing().shiftMilliseconds(), -200);

            media->clearLog();
            player->mainForm().FormKeyDown(Qt::Key_Home);
            QCOMPARE(media->log().first(), QStringLiteral("setCurrentPosition 0"));

            // Played on to 200 s, where the player ends (after a few subtitle ticks).
            media->setPositionValue(200.0);
            QTest::qWait(350);
        }
        FilmMemory kept(memoryPath());
        QVERIFY(kept.load());
        const std::optional<FilmMemory::Film> film = kept.find(path, 4);
        QVERIFY(film);
        QCOMPARE(film->position, 200.0);
        QCOMPARE(film->shift, -0.2);
    }

    // Left near its end, or in its first seconds, a film starts at its beginning.
    void filmLeftNearItsEndStartsAgain_data()
    {
        QTest::addColumn<double>("left");
        QTest::newRow("last seconds") << 3590.0;
        QTest::newRow("first seconds") << 4.0;
    }
    void filmLeftNearItsEndStartsAgain()
    {
        QFETCH(double, left);
        const QString path = film(QStringLiteral("ended"));
        {
            FilmMemory memory(memoryPath());
            memory.remember({ path, 4, left, 1.0, 0.0 });
            QVERIFY(memory.save());
        }
        ScriptedMediaControl *media = nullptr;
        auto player = makePlayer(media);
        open(*player, path);
        for (const QString &call : media->log())
            QVERIFY2(!call.startsWith(QStringLiteral("setCurrentPosition")), qPrintable(call));
        QVERIFY(study(*player).notice().shownText().isEmpty());
    }

    // A broken memory is put aside and told in the message dialog; the player starts.
    void brokenMemoryIsTold()
    {
        {
            QFile broken(memoryPath());
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("{\"films\": [");
        }
        QStringList shown;
        ScriptedMediaControl *media = nullptr;
        {
            auto player = makePlayer(media);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *dialog = qobject_cast<DialogForm *>(widget);
                    if (dialog && dialog->isVisible()) {
                        shown << dialog->htmlLabel()->html();
                        dialog->accept();
                    }
                }
            });
            poll.start(50);
            player->start({});
            QTRY_COMPARE(shown.size(), 1);
            QVERIFY(player->isStarted());
        }
        QVERIFY2(shown.first().contains(memoryPath() + QStringLiteral(".corrupt")),
            qPrintable(shown.first()));
        QVERIFY(QFile::exists(memoryPath() + QStringLiteral(".corrupt")));
    }

    // The keys switch the modes; the menu and the list window's row show what is on, and the
    // pause at the end is kept as a preference.
    void keysSwitchTheModes()
    {
        const QString path = film(QStringLiteral("modes"));
        ScriptedMediaControl *media = nullptr;
        auto player = makePlayer(media);
        open(*player, path);
        PlayerStudyWiring &wiring = study(*player);
        auto *menu = player->mainForm().findChild<StudyMenu *>();
        auto *bar = player->subsForm()->findChild<StudyBar *>();
        QVERIFY(menu && bar);

        player->mainForm().FormKeyDown(Qt::Key_P);
        QVERIFY(wiring.modes().pauseAtEnd());
        QVERIFY(player->settings().PauseAtSubtitleEnd);
        QVERIFY(bar->pauseButton()->isChecked());
        QVERIFY(menu->actionFor(KeyMap::Action::PauseAtEndToggle)->isChecked());
        QCOMPARE(
            wiring.notice().shownText(), QStringLiteral("Pause at the end of each subtitle: on"));

        media->setPositionValue(1.5);
        player->mainForm().FormKeyDown(Qt::Key_L);
        QCOMPARE(wiring.modes().repeat(), StudyModes::Repeat::Row);
        QVERIFY(bar->loopButton()->isChecked());

        // A-B needs lines chosen in the list window first.
        player->mainForm().FormKeyDown(Qt::Key_B);
        QCOMPARE(wiring.notice().shownText(),
            QStringLiteral("Select the lines to repeat in the subtitles window first"));
        QCOMPARE(wiring.modes().repeat(), StudyModes::Repeat::Row);
        QItemSelectionModel *selection = player->subsForm()->ui().LV_Subs->selectionModel();
        const QAbstractItemModel *shown = player->subsForm()->ui().LV_Subs->model();
        selection->select(QItemSelection(shown->index(0, 0), shown->index(1, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        player->subsForm()->FormKeyDown(Qt::Key_B);
        QCOMPARE(wiring.modes().repeat(), StudyModes::Repeat::Span);
        QCOMPARE(wiring.modes().repeatSpan(), std::make_optional(std::make_pair(1.0, 63.0)));
        QCOMPARE(wiring.notice().shownText(), QStringLiteral("Repeat A-B: lines 1 to 2"));
        QVERIFY(bar->repeatButton()->isChecked() && !bar->loopButton()->isChecked());

        // The list window's buttons run the same.
        bar->repeatButton()->click();
        QCOMPARE(wiring.modes().repeat(), StudyModes::Repeat::None);
        QVERIFY(!bar->repeatButton()->isChecked());
    }

    // The bottom row of the list window holds the check boxes, the list's tools, the study
    // bar and the close button side by side, at the design's width and wider.
    void listBottomRowHasNoOverlaps()
    {
        ScriptedMediaControl *media = nullptr;
        auto player = makePlayer(media);
        open(*player, film(QStringLiteral("row")));
        SubsForm *list = player->subsForm();
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        for (const int width : { SubsForm::DesignClientSize.width(), 900 }) {
            list->resize(width, SubsForm::DesignClientSize.height());
            QTRY_COMPARE(list->width(), width);
            const QWidget *panel = static_cast<const QWidget *>(list->ui().P_Subs);
            const int rowTop = list->ui().LV_Subs->geometry().bottom();
            QList<const QWidget *> row;
            for (const QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible() && child->geometry().top() > rowTop)
                    row << child;
            QVERIFY(row.contains(static_cast<const QWidget *>(list->findChild<StudyBar *>())));
            QVERIFY(row.contains(static_cast<const QWidget *>(list->listToolBar())));
            QVERIFY(row.size() >= 5);
            for (const QWidget *a : row) {
                QVERIFY(panel->rect().contains(a->geometry()));
                for (const QWidget *b : row)
                    QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                        qPrintable(a->objectName() + u'/' + b->objectName()));
            }
        }
    }

    // Two lines marked at the moments they are spoken fit the subtitles; two marks on one
    // line are refused in words.
    void twoMarksFitTheSubtitles()
    {
        const QString path = film(QStringLiteral("fitted"));
        ScriptedMediaControl *media = nullptr;
        auto player = makePlayer(media);
        open(*player, path);
        PlayerStudyWiring &wiring = study(*player);

        media->setPositionValue(2.0);
        player->mainForm().FormKeyDown(Qt::Key_M);
        QCOMPARE(wiring.notice().shownText(),
            QStringLiteral(
                "Sync point 1: line 1 at 00:00:02.0. Now mark a second line far from it."));
        player->mainForm().FormKeyDown(Qt::Key_M);
        QVERIFY2(wiring.notice().shownText().startsWith(
                     QStringLiteral("Both sync points are on the same line")),
            qPrintable(wiring.notice().shownText()));
        QVERIFY(wiring.timing().isIdentity());

        media->setPositionValue(62.5);
        player->mainForm().FormKeyDown(Qt::Key_M);
        // Line 1 (1 s) spoken at 2 s, line 2 (61 s) at 62.5 s: 60.5 s of film for 60 s of file.
        QCOMPARE(wiring.notice().shownText(),
            QStringLiteral("Subtitles fitted: delay +992 ms, speed 1.0083"));
        QVERIFY(std::abs(wiring.timing().filmTime(1.0) - 2.0) < 1e-9);
        QVERIFY(std::abs(wiring.timing().filmTime(61.0) - 62.5) < 1e-9);

        player->mainForm().FormKeyDown(Qt::Key_Backspace);
        QVERIFY(wiring.timing().isIdentity());
        QCOMPARE(wiring.notice().shownText(),
            QStringLiteral("Subtitle timing reset to the file's own times"));
    }
};

QTEST_MAIN(TestPlayerStudy)
#include "tst_playerstudy.moc"
