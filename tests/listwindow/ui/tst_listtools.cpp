/*
 * Drives the list window's search field, shortcuts and encoding tools the way a user would, with
 * real key presses and clicks on shown windows. Each test builds a player: a main window, a filled
 * track and the list window over both, with the seeks and keys it sends out recorded in lists. The
 * view shows filtered rows while selections and seeks count in rows of the track, so many checks
 * compare the two. Message boxes block the code that opens them, so a timer answers them from
 * inside their own event loop.
 */
#include "core/ui/TevoroApplication.h"
#include "listwindow/SubtitleFilterModel.h"
#include "listwindow/ui/ListToolBar.h"
#include "listwindow/ui/SubsForm.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Without case and accents, "ecole" occurs in rows 1, 4 and 5. The tests below count on those
// numbers.
const QStringList Lines = {
    "Bonjour", // 0
    "École du soir", // 1
    "Le chat dort", // 2
    "Un chien noir", // 3
    "ECOLE", // 4
    "la petite ecole", // 5
    "Au revoir", // 6
};

// A list window under a stand-in main window, recording the seeks and keys it hands on.
struct Player
{
    Player()
    {
        main.setObjectName(QStringLiteral("MainForm"));
        main.setGeometry(120, 60, 700, 480);
        main.show();
        QList<SubtitleRow> rows;
        // Adding 10 keeps the seconds at two digits without padding. Row 0 runs from 00:00:10,000
        // to 00:00:10,500 and row 6 starts at 16 seconds.
        for (int i = 0; i < Lines.size(); ++i)
            rows.append({ { QString::number(i + 1), QStringLiteral("00:00:%1,000").arg(i + 10),
                QStringLiteral("00:00:%1,500").arg(i + 10), Lines[i], QString(), QString() } });
        track.appendRows(rows);
        subs = std::make_unique<SubsForm>(track, &main);
        // Both lists record what leaves the list window, so a test can also prove that nothing was
        // sent.
        QObject::connect(subs.get(), &SubsForm::subtitleChosen, &main,
            [this](int index) { gotoCalls.append(index); });
        QObject::connect(
            subs.get(), &SubsForm::keyPressed, &main, [this](int key) { keys.append(key); });
    }

    // The result is returned for the caller to verify, because a failed QVERIFY in a helper would
    // leave only the helper and let the test run on.
    bool showActiveList()
    {
        B_SubsClick(*subs, main);
        if (!QTest::qWaitForWindowExposed(subs.get()))
            return false;
        // The button hands the keyboard back to the main window; the user then works in the list.
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &main; }))
            return false;
        // Waiting for the main window first matters: its activation could otherwise arrive late
        // and take the keyboard away again.
        subs->activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == subs.get(); });
    }

    ListToolBar *tools() const { return subs->listToolBar(); }
    QLineEdit *find() const { return tools()->findField(); }
    QTableView *list() const { return subs->ui().LV_Subs; }
    // The row counts in the filtered view. With "ecole" typed, row 2 here is row 5 of the track.
    QModelIndex shown(int row, int column = SubtitleTrack::Line1) const
    {
        return list()->model()->index(row, column);
    }
    // Typed key by key; the test's keyboard has no keys for other letters than ASCII, which
    // come as a paste instead.
    void type(const QString &text)
    {
        // Key clicks are sent straight to the field, but the focus is set as well so that the
        // window behaves as it does under a user's hands.
        find()->setFocus();
        const bool ascii
            = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(find(), text);
        else
            find()->insert(text);
    }

    QWidget main;
    SubtitleTrack track;
    // Members are destroyed in reverse order, so the list window goes before the track it shows
    // and before its parent. Were the main window destroyed first, it would delete this child and
    // the pointer would delete it a second time.
    std::unique_ptr<SubsForm> subs;
    QList<int> gotoCalls;
    QList<int> keys;
};

// Answers the message boxes as they open, one answer each, and keeps what each one said.
class DialogAnswers : public QObject
{
public:
    struct Seen
    {
        QString name;
        QString text;
    };

