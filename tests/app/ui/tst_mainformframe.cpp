// The main window's own behaviour: keys, clicks, full screen, splitter, dragging, gluing, the
// off-screen guard and the exit.

#include "app/ui/MainForm.h"
#include "app/ui/MainFormSplitter.h"
#include "playback/ui/TransportStrip.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Stands in for the media control's video widget: takes the focus and records its keys.
class FakeVideo : public QWidget
{
public:
    // Strong focus accepts both the Tab key and a click. The tests create this widget with new and
    // do not delete it, because setVideoWidget() puts it under P_MediaPlayer, which destroys it
    // together with the form.
    FakeVideo() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Recording comes before the base class is called. The base implementation ignores the
        // event, so the key goes on to the parent widgets as it would from any control that has no
        // use for it.
        keys.append(event->key());
        QWidget::keyPressEvent(event);
    }
};

// Counts the requests to hand the window to the window manager, which the offscreen platform
// cannot follow.
class DraggableForm : public MainForm
{
public:
    int dragRequests = 0;

protected:
    // Replaces the virtual step that would start a real move, so a test can count the requests
    // while the window stays where it is.
    void beginWindowDrag() override { ++dragRequests; }
};

// Every intent signal of the window appends the handler's name to calls.
void recordIntents(MainForm &form, QStringList &calls)
{
    // The table can hold the signals in one array only because each of them has the same signature
    // without arguments. A signal with a parameter would need a connection of its own.
    const struct
    {
        void (MainForm::*signal)();
        const char *name;
    } intents[] = {
        { &MainForm::openRequested, "B_OpenClick" },
        { &MainForm::listWindowRequested, "B_SubsClick" },
        { &MainForm::setupRequested, "B_SetupClick" },
        { &MainForm::infoRequested, "B_InfoClick" },
        { &MainForm::playRequested, "B_PlayClick" },
        { &MainForm::pauseRequested, "B_PauseClick" },
        { &MainForm::stopRequested, "B_StopClick" },
        { &MainForm::previousSubtitleRequested, "B_PreviousClick" },
        { &MainForm::nextSubtitleRequested, "B_NextClick" },
        { &MainForm::pictureClickRequested, "MPClick" },
        { &MainForm::pausedPictureMoved, "redrawPausedPicture" },
        { &MainForm::exiting, "exiting" },
    };
    for (const auto &intent : intents) {
        // The lambda outlives this function but the local table does not, so the text pointer is
        // copied out of it; the literal it points to lasts for the whole program. The list is
        // captured by reference, so callers declare it before the form, which makes it outlive the
        // form and its connections.
        const char *name = intent.name;
        QObject::connect(
            &form, intent.signal, &form, [&calls, name] { calls.append(QLatin1String(name)); });
    }
}

