// The subtitle pane through everyday use, with the real transport, synchroniser and navigation
// over a scripted media control: whatever happened before (the end and a replay, a loop, a seek,
// a new film, a dialog), the next tick shows what is due where the film is.

#include "TrackRows.h"
#include "TransportRig.h"
#include "playback/SubtitleSchedule.h"

#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

constexpr double FilmSeconds = 8.0;
// The open state of a film being opened (any state but "open").
constexpr int Opening = 12;

const QStringList film { QStringLiteral("00:00:01,000|00:00:02,000|One||"),
    QStringLiteral("00:00:03,000|00:00:04,000|Two||"),
    QStringLiteral("00:00:05,000|00:00:06,000|Three||") };

// Steps, each ending with one TimerSubs tick after which the pane is read:
//   t X         the film is at X s: a position tick, then a subtitle tick
//   end         the film has ended (the control at the end, state 8)
//   rewound     the ended film stopped at its start by the control (loop mode restarts it)
//   play, stop  the buttons
//   bar X       the position bar dragged to X s
//   reset       the settings applied after the setup dialog, or a language chosen in it
//   switch N    film N of `others` handed over, its subtitles loaded, still opening
//   opened      the film being opened is reported open at its start
//   left, right the previous and next subtitle; read after the next position tick
//   loop        loop mode on
class Scenario
{
public:
    explicit Scenario(const QStringList &rows)
    {
        fillTrack(rig.track, rows);
        rig.openFilm(FilmSeconds);
        rig.sync.ResetSubtitleCursor();
    }

    QString run(const QString &step, const QList<QStringList> &others)
    {
        const QStringList words = step.split(u' ');
        const QString verb = words.first();
        const double value = words.size() > 1 ? words[1].toDouble() : 0.0;
        const MainFormUi &ui = rig.form.ui();
        QString seekNote;
        if (verb == QLatin1String("t")) {
            rig.MP.setPositionValue(value);
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("end")) {
            rig.MP.setPositionValue(FilmSeconds);
            rig.controller.TimerPositionTimer();
            rig.MP.emitPlayState(MediaControl::MediaEnded);
        } else if (verb == QLatin1String("rewound")) {
            rig.MP.setPositionValue(0.0);
            rig.MP.emitPlayState(MediaControl::Stopped);
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("play")) {
            QTest::mouseClick(ui.P_Keys->components().B_Play, Qt::LeftButton);
            if (rig.MP.currentPosition() >= FilmSeconds)
                rig.MP.setPositionValue(0.0); // playing an ended film starts it again
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("stop")) {
            QTest::mouseClick(ui.P_Keys->components().B_Stop, Qt::LeftButton);
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("bar")) {
            rig.bar()->setValue(int(value * 10));
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("reset")) {
            rig.sync.ResetSubtitleCursor();
        } else if (verb == QLatin1String("switch")) {
            // As the open flow does it: the control opens the new file, the track is replaced,
            // the cursor reset. The position timer reads nothing until the film is open.
            rig.MP.emitOpenState(Opening);
            fillTrack(rig.track, others.value(int(value)));
            rig.sync.ResetSubtitleCursor();
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("opened")) {
            rig.MP.setPositionValue(0.0);
            rig.MP.emitOpenState(MediaControl::MediaOpen);
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("left") || verb == QLatin1String("right")) {
            rig.MP.clearLog();
            verb == QLatin1String("left") ? rig.navigator.B_PreviousClick()
                                          : rig.navigator.B_NextClick();
            seekNote = QStringLiteral("@") + QString::number(rig.MP.currentPosition()) + u' ';
            rig.sync.RefreshSubtitle(); // the tick right after the jump
            rig.controller.TimerPositionTimer();
        } else if (verb == QLatin1String("loop")) {
            rig.settings.LoopMode = true;
        } else {
            return QStringLiteral("unknown step ") + step;
        }
        rig.sync.RefreshSubtitle();
        return seekNote + paneTextLines(rig.host.html).join(QLatin1String(" / "));
    }

    TransportRig rig;
};

} // namespace

class TestSubtitlesFollowFilm : public QObject
{
    Q_OBJECT

private slots:
    void scenarios_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<QStringList>>("others");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");

