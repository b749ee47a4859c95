/*
 * Checks the HTML that the synchroniser writes to the subtitle pane when a second-language track
 * runs beside the first. Rig wires the parts together, and its at method sets the film time,
 * refreshes and returns what the fake host received. The expected HTML is built with the program's
 * own paneHtml and paneFontSize, so the tests settle which lines appear, in what order, in which
 * colour and for how many lines the font is sized, not the markup around them.
 */
#include "core/Settings.h"
#include "playback/SecondLanguagePane.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "TrackRows.h"

#include <QTest>

namespace {

// The font that untouched Settings are expected to give, since Rig sets none.
const QString Face = QStringLiteral("Comic Sans MS");

// The synchroniser of the main window with a second track beside the first, as the player
// wires them.
struct Rig
{
    // Runs when all members exist, so the pane can be handed over although it is declared after
    // the synchroniser. The tracks are filled before the cursor is reset.
    Rig(const QStringList &firstRows, const QStringList &secondRows)
    {
        fillTrack(first, firstRows);
        fillTrack(second, secondRows);
        sync.setSecondLanguage(&pane);
        sync.ResetSubtitleCursor();
    }

    // Does the work of one timer tick by hand, so the tests do not depend on real time.
    QString at(double seconds)
    {
        state.CurrentPosition = seconds;
        sync.RefreshSubtitle();
        return host.html;
    }

    SubtitleSyncState state;
    SubtitleTrack first;
    SubtitleTrack second;
    FakeSubtitlePaneHost host { &state };
    // Shared by the synchroniser and the second pane, so a test can change a setting between two
    // calls of at.
    Settings settings;
    // No media control: the pane is computed as when a player is there.
    SubtitleSynchronizer sync { state, first, host, settings, nullptr };
    SecondLanguagePane pane { second, settings };
};

// The second language in its default colour.
QString yellow(const QString &line)
{
    return QStringLiteral("<FONT color=\"#ffe68c\">") + line + QStringLiteral("</FONT>");
}

// The pane at its usual 50 pixels for a number of lines.
QString pane(int lines, const QString &line1, const QString &line2)
{
    // The size depends on the number of lines shown, both languages together and never below two
    // here, so a wrong count changes the HTML even when the text is right.
    return SubtitleSynchronizer::paneHtml(
        SubtitleSynchronizer::paneFontSize(50, lines), Face, line1, line2);
}

// Fields are start, end, first line and second line, parted by bars.
const QStringList English { QStringLiteral("00:00:01,000|00:00:03,000|Good morning||"),
    QStringLiteral("00:00:05,000|00:00:07,000|How are you?|Fine.|"),
    QStringLiteral("00:00:09,000|00:00:10,000|Bye||") };
// The times are shifted against the English ones: the first cue starts and ends later, the second
// matches, and the third falls in a gap of the first track. This gives every mix of one, both or
// neither.
const QStringList Italian { QStringLiteral("00:00:01,200|00:00:03,500|Buongiorno||"),
    QStringLiteral("00:00:05,000|00:00:07,000|Come stai?|Bene.|"),
    QStringLiteral("00:00:08,000|00:00:08,500|<i>Ciao</i>||") };

} // namespace

class TestSecondLanguagePane : public QObject
{
    Q_OBJECT

private slots:
    // The pane at each moment: the first track's lines, the second's under them in its colour.
    void paneOverTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");

