/*
 * Drives a subtitle list window with simulated clicks, keys and moves, and checks where it sits,
 * what it shows and what it asks of the player. Tests with a window build a fresh fixture holding
 * a main window, a track and the list window, and the fixture records the seek and key requests
 * the window emits. A language file written once before the tests feeds the translator, while
 * message texts live in a table outside the fixture that its destructor empties. Checks that
 * depend on the window system use the retrying macros, because moves and shows may take effect
 * only after events are processed.
 */
#include "core/Settings.h"
#include "core/ui/TevoroApplication.h"
#include "listwindow/ui/SubsForm.h"
#include "subtitles/SubtitleTrack.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "widgets/ui/GradientPanel.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace {

// The texts follow from the row's index, so a test can predict them: index 19 gives number "20",
// seconds "19" and "Line one 20". Seconds wrap after 60 rows, so index 61 is numbered "62" but
// starts at 00:00:01,000. A count of 0 gives an empty list.
QList<SubtitleRow> makeRows(int count)
{
    QList<SubtitleRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        rows.append({ { QString::number(i + 1),
            QStringLiteral("00:00:%1,000").arg(i % 60, 2, 10, QChar(u'0')),
            QStringLiteral("00:00:%1,500").arg(i % 60, 2, 10, QChar(u'0')),
            QStringLiteral("Line one %1").arg(i + 1), QStringLiteral("second"), QString() } });
    }
    return rows;
}

// A list window under a stand-in main window at a known place, wired the way the player wires
// it, with what the window asks of the rest of the player recorded. Its translator speaks the
// language of the test's language folder.
struct Player
{
    // Builds everything but leaves the list window hidden, so a test that needs it on screen calls
    // showList() itself.
    explicit Player(int rowCount = 20)
    {
        main.setObjectName(QStringLiteral("MainForm"));
        main.setGeometry(120, 60, 700, 480);
        main.show();
        main.activateWindow();
        track.appendRows(makeRows(rowCount));

        // The language must be set before the window is built, since the translator is applied
        // during construction. The name matches the file "Italiano.lng" that initTestCase()
        // writes.
        settings.Language = QStringLiteral("Italiano");
        subs = std::make_unique<SubsForm>(track, &main, &translator);
        // The index is recorded before the throw, so a failing seek still shows up in gotoCalls.
        // Both connections use main as context, which ends them when main is destroyed.
        QObject::connect(subs.get(), &SubsForm::subtitleChosen, &main, [this](int index) {
            gotoCalls.append(index);
            if (gotoFails)
                throw std::runtime_error("no media");
        });
        QObject::connect(
            subs.get(), &SubsForm::keyPressed, &main, [this](int key) { keys.append(key); });
    }
    // The message table is not part of the fixture, so prefixes set by one test would still be
    // there for the next one without this clearing.
    ~Player() { programMessageTable().clear(); }

    // The current language's texts are the program's own with a prefix.
    static void useLanguagePrefix(const QString &prefix)
    {
        // Seven entries, as many as the captions checked in showingTranslatesCaptions(): the
        // window title and six column headings. Each text is built from the source text rather
        // than the current one, so a second call replaces the earlier prefix instead of adding to
        // it.
        for (const int entry : { 7, 8, 9, 10, 11, 12, 15 })
            programMessageTable().setTranslation(entry, prefix + MessageTable::sourceText(entry));
    }

    // The button handler toggles, so this works only while the list is hidden; on a visible list
    // it would hide it and the wait would run into its timeout. Returns false if the window is not
    // exposed in time.
    bool showList()
    {
        B_SubsClick(*subs, main);
        return QTest::qWaitForWindowExposed(subs.get());
    }

    // The rectangle a glued list should fill: directly below the main window's frame and just as
    // wide. It uses top plus height because QRect::bottom() is one pixel less; a frame with top 60
    // and height 480 puts the list at 540, not 539.
    QRect underMain(int heightPx) const
    {
        const QRect frame = main.frameGeometry();
        return QRect(frame.left(), frame.top() + frame.height(), frame.width(), heightPx);
    }