        const QList<QStringList> none;
        QTest::newRow("replay after the end")
            << film << none
            << QStringList { "t 1.5", "t 5.5", "end", "play", "t 1.5", "t 3.5", "t 5.5" }
            << QStringList { "One", "Three", "", "", "One", "Two", "Three" };
        QTest::newRow("loop restart")
            << film << none
            << QStringList { "loop", "t 5.5", "end", "rewound", "t 1.5", "t 3.5", "t 5.5" }
            << QStringList { "", "Three", "", "", "One", "Two", "Three" };
        QTest::newRow("stop, then play")
            << film << none << QStringList { "t 3.5", "stop", "play", "t 1.5" }
            << QStringList { "Two", "", "", "One" };
        QTest::newRow("long seeks back and forward with the bar")
            << film << none
            << QStringList { "t 1.5", "bar 5.5", "bar 1.5", "bar 3.5", "bar 7", "bar 1.2" }
            << QStringList { "One", "Three", "One", "Two", "", "One" };
        QTest::newRow("film switch: old position beyond the new film's length")
            << film
            << QList<QStringList> { { "00:00:00,500|00:00:01,000|New one||",
                   "00:00:02,000|00:00:07,000|New long||" } }
            << QStringList { "t 5.5", "switch 0", "opened", "t 0.7", "t 2.5" }
            << QStringList { "Three", "", "", "New one", "New long" };
        QTest::newRow("film switch: old position before the new film's first row")
            << film << QList<QStringList> { { "00:00:02,000|00:00:03,000|Late first||" } }
            << QStringList { "t 1.5", "switch 0", "opened", "t 2.5" }
            << QStringList { "One", "", "", "Late first" };
        QTest::newRow("setup dialog closed or language applied mid-film")
            << film << none << QStringList { "t 3.5", "reset", "t 3.6", "reset", "t 5.5" }
            << QStringList { "Two", "Two", "Two", "Two", "Three" };
        QTest::newRow("rows out of time order")
            << QStringList { film[2], film[0], film[1] } << none
            << QStringList { "t 1.5", "t 3.5", "t 5.5", "t 1.5" }
            << QStringList { "One", "Two", "Three", "One" };
        QTest::newRow("simultaneous rows, in file order") << QStringList {
            "00:00:01,000|00:00:02,000|English||", "00:00:01,000|00:00:02,000|Deutsch||"
        } << none << QStringList { "t 1.5", "t 2.5" } << QStringList { "English / Deutsch", "" };
        QTest::newRow("overlapping rows") << QStringList { "00:00:01,000|00:00:04,000|Long||",
            "00:00:02,000|00:00:03,000|Short||" }
                                          << none << QStringList { "t 1.5", "t 2.5", "t 3.5" }
                                          << QStringList { "Long", "Long / Short", "Long" };
        QTest::newRow("rows whose times do not convert never show")
            << QStringList { "00:00:01,000|00:00:02,000|Good||", "00:00:0x,000|00:00:04,000|Bad||",
                   "00:00:03,000|00:00:0y,000|Worse||", "00:00:03,000" }
            << none << QStringList { "t 1.5", "t 3.5" } << QStringList { "Good", "" };
        QTest::newRow("right and left from inside a row")
            << film << none << QStringList { "t 3.5", "right", "left", "left" }
            << QStringList { "Two", "@5 Three", "@3 Two", "@1 One" };
        QTest::newRow("right and left from a gap")
            << film << none << QStringList { "t 2.5", "right", "t 4.5", "left" }
            << QStringList { "", "@3 Two", "", "@3 Two" };
        QTest::newRow("right and left before the first row")
            << film << none << QStringList { "t 0.5", "left", "t 0.5", "right" }
            << QStringList { "", "@1 One", "", "@1 One" };
        QTest::newRow("right and left after the last row")
            << film << none << QStringList { "t 7", "right", "t 7", "left" }
            << QStringList { "", "@5 Three", "", "@5 Three" };
        QTest::newRow("right by start time over rows out of order")
            << QStringList { film[2], film[0], film[1] } << none
            << QStringList { "t 1.5", "right", "right", "left" }
            << QStringList { "One", "@3 Two", "@5 Three", "@3 Two" };
    }
    void scenarios()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<QStringList>, others);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        Scenario scenario(rows);
        for (int i = 0; i < steps.size(); ++i) {
            const QString pane = scenario.run(steps[i], others);
            QVERIFY2(pane == shown[i],
                qPrintable(QStringLiteral("step %1 \"%2\": shows \"%3\", expected \"%4\"")
                               .arg(i)
                               .arg(steps[i], pane, shown[i])));
        }
    }

    // The loop restart plays the film again by itself; the position a new film starts from is
    // its own, whatever the old one had reached.
    void restartAndOpeningMoveThePosition()
    {
        Scenario scenario(film);
        scenario.run(QStringLiteral("loop"), {});
        scenario.run(QStringLiteral("end"), {});
        scenario.run(QStringLiteral("rewound"), {});
        QCOMPARE(scenario.rig.MP.playState(), int(MediaControl::Playing));
        scenario.run(QStringLiteral("t 5.5"), {});
        scenario.rig.MP.emitOpenState(Opening);
        QCOMPARE(scenario.rig.state.CurrentPosition, 0.0);
    }
};

QTEST_MAIN(TestSubtitlesFollowFilm)
#include "tst_subtitlesfollowfilm.moc"
