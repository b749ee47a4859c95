// The main window's components: names, kinds, places, hints and how they follow a resize.

#include "app/ui/MainForm.h"
#include "playback/ui/TransportStrip.h"
#include "widgets/ui/GradientPanel.h"

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QToolButton>

// Checks the main window against a table of expected properties, reading live widgets instead of
// any stored description. Qt Test runs the private slots only, and for each slot with a partner
// ending in _data it first builds that table, then calls the slot once per row. The rows find
// their widget by object name through component(), and tests that depend on layout go through
// showAt(), which brings the window to a known size first. Each call makes its own MainForm, so no
// state passes from one row to the next. The numbers depend on one another: a changed height in
// the design moves places in the component, resize and minimum-size tables together.
class TestMainForm : public QObject
{
    Q_OBJECT

private:
    // findChild searches the whole tree below the form, so a widget is found however deep it is
    // nested, and the result is null when no widget has that name. Callers that go on to use the
    // pointer should check it first, so that a misspelt row fails with its name.
    static QWidget *component(MainForm &form, const QString &name)
    {
        // The form is not among its own children, so findChild would miss it.
        if (name == QLatin1String("MainForm"))
            return &form;
        return form.findChild<QWidget *>(name);
    }

    // The check macros leave a function with a bare return, so this helper has to return void, and
    // a failure in it ends only the helper: the calling test carries on with its next line.
    static void showAt(MainForm &form, const QSize &size)
    {
        form.show();
        // Resizing waits until the window is exposed, so that a size applied by the platform while
        // showing cannot overwrite the requested one.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(size);
        // The new size may arrive through the event loop, so it is polled for instead of being
        // compared once.
        QTRY_COMPARE(form.size(), size);
    }

private slots:
    void components_data()
    {
        // The columns have to be declared before the first row, and each row streams its values in
        // this same order and with these same types.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        // Places are relative to the parent widget, not to the window. B_Play at x 5 in P_Keys,
        // which itself starts at x 163 in P_Commands, therefore lies at x 168 in the window.
        QTest::addColumn<QRect>("place");
        const QString form = QStringLiteral("MainForm");
        const QString media = QStringLiteral("P_MediaPlayer");
        const QString commands = QStringLiteral("P_Commands");
        const QString keys = QStringLiteral("P_Keys");
        // The four bands directly in the form fill its height without a gap: 471 for the video
        // area, 2 for the splitter, 50 for the subtitles and 43 for the commands make 566. Each
        // band starts where the one above it ends, for example 471 + 2 = 473.
        QTest::newRow("P_MediaPlayer") << media << "GradientPanel" << form << QRect(0, 0, 632, 471);
        QTest::newRow("I_Logo") << "I_Logo"
                                << "QLabel" << media << QRect(201, 160, 230, 200);
        QTest::newRow("Splitter1") << "Splitter1"
                                   << "MainFormSplitter" << form << QRect(0, 471, 632, 2);
        QTest::newRow("P_Subtitles") << "P_Subtitles"
                                     << "GradientPanel" << form << QRect(0, 473, 632, 50);
        // The label leaves one pixel free on each side for the border of its panel: 632 - 2 = 630
        // wide and 50 - 2 = 48 high.
        QTest::newRow("L_Subs") << "L_Subs"
                                << "HtmlLabel"
                                << "P_Subtitles" << QRect(1, 1, 630, 48);
        QTest::newRow("P_Commands")
            << commands << "GradientPanel" << form << QRect(0, 523, 632, 43);
        QTest::newRow("Img_Lang") << "Img_Lang"
                                  << "QLabel" << commands << QRect(8, 3, 16, 12);
        QTest::newRow("VR_ProgressBar") << "VR_ProgressBar"
                                        << "QSlider" << commands << QRect(35, 0, 542, 17);
        QTest::newRow("L_Duration") << "L_Duration"
                                    << "QLabel" << commands << QRect(582, 2, 48, 13);
        QTest::newRow("B_Maximize") << "B_Maximize"
                                    << "QToolButton" << commands << QRect(6, 21, 19, 16);
        QTest::newRow("B_Open") << "B_Open"
                                << "QToolButton" << commands << QRect(37, 21, 19, 16);
        QTest::newRow("B_Subs") << "B_Subs"
                                << "QToolButton" << commands << QRect(61, 21, 18, 16);
        QTest::newRow("B_Setup") << "B_Setup"
                                 << "QToolButton" << commands << QRect(85, 21, 18, 16);
        QTest::newRow("B_Info") << "B_Info"
                                << "QToolButton" << commands << QRect(109, 21, 18, 16);
        QTest::newRow("B_Exit") << "B_Exit"
                                << "QToolButton" << commands << QRect(133, 21, 18, 16);
        QTest::newRow("P_Keys") << keys << "GradientPanel" << commands << QRect(163, 20, 342, 19);
        QTest::newRow("VR_Volume") << "VR_Volume"
                                   << "QSlider" << commands << QRect(512, 21, 64, 17);
        QTest::newRow("I_Volume") << "I_Volume"
                                  << "QLabel" << commands << QRect(581, 22, 49, 13);
        QTest::newRow("B_Play") << "B_Play"
                                << "QToolButton" << keys << QRect(5, 1, 35, 16);
        QTest::newRow("B_Pause") << "B_Pause"
                                 << "QToolButton" << keys << QRect(41, 1, 35, 16);
        QTest::newRow("B_Stop") << "B_Stop"
                                << "QToolButton" << keys << QRect(77, 1, 35, 16);
        QTest::newRow("B_PreviousF") << "B_PreviousF"
                                     << "QToolButton" << keys << QRect(116, 1, 35, 16);
        QTest::newRow("B_NextF") << "B_NextF"
                                 << "QToolButton" << keys << QRect(152, 1, 35, 16);
        QTest::newRow("B_Previous") << "B_Previous"
                                    << "QToolButton" << keys << QRect(191, 1, 35, 16);
        QTest::newRow("B_Next") << "B_Next"
                                << "QToolButton" << keys << QRect(227, 1, 35, 16);
        QTest::newRow("L_Time") << "L_Time"
                                << "QLabel" << keys << QRect(269, 1, 58, 16);
        QTest::newRow("L_TimeDec") << "L_TimeDec"
                                   << "QLabel" << keys << QRect(327, 1, 14, 16);
    }
    void components()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        MainForm form;
        showAt(form, MainForm::DesignClientSize);
        QWidget *widget = component(form, name);
        // A missing widget has to stop the row here, since the lines below use the pointer.
        QVERIFY2(widget, qPrintable(name));
        // inherits() walks up the class chain, so a subclass of the expected kind passes too. On
        // failure the message gives the class that was really found.
        QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), place);
        // isVisible() is true only when the ancestors are shown as well, which is why this test
        // needs the window on screen and not merely constructed.
        QVERIFY(widget->isVisible());
    }

    // The window is never shown here: title, flags, palette and the design size must already be in
    // place when the constructor returns.
    void window()
    {
        MainForm form;
        QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("TevoroPlayer"));
        QVERIFY(form.isWindow());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(form.size(), MainForm::DesignClientSize);
    }

    void initialState()
    {
        MainForm form;
        const MainFormUi &ui = form.ui();
        // The duration label, the position bar and the volume bar are reached through P_Keys,
        // although the component table places them in P_Commands. Access through components()
        // therefore says nothing about who the parent widget is.
        QCOMPARE(ui.P_Keys->components().L_Duration->text(), QStringLiteral("00.00.00"));
        QCOMPARE(ui.P_Keys->components().L_Time->text(), QStringLiteral("00:00:00"));
        QCOMPARE(ui.P_Keys->components().L_TimeDec->text(), QStringLiteral(".0"));
        QCOMPARE(ui.ChrSet->text(), QStringLiteral("ChrSet"));
        // isHidden() looks at the widget's own state. isVisible() would be false for every child
        // of a window that has not been shown, so it could not tell this label from the others.
        QVERIFY(ui.ChrSet->isHidden());
        QCOMPARE(ui.ChrSet->pos(), QPoint(575, 35));
        QVERIFY(!ui.P_Keys->components().VR_ProgressBar->isEnabled());
        // The position bar counts from 0 to 1000 and the volume bar from 0 to 100. Code that sets
        // either value has to scale to its range first.
        QCOMPARE(ui.P_Keys->components().VR_ProgressBar->minimum(), 0);
        QCOMPARE(ui.P_Keys->components().VR_ProgressBar->maximum(), 1000);
        QCOMPARE(ui.P_Keys->components().VR_Volume->minimum(), 0);
        QCOMPARE(ui.P_Keys->components().VR_Volume->maximum(), 100);
        QVERIFY(ui.P_Keys->components().L_Duration->alignment().testFlag(Qt::AlignRight));
        QVERIFY(ui.P_Keys->components().L_Duration->font().bold());
        QCOMPARE(ui.P_Keys->components().L_Duration->font().pixelSize(), 11);
        QCOMPARE(ui.P_Keys->components().L_Duration->palette().color(QPalette::WindowText),
            QColor(0x18, 0x49, 0x92));
        QCOMPARE(ui.P_Keys->components().L_Time->font().pixelSize(), 13);
        QCOMPARE(ui.P_Keys->components().L_Time->palette().color(QPalette::WindowText),
            QColor(Qt::white));
        QCOMPARE(ui.P_Keys->components().L_TimeDec->font().pixelSize(), 11);
        QCOMPARE(ui.P_MediaPlayer->borderWidth(), 1);
        QCOMPARE(ui.P_MediaPlayer->borderColor(), QColor(0x92, 0xB6, 0xED));
        QCOMPARE(ui.P_Subtitles->borderWidth(), 1);
        QCOMPARE(ui.P_Commands->color(), QColor(0xD9, 0xE6, 0xF9));
        QCOMPARE(ui.P_Commands->colorTo(), QColor(0x92, 0xB6, 0xED));
        // The size is taken in device-independent pixels, so a picture stored for a dense screen
        // still matches: 460 × 400 pixels at a ratio of 2 count as 230 × 200.
        QCOMPARE(ui.I_Logo->pixmap().deviceIndependentSize().toSize(), QSize(230, 200));
        QVERIFY(!ui.I_Logo->pixmap().toImage().isNull());
        // The search covers the tool buttons at every depth, so a newly added button without an
        // icon fails here, and its object name is reported, without a new row in a table.
        for (QToolButton *button : form.findChildren<QToolButton *>())
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }

    void hintsAndCursors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        // The cursor column is int, and a streamed value must have exactly the column's type.
        // Hence the two int constants and the explicit int() around the splitter's cursor.
        QTest::addColumn<int>("cursor");
        const int hand = Qt::PointingHandCursor;
        const int arrow = Qt::ArrowCursor;
        QTest::newRow("Splitter1") << "Splitter1"
                                   << "Subtitle window splitter bar" << int(Qt::SizeVerCursor);
        QTest::newRow("Img_Lang") << "Img_Lang"
                                  << "Language" << hand;
        QTest::newRow("VR_ProgressBar") << "VR_ProgressBar"
                                        << "Position" << arrow;
        QTest::newRow("L_Duration") << "L_Duration"
                                    << "Play Time" << arrow;
        QTest::newRow("B_Maximize") << "B_Maximize"
                                    << "Full Screen / Window toggle (Esc)" << hand;
        QTest::newRow("B_Open") << "B_Open"
                                << "Open Media File" << hand;
        QTest::newRow("B_Subs") << "B_Subs"
                                << "Show Subtitles window" << hand;
        QTest::newRow("B_Setup") << "B_Setup"
                                 << "Setup & Options" << hand;
        QTest::newRow("B_Info") << "B_Info"
                                << "Info / About... (F1)" << hand;
        QTest::newRow("B_Exit") << "B_Exit"
                                << "Exit" << hand;
        QTest::newRow("VR_Volume") << "VR_Volume"
                                   << "Volume (up & down arrows)" << arrow;
        QTest::newRow("B_Play") << "B_Play"
                                << "Play (Enter)" << hand;
        QTest::newRow("B_Pause") << "B_Pause"
                                 << "Pause (Space)" << hand;
        QTest::newRow("B_Stop") << "B_Stop"
                                << "Stop" << hand;
        QTest::newRow("B_PreviousF") << "B_PreviousF"
                                     << "REW" << hand;
        QTest::newRow("B_NextF") << "B_NextF"
                                 << "FF" << hand;
        QTest::newRow("B_Previous") << "B_Previous"
                                    << "Previous Subtitle (left arrow)" << hand;
        QTest::newRow("B_Next") << "B_Next"
                                << "Next Subtitle (right arrow)" << hand;
        QTest::newRow("P_Keys has none") << "P_Keys"
                                         << "" << arrow;
        // A widget without a cursor of its own reports that of its parent, so this row would also
        // fail if P_Commands were given a hand cursor.
        QTest::newRow("I_Volume has none") << "I_Volume"
                                           << "" << arrow;
    }
    // Hints and cursor shapes are plain properties, so the form is read without being shown.
    void hintsAndCursors()
    {
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(int, cursor);
        MainForm form;
        QWidget *widget = component(form, name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->toolTip(), hint);
        QCOMPARE(int(widget->cursor().shape()), cursor);
    }

    void anchorsFollowResize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // 200 pixels wider and 100 higher than designed.
        QTest::newRow("video area") << "P_MediaPlayer" << QRect(0, 0, 832, 571);
        // The extra 100 pixels of height go to the video area alone: the splitter moves from 471
        // to 571, while the subtitle pane keeps its 50 and the command panel its 43.
        QTest::newRow("splitter") << "Splitter1" << QRect(0, 571, 832, 2);
        QTest::newRow("subtitle pane") << "P_Subtitles" << QRect(0, 573, 832, 50);
        QTest::newRow("subtitle label") << "L_Subs" << QRect(1, 1, 830, 48);
        QTest::newRow("command panel") << "P_Commands" << QRect(0, 623, 832, 43);
        QTest::newRow("flag stays") << "Img_Lang" << QRect(8, 3, 16, 12);
        // A widget held at both sides grows by the full 200, from 542 to 742 here. One held at the
        // right keeps its width and moves instead, as the duration label does from 582 to 782.
        QTest::newRow("position bar stretches") << "VR_ProgressBar" << QRect(35, 0, 742, 17);
        QTest::newRow("duration follows") << "L_Duration" << QRect(782, 2, 48, 13);
        QTest::newRow("full screen button stays") << "B_Maximize" << QRect(6, 21, 19, 16);
        QTest::newRow("exit button stays") << "B_Exit" << QRect(133, 21, 18, 16);
        QTest::newRow("volume bar follows") << "VR_Volume" << QRect(712, 21, 64, 17);
        QTest::newRow("volume picture follows") << "I_Volume" << QRect(781, 22, 49, 13);
        QTest::newRow("buttons in the strip stay") << "B_Next" << QRect(227, 1, 35, 16);
        // No anchors: the centre keeps its share of the parent (334 of 632; 316,260 of 632 × 471).
        QTest::newRow("transport strip") << "P_Keys" << QRect(440 - 171, 20, 342, 19);
        // The logo's centre scales in both directions with P_MediaPlayer: 316 × 832 / 632 = 416
        // and 260 × 571 / 471 = 315.2, taken as 315. Half the logo, 115 and 100, is then
        // subtracted to get its corner. The strip above works the same way across: 334 × 832 / 632
        // = 439.7, taken as 440.
        QTest::newRow("logo") << "I_Logo" << QRect(416 - 115, 315 - 100, 230, 200);
    }
    void anchorsFollowResize()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        MainForm form;
        showAt(form, MainForm::DesignClientSize + QSize(200, 100));
        // The comparison does not poll: once the form reports its new size, the children must
        // already have been placed.
        QCOMPARE(component(form, name)->geometry(), place);

        // And back to the design.
        form.resize(MainForm::DesignClientSize);
        QTRY_COMPARE(form.size(), MainForm::DesignClientSize);
        // These two are the widgets whose places come from a rounded share, so they show whether
        // rounding at the larger size leaves a pixel of drift behind on the way back.
        QCOMPARE(component(form, QStringLiteral("P_Keys"))->geometry(), QRect(163, 20, 342, 19));
        QCOMPARE(component(form, QStringLiteral("I_Logo"))->geometry(), QRect(201, 160, 230, 200));
    }

    void minimumSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("far too small") << QSize(300, 300) << MainForm::MinimumClientSize;
        // Each direction is limited on its own. A width of 500 is raised to 632 while the height
        // of 700 is kept, and the next row does the same the other way round.
        QTest::newRow("too narrow") << QSize(500, 700) << QSize(632, 700);
        QTest::newRow("too low") << QSize(900, 400) << QSize(900, 466);
        QTest::newRow("just the minimum") << QSize(632, 466) << QSize(632, 466);
    }
    void minimumSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(requested);
        QTRY_COMPARE(form.size(), expected);
        // The command panel keeps its height at the bottom and the video area what is left.
        QCOMPARE(form.ui().P_Commands->geometry(),
            QRect(0, expected.height() - 43, expected.width(), 43));
        // The subtitle pane and the splitter keep their 50 and 2 pixels, so at the minimum height
        // the video area is left with 466 - 43 - 50 - 2 = 371.
        QCOMPARE(form.ui().P_MediaPlayer->height(), expected.height() - 43 - 50 - 2);
    }

    void keysColours_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("colorTo");
        QTest::newRow("paused: red to dark red") << true << QColor(255, 0, 0) << QColor(128, 0, 0);
        // Both ends of the gradient are the same colour, so the strip looks flat unless it is
        // paused.
        QTest::newRow("otherwise blue")
            << false << QColor(0x50, 0x7E, 0xC5) << QColor(0x50, 0x7E, 0xC5);
    }
    void keysColours()
    {
        QFETCH(bool, paused);
        QFETCH(QColor, color);
        QFETCH(QColor, colorTo);
        MainForm form;
        // Setting the opposite state first makes the next call a real change, whatever state the
        // form starts in. Without it, a setter that did nothing could pass the row that matches
        // the initial colours.
        form.setKeysPaused(!paused);
        form.setKeysPaused(paused);
        QCOMPARE(form.ui().P_Keys->color(), color);
        QCOMPARE(form.ui().P_Keys->colorTo(), colorTo);
    }
};

// Supplies main() with an application object and runs the class. The generated moc file is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