    QTableView *list() const { return subs->ui().LV_Subs; }
    // The list shows the track through the search's filter; with no search, row for row.
    QModelIndex shown(int row, int column) const { return list()->model()->index(row, column); }
    // The point lies in the viewport's coordinates, so clicks must be sent to the viewport and not
    // to the view. A row scrolled out of sight gives a point outside it, hence the scrollTo()
    // before clicks on distant rows.
    QPoint rowCentre(int row) const { return list()->visualRect(shown(row, 3)).center(); }

    // The order of the members matters. They are destroyed from the last to the first, so the list
    // window goes before the translator and track it was given, and before main, its parent. Were
    // main destroyed first, it would delete its child and the unique_ptr would delete it again.
    QWidget main;
    SubtitleTrack track;
    Settings settings;
    WidgetTranslator translator { settings };
    std::unique_ptr<SubsForm> subs;
    QList<int> gotoCalls;
    QList<int> keys;
    bool gotoFails = false;
};

// A list window that records the drag requests the platform would carry out.
class DragRecordingSubsForm : public SubsForm
{
public:
    using SubsForm::SubsForm;
    // Counts the calls of beginWindowDrag(). The override does not call the base, so no platform
    // drag starts and the test's mouse release arrives as usual.
    int drags = 0;

protected:
    void beginWindowDrag() override { ++drags; }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the test of the same name. The temporary folder is a member because it must exist as long as
// windows are being built; it is removed with the object.
class TestSubsForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_languageFolder;

private slots:
    // Runs once before the first test. A failed QVERIFY here makes Qt Test skip the tests, as they
    // could not find their language file.
    void initTestCase()
    {
        TevoroApplication::setShowErrorDialogs(false);
        QVERIFY(m_languageFolder.isValid());
        setLanguageFolder(m_languageFolder.path());
        QFile file(m_languageFolder.filePath(QStringLiteral("Italiano.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file object closes at the end of this function, which flushes the line to disk
        // before a window reads it. A single caption is enough to prove that the file was applied.
        file.write("SubsForm.CB_Glue.caption=Incolla finestra\r\n");
    }

    void createdHiddenGluedAndAnimated()
    {
        Player player;
        SubsForm &subs = *player.subs;
        QCOMPARE(subs.objectName(), QStringLiteral("SubsForm"));
        QVERIFY(!subs.isVisible());
        QVERIFY(subs.isGlued());
        QVERIFY(subs.isAnimateChecked());
        QVERIFY(subs.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(subs.windowType(), Qt::Tool);
        QCOMPARE(subs.parentWidget(), &player.main);
        QCOMPARE(subs.size(), SubsForm::DesignClientSize);
        // The language file was applied while the window was created.
        QCOMPARE(subs.ui().CB_Glue->text(), QStringLiteral("Incolla finestra"));
        // Nothing is selected although the track already has 20 rows, so a first click on row 0
        // counts as a change and seeks.
        QCOMPARE(subs.selectedIndex(), -1);
        for (const char *name : { "P_Subs", "LV_Subs", "CB_Glue", "CB_Animate", "B_Close" })
            QVERIFY2(subs.findChild<QWidget *>(QLatin1String(name)), name);
        // These numbers agree with the anchors checked in detachAndGlue(): 624 + 8 gives a width
        // of 632 and 148 + 28 a height of 176. The close button's bottom right corner is then
        // (624, 171), which is width - 8 and height - 5.
        QCOMPARE(player.list()->geometry(), QRect(4, 4, 624, 148));
        QCOMPARE(subs.ui().B_Close->geometry(), QRect(607, 156, 18, 16));
    }

    void buttonShowsGluedAndKeepsMainActive()
    {
        Player player;
        QVERIFY(QTest::qWaitForWindowActive(&player.main));
        QVERIFY(player.showList());
        // The first showing keeps the design height. Only gluing again after a detachment changes
        // it to GluedHeightPx, which detachAndGlue() checks.
        QTRY_COMPARE(
            player.subs->frameGeometry(), player.underMain(SubsForm::DesignClientSize.height()));
        // Showing the list must not take activation away from the main window, where the user was
        // working.
        QTRY_COMPARE(QApplication::activeWindow(), &player.main);

        B_SubsClick(*player.subs, player.main);
        QVERIFY(!player.subs->isVisible());
    }

    void detachAndGlue_data()
    {
        // The window starts glued, so an odd number of clicks leaves it detached and an even
        // number glued. The third click shows that detaching also works after a round trip.
        QTest::addColumn<int>("clicks");
        QTest::newRow("detached") << 1;
        QTest::newRow("glued again") << 2;
        QTest::newRow("detached again") << 3;
    }
    void detachAndGlue()
    {
        QFETCH(int, clicks);
        Player player;
        SubsForm &subs = *player.subs;
        QVERIFY(player.showList());
        // Somewhere else, at another size, so that the glue has something to undo.
        const auto awayFromMain = [&] {
            // A glued window would snap back from the move, so only a detached one is sent away.
            if (subs.isGlued())
                return;
            subs.move(40, 700);
            subs.resize(500, 150);
        };

        QRect before;
        int clientWidthBefore = 0;
        for (int click = 0; click < clicks; ++click) {
            awayFromMain();
            // Changing the frame flags of a Qt window hides it until it is shown again, so each
            // round waits for visibility before measuring and clicking.
            QTRY_VERIFY(subs.isVisible());
            // Overwritten on each round, so after the loop these hold the state just before the
            // last click. Detaching must keep that left edge and client width, and only the top
            // moves, to leave the gap below the main window.
            before = subs.frameGeometry();
            clientWidthBefore = subs.width();
            QTest::mouseClick(subs.ui().CB_Glue, Qt::LeftButton);
        }

        QVERIFY(subs.isVisible());
        const QRect main = player.main.frameGeometry();
        if (clicks % 2 == 1) {
            QVERIFY(!subs.isGlued());
            QVERIFY(!subs.windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(subs.windowFlags().testFlag(Qt::WindowTitleHint));
            QVERIFY(subs.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QTRY_COMPARE(
                subs.frameGeometry().top(), main.top() + main.height() + SubsForm::DetachedGapPx);
            QCOMPARE(subs.frameGeometry().left(), before.left());
            QCOMPARE(subs.width(), clientWidthBefore);
            // The hand cursor on the panel goes with dragging, which works only while detached.
            // The list keeps the arrow and the close button the hand in both states.
            QCOMPARE(subs.ui().P_Subs->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(subs.ui().CB_Glue->cursor().shape(), Qt::PointingHandCursor);
        } else {
            QVERIFY(subs.isGlued());
            QVERIFY(subs.windowFlags().testFlag(Qt::FramelessWindowHint));
            QTRY_COMPARE(subs.frameGeometry(), player.underMain(SubsForm::GluedHeightPx));
            QCOMPARE(subs.ui().P_Subs->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(subs.ui().CB_Glue->cursor().shape(), Qt::ArrowCursor);
        }
        QCOMPARE(subs.ui().LV_Subs->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(subs.ui().B_Close->cursor().shape(), Qt::PointingHandCursor);
        // The design's anchors hold at the new size.
        QCOMPARE(player.list()->geometry(), QRect(4, 4, subs.width() - 8, subs.height() - 28));
        QCOMPARE(subs.ui().B_Close->geometry().bottomRight(),
            QPoint(subs.width() - 8, subs.height() - 5));
    }

    void moveOfGluedWindowSnapsBack_data()
    {
        QTest::addColumn<bool>("glued");
        QTest::newRow("glued") << true;
        QTest::newRow("detached") << false;
    }
    void moveOfGluedWindowSnapsBack()
    {
        QFETCH(bool, glued);
        Player player;
        SubsForm &subs = *player.subs;
        QVERIFY(player.showList());
        if (!glued)
            QTest::mouseClick(subs.ui().CB_Glue, Qt::LeftButton);
        QTRY_VERIFY(subs.isVisible());

        subs.move(30, 20);
        if (glued) {
            // Only the corner is compared, so the height passed to underMain() does not matter.
            QTRY_COMPARE(subs.frameGeometry().topLeft(), player.underMain(0).topLeft());
        } else {
            QTRY_COMPARE(subs.frameGeometry().topLeft(), QPoint(30, 20));
            // The retrying compare passes at the first match, so a late snap back could slip by.
            // The short wait lets pending events run before the position is checked again.
            QTest::qWait(20);
            QCOMPARE(subs.frameGeometry().topLeft(), QPoint(30, 20));
        }
    }

    void moveUsesTheMainWindowsGlue()
    {
        Player player;
        int glueCalls = 0;
        // This replaces the fixture's window with one that has no translator. Seeks and keys of
        // the new window are not recorded, since those connections belonged to the old one.
        player.subs = std::make_unique<SubsForm>(player.track, &player.main);
        // With a handler connected, the handler's position must stand instead of the place below
        // the main window, so the test picks (5, 6), which the window would not choose by itself.
        // The move in here raises another move event; if that asked for the glue again, the two
        // would call each other without end.
        connect(player.subs.get(), &SubsForm::glueRequested, &player.main, [&] {
            ++glueCalls;
            player.subs->move(5, 6); // moving inside the glue must not ask for it again
        });
        B_SubsClick(*player.subs, player.main);
        QVERIFY(glueCalls >= 1);
        QVERIFY(QTest::qWaitForWindowExposed(player.subs.get()));
        QTRY_COMPARE(player.subs->frameGeometry().topLeft(), QPoint(5, 6));
        // Showing has already asked for the glue, so the count restarts to prove that the later
        // move asks by itself.
        glueCalls = 0;
        player.subs->move(300, 300);
        QTRY_VERIFY(glueCalls >= 1);
        QTRY_COMPARE(player.subs->frameGeometry().topLeft(), QPoint(5, 6));
    }

    void panelPressDragsOnlyADetachedWindow_data()
    {
        QTest::addColumn<bool>("glued");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("drags");
        // The glued row must give no drag, and the detached panel must give one for either button.
        // The list and check box rows show that a press on a child widget does not reach the panel
        // as a drag.
        QTest::newRow("glued, panel") << true << "P_Subs" << Qt::LeftButton << 0;
        QTest::newRow("detached, panel, left") << false << "P_Subs" << Qt::LeftButton << 1;
        QTest::newRow("detached, panel, right") << false << "P_Subs" << Qt::RightButton << 1;
        QTest::newRow("detached, list") << false << "LV_Subs" << Qt::LeftButton << 0;
        QTest::newRow("detached, check box") << false << "CB_Animate" << Qt::LeftButton << 0;
    }
    void panelPressDragsOnlyADetachedWindow()
    {
        QFETCH(bool, glued);
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, drags);
        Player player;
        // A second list window beside the fixture's own, which stays hidden. It is declared after
        // player and so destroyed first, before main could delete it as a child.
        DragRecordingSubsForm subs(player.track, &player.main);
        subs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&subs));
        if (!glued)
            QTest::mouseClick(subs.ui().CB_Glue, Qt::LeftButton);
        QTRY_VERIFY(subs.isVisible());

        QWidget *widget = subs.findChild<QWidget *>(target);
        QVERIFY(widget);
        // An item view receives its mouse events on the viewport, so a press sent to the view
        // itself would not act on the rows.
        if (auto *view = qobject_cast<QTableView *>(widget))
            widget = view->viewport();
        // On the panel: the free space between Animate position and the close button.
        const QPoint where = target == u"P_Subs" ? QPoint(500, subs.height() - 10) : QPoint(5, 5);
        QTest::mousePress(widget, button, {}, where);
        QTest::mouseRelease(widget, button, {}, where);
        QCOMPARE(subs.drags, drags);
    }

    void userClickOnARowSeeks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selectionByPlayer");
        QTest::addColumn<QList<int>>("seeks");
        QTest::newRow("row 7") << 7 << false << QList<int> { 7 };
        QTest::newRow("first row") << 0 << false << QList<int> { 0 };
        QTest::newRow("last row") << 19 << false << QList<int> { 19 };
        // The selection still moves to row 7 here; only the seek is held back, so that a selection
        // set by playback does not send playback somewhere else.
        QTest::newRow("while the player moves the selection") << 7 << true << QList<int> {};
    }
    void userClickOnARowSeeks()
    {
        QFETCH(int, row);
        QFETCH(bool, selectionByPlayer);
        QFETCH(QList<int>, seeks);
        Player player;
        QVERIFY(player.showList());
        player.subs->setSelectionByPlayer(selectionByPlayer);
        // The last of the 20 rows may lie below the visible part, and a click there would miss it.
        player.list()->scrollTo(player.shown(row, 0));

        QTest::mouseClick(player.list()->viewport(), Qt::LeftButton, {}, player.rowCentre(row));
        QCOMPARE(player.gotoCalls, seeks);
        QCOMPARE(player.subs->selectedIndex(), row);
        // Clicking the selected row again changes nothing, so it does not seek again.
        QTest::mouseClick(player.list()->viewport(), Qt::LeftButton, {}, player.rowCentre(row));
        QCOMPARE(player.gotoCalls, seeks);
    }

    void changeOutsideTheTrackIsIgnored_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("below 0") << -1;
        // With 20 rows the valid indexes are 0 to 19, so 20 is the first one outside.
        QTest::newRow("beyond the last row") << 20;
    }
    void changeOutsideTheTrackIsIgnored()
    {
        QFETCH(int, index);
        Player player;
        player.subs->LV_SubsChange(index);
        QVERIFY(player.gotoCalls.isEmpty());
        // A valid index afterwards proves that the signal is connected; otherwise the empty list
        // above would prove nothing.
        player.subs->LV_SubsChange(3);
        QCOMPARE(player.gotoCalls, QList<int> { 3 });
    }

    void failedSeekIsReportedAndTheListGoesOn()
    {
        Player player;
        QVERIFY(player.showList());
        player.gotoFails = true;
        // Must be set up before the click. Qt Test fails the test if the message does not appear,
        // so this also checks that the exception was caught and reported instead of escaping
        // through Qt's event handling.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("LV_SubsChange: no media$")));
        QTest::mouseClick(player.list()->viewport(), Qt::LeftButton, {}, player.rowCentre(4));
        QCOMPARE(player.gotoCalls, QList<int> { 4 });
        // The failed seek does not undo the selection, and the next click must still seek.
        QCOMPARE(player.subs->selectedIndex(), 4);

        player.gotoFails = false;
        QTest::mouseClick(player.list()->viewport(), Qt::LeftButton, {}, player.rowCentre(6));
        QCOMPARE(player.gotoCalls, (QList<int> { 4, 6 }));
    }

    void playerSelectionNeverSeeks_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("selected");
        QTest::newRow("visible") << true << 12 << 12;
        QTest::newRow("hidden") << false << 12 << 12;
        // Rows outside the track must leave the selection on row 2, where the test puts it first,
        // rather than clear it or move it to the nearest row.
        QTest::newRow("row beyond the track") << true << 20 << 2;
        QTest::newRow("negative row") << false << -1 << 2;
    }
    void playerSelectionNeverSeeks()
    {
        QFETCH(bool, visible);
        QFETCH(int, row);
        QFETCH(int, selected);
        Player player;
        if (visible)
            QVERIFY(player.showList());
        player.subs->selectRowByPlayer(2, visible);
        // The synchroniser's fence is not relied upon: the window fences its own moves.
        player.subs->setSelectionByPlayer(false);

        player.subs->selectRowByPlayer(row, visible);
        QCOMPARE(player.subs->selectedIndex(), selected);
        QVERIFY(player.gotoCalls.isEmpty());
        if (visible) {
            QCOMPARE(player.list()->currentIndex().row(), selected);
            QCOMPARE(player.subs->focusWidget(), player.list());
        } else {
            QVERIFY(!player.subs->isVisible());
        }
    }

    // Each key would do something in a plain widget: Down and End move the current cell, Space
    // toggles the check box, Tab moves the focus, and 9 would jump to the row numbered "9", index
    // 8. The test expects the key to be handed on and none of these effects.
    void everyKeyGoesToTheMainKeyMap_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QList<int>>("handedOn");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Right in the list")
            << "LV_Subs" << int(Qt::Key_Right) << none << QList<int> { Qt::Key_Right };
        QTest::newRow("Down in the list")
            << "LV_Subs" << int(Qt::Key_Down) << none << QList<int> { Qt::Key_Down };
        QTest::newRow("End in the list")
            << "LV_Subs" << int(Qt::Key_End) << none << QList<int> { Qt::Key_End };
        QTest::newRow("letter in the list")
            << "LV_Subs" << int(Qt::Key_L) << none << QList<int> { Qt::Key_L };
        QTest::newRow("digit searching the list")
            << "LV_Subs" << int(Qt::Key_9) << none << QList<int> { Qt::Key_9 };
        // The modifier is a key press of its own.
        QTest::newRow("Alt+F4") << "LV_Subs" << int(Qt::Key_F4)
                                << Qt::KeyboardModifiers(Qt::AltModifier)
                                << QList<int> { Qt::Key_Alt, Qt::Key_F4 };
        QTest::newRow("Space on Glue window")
            << "CB_Glue" << int(Qt::Key_Space) << none << QList<int> { Qt::Key_Space };
        QTest::newRow("Tab on Animate position")
            << "CB_Animate" << int(Qt::Key_Tab) << none << QList<int> { Qt::Key_Tab };
    }
    void everyKeyGoesToTheMainKeyMap()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QList<int>, handedOn);
        Player player;
        QVERIFY(player.showList());
        player.subs->activateWindow();
        player.subs->selectRowByPlayer(3, true);
        QWidget *widget = player.subs->findChild<QWidget *>(target);
        QVERIFY(widget);
        // Comes after selectRowByPlayer(), which gives the list the focus when its second argument
        // is true and would otherwise undo this.
        widget->setFocus();

        QTest::keyClick(widget, Qt::Key(key), modifiers);

        QCOMPARE(player.keys, handedOn);
        QVERIFY(player.gotoCalls.isEmpty());
        // Not even the current column moves (Right and End would move it in a plain table).
        QCOMPARE(player.list()->currentIndex(), player.shown(3, 0));
        QCOMPARE(player.subs->selectedIndex(), 3);
        QVERIFY(player.subs->isVisible());
        QVERIFY(player.subs->isGlued());
        QVERIFY(player.subs->isAnimateChecked());
        QCOMPARE(player.subs->focusWidget(), widget);
    }

