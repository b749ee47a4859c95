// The transport strip as a widget of its own: the user's gestures come out as intents, the
// setters show the state on the right controls, and the controls keep the names the language
// files use when the strip sits in the main window.

#include "app/ui/MainForm.h"
#include "playback/ui/TransportStrip.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A command panel of the designed size with a strip in it, as the main window places them.
struct StripRig
{
    StripRig()
    {
        panel.resize(632, 43);
        const TransportStrip::Components &c = strip->components();
        strip->setGeometry(163, 20, 342, 19);
        c.VR_ProgressBar->setGeometry(35, 0, 542, 17);
        c.L_Duration->setGeometry(582, 2, 48, 13);
        c.VR_Volume->setGeometry(512, 21, 64, 17);
        c.I_Volume->setGeometry(581, 22, 49, 13);
        panel.show();
    }
    const TransportStrip::Components &c() const { return strip->components(); }

    QWidget panel;
    TransportStrip *strip = new TransportStrip(&panel);
};

using Intent = void (TransportStrip::*)();

} // namespace

class TestTransportStrip : public QObject
{
    Q_OBJECT

private slots:
    void buttonClicksAreIntents_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("intent");
        QTest::newRow("B_Play") << "B_Play" << 0;
        QTest::newRow("B_Pause") << "B_Pause" << 1;
        QTest::newRow("B_Stop") << "B_Stop" << 2;
        QTest::newRow("B_Previous") << "B_Previous" << 3;
        QTest::newRow("B_Next") << "B_Next" << 4;
    }
    void buttonClicksAreIntents()
    {
        QFETCH(QString, button);
        QFETCH(int, intent);
        const Intent intents[] = { &TransportStrip::playRequested, &TransportStrip::pauseRequested,
            &TransportStrip::stopRequested, &TransportStrip::previousSubtitleRequested,
            &TransportStrip::nextSubtitleRequested };
        StripRig rig;
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (Intent each : intents)
            spies << std::make_shared<QSignalSpy>(rig.strip, each);
        auto *target = rig.strip->findChild<QToolButton *>(button);
        QVERIFY(target);

        QTest::mouseClick(target, Qt::LeftButton);

        for (int i = 0; i < spies.size(); ++i)
            QCOMPARE(spies.at(i)->size(), i == intent ? 1 : 0);
    }

    // REW and FF report being held down and let go, with any mouse button, also the second press
    // of a double click.
    void scanButtonsReportPressAndRelease_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("mouseButton");
        QTest::newRow("REW, left") << false << int(Qt::LeftButton);
        QTest::newRow("REW, right") << false << int(Qt::RightButton);
        QTest::newRow("FF, left") << true << int(Qt::LeftButton);
        QTest::newRow("FF, middle") << true << int(Qt::MiddleButton);
    }
    void scanButtonsReportPressAndRelease()
    {
        QFETCH(bool, forward);
        QFETCH(int, mouseButton);
        StripRig rig;
        QSignalSpy pressed(rig.strip,
            forward ? &TransportStrip::fastForwardPressed : &TransportStrip::rewindPressed);
        QSignalSpy released(rig.strip,
            forward ? &TransportStrip::fastForwardReleased : &TransportStrip::rewindReleased);
        QSignalSpy other(rig.strip,
            forward ? &TransportStrip::rewindPressed : &TransportStrip::fastForwardPressed);
        QToolButton *button = forward ? rig.c().B_NextF : rig.c().B_PreviousF;
        const auto which = Qt::MouseButton(mouseButton);

        QTest::mousePress(button, which);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(released.size(), 0);
        QTest::mouseRelease(button, which);
        QCOMPARE(released.size(), 1);
        // The second press of a double click comes as a double click.
        QTest::mouseDClick(button, which);
        QCOMPARE(pressed.size(), 2);
        QTest::mouseRelease(button, which);
        QCOMPARE(released.size(), 2);
        QCOMPARE(other.size(), 0);
    }

    // The user's press, move and release of the position bar are a seek; the strip's own moves
    // are none.
    void positionBarSeeksOnlyForTheUser()
    {
        StripRig rig;
        QSignalSpy started(rig.strip, &TransportStrip::seekStarted);
        QSignalSpy seeks(rig.strip, &TransportStrip::seekRequested);
        QSignalSpy finished(rig.strip, &TransportStrip::seekFinished);
        rig.strip->setDuration(60.0);
        rig.strip->setPositionEnabled(true);
        rig.strip->setPosition(12.34);
        QCOMPARE(rig.c().VR_ProgressBar->value(), 123);
        QCOMPARE(rig.c().VR_ProgressBar->maximum(), 600);
        QCOMPARE(seeks.size(), 0);

        // A press on the groove jumps there (a drag starts), the release ends it.
        QSlider *bar = rig.c().VR_ProgressBar;
        const QPoint place(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, place);
        QCOMPARE(started.size(), 1);
        QCOMPARE(seeks.size(), 1);
        const double seconds = seeks.at(0).at(0).toDouble();
        QVERIFY2(seconds > 40.0 && seconds < 50.0, qPrintable(QString::number(seconds)));
        QCOMPARE(seconds, bar->value() / 10.0);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, place);
        QCOMPARE(finished.size(), 1);

        // A shorter film cuts the bar back without a seek.
        rig.strip->setDuration(10.0);
        QCOMPARE(bar->value(), 100);
        rig.strip->setDuration(-5.0);
        QCOMPARE(bar->maximum(), 0);
        QCOMPARE(seeks.size(), 1);
    }

    void settersShowTheState()
    {
        StripRig rig;
        rig.strip->setTimeText(QStringLiteral("01:02:03"));
        rig.strip->setTenthsText(QStringLiteral(".7"));
        rig.strip->setDurationText(QStringLiteral("00.42:00"));
        QCOMPARE(rig.c().L_Time->text(), QStringLiteral("01:02:03"));
        QCOMPARE(rig.c().L_TimeDec->text(), QStringLiteral(".7"));
        QCOMPARE(rig.c().L_Duration->text(), QStringLiteral("00.42:00"));

        rig.strip->setPaused(true);
        QVERIFY(rig.strip->isPaused());
        QCOMPARE(rig.strip->color(), QColor(255, 0, 0));
        QCOMPARE(rig.strip->colorTo(), QColor(128, 0, 0));
        rig.strip->setPaused(false);
        QCOMPARE(rig.strip->color(), QColor(0x50, 0x7E, 0xC5));

        rig.strip->setSubtitleStepsEnabled(false);
        QVERIFY(!rig.c().B_Previous->isEnabled() && !rig.c().B_Next->isEnabled());
        QVERIFY(rig.c().B_Play->isEnabled());
        rig.strip->setSubtitleStepsEnabled(true);
        QVERIFY(rig.c().B_Previous->isEnabled() && rig.c().B_Next->isEnabled());

        // The bar follows the film while only its window is disabled.
        rig.strip->setPositionEnabled(true);
        rig.panel.setEnabled(false);
        QVERIFY(rig.strip->positionFollowsFilm());
        rig.panel.setEnabled(true);
        rig.strip->setPositionEnabled(false);
        QVERIFY(!rig.strip->positionFollowsFilm());
    }

    // Every move of the volume bar is reported, the program's as well as the user's.
    void volumeChangesAreReported()
    {
        StripRig rig;
        QSignalSpy volumes(rig.strip, &TransportStrip::volumeChanged);
        rig.strip->setVolume(40);
        QCOMPARE(rig.strip->volume(), 40);
        rig.strip->setVolume(40);
        rig.strip->setVolume(250);
        QCOMPARE(rig.strip->volume(), 100);
        QSlider *bar = rig.c().VR_Volume;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
        QVERIFY(rig.strip->volume() < 100);
        QCOMPARE(volumes.size(), 3);
        QCOMPARE(volumes.at(0).at(0).toInt(), 40);
        QCOMPARE(volumes.at(1).at(0).toInt(), 100);
        QCOMPARE(volumes.at(2).at(0).toInt(), rig.strip->volume());
    }

    // In the main window the strip's controls are found by the names of the language files,
    // also those it places on the command panel around it.
    void languageFileReachesTheControls()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        setLanguageFolder(folder.path());
        QFile file(folder.filePath(QStringLiteral("Strip.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MainForm.B_Play.hint=Abspielen\r\nMainForm.VR_ProgressBar.hint=Stelle\r\n"
                   "MainForm.L_Duration.hint=Dauer\r\nMainForm.VR_Volume.hint=Lautstaerke\r\n"
                   "MainForm.L_Time.caption=--:--\r\n");
        file.close();
        Settings settings;
        MainForm form;
        WidgetTranslator translator(settings);
        translator.setWindows({ &form });
        translator.SetLanguage(QStringLiteral("Strip"));

        const TransportStrip::Components &c = form.ui().P_Keys->components();
        QCOMPARE(c.B_Play->toolTip(), QStringLiteral("Abspielen"));
        QCOMPARE(c.VR_ProgressBar->toolTip(), QStringLiteral("Stelle"));
        QCOMPARE(c.L_Duration->toolTip(), QStringLiteral("Dauer"));
        QCOMPARE(c.VR_Volume->toolTip(), QStringLiteral("Lautstaerke"));
        QCOMPARE(c.L_Time->text(), QStringLiteral("--:--"));
        for (QWidget *control : std::initializer_list<QWidget *> {
                 c.B_Play, c.VR_ProgressBar, c.L_Duration, c.VR_Volume })
            QVERIFY(form.isAncestorOf(control));
    }
};

QTEST_MAIN(TestTransportStrip)
#include "tst_transportstrip.moc"
