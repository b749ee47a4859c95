// The scripted control stands in for libmpv in the tests of the whole program; these checks
// keep it honest about the states and events that those tests rely on.

#include "ScriptedMediaControl.h"

#include <QSignalSpy>
#include <QTest>

// Each test builds its own control, so the log, the scripted failures and the state start afresh
// and the logs can be compared whole.
class TestScriptedMediaControl : public QObject
{
    Q_OBJECT

private slots:
    void commands_data()
    {
        // States are plain numbers here: 1 stopped, 2 paused, 3 playing, 4 scanning forward, 5
        // scanning back.
        QTest::addColumn<int>("stateBefore");
        QTest::addColumn<bool>("scanReverse");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("event");
        QTest::newRow("play while paused") << 2 << false << "play" << 3 << true;
        // A command that changes nothing sends no event, though it is still logged.
        QTest::newRow("play while playing: no event") << 3 << false << "play" << 3 << false;
        QTest::newRow("pause") << 3 << false << "pause" << 2 << true;
        QTest::newRow("stop") << 3 << false << "stop" << 1 << true;
        QTest::newRow("scan forward") << 3 << false << "fastForward" << 4 << true;
        QTest::newRow("scan back refused") << 3 << false << "fastReverse" << 3 << false;
        QTest::newRow("scan back supported") << 2 << true << "fastReverse" << 5 << true;
    }
    void commands()
    {
        QFETCH(int, stateBefore);
        QFETCH(bool, scanReverse);
        QFETCH(QString, command);
        QFETCH(int, stateAfter);
        QFETCH(bool, event);
        ScriptedMediaControl control;
        // Puts the control straight into the wanted state. This leaves no log entry, so the log
        // below holds the tested command alone.
        control.scriptOpenFilm(90.0, stateBefore);
        control.setPositionValue(12.5);
        control.setScanSupport(true, scanReverse);
        // Connected after the preparation, so events caused by setting the scene are not counted.
        QSignalSpy states(&control, &MediaControl::playStateChange);

        if (command == QLatin1String("play"))
            control.play();
        else if (command == QLatin1String("pause"))
            control.pause();
        else if (command == QLatin1String("stop"))
            control.stop();
        else if (command == QLatin1String("fastForward"))
            control.fastForward();
        else
            control.fastReverse();

        QCOMPARE(control.playState(), stateAfter);
        QCOMPARE(states.size(), event ? 1 : 0);
        if (event)
            QCOMPARE(states.at(0).at(0).toInt(), stateAfter);
        QCOMPARE(control.log(), QStringList { command });
        // Stop goes back to the beginning; the other commands leave the position where it was,
        // refused ones included.
        QCOMPARE(control.currentPosition(), command == QLatin1String("stop") ? 0.0 : 12.5);
    }

    void openingReportsOpenAndPlaying()
    {
        ScriptedMediaControl control;
        QSignalSpy opens(&control, &MediaControl::openStateChange);
        QSignalSpy plays(&control, &MediaControl::playStateChange);
        // Setting the address is enough to open and start the film: one event of each kind follows
        // without a call to play.
        control.setURL(QStringLiteral("/films/a b.mkv"));
        control.setVolume(33);
        control.setCurrentPosition(1.1);
        // Arguments are logged as they are, so the blank in the path is not quoted and 1.1 keeps
        // its short form.
        QCOMPARE(control.log(),
            (QStringList { "setURL /films/a b.mkv", "setVolume 33", "setCurrentPosition 1.1" }));
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens.at(0).at(0).toInt(), int(MediaControl::MediaOpen));
        QCOMPARE(plays.size(), 1);
        QCOMPARE(control.openState(), int(MediaControl::MediaOpen));
        QCOMPARE(control.URL(), QStringLiteral("/films/a b.mkv"));
    }

    void failures()
    {
        ScriptedMediaControl control;
        control.scriptOpenFilm(60.0, MediaControl::Playing);
        QStringList seen;
        // The hook also hears state queries such as playState, which the log leaves out; that is
        // why the list at the end is longer than the log.
        control.onCall = [&seen](const QString &call) { seen << call; };
        // With a count the failure wears off, here after one call; without one it lasts until
        // clearFailures.
        control.failOn(QStringLiteral("pause"), 1);
        control.failOn(QStringLiteral("play"));
        QStringList reasons;
        connect(&control, &MediaControl::errorOccurred, this,
            [&reasons](const QString &why) { reasons << why; });

        // A failure shows in three ways: in the result, in the errorOccurred signal with the same
        // reason, and in a state that does not change.
        const MediaResult refused = control.pause();
        QVERIFY(!refused.ok);
        QCOMPARE(refused.reason, QStringLiteral("scripted failure of pause"));
        QCOMPARE(reasons, QStringList { refused.reason });
        QCOMPARE(control.playState(), int(MediaControl::Playing));
        QVERIFY(control.pause().ok);
        QCOMPARE(control.playState(), int(MediaControl::Paused));
        // The refused call is logged as well as the one that worked.
        QCOMPARE(control.log(), (QStringList { "pause", "pause" }));
        QVERIFY(!control.play().ok);
        QVERIFY(!control.play().ok);
        QCOMPARE(control.playState(), int(MediaControl::Paused));
        control.clearFailures();
        QVERIFY(control.play().ok);
        QCOMPARE(control.playState(), int(MediaControl::Playing));
        // One failed pause and two failed plays.
        QCOMPARE(reasons.size(), 3);
        QCOMPARE(seen,
            (QStringList { "pause", "playState", "pause", "playState", "play", "play", "playState",
                "play", "playState" }));

        // Without an engine every command is refused, and said so.
        control.setAvailable(false);
        QVERIFY(!control.isAvailable());
        QVERIFY(!control.stop().ok);
        // The refused stop leaves the film playing and adds the fourth reason.
        QCOMPARE(control.playState(), int(MediaControl::Playing));
        QCOMPARE(reasons.size(), 4);
    }

    void clockTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Fractions are cut off, not rounded: 5.9 gives 5 seconds. The hours appear when there are
        // any, as for 3723 = 3600 + 2 * 60 + 3, and a negative time reads as zero.
        QTest::newRow("under a minute") << 5.9 << "00:05";
        QTest::newRow("minutes") << 83.47 << "01:23";
        QTest::newRow("hours") << 3723.0 << "01:02:03";
        QTest::newRow("below zero") << -3.0 << "00:00";
    }
    void clockTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        ScriptedMediaControl control;
        control.setPositionValue(seconds);
        control.setDurationValue(seconds);
        QCOMPARE(control.currentPositionString(), text);
        QCOMPARE(control.durationString(), text);
        // A scripted text takes the place of the one worked out from the position.
        control.setPositionText(QStringLiteral("1.23"));
        QCOMPARE(control.currentPositionString(), QStringLiteral("1.23"));
    }
};

QTEST_GUILESS_MAIN(TestScriptedMediaControl)
#include "tst_scriptedmediacontrol.moc"