    // Animate position starts checked, so one click clears it. The focus then passes to the list
    // and does not stay on the check box.
    void animateClickGivesTheListTheFocus()
    {
        Player player;
        QVERIFY(player.showList());
        player.subs->ui().CB_Animate->setFocus();
        QTest::mouseClick(player.subs->ui().CB_Animate, Qt::LeftButton);
        QVERIFY(!player.subs->isAnimateChecked());
        QCOMPARE(player.subs->focusWidget(), player.list());
    }

    void closingOnlyHides_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close()") << "close";
        QTest::newRow("window manager") << "native";
        QTest::newRow("B_Close") << "button";
    }
    void closingOnlyHides()
    {
        QFETCH(QString, how);
        Player player;
        QVERIFY(player.showList());
        QTest::mouseClick(player.subs->ui().CB_Glue, Qt::LeftButton); // detached: has a close box
        QTRY_VERIFY(player.subs->isVisible());
        player.subs->selectRowByPlayer(5, true);
        // Becomes null if the window is deleted, so it tells hiding from deleting. A deleted
        // window would also leave the fixture's unique_ptr dangling.
        QPointer<SubsForm> alive(player.subs.get());

        if (how == u"close")
            player.subs->close();
        else if (how == u"native")
            player.subs->windowHandle()->close();
        else
            QTest::mouseClick(player.subs->ui().B_Close, Qt::LeftButton);
        QTRY_VERIFY(!player.subs->isVisible());
        QVERIFY(alive);

        // The toggle shows the window again only because it is hidden now. Rows and selection must
        // have survived, as the same object is reused.
        QVERIFY(player.showList());
        QVERIFY(player.subs->isVisible());
        QCOMPARE(player.list()->model()->rowCount(), 20);
        QCOMPARE(player.subs->selectedIndex(), 5);
        QCOMPARE(
            player.list()->model()->index(19, 3).data().toString(), QStringLiteral("Line one 20"));
    }

    void showingTranslatesCaptions()
    {
        Player player;
        // Set after the window was built and before it is shown, so captions filled in during
        // construction alone would fail the check.
        Player::useLanguagePrefix(QStringLiteral("it:"));
        QVERIFY(player.showList());
        const QStringList english { "Sub #", "From", "To", "Line 1", "Line 2", "Line 3" };
        const auto expectCaptions = [&](const QString &prefix) {
            QCOMPARE(player.subs->windowTitle(), prefix + QStringLiteral("SOTTOTITOLI"));
            for (int column = 0; column < english.size(); ++column)
                QCOMPARE(player.list()->model()->headerData(column, Qt::Horizontal).toString(),
                    prefix + english.at(column));
        };
        expectCaptions(QStringLiteral("it:"));

        // A language change in the setup dialog calls FormShow on the visible window.
        Player::useLanguagePrefix(QStringLiteral("de:"));
        player.subs->FormShow();
        expectCaptions(QStringLiteral("de:"));

        // Every showing translates anew.
        B_SubsClick(*player.subs, player.main);
        Player::useLanguagePrefix(QStringLiteral("fr:"));
        B_SubsClick(*player.subs, player.main);
        expectCaptions(QStringLiteral("fr:"));
    }

    void columns()
    {
        Player player;
        QVERIFY(player.showList());
        QHeaderView *header = player.list()->horizontalHeader();
        QCOMPARE(header->sectionSize(SubtitleTrack::Number), 40);
        QCOMPARE(header->sectionSize(SubtitleTrack::From), 80);
        QCOMPARE(header->sectionSize(SubtitleTrack::To), 80);
        QCOMPARE(header->sectionSize(SubtitleTrack::Line3), 90);
        QVERIFY(!header->sectionsClickable());
        QVERIFY(!player.list()->isSortingEnabled());
        QVERIFY(!player.list()->verticalHeader()->isVisible());
        QCOMPARE(player.list()->rowHeight(0), SubsForm::RowHeightPx);
        QCOMPARE(header->height(), SubsForm::RowHeightPx);

        // Line 1 and Line 2 share the rest, also after the window grows with the main window.
        for (const int mainWidth : { 700, 1000 }) {
            player.main.resize(mainWidth, 480);
            player.subs->GlueListWindow();
            QTRY_COMPARE(player.subs->width(), player.main.frameGeometry().width());
            // The sections must fill the viewport exactly, with no gap and no horizontal
            // scrolling. The retry allows for the layout that follows the resize.
            QTRY_COMPARE(header->length(), player.list()->viewport()->width());
            const int line1 = header->sectionSize(SubtitleTrack::Line1);
            const int line2 = header->sectionSize(SubtitleTrack::Line2);
            // An odd remainder cannot be halved, so one pixel of difference is allowed. The 290
            // below is the sum of the fixed columns, 40 + 80 + 80 + 90; a viewport of 675 would
            // leave 385, split into 192 and 193.
            QVERIFY(qAbs(line1 - line2) <= 1);
            QCOMPARE(line1 + line2, player.list()->viewport()->width() - 290);
        }
    }

    void selectionKeepsItsColoursWithoutFocus()
    {
        Player player;
        QVERIFY(player.showList());
        QTRY_COMPARE(QApplication::activeWindow(), &player.main);
        // Passing false leaves the focus alone. Qt styles often paint a selection in other colours
        // when its window is inactive, so the list is tested in just that state.
        player.subs->selectRowByPlayer(1, false);
        QVERIFY(!player.list()->hasFocus());

        const QImage image = player.list()->viewport()->grab().toImage();
        // The empty Line 3 cell of the selected row and of the row under it.
        const QRect selectedCell = player.list()->visualRect(player.shown(1, SubtitleTrack::Line3));
        const QRect plainCell = player.list()->visualRect(player.shown(2, SubtitleTrack::Line3));
        // The grabbed image is in device pixels while cell rectangles are in logical ones. At a
        // ratio of 2, a centre at (600, 30) is found at (1200, 60).
        const qreal scale = image.devicePixelRatio();
        QCOMPARE(QColor(image.pixel((QPointF(selectedCell.center()) * scale).toPoint())),
            QColor(0x00, 0x7E, 0xAE));
        QCOMPARE(QColor(image.pixel((QPointF(plainCell.center()) * scale).toPoint())),
            QColor(0xF4, 0xFC, 0xFF));
    }

    void linesShowWithoutMarkup()
    {
        Player player(0);
        // Three kinds of markup are covered: the braces and the tags vanish, and the \N line break
        // becomes a space, so that "red" and "next" do not run together.
        const QString line1 = QStringLiteral("{\\an8}<i>Up</i> here");
        const QString line3 = QStringLiteral("<font color=\"red\">red</font>\\Nnext");
        player.track.appendRow({ { QStringLiteral("1"), QStringLiteral("00:00:01,000"),
            QStringLiteral("00:00:02,000"), line1, QString(), line3 } });
        QVERIFY(player.showList());
        QCOMPARE(player.track.index(0, SubtitleTrack::Line1).data().toString(),
            QStringLiteral("Up here"));
        QCOMPARE(player.track.index(0, SubtitleTrack::Line3).data().toString(),
            QStringLiteral("red next"));
        // The track keeps the file's text; only the list's display drops the markup.
        QCOMPARE(player.track.cell(0, SubtitleTrack::Line1).value_or(QString()), line1);
    }

    void hundredThousandRows()
    {
        Player player(0);
        QVERIFY(player.showList());
        // Taken before the rows arrive, to show that the list paints its rows and does not create
        // widgets for them, which would be far too slow and heavy at this size.
        const qsizetype childrenBefore = player.list()->findChildren<QWidget *>().size();
        player.track.appendRows(makeRows(100'000));
        QCOMPARE(player.list()->model()->rowCount(), 100'000);
        QCOMPARE(player.list()->findChildren<QWidget *>().size(), childrenBefore);

        player.subs->selectRowByPlayer(99'999, true);
        QCOMPARE(player.subs->selectedIndex(), 99'999);
        const QRect last = player.list()->visualRect(player.shown(99'999, 0));
        QVERIFY(player.list()->viewport()->rect().contains(last));
        QVERIFY(player.gotoCalls.isEmpty());
        // The six-digit number shows whole: the view would elide a text wider than its cell.
        const QString number = player.track.index(99'999, 0).data().toString();
        QCOMPARE(number, QStringLiteral("100000"));
        const int textPx = player.list()->fontMetrics().horizontalAdvance(number);
        // The 6 pixels leave room for the cell's margins beside the text. The Number column must
        // therefore have grown with the row count, and the check after clear() expects it back at
        // 40.
        QVERIFY2(last.width() >= textPx + 6, qPrintable(QString::number(last.width())));

        player.track.clear();
        // Emptying the track drops the selection, and that change must not be taken for a user's
        // choice and seek.
        QCOMPARE(player.subs->selectedIndex(), -1);
        QVERIFY(player.gotoCalls.isEmpty());
        QCOMPARE(player.list()->horizontalHeader()->sectionSize(SubtitleTrack::Number), 40);
    }
};

// Supplies a main() with the QApplication that widgets need. The class with Q_OBJECT is defined in
// a source file, so the generated moc code has to be included below, or the program would not
// link.
QTEST_MAIN(TestSubsForm)
#include "tst_subsform.moc"