// Keys reach a focused widget only in the active window, so tests that type need more than an
// exposed window. The result is returned instead of checked here, so that QVERIFY in the caller
// ends the test itself on a timeout.
bool showAndActivate(MainForm &form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// Events sent to the window handle carry window coordinates. Qt then works out which child lies at
// that point, so a widget covered by another one does not get the click.
QPoint centreInWindow(QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

} // namespace

// Drives the window as a user would, with keys and mouse events sent to it, and then compares
// geometry, the record in frameState() and the order of the emitted signals. Tests that expect
// signals keep a list called calls, which recordIntents() fills with handler names in the order of
// arrival. Expected effects that may come through the event loop are polled for, while effects
// that must be complete on return are compared at once. The heights are tied to the design: 566 in
// all, less 43 for the commands and 2 for the splitter, leaves 521 for picture and subtitles
// together.
class TestMainFormFrame : public QObject
{
    Q_OBJECT

private slots:
    void keyMap_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("expectedVolume");
        // Keys that change the volume expect an empty list, because they act on the volume bar
        // directly and emit none of the recorded signals.
        QTest::addColumn<QStringList>("expectedCalls");
        const int none = Qt::NoModifier;
        QTest::newRow("Return plays")
            << int(Qt::Key_Return) << none << 33 << 33 << QStringList { "B_PlayClick" };
        QTest::newRow("keypad Enter plays") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 33
                                            << 33 << QStringList { "B_PlayClick" };
        // Space asks for the same action as a click on the picture, not for the one behind
        // B_Pause, so the two can be handled differently by whoever listens.
        QTest::newRow("Space clicks the picture")
            << int(Qt::Key_Space) << none << 33 << 33 << QStringList { "MPClick" };
        QTest::newRow("Left") << int(Qt::Key_Left) << none << 33 << 33
                              << QStringList { "B_PreviousClick" };
        // Rows with Ctrl, Shift, Alt or the keypad flag expect the same result as the bare key:
        // the map goes by the key alone.
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << 33 << 33
                                   << QStringList { "B_PreviousClick" };
        QTest::newRow("Right") << int(Qt::Key_Right) << none << 33 << 33
                               << QStringList { "B_NextClick" };
        QTest::newRow("Alt+F1") << int(Qt::Key_F1) << int(Qt::AltModifier) << 33 << 33
                                << QStringList { "B_InfoClick" };
        QTest::newRow("Up") << int(Qt::Key_Up) << none << 33 << 43 << QStringList {};
        QTest::newRow("Shift+Up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 33 << 43
                                  << QStringList {};
        // A step is 10 and the result stays within 0 to 100: 95 + 10 is cut to 100, and in a later
        // row 5 - 10 is raised to 0.
        QTest::newRow("Up from 95") << int(Qt::Key_Up) << none << 95 << 100 << QStringList {};
        QTest::newRow("Up at 100") << int(Qt::Key_Up) << none << 100 << 100 << QStringList {};
        QTest::newRow("Down from 5") << int(Qt::Key_Down) << none << 5 << 0 << QStringList {};
        QTest::newRow("Ctrl+Down")
            << int(Qt::Key_Down) << int(Qt::ControlModifier) << 50 << 40 << QStringList {};
        QTest::newRow("other key") << int(Qt::Key_A) << none << 33 << 33 << QStringList {};
        QTest::newRow("F2") << int(Qt::Key_F2) << none << 33 << 33 << QStringList {};
    }
    void keyMap()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, volume);
        QFETCH(int, expectedVolume);
        QFETCH(QStringList, expectedCalls);
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        auto *video = new FakeVideo;
        form.setVideoWidget(video);
        // setVideoWidget() leaves the widget hidden, and a hidden widget cannot hold the focus
        // that is given to it below.
        video->show();
        form.ui().P_Keys->components().VR_Volume->setValue(volume);
        QVERIFY(showAndActivate(form));
        video->setFocus();
        // The focus must really have arrived before the key is sent, otherwise the key would go to
        // some other widget and the checks on the recorded keys would mean nothing.
        QTRY_VERIFY(video->hasFocus());

        // Through the window, as the key of a user arrives.
        QTest::keyClick(form.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(calls, expectedCalls);
        QCOMPARE(form.ui().P_Keys->components().VR_Volume->value(), expectedVolume);
        // None of the keys in this table may switch the window mode. Escape does, and has its own
        // test.
        QCOMPARE(form.isFullScreenMode(), false);
        // Not consumed: the focused control still has the key (after any modifier keys).
        QVERIFY(!video->keys.isEmpty());
        QCOMPARE(video->keys.last(), key);
        // One press has to arrive once. A window that acted on the key and then passed it on a
        // second time would fail here.
        QCOMPARE(video->keys.count(key), 1);
    }

    // Calls the key handler directly on a window that was never shown, the way in for keys that
    // were pressed elsewhere.
    void listWindowKeysReachTheMap()
    {
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        form.FormKeyDown(Qt::Key_Right);
        // The argument is one int holding both key and modifiers, so Shift+Return differs from
        // plain Return in its upper bits. The handler has to separate them before it looks up the
        // key.
        form.FormKeyDown(QKeyCombination(Qt::ShiftModifier, Qt::Key_Return).toCombined());
        QCOMPARE(calls, (QStringList { "B_NextClick", "B_PlayClick" }));
    }

    void fullScreenToggle_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Esc") << false;
        QTest::newRow("B_Maximize") << true;
    }
    void fullScreenToggle()
    {
        QFETCH(bool, byButton);
        MainForm form;
        auto *video = new FakeVideo;
        form.setVideoWidget(video);
        video->show();
        QVERIFY(showAndActivate(form));
        video->setFocus();
        // This is a reference to the form's own set of widgets, so the checks after each toggle
        // read current geometry and not a copy from before.
        const MainFormUi &ui = form.ui();
        // The button's centre is worked out at each click and not once in advance: the command
        // panel sits at the bottom, so the button lies elsewhere once the window fills the screen.
        const auto toggle = [&] {
            if (byButton)
                QTest::mouseClick(
                    form.windowHandle(), Qt::LeftButton, {}, centreInWindow(ui.B_Maximize));
            else
                QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        };

        toggle();
        QVERIFY(form.isFullScreenMode());
        QVERIFY(!form.frameState().TaskbarVisible);
        QCOMPARE(ui.P_Subtitles->borderWidth(), 0);
        QCOMPARE(ui.P_MediaPlayer->borderWidth(), 0);
        // Mode, record and borders must have changed by the time the toggle returns, but the size
        // may follow later. The geometry below is compared only after it has arrived.
        QTRY_COMPARE(form.size(), form.screen()->geometry().size());
        QCOMPARE(ui.Splitter1->height(), 4);
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the first
        // row below it. The splitter has to touch the pane without gap or overlap.
        QCOMPARE(ui.Splitter1->geometry().bottom() + 1, ui.P_Subtitles->y());
        // With the borders gone the label and the video fill their panels completely, instead of
        // staying one pixel inside.
        QCOMPARE(ui.L_Subs->geometry(), ui.P_Subtitles->rect());
        QCOMPARE(video->geometry(), ui.P_MediaPlayer->rect());
        QCOMPARE(ui.P_Commands->geometry(), QRect(0, form.height() - 43, form.width(), 43));

        toggle();
        QVERIFY(!form.isFullScreenMode());
        QVERIFY(form.frameState().TaskbarVisible);
        QCOMPARE(ui.P_Subtitles->borderWidth(), 1);
        QCOMPARE(ui.P_MediaPlayer->borderWidth(), 1);
        QTRY_COMPARE(form.size(), MainForm::DesignClientSize);
        QCOMPARE(ui.Splitter1->geometry(), QRect(0, 471, 632, 2));
        QCOMPARE(ui.L_Subs->geometry(), QRect(1, 1, 630, 48));
        // The one-pixel border is taken off again on each side: 632 - 2 = 630 and 471 - 2 = 469.
        QCOMPARE(video->geometry(), QRect(1, 1, 630, 469));
    }

    void fullScreenBeforeShowing()
    {
        // LoadSettings may enter full-screen mode before the window is first shown.
        MainForm form;
        form.B_MaximizeClick();
        // Switching the mode must not show the window by itself. It is only noted, with the
        // splitter already at its full-screen height, and takes effect at show().
        QVERIFY(form.isHidden());
        QVERIFY(form.isFullScreenMode());
        QCOMPARE(form.ui().Splitter1->height(), 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.size(), form.screen()->geometry().size());
    }

    void taskbarRecordRestoredWhenLeftOtherwise()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        form.B_MaximizeClick();
        QVERIFY(!form.frameState().TaskbarVisible);
        // The window manager takes the window out of full screen.
        form.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(form.frameState().TaskbarVisible);
        QCOMPARE(form.ui().Splitter1->height(), 2);
        QCOMPARE(form.ui().P_MediaPlayer->borderWidth(), 1);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QStringList>("expectedCalls");
        // The target doubles as the row's name, and the expected text is the one recordIntents()
        // writes, not the name of the signal.
        const auto row = [](const char *target, const char *hook) {
            QTest::newRow(target) << QString::fromLatin1(target) << false
                                  << QStringList { QString::fromLatin1(hook) };
        };
        row("B_Open", "B_OpenClick");
        row("B_Subs", "B_SubsClick");
        row("B_Setup", "B_SetupClick");
        row("B_Info", "B_InfoClick");
        row("B_Play", "B_PlayClick");
        row("B_Pause", "B_PauseClick");
        row("B_Stop", "B_StopClick");
        row("B_Previous", "B_PreviousClick");
        row("B_Next", "B_NextClick");
        // The flag leads to the same request as B_Setup.
        row("Img_Lang", "B_SetupClick");
        QTest::newRow("REW is the wiring's") << "B_PreviousF" << false << QStringList {};
        QTest::newRow("a click on the logo") << "I_Logo" << false << QStringList {};
        QTest::newRow("double-click on the logo")
            << "I_Logo" << true << QStringList { "B_OpenClick" };
        QTest::newRow("double-click on the video area")
            << "P_MediaPlayer" << true << QStringList { "B_OpenClick" };
        // The same gesture that opens a file on the logo or the bare panel must stay silent on the
        // video widget itself.
        QTest::newRow("double-click on the picture") << "MP" << true << QStringList {};
    }
    void clicks()
    {
        QFETCH(QString, target);
        QFETCH(bool, doubleClick);
        QFETCH(QStringList, expectedCalls);
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        auto *video = new FakeVideo;
        form.setVideoWidget(video);
        // The video widget is still hidden at this point, and only the row that targets it shows
        // it. In the other rows it would otherwise lie in the same area as the logo and the bare
        // panel.
        QVERIFY(showAndActivate(form));
        QPoint point;
        if (target == QLatin1String("P_MediaPlayer")) {
            // The centre of the panel is (316, 235), which falls on the logo at 201 to 430 across
            // and 160 to 359 down, so a fixed point is used. The panel starts at the window's
            // origin, hence no mapping is needed.
            point = QPoint(20, 20); // bare panel, away from the logo
        } else {
            QWidget *widget = form.findChild<QWidget *>(target);
            // The lookup of MP works because setVideoWidget() gives the widget that object name.
            QVERIFY(widget);
            point = centreInWindow(widget);
            if (widget == video) {
                video->show();
                point = video->mapTo(&form, QPoint(10, 10)); // clear of the logo above it
            }
        }
        // A simulated double-click contains ordinary presses and releases as well, so a handler
        // that reacted to single clicks would add its own entries to the list.
        if (doubleClick)
            QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, point);
        else
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, point);
        QCOMPARE(calls, expectedCalls);
    }

    void commandPanelDrag_data()
    {
        // Points are relative to P_Commands, so they can be checked against the places in the
        // design. For example, x 158 lies between B_Exit, which ends at 150, and P_Keys, which
        // starts at 163.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("drags");
        const int left = Qt::LeftButton;
        QTest::newRow("bare, left button") << QPoint(158, 30) << left << true;
        QTest::newRow("bare, right button") << QPoint(158, 30) << int(Qt::RightButton) << true;
        QTest::newRow("bare, middle button") << QPoint(2, 40) << int(Qt::MiddleButton) << true;
        QTest::newRow("bare, between flag and bar") << QPoint(31, 8) << left << true;
        QTest::newRow("bare, bottom right") << QPoint(620, 40) << left << true;
        // This point is outside both the flag, which ends at x 23, and the position bar, which
        // starts at x 35, yet it does not drag: the drawn shape around the flag counts as
        // occupied. The next row does the same just past B_Open.
        QTest::newRow("rounded shape behind the flag") << QPoint(26, 15) << left << false;
        QTest::newRow("rounded shape behind the buttons") << QPoint(56, 37) << left << false;
        QTest::newRow("flag") << QPoint(15, 8) << left << false;
        QTest::newRow("duration label") << QPoint(600, 8) << left << false;
        QTest::newRow("volume picture") << QPoint(600, 28) << int(Qt::RightButton) << false;
        // Inside the strip this is x 40, the single column between B_Play, which ends at 39, and
        // B_Pause, which starts at 41. Even a gap between its buttons must not start a drag.
        QTest::newRow("transport strip between buttons") << QPoint(163 + 40, 30) << left << false;
        QTest::newRow("button") << QPoint(46, 28) << int(Qt::RightButton) << false;
        QTest::newRow("volume bar") << QPoint(540, 28) << int(Qt::RightButton) << false;
    }
    void commandPanelDrag()
    {
        QFETCH(QPoint, point);
        QFETCH(int, button);
        QFETCH(bool, drags);
        DraggableForm form;
        QVERIFY(showAndActivate(form));
        // The panel starts at y 523, so the panel point (158, 30) is sent as (158, 553).
        const QPoint inWindow = form.ui().P_Commands->mapTo(&form, point);
        QTest::mousePress(form.windowHandle(), Qt::MouseButton(button), {}, inWindow);
        QTest::mouseRelease(form.windowHandle(), Qt::MouseButton(button), {}, inWindow);
        // A press on bare panel makes exactly one request and the release adds none.
        QCOMPARE(form.dragRequests, drags ? 1 : 0);
    }

    void splitter_data()
    {
        // Positive values move the bar down, which makes the pane smaller: the new height is 50
        // minus the distance, so 10 down gives 40 and 100 up gives 150.
        QTest::addColumn<int>("dragPx");
        QTest::addColumn<int>("expectedHeight");
        QTest::newRow("up 100") << -100 << 150;
        QTest::newRow("down 10") << 10 << 40;
        QTest::newRow("down to the pane's minimum") << 20 << 30;
        QTest::newRow("down too far") << 200 << 30;
        // Of the 521 pixels shared by picture and subtitles, 491 for the pane leaves 30 for the
        // picture. That is the same lower limit the pane has in the other direction.
        QTest::newRow("up to the video's minimum") << -441 << 491;
        QTest::newRow("up too far") << -600 << 491;
        QTest::newRow("no move") << 0 << 50;
    }
    void splitter()
    {
        QFETCH(int, dragPx);
        QFETCH(int, expectedHeight);
        MainForm form;
        QVERIFY(showAndActivate(form));
        QSignalSpy resized(&form, &MainForm::subtitlesPaneResized);
        MainFormSplitter *bar = form.ui().Splitter1;
        // The bar is only 2 pixels high, so y can be 0 or 1. The events go straight to the bar in
        // its own coordinates, and these keep their meaning during the drag only because the bar
        // does not move before the release.
        const QPoint grab(300, 1);
        QTest::mousePress(bar, Qt::LeftButton, {}, grab);
        // A stop halfway makes sure that intermediate moves do not add up: the final height must
        // depend on where the drag ends.
        QTest::mouseMove(bar, grab + QPoint(0, dragPx / 2));
        QTest::mouseMove(bar, grab + QPoint(0, dragPx));
        // Nothing changes before the mouse is released.
        QCOMPARE(form.ui().P_Subtitles->height(), 50);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(0, dragPx));

        QCOMPARE(form.ui().P_Subtitles->height(), expectedHeight);
        QCOMPARE(form.subtitlesHeight(), expectedHeight);
        // What the pane gains the picture loses: with the pane at 150 it is left with 566 - 43 - 2
        // - 150 = 371.
        QCOMPARE(form.ui().P_MediaPlayer->height(), 566 - 43 - 2 - expectedHeight);
        QCOMPARE(form.ui().L_Subs->height(), expectedHeight - 2);
        // The row without a move keeps the height at 50 and asks for no signal. In the others the
        // last signal has to carry the limited height, not the distance dragged.
        if (expectedHeight != 50)
            QTRY_COMPARE(resized.constLast().at(0).toInt(), expectedHeight);
    }

    void glue()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        QWidget list;
        list.resize(400, 150);
        list.move(10, 10);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        form.setListWindow(&list);
        form.setListWindowGlued(true);

        // The list window takes its position and width from the outer frame of the main window but
        // keeps its own client height of 150. Top plus height is used because bottom() would be
        // one pixel too high.
        const auto isUnder = [&] {
            const QRect main = form.frameGeometry();
            const QRect below = list.frameGeometry();
            return below.topLeft() == QPoint(main.left(), main.top() + main.height())
                && below.width() == main.width() && list.height() == 150;
        };
        form.move(40, 20);
        QTRY_VERIFY(isUnder());
        // Both values are above the minimum size, so the request is not altered and the list only
        // has to follow the new width and lower edge.
        form.resize(700, 500);
        QTRY_VERIFY(isUnder());

        form.setListWindowGlued(false);
        const QRect before = list.frameGeometry();
        form.move(60, 30);
        QTRY_COMPARE(form.pos(), QPoint(60, 30));
        // That nothing happens cannot be polled for, so a short wait gives a delayed move the
        // chance to show up before the comparison.
        QTest::qWait(20);
        QCOMPARE(list.frameGeometry(), before);
    }

    void offScreenCorrection_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("expected"); // (-1, -1): stays
        const QRect primary(0, 0, 1280, 1024);
        const QList<QRect> one { primary };
        const QPoint stays(-1, -1);
        // Half the space left over on the primary screen, here (320, 212). Every row that jumps
        // lands on the primary screen, even if the window was nearer to the other one.
        const QPoint middle((1280 - 640) / 2, (1024 - 600) / 2);
        // At least 32 pixels must remain between the frame's corner and the far edge: 1024 - 32 =
        // 992 is the last top that stays, and 1280 - 32 = 1248 the last left.
        QTest::newRow("top 993 jumps") << QRect(100, 993, 640, 600) << one << middle;
        QTest::newRow("top 992 stays") << QRect(100, 992, 640, 600) << one << stays;
        QTest::newRow("left 1249 jumps") << QRect(1249, 100, 640, 600) << one << middle;
        QTest::newRow("left 1248 stays") << QRect(1248, 100, 640, 600) << one << stays;
        // Only the right and lower edges are guarded. Here the corner is far outside, with 40
        // pixels of the window still on the screen, and it stays.
        QTest::newRow("beyond the left edge stays") << QRect(-600, 100, 640, 600) << one << stays;
        QTest::newRow("beyond the top edge stays") << QRect(100, -580, 640, 600) << one << stays;
        QTest::newRow("odd sizes truncate")
            << QRect(2000, 100, 641, 601) << one << QPoint(319, 211);
        // Negative halves are cut towards zero: (1024 - 1101) / 2 = -38.5 becomes -38. Rounding
        // down would give -39 and fail this row.
        QTest::newRow("larger than the screen")
            << QRect(100, 1000, 1400, 1101) << one << QPoint(-60, -38);
        const QList<QRect> two { primary, QRect(1280, 0, 1920, 1080) };
        // One screen that accepts the position is enough. A top of 1000 is beyond the primary's
        // limit of 992 but within 1080 - 32 = 1048 on the second screen.
        QTest::newRow("on a second screen stays") << QRect(1500, 1000, 640, 600) << two << stays;
        QTest::newRow("below the second screen jumps")
            << QRect(1500, 1049, 640, 600) << two << middle;
        QTest::newRow("right of both jumps") << QRect(3169, 10, 640, 600) << two << middle;
    }
    void offScreenCorrection()
    {
        QFETCH(QRect, frame);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, expected);
        // The function is static and gets the screens as plain rectangles, so arrangements can be
        // tried that the test machine does not have.
        const auto corrected = MainForm::offScreenCorrection(frame, screens.first(), screens);
        // The marker stands for an empty result. Where a jump is expected instead, value_or()
        // turns a missing correction into the same marker, so the comparison fails with readable
        // values.
        if (expected == QPoint(-1, -1))
            QVERIFY(!corrected);
        else
            QCOMPARE(corrected.value_or(QPoint(-1, -1)), expected);
    }

    void offScreenGuardOnThePrimaryScreen()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The guard centres the outer frame, so the expected middle has to be worked out from the
        // frame size and not from the client size.
        const QSize outer = form.frameGeometry().size();

        // The last position that is still allowed, 32 pixels from the right edge. The repaint and
        // the short wait give the guard an occasion to act, and the window must not move.
        const QPoint edge(screen.left() + screen.width() - 32, 40);
        form.move(edge);
        QTRY_COMPARE(form.frameGeometry().topLeft(), edge);
        form.update();
        QTest::qWait(20);
        QCOMPARE(form.frameGeometry().topLeft(), edge);

        // One pixel further right is past the limit, so the window has to jump to the middle of
        // the screen.
        form.move(edge + QPoint(1, 0));
        const QPoint middle(screen.left() + (screen.width() - outer.width()) / 2,
            screen.top() + (screen.height() - outer.height()) / 2);
        QTRY_COMPARE(form.frameGeometry().topLeft(), middle);
    }

    void pausedPictureOnMove()
    {
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        form.setPictureFrozen(true);
        QVERIFY(showAndActivate(form));
        // Showing the window may already have moved it, so whatever was recorded up to here is
        // dropped.
        calls.clear();

        form.move(30, 30);
        QTRY_COMPARE(calls, QStringList { "redrawPausedPicture" });

        // A move that comes with a new size only remembers it.
        form.frameState().LastMainWidth = 1;
        form.move(50, 30);
        QTRY_COMPARE(form.frameState().LastMainWidth, form.frameGeometry().width());
        QCOMPARE(calls, QStringList { "redrawPausedPicture" });

        // With the picture running again, the last move has an unchanged size but still must not
        // ask for a redraw.
        form.setPictureFrozen(false);
        form.move(70, 30);
        QTRY_COMPARE(form.pos(), QPoint(70, 30));
        QCOMPARE(calls, QStringList { "redrawPausedPicture" });
    }

    void exit_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("fromFullScreen");
        QTest::newRow("window closed") << false << false;
        QTest::newRow("window closed in full screen") << false << true;
        QTest::newRow("exit button") << true << false;
    }
    void exit()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, fromFullScreen);
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        QVERIFY(showAndActivate(form));
        if (fromFullScreen) {
            form.B_MaximizeClick();
            // Makes sure there is something to restore, since the check after the exit expects the
            // taskbar record to be true again.
            QVERIFY(!form.frameState().TaskbarVisible);
        }
        QVERIFY(!form.frameState().ExitPrepared);

        if (byButton)
            QTest::mouseClick(
                form.windowHandle(), Qt::LeftButton, {}, centreInWindow(form.ui().B_Exit));
        else
            form.close();

        // Closing is finished when the call returns, so none of these checks polls.
        QVERIFY(form.isHidden());
        QVERIFY(form.frameState().ExitPrepared);
        QVERIFY(form.frameState().TaskbarVisible);
        const QStringList steps { "exiting" };
        QCOMPARE(calls, steps);
        // A second preparation has to do nothing. Both the close and the program may ask for it,
        // and listeners should hear of the exit once.
        form.PrepareExit();
        QCOMPARE(calls, steps);
    }

    // The exit runs on in one go: nothing that waits in the event queue runs inside it.
    void exitWaitsForNothing()
    {
        QStringList calls;
        MainForm form;
        recordIntents(form, calls);
        QVERIFY(showAndActivate(form));
        bool ranInsideTheExit = false;
        // A timer of zero fires at the next pass of the event loop. If the exit processed events
        // on its way, the flag would already be set when it returns.
        QTimer::singleShot(0, &form, [&ranInsideTheExit] { ranInsideTheExit = true; });

        form.PrepareExit();

        QVERIFY(!ranInsideTheExit);
        QCOMPARE(calls, (QStringList { "exiting" }));
        // Shows that the timer was really waiting; without this, the check above would also pass
        // if the timer could not fire at all.
        QTRY_VERIFY(ranInsideTheExit);
    }

    // Full-screen mode shows the pane scaled with the window, so that the subtitles grow with
    // the picture; the normal window's height is what is kept, and comes back.
    void fullScreenScalesThePane()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        form.setSubtitlesHeight(100);
        QSignalSpy resized(&form, &MainForm::subtitlesPaneResized);

        form.B_MaximizeClick();
        const QSize screen = form.screen()->geometry().size();
        QTRY_COMPARE(form.size(), screen);
        // On a screen no higher than the design the scaled height would not exceed 100, and the
        // test could not tell scaling from leaving the pane alone.
        QVERIFY(screen.height() > MainForm::DesignClientSize.height());
        // The product is formed before the division, so little is lost: on a screen 1080 high, 100
        // × 1080 / 566 gives 190. Dividing first would give 1 and leave the pane at 100.
        const int expected = 100 * screen.height() / MainForm::DesignClientSize.height();
        QCOMPARE(form.shownSubtitlesHeight(), expected);
        QCOMPARE(form.ui().P_Subtitles->height(), expected);
        QCOMPARE(form.ui().L_Subs->height(), expected);
        // Two heights exist in this mode: shownSubtitlesHeight() follows the screen, while
        // subtitlesHeight() stays at the value for the normal window.
        QCOMPARE(form.subtitlesHeight(), 100);
        QVERIFY(!resized.isEmpty());

        form.B_MaximizeClick();
        QTRY_COMPARE(form.size(), MainForm::DesignClientSize);
        QCOMPARE(form.ui().P_Subtitles->height(), 100);
        QCOMPARE(form.shownSubtitlesHeight(), 100);
    }

    // The pane never takes the whole window: the picture keeps its smallest height, also when
    // the window is made smaller afterwards.
    void paneLeavesRoomForThePicture()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        form.setSubtitlesHeight(1000000000);
        // At the design size this is 521 less the picture's minimum, the same upper limit that
        // dragging the splitter has.
        const int most = 566 - 43 - 2 - MainForm::SplitterMinimumPx;
        QCOMPARE(form.subtitlesHeight(), most);
        QCOMPARE(form.ui().P_MediaPlayer->height(), MainForm::SplitterMinimumPx);
        form.resize(MainForm::MinimumClientSize);
        QTRY_COMPARE(form.size(), MainForm::MinimumClientSize);
        QCOMPARE(form.ui().P_MediaPlayer->height(), MainForm::SplitterMinimumPx);
        // A height that was valid before has to be limited again when the window shrinks: at 466
        // high only 421 pixels are shared, so the stored value itself goes down and not just the
        // pane on screen.
        QCOMPARE(form.subtitlesHeight(),
            MainForm::MinimumClientSize.height() - 43 - 2 - MainForm::SplitterMinimumPx);
    }

    // In full-screen mode there is no room below the window: the glued list window keeps off
    // the transport row.
    void glueInFullScreenKeepsOffTheTransport()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        QWidget list;
        list.resize(400, 150);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        form.setListWindow(&list);
        form.setListWindowGlued(true);

        form.B_MaximizeClick();
        QTRY_COMPARE(form.size(), form.screen()->geometry().size());
        // Placing the list again after the size has settled makes it work from the final
        // full-screen geometry.
        form.GlueListWindow();
        // Frame geometry of a window is in screen coordinates, so the panel's rectangle is mapped
        // to them before the two are compared.
        const QRect commands(
            form.ui().P_Commands->mapToGlobal(QPoint(0, 0)), form.ui().P_Commands->size());
        QTRY_VERIFY(!list.frameGeometry().intersects(commands));
        QVERIFY(form.screen()->geometry().contains(list.frameGeometry()));
    }

    void subtitlesHeightFromTheProgram()
    {
        MainForm form;
        QVERIFY(showAndActivate(form));
        QSignalSpy resized(&form, &MainForm::subtitlesPaneResized);
        form.setSubtitlesHeight(120);
        // One change gives one signal, although the pane, the splitter and the label are all
        // placed anew.
        QTRY_COMPARE(resized.size(), 1);
        QCOMPARE(resized.at(0).at(0).toInt(), 120);
        // The pane grows upwards from the command panel: 566 - 43 - 120 = 403, with the splitter 2
        // pixels above it at 401.
        QCOMPARE(form.ui().P_Subtitles->geometry(), QRect(0, 566 - 43 - 120, 632, 120));
        QCOMPARE(form.ui().Splitter1->geometry(), QRect(0, 566 - 43 - 120 - 2, 632, 2));
        QCOMPARE(form.ui().L_Subs->geometry(), QRect(1, 1, 630, 118));
    }

    void videoWidgetPlacement()
    {
        MainForm form;
        auto *video = new FakeVideo;
        form.setVideoWidget(video);
        QCOMPARE(video->parentWidget(), form.ui().P_MediaPlayer);
        QCOMPARE(video->objectName(), QStringLiteral("MP"));
        QVERIFY(video->isHidden());
        // The form is not shown, so isVisibleTo() asks whether the logo would appear together with
        // it. Until somebody shows the video widget, the logo is what the user sees.
        QVERIFY(form.ui().I_Logo->isVisibleTo(&form));
        QCOMPARE(video->geometry(), QRect(1, 1, 630, 469));
    }
};

QTEST_MAIN(TestMainFormFrame)
#include "tst_mainformframe.moc"
