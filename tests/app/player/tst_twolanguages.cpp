// The second subtitle language in the running player: found beside the film, shown in the pane
// under the first in its colour and in the list window's extra columns, switched off by T (and
// kept so in the settings), and removed from the list window's menu.

#include "app/ui/MainForm.h"
#include "app/ui/MainFormUi.h"
#include "app/ui/Player.h"
#include "core/ui/TevoroApplication.h"
#include "listwindow/TwoLanguageModel.h"
#include "listwindow/ui/ListToolBar.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaOpener.h"
#include "subtitles/SubtitleTrack.h"
#include "widgets/ui/HtmlLabel.h"

#include "PlayerFixture.h"
#include "ScriptedMediaControl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(text))
            return action;
    }
    return nullptr;
}

} // namespace

class TestTwoLanguages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_programFolder;

    QString settingsPath() const
    {
        return m_dir.filePath(QStringLiteral("config/TevoroPlayer.json"));
    }

private slots:
    void initTestCase()
    {
        TevoroApplication::setShowErrorDialogs(false);
        m_programFolder = m_dir.filePath(QStringLiteral("program/"));
        QVERIFY(PlayerFixture::installShippedLanguages(m_programFolder));
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
        QVERIFY(writeFile(settingsPath(),
            QJsonDocument(QJsonObject { { "Language", "English" }, { "cbCheckUpd", 0 } })
                .toJson()));
    }

    void secondLanguageFromFindingToRemoval()
    {
        QVERIFY(writeFile(m_dir.filePath("Film.mkv"), "film"));
        QVERIFY(writeFile(m_dir.filePath("Film.en.srt"),
            "1\r\n00:00:01,000 --> 00:00:03,000\r\nGood morning\r\n\r\n"
            "2\r\n00:00:05,000 --> 00:00:06,000\r\nBye\r\n\r\n"));
        QVERIFY(writeFile(m_dir.filePath("Film.it.srt"),
            "1\r\n00:00:01,200 --> 00:00:03,200\r\nBuongiorno\r\n\r\n"));

        ScriptedMediaControl *media = nullptr;
        auto player = PlayerFixture::makeScriptedPlayer(settingsPath(), m_programFolder, media);
        player->start({ m_dir.filePath("Film.mkv") });
        QTRY_VERIFY(player->isStarted());
        QTRY_VERIFY_WITH_TIMEOUT(player->mainForm().ui().I_Logo->isHidden(), 5000);
        QTRY_COMPARE(player->track().count(), 2);

        // The list window shows the Italian beside the English.
        QTableView *list = player->subsForm()->ui().LV_Subs;
        QAbstractItemModel *model = list->model();
        QCOMPARE(model->columnCount(), int(TwoLanguageModel::ColumnCount));
        QTRY_COMPARE(model->index(0, TwoLanguageModel::SecondLine1).data().toString(),
            QStringLiteral("Buongiorno"));
        QCOMPARE(model->index(1, TwoLanguageModel::SecondLine1).data().toString(), QString());
        QVERIFY(!list->isColumnHidden(TwoLanguageModel::SecondLine1));
        QCOMPARE(model->headerData(TwoLanguageModel::SecondLine1, Qt::Horizontal).toString(),
            QStringLiteral("Language 2"));
        // The player's selection of a row still works on the list's model.
        player->subsForm()->selectRowByPlayer(1, false);
        QCOMPARE(player->subsForm()->selectedIndex(), 1);
        QVERIFY(!media->log().contains(QStringLiteral("setCurrentPosition 5")));
        // The user's pick of a row sends the film there.
        list->selectionModel()->select(
            model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY2(media->log().contains(QStringLiteral("setCurrentPosition 1")),
            qPrintable(media->log().join(u',')));

        // The list's search looks in the second language's columns too; the player's
        // selection and the track's rows stay as they are under the search.
        QLineEdit *find = player->subsForm()->listToolBar()->findField();
        find->setText(QStringLiteral("buongiorno"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, SubtitleTrack::Line1).data().toString(),
            QStringLiteral("Good morning"));
        player->subsForm()->selectRowByPlayer(0, false);
        QCOMPARE(player->subsForm()->selectedIndex(), 0);
        find->clear();
        QCOMPARE(model->rowCount(), 2);

        // The pane, once the film is at 2 s: the English, the Italian under it in soft yellow.
        HtmlLabel *pane = player->mainForm().ui().L_Subs;
        media->setPositionValue(2.0);
        // The English and under it the Italian.
        QTRY_VERIFY2(pane->html().contains(QStringLiteral(
                         "Good morning<br><FONT color=\"#ffe68c\">Buongiorno</FONT>")),
            qPrintable(pane->html()));

        // T takes it away and keeps the choice.
        player->mainForm().FormKeyDown(Qt::Key_T);
        QVERIFY(!player->settings().SecondLanguageShown);
        QTRY_VERIFY(!pane->html().contains(QStringLiteral("Buongiorno")));
        QVERIFY(pane->html().contains(QStringLiteral("Good morning")));
        QVERIFY(list->isColumnHidden(TwoLanguageModel::SecondLine1));
        QVERIFY(list->isColumnHidden(TwoLanguageModel::SecondLine2));
        player->mainForm().FormKeyDown(Qt::Key_T);
        QTRY_VERIFY(pane->html().contains(QStringLiteral("Buongiorno")));

        // The list window's button, in the language file's words, and its menu.
        auto *button = player->subsForm()->findChild<QToolButton *>(QStringLiteral("B_TwoLang"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Second language"));
        QVERIFY(button->toolTip().contains(QStringLiteral("Ctrl+T")));
        QMenu *menu = button->menu();
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Film.it.srt"));
        QAction *choose = actionNamed(menu, QStringLiteral("Choose the second subtitle file..."));
        QVERIFY(choose);
        QCOMPARE(choose->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        QAction *remove = actionNamed(menu, QStringLiteral("Remove the second subtitles"));
        QVERIFY(remove && remove->isEnabled());
        remove->trigger();
        QTRY_VERIFY(!pane->html().contains(QStringLiteral("Buongiorno")));
        QVERIFY(list->isColumnHidden(TwoLanguageModel::SecondLine1));
        QCOMPARE(model->index(0, TwoLanguageModel::SecondLine1).data().toString(), QString());
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("No second subtitle file"));
        QVERIFY(!remove->isEnabled());

        // Off is kept for the next start.
        player->mainForm().FormKeyDown(Qt::Key_T);
        player.reset();
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(stored.value(QStringLiteral("Second Language")).toInteger(), 0);
        QCOMPARE(stored.value(QStringLiteral("SecondLanguageColor")).toInteger(), 0x8CE6FF);
    }

    // A film without subtitles of its own keeps nothing of the film before.
    void anotherFilmDropsTheSecondLanguage()
    {
        QVERIFY(writeFile(m_dir.filePath("Bare.mkv"), "film"));
        Player::Options options;
        options.settingsPath = settingsPath();
        options.programFolder = m_programFolder;
        options.makeMediaControl = [] { return std::make_unique<ScriptedMediaControl>(); };
        Player player(options);
        player.start({ m_dir.filePath("Film.mkv") });
        QTRY_VERIFY_WITH_TIMEOUT(player.mainForm().ui().I_Logo->isHidden(), 5000);
        QAbstractItemModel *model = player.subsForm()->ui().LV_Subs->model();
        QTRY_COMPARE(model->index(0, TwoLanguageModel::SecondLine1).data().toString(),
            QStringLiteral("Buongiorno"));
        QMenu *menu
            = player.subsForm()->findChild<QToolButton *>(QStringLiteral("B_TwoLang"))->menu();

        player.opener().open(m_dir.filePath("Bare.mkv"));
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("No second subtitle file"));
        QCOMPARE(player.track().count(), 0);
    }
};

QTEST_MAIN(TestTwoLanguages)
#include "tst_twolanguages.moc"