        QTest::newRow("first only, before the second starts") << 1.1 << pane(2, "Good morning", "");
        QTest::newRow("one line each: the second takes the blank line")
            << 2.0 << pane(2, "Good morning", yellow("Buongiorno"));
        // At 3.2 the English cue has ended at 3.0 and the Italian one lasts until 3.5. It keeps
        // its place on the second line instead of moving up.
        QTest::newRow("second only, after the first ended")
            << 3.2 << pane(2, "", yellow("Buongiorno"));
        // The first track's second line ends in a blank, and the second language is joined to it
        // with <br>, so the pane still gets two arguments for four lines.
        QTest::newRow("two lines each")
            << 6.0
            << pane(4, "How are you?",
                   "Fine. <br>" + yellow("Come stai?") + "<br>" + yellow("Bene."));
        QTest::newRow("the second's markup is the pane's")
            << 8.2 << pane(2, "", yellow("<i>Ciao</i>"));
        QTest::newRow("nothing of either") << 11.0 << pane(2, "", "");
    }
    void paneOverTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        Rig rig(English, Italian);
        QCOMPARE(rig.at(seconds), expected);
    }

    void switchedOffTheFirstShowsAlone()
    {
        Rig rig(English, Italian);
        // The time stays at 6.0 in all three steps, so the setting alone must bring about the new
        // pane, with the font back at its size for two lines.
        rig.settings.SecondLanguageShown = false;
        QCOMPARE(rig.at(6.0), pane(2, "How are you?", "Fine. "));
        rig.settings.SecondLanguageShown = true;
        QCOMPARE(rig.at(6.0),
            pane(
                4, "How are you?", "Fine. <br>" + yellow("Come stai?") + "<br>" + yellow("Bene.")));
    }

    void colourFromTheSettings_data()
    {
        QTest::addColumn<uint>("windowsColor");
        QTest::addColumn<QString>("html");
        // Windows colours hold blue in the high byte and red in the low one, HTML the other way
        // round: 0x10A020 is blue 10, green A0, red 20, hence #20a010.
        QTest::newRow("red") << 0x0000FFu << "#ff0000";
        QTest::newRow("blue") << 0xFF0000u << "#0000ff";
        QTest::newRow("a green") << 0x10A020u << "#20a010";
    }
    void colourFromTheSettings()
    {
        QFETCH(uint, windowsColor);
        QFETCH(QString, html);
        Rig rig(English, Italian);
        rig.settings.SecondLanguageColor = windowsColor;
        QCOMPARE(
            rig.at(2.0), pane(2, "Good morning", "<FONT color=\"" + html + "\">Buongiorno</FONT>"));
    }

    void noSecondWhileTheLogoShowsOrWithoutFirstRows()
    {
        Rig rig(English, Italian);
        rig.host.logo = true;
        QVERIFY(!rig.at(2.0).contains("Buongiorno"));
        rig.host.logo = false;
        QVERIFY(rig.at(2.0).contains("Buongiorno"));
        // A film whose own subtitles are still loading (or missing) has an empty first track.
        rig.first.clear();
        // The time is still 2.0, inside the Italian cue, so it is the empty first track that keeps
        // the second language out.
        rig.sync.RenderSubtitlePane();
        QVERIFY(!rig.host.html.contains("Buongiorno"));
    }

    void notUnderLinesWrittenByOthers()
    {
        Rig rig(English, Italian);
        QVERIFY(rig.at(2.0).contains("Buongiorno"));
        // What the info button writes in the pane while the film plays.
        rig.state.PaneLine1 = QStringLiteral("TevoroPlayer");
        rig.state.PaneLine2 = QStringLiteral("Films with their subtitles");
        // Renders without a refresh, so the pane shows the lines just written. The second language
        // must notice that they are not the first track's and stay away, although its cue is still
        // running.
        rig.sync.RenderSubtitlePane();
        QCOMPARE(rig.host.html, pane(2, "TevoroPlayer", "Films with their subtitles"));
        // The next tick puts the subtitles back, both languages.
        QCOMPARE(rig.at(2.1), pane(2, "Good morning", yellow("Buongiorno")));
    }

    void secondTrackChangesAreSeen()
    {
        // Without second rows the pane is the first track's alone.
        Rig rig(English, {});
        // With no second rows the blank line is the first track's own, a single space. A second
        // track that has rows but none at this moment leaves it empty instead, as at 1.1 in
        // paneOverTime.
        QCOMPARE(rig.at(2.0), pane(2, "Good morning", " "));
        // The time does not move, so the change of the track itself must be noticed.
        fillTrack(rig.second, { QStringLiteral("00:00:01,500|00:00:02,500|Guten Morgen||") });
        QCOMPARE(rig.at(2.0), pane(2, "Good morning", yellow("Guten Morgen")));
        rig.second.clear();
        QCOMPARE(rig.at(2.1), pane(2, "Good morning", " "));
    }

    void stackedSecondRowsInFileOrder()
    {
        // Both cues are running at 2.0. "Eins" starts earlier but stands later in the file, so
        // sorting by time would swap them.
        Rig rig(English,
            { QStringLiteral("00:00:01,500|00:00:02,500|Zwei||"),
                QStringLiteral("00:00:01,000|00:00:02,500|Eins||") });
        QCOMPARE(rig.at(2.0), pane(3, "Good morning", yellow("Zwei") + "<br>" + yellow("Eins")));
    }
};

// The fake host keeps the HTML as text, so no display is needed.
QTEST_GUILESS_MAIN(TestSecondLanguagePane)
#include "tst_secondlanguagepane.moc"