    explicit DialogAnswers(QList<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers))
    {
        // A modal box runs its own event loop, and the timer keeps firing inside it while the code
        // that opened the box waits.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that is not visible yet is left for the next tick. Once the answers are used
            // up, further boxes stay open, so a test must give one answer for each box it expects.
            if (!box || !box->isVisible() || m_answers.isEmpty())
                return;
            // The texts are copied before the click, since the click closes the box and its owner
            // may then destroy it.
            seen.append({ box->objectName(), box->text() });
            // The answer is used up even if the box has no such button. The box is then rejected,
            // so the test goes on to its checks instead of hanging.
            QAbstractButton *button = box->button(m_answers.takeFirst());
            if (button)
                button->click();
            else
                box->reject();
        });
        m_poll.start(10);
    }

    QList<Seen> seen;

private:
    QTimer m_poll;
    QList<QMessageBox::StandardButton> m_answers;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class TestListTools : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test, so the setting holds for all of them.
    void initTestCase() { TevoroApplication::setShowErrorDialogs(false); }

    void typingFiltersAndTheSelectionFollows()
    {
        Player player;
        QVERIFY(player.showActiveList());
        // Row 3 is "Un chien noir", which the search below hides.
        player.subs->selectRowByPlayer(3, false);
        QCOMPARE(player.subs->selectedIndex(), 3);

        player.type(QStringLiteral("ecole"));
        // The keys went into the field, not to the main window's key map.
        QVERIFY(player.keys.isEmpty());
        QCOMPARE(player.find()->text(), QStringLiteral("ecole"));
        // Rows 1, 4 and 5 of the track remain, as view rows 0, 1 and 2.
        QCOMPARE(player.list()->model()->rowCount(), 3);
        QCOMPARE(player.shown(0).data().toString(), QStringLiteral("École du soir"));
        // The playing row is hidden by the search: nothing is selected.
        QCOMPARE(player.subs->selectedIndex(), -1);

        // The player's selection in terms of the track's rows.
        player.subs->selectRowByPlayer(4, true);
        // One selection, seen from both sides: row 4 in the track is row 1 in the view.
        QCOMPARE(player.subs->selectedIndex(), 4);
        QCOMPARE(player.list()->currentIndex().row(), 1);
        // Row 6 does not match the query. Asking for it must drop the old selection, not leave row
        // 4 marked as if it were playing.
        player.subs->selectRowByPlayer(6, true);
        QCOMPARE(player.subs->selectedIndex(), -1);
        // A selection made by the player is not reported as a choice. If it were, the film would
        // seek each time the list follows it.
        QVERIFY(player.gotoCalls.isEmpty());

        // A click on a shown row sends the film to its row of the track.
        const QPoint centre = player.list()->visualRect(player.shown(2)).center();
        // The click goes to the viewport, because an item view takes its mouse events there and
        // visualRect counts in the viewport's coordinates.
        QTest::mouseClick(player.list()->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(player.gotoCalls, QList<int> { 5 });
        QCOMPARE(player.subs->selectedIndex(), 5);

        // Esc empties the field: every row again, the last selected one still selected, no seek.
        player.find()->setFocus();
        QTest::keyClick(player.find(), Qt::Key_Escape);
        QCOMPARE(player.find()->text(), QString());
        QCOMPARE(player.list()->model()->rowCount(), Lines.size());
        QCOMPARE(player.subs->selectedIndex(), 5);
        // With all rows shown again, view and track numbers agree, so the current row moves from 2
        // to 5.
        QCOMPARE(player.list()->currentIndex().row(), 5);
        // The list still holds the one seek from the click, so restoring the selection did not add
        // another.
        QCOMPARE(player.gotoCalls, QList<int> { 5 });
        QVERIFY(player.keys.isEmpty());
    }

    void enterGoesToTheFirstMatch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("seeks");
        // Three rows match, and the first in track order, row 1, is the one sought.
        QTest::newRow("first of many") << "ECOLE" << QList<int> { 1 };
        QTest::newRow("second line of the track") << "chat" << QList<int> { 2 };
        QTest::newRow("accent in the query") << "écOle" << QList<int> { 1 };
        // Without a match Enter must do nothing: no seek, and no selection either.
        QTest::newRow("no match") << "zzz" << QList<int> {};
    }
    void enterGoesToTheFirstMatch()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, seeks);
        Player player;
        QVERIFY(player.showActiveList());
        player.type(query);
        // Enter is pressed right after the typing with no wait between, so the filter has to be up
        // to date by then.
        QTest::keyClick(player.find(), Qt::Key_Return);
        QCOMPARE(player.gotoCalls, seeks);
        QCOMPARE(player.subs->selectedIndex(), seeks.isEmpty() ? -1 : seeks.first());
        // The keyboard stays in the field for the next search.
        QCOMPARE(QApplication::focusWidget(), player.find());
        QVERIFY(player.keys.isEmpty());
    }

    void ctrlFPutsTheKeyboardInTheField()
    {
        Player player;
        QVERIFY(player.showActiveList());
        // The focus starts in the list, so the shortcut is tried from outside the field.
        player.list()->setFocus();
        QTest::keyClick(player.list(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), player.find());
        // The shortcut has to be used up by the list window, or the main window would act on the
        // same key as well.
        QVERIFY(!player.keys.contains(Qt::Key_F));
        // Other keys in the list still go to the main window.
        player.list()->setFocus();
        QTest::keyClick(player.list(), Qt::Key_Right);
        QVERIFY(player.keys.contains(Qt::Key_Right));
    }

    void encodingLabelAndReadAs()
    {
        Player player;
        QVERIFY(player.showActiveList());
        // A track filled by hand came from no file: nothing to show or read again.
        QCOMPARE(player.tools()->encodingLabel()->text(), QString());
        QVERIFY(!player.tools()->readAsButton()->isEnabled());
        QVERIFY(!player.tools()->saveUtf8Button()->isEnabled());

        player.track.setSource(
            SubtitleSource { "/films/film.srt", "WINDOWS-1251", {}, 1252, "/films/film.mkv" });
        // The label shows the name in the menu's spelling, not in the capitals the source carries.
        QCOMPARE(player.tools()->encodingLabel()->text(), QStringLiteral("Windows-1251"));
        QVERIFY(player.tools()->readAsButton()->isEnabled());
        QVERIFY(player.tools()->saveUtf8Button()->isEnabled());

        // Ctrl+E opens the menu; the automatic reading is checked; a choice asks for the file
        // again in that encoding.
        QSignalSpy reread(player.tools(), &ListToolBar::rereadRequested);
        QStringList offered;
        QString checked;
        // The timer is set before the key press, because an open menu can hold the key click
        // inside its own event loop. The lambda works on local variables by reference, which stay
        // alive through the wait further down.
        QTimer::singleShot(50, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a menu nothing is triggered, and the count below fails after its wait.
            if (!menu)
                return;
            QAction *koi8 = nullptr;
            for (QAction *action : menu->actions()) {
                // Separators are actions too, but they offer no encoding.
                if (action->isSeparator())
                    continue;
                offered << action->text();
                if (action->isChecked())
                    checked = action->text();
                if (action->text() == QLatin1String("KOI8-R"))
                    koi8 = action;
            }
            // The menu is closed before the choice is triggered, so no popup is open while the
            // request is handled. The action remains valid, since closing only hides the menu.
            menu->close();
            if (koi8)
                koi8->trigger();
        });
        player.list()->setFocus();
        QTest::keyClick(player.list(), Qt::Key_E, Qt::ControlModifier);
        // The menu is handled by a timer, so the check repeats while events run instead of looking
        // once.
        QTRY_COMPARE(reread.count(), 1);
        QCOMPARE(reread.first().first().toByteArray(), QByteArray("KOI8-R"));
        QCOMPARE(checked, QStringLiteral("Automatic"));
        QVERIFY(offered.contains(QStringLiteral("Windows-1250")));
        QVERIFY(offered.contains(QStringLiteral("Shift-JIS")));
        QVERIFY(!player.keys.contains(Qt::Key_E));

        // The file read again in the choice: the label says so.
        player.track.setSource(
            SubtitleSource { "/films/film.srt", "KOI8-R", "KOI8-R", 1252, "/films/film.mkv" });
        QCOMPARE(player.tools()->encodingLabel()->text(), QStringLiteral("KOI8-R"));
        // Clearing the track also forgets which file it came from, so the tools are disabled
        // again.
        player.track.clear();
        QCOMPARE(player.tools()->encodingLabel()->text(), QString());
        QVERIFY(!player.tools()->readAsButton()->isEnabled());
    }

    void saveUtf8Copy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString subtitles = dir.filePath("film.srt");
        // In this encoding C9 is É, E9 is é and E0 is à, one byte each. The literal is split after
        // the last E9 because the c of "cole" is a hex digit and would be read as part of the
        // escape.
        const QByteArray legacy("1\r\n00:00:01,000 --> 00:00:02,000\r\n\xC9t\xE9 \xE0 l'\xE9"
                                "cole\r\n");
        // The same text with two bytes for each accented letter. The comparison is byte for byte,
        // so the line ends must be kept and no byte order mark may be added.
        const QByteArray utf8("1\r\n00:00:01,000 --> 00:00:02,000\r\nÉté à l'école\r\n");
        {
            // The block closes the file at its end, so all bytes are on disk before it is loaded.
            QFile file(subtitles);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(legacy);
        }
        Player player;
        QVERIFY(player.showActiveList());
        // A failed comparison in here leaves only the lambda. The film path is a parameter because
        // the copy is placed in the film's folder, which the last case changes.
        const auto loadInto = [&](const QString &film) {
            SubtitleLoadOptions options;
            // The encoding is fixed, so the result does not hang on detection from such a short
            // text.
            options.forcedEncoding = "CP1252";
            options.filmPath = film;
            SubtitleLines lines;
            SubtitleTrack loaded;
            QCOMPARE(loadSubtitleTrack(subtitles, SubtitleFormat::SubRip, lines, loaded, options),
                SubtitleLoadResult::Loaded);
            player.track.clear();
            player.track.takeRowsFrom(loaded);
        };
        loadInto(dir.filePath("film.mkv"));
        const QString target = dir.filePath("film.utf8.srt");

        {
            // Ctrl+S writes the copy and says where.
            DialogAnswers answers({ QMessageBox::Ok });
            player.list()->setFocus();
            // The message box opens inside this call, so the copy is written and the box answered
            // by the time it returns.
            QTest::keyClick(player.list(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(contentOf(target), utf8);
            QCOMPARE(answers.seen.size(), 1);
            QVERIFY(answers.seen[0].text.contains(QDir::toNativeSeparators(target)));
            // The file that was read must keep its old bytes, as the result is a separate copy.
            QCOMPARE(contentOf(subtitles), legacy);
        }
        {
            // An existing copy is replaced only when the user says so.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Content that no copy would have, so an overwrite cannot go unnoticed.
            file.write("kept");
        }
        {
            DialogAnswers answers({ QMessageBox::No });
            // Declining the question counts as not saved, and no second box follows.
            QVERIFY(!player.tools()->saveUtf8Copy());
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].name, QStringLiteral("Utf8CopyQuestion"));
            QVERIFY(answers.seen[0].text.contains(QDir::toNativeSeparators(target)));
            QCOMPARE(contentOf(target), QByteArray("kept"));
        }
        {
            // Two boxes come one after the other: the question about replacing, then the report of
            // where the copy is.
            DialogAnswers answers({ QMessageBox::Yes, QMessageBox::Ok });
            QVERIFY(player.tools()->saveUtf8Copy());
            QCOMPARE(answers.seen.size(), 2);
            QCOMPARE(contentOf(target), utf8);
        }
        {
            // The film's folder cannot take the copy: the user is told where and why.
            const QString blocker = dir.filePath("notafolder");
            // An ordinary file stands where the path needs a folder, so nothing can be created
            // below it whatever rights the user has.
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            loadInto(blocker + "/film.mkv");
            DialogAnswers answers({ QMessageBox::Ok });
            QVERIFY(!player.tools()->saveUtf8Copy());
            // No copy exists at that place, so the question is skipped and the failure message is
            // the only box.
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].name, QStringLiteral("Utf8CopyMessage"));
            QVERIFY(answers.seen[0].text.contains(
                QDir::toNativeSeparators(blocker + "/film.utf8.srt")));
            QVERIFY(answers.seen[0].text.contains(QStringLiteral("could not be written")));
        }
        // None of the saving and loading above may move the film.
        QVERIFY(player.gotoCalls.isEmpty());
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestListTools)
#include "tst_listtools.moc"
