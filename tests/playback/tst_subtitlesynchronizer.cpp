#include "core/Settings.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"
#include "TrackRows.h"

#include <QTest>
#include <QTimer>

namespace {

// A translator that knows one language's two error texts, like a loaded language file.
QString italian(const QString &text)
{
    if (text == QLatin1String("Error:"))
        return QStringLiteral("Errore:");
    if (text == QLatin1String("Windows Media Player missing or invalid"))
        return QStringLiteral("Lettore multimediale assente o non valido");
    // Any other text comes back unchanged, so a message without a translation still appears.
    return text;
}

// The main window's side of the synchroniser: its state, the track, the windows, the settings
// and a media control that started or not, with the cursor put on row 0 as after loading
// subtitles.
struct Rig
{
    // Order matters here: the reset reads row 0 for its times, so the track must be filled first,
    // and it writes the error lines when there is no player, so the availability must be set first
    // too.
    explicit Rig(const QStringList &rows, bool player = true)
    {
        media.setAvailable(player);
        fillTrack(track, rows);
        sync.ResetSubtitleCursor();
    }

    // The position has to be in the state before the refresh, because the engine reads it from
    // there and takes no argument.
    void tickAt(double positionSeconds)
    {
        state.CurrentPosition = positionSeconds;
        sync.RefreshSubtitle();
    }

    // Expected markup for a pane at the fake host's default height, which gives size 12, and the
    // default face. Tests that change either one compare with literal markup instead.
    QString htmlFor(const QString &line1, const QString &line2) const
    {
        return SubtitleSynchronizer::paneHtml(12, QStringLiteral("Comic Sans MS"), line1, line2);
    }

    // Members are initialised in the order of declaration and destroyed in reverse. The host takes
    // the address of the state, and the engine refers to all the members above it, so the engine
    // has to stay last.
    SubtitleSyncState state;
    SubtitleTrack track;
    FakeSubtitlePaneHost host { &state };
    Settings settings;
    ScriptedMediaControl media;
    SubtitleSynchronizer sync { state, track, host, settings, &media, italian };
};

const QStringList twoRows { QStringLiteral("00:00:01,000|00:00:02,000|A||"),
    QStringLiteral("00:00:03,000|00:00:04,000|B||") };

} // namespace

class TestSubtitleSynchronizer : public QObject
{
    Q_OBJECT

private slots:
    // Each tick sets the position, runs the engine and checks what the pane shows and which row
    // the list follows. "" means an empty pane, "A" a row whose only line is A, "A|B" the pane
    // lines A and B (two rows stacked).
    void timeline_data()
    {
        // The three lists run in parallel: entry i of the shown texts and of the cursor rows
        // belongs to tick i, so all must have the same length as the positions.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<int>>("cursor");

        QTest::newRow("From is inclusive") << twoRows << QList<double> { 0.999, 1.0 }
                                           << QStringList { "", "A" } << QList<int> { 0, 0 };
        // At 2.001 the pane is already empty, yet the cursor stays on row 0 until row 1 starts at
        // 3.0. The list therefore keeps the last started row marked through a gap.
        QTest::newRow("To is inclusive, To + 1 ms empties, the list stays")
            << twoRows << QList<double> { 2.0, 2.001, 2.002, 3.0 }
            << QStringList { "A", "", "", "B" } << QList<int> { 0, 0, 0, 1 };
        // At 3.0 both rows are still due because the end of A is inclusive. The cursor moves to
        // row 1 as soon as B starts and does not go back while A is still showing.
        QTest::newRow("overlap: both together while both run, the later start leads")
            << QStringList { "00:00:01,000|00:00:03,000|A||", "00:00:02,000|00:00:04,000|B||" }
            << QList<double> { 1.5, 2.5, 3.0, 3.1 } << QStringList { "A", "A|B", "A|B", "B" }
            << QList<int> { 0, 1, 1, 1 };
        // The middle row lasts only 30 ms, from 2.050 to 2.080, so it is seen only because a tick
        // falls on 2.06. At 2.1 it is over, but the cursor stays on it.
        QTest::newRow("a short row shows when a tick lands in it")
            << QStringList { "00:00:01,000|00:00:02,000|A||", "00:00:02,050|00:00:02,080|B||",
                   "00:00:03,000|00:00:04,000|C||" }
            << QList<double> { 1.5, 2.06, 2.1, 3.0 } << QStringList { "A", "B", "", "C" }
            << QList<int> { 0, 1, 1, 2 };
        QTest::newRow("jump ahead: the row there at once")
            << QStringList { "00:00:01,000|00:00:02,000|R0||", "00:00:03,000|00:00:04,000|R1||",
                   "00:00:05,000|00:00:06,000|R2||", "00:00:07,000|00:00:08,000|R3||",
                   "00:00:09,000|00:00:10,000|R4||" }
            << QList<double> { 1.5, 9.5, 5.5 } << QStringList { "R0", "R4", "R2" }
            << QList<int> { 0, 4, 2 };
        // Going back from 3.5 to 1.5 must undo the cursor's advance. The last position, 2.5, is in
        // the gap, where the cursor remains on row 0.
        QTest::newRow("jump back: the row there at once")
            << twoRows << QList<double> { 3.5, 1.5, 2.5 } << QStringList { "B", "A", "" }
            << QList<int> { 1, 0, 0 };
        QTest::newRow("after the last row: empty")
            << QStringList { "00:00:01,000|00:00:02,000|A||" } << QList<double> { 1.5, 5.0, 5.0 }
            << QStringList { "A", "", "" } << QList<int> { 0, 0, 0 };
        // 2.9994 rounds to 2.999 and is too early for a row from 3.000, while 2.9996 rounds to
        // 3.000 and shows it.
        QTest::newRow("position rounded to the millisecond reaches From")
            << QStringList { "00:00:03,000|00:00:04,000|A||" } << QList<double> { 2.9994, 2.9996 }
            << QStringList { "", "A" } << QList<int> { 0, 0 };
        // 4.0625 s is 4062.5 ms, and a double holds it exactly. The even neighbour is 4062, just
        // short of the row's start at 4063; rounding halves upwards would show the row one tick
        // early.
        QTest::newRow("half a millisecond rounds to even: down")
            << QStringList { "00:00:04,063|00:00:05,000|A||" } << QList<double> { 4.0625, 4.063 }
            << QStringList { "", "A" } << QList<int> { 0, 0 };
        // 4187.5 ms has 4188 as its even neighbour, so here the half goes up and reaches the
        // start.
        QTest::newRow("half a millisecond rounds to even: up")
            << QStringList { "00:00:04,188|00:00:05,000|A||" } << QList<double> { 4.1875 }
            << QStringList { "A" } << QList<int> { 0 };
        // 5.0004 would round to 5.000 and still count as inside the row. The pane is empty because
        // the end is checked against the raw position, unlike the start.
        QTest::newRow("end compares the position unrounded")
            << QStringList { "00:00:01,000|00:00:05,000|A||", "00:00:06,000|00:00:07,000|B||" }
            << QList<double> { 4.9999, 5.0004 } << QStringList { "A", "" } << QList<int> { 0, 0 };
    }
    // One rig lives through all the ticks of a data row, so each result also depends on the ticks
    // before it; that is what makes the jump cases meaningful.
    void timeline()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<double>, positions);
        QFETCH(QStringList, shown);
        QFETCH(QList<int>, cursor);
        Rig rig(rows);
        for (int i = 0; i < positions.size(); ++i) {
            rig.tickAt(positions[i]);
            const QStringList lines = shown[i].split(u'|');
            const QString line1 = lines[0];
            const QString line2
                = lines.size() > 1 ? lines[1] : (line1.isEmpty() ? QString() : QStringLiteral(" "));
            // The message names the tick, since one data row covers several and the row name alone
            // would not tell which one failed.
            QVERIFY2(rig.host.html == rig.htmlFor(line1, line2),
                qPrintable(QStringLiteral("tick %1 at %2: %3")
                               .arg(i)
                               .arg(positions[i])
                               .arg(rig.host.html)));
            QCOMPARE(rig.state.CurrentSubIndex, cursor[i]);
        }
    }

    // What a tick does before it looks at the cursor: without a list window or a position
    // above 0 it only redraws the lines it has; with an empty track it does not even redraw.
    void ticksThatOnlyRedraw_data()
    {
        QTest::addColumn<bool>("listExists");
        QTest::addColumn<double>("position");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("redrawn");

        // The row covers position 0, so an unchanged pane at 0 is due to the position check and
        // not to the lack of a matching row.
        const QStringList fromZero { QStringLiteral("00:00:00,000|00:00:02,000|Zero||") };
        QTest::newRow("position 0") << true << 0.0 << fromZero << true;
        QTest::newRow("position below 0") << true << -0.5 << fromZero << true;
        QTest::newRow("no list window yet") << false << 1.0 << fromZero << true;
        QTest::newRow("empty track") << true << 1.0 << QStringList() << false;
    }
    void ticksThatOnlyRedraw()
    {
        QFETCH(bool, listExists);
        QFETCH(double, position);
        QFETCH(QStringList, rows);
        QFETCH(bool, redrawn);
        Rig rig(rows);
        rig.host.listExists = listExists;
        // A text that the engine never produces itself, so its survival proves that nothing was
        // drawn, and its replacement proves that a redraw took place.
        rig.host.html = QStringLiteral("Sottotitoli non presenti:");
        // Planted lines show that the redraw uses what the state holds: a lookup of the row would
        // have replaced them with Zero.
        rig.state.PaneLine1 = QStringLiteral("kept");
        rig.state.PaneLine2 = QStringLiteral("lines");

        rig.tickAt(position);

        QCOMPARE(rig.state.PaneLine1, QStringLiteral("kept"));
        QCOMPARE(rig.state.PaneLine2, QStringLiteral("lines"));
        QCOMPARE(rig.state.CurrentSubIndex, 0);
        QVERIFY(rig.host.moves.isEmpty());
        QCOMPARE(rig.host.html,
            redrawn ? rig.htmlFor("kept", "lines") : QStringLiteral("Sottotitoli non presenti:"));
    }

    // The same row from 0 s is passed over at position 0 and appears at 0.1, so a subtitle at the
    // very start is delayed until playback has moved, not lost.
    void subtitleFromZeroShownOncePositionAboveZero()
    {
        Rig rig({ QStringLiteral("00:00:00,000|00:00:02,000|Zero||") });
        rig.tickAt(0.0);
        QCOMPARE(rig.state.PaneLine1, QString());
        rig.tickAt(0.1);
        QCOMPARE(rig.host.html, rig.htmlFor("Zero", " "));
    }

    void renderedHtml_data()
    {
        // The expected sizes agree with three tenths of the height less 3, cut to a whole number
        // and raised to at least 10. 100 px gives 27, 49 px gives 11.7 and so 11, and 40 px gives
        // 9, raised to 10.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("heightPx");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("html");

        QTest::newRow("Hello at the default height and face")
            << "00:00:01,000|00:00:02,000|Hello||" << 50 << "Comic Sans MS"
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans MS\"><b>Hello<br> "
               "<b></FONT></P>";
        QTest::newRow("three lines, second pane line joins two and three")
            << "00:00:01,000|00:00:02,000|One|Two|Three" << 50 << "DejaVu Sans"
            << "<P align=\"center\"><FONT size=\"12\" face=\"DejaVu Sans\"><b>One<br>Two "
               "Three<b></FONT></P>";
        QTest::newRow("only Line 3")
            << "00:00:01,000|00:00:02,000|||Three" << 50 << "Arial"
            << "<P align=\"center\"><FONT size=\"12\" face=\"Arial\"><b><br> "
               "Three<b></FONT></P>";
        QTest::newRow("italics stay markup, text is escaped")
            << "00:00:01,000|00:00:02,000|<i>Hi</i> & bye||" << 50 << "Comic Sans MS"
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans MS\"><b><i>Hi</i> &amp; "
               "bye<br> <b></FONT></P>";
        // The block in braces is dropped, and so is everything between the one that opens the
        // drawing and the one that closes it. The text on both sides is joined to Top sign.
        QTest::newRow("override blocks and drawings never show")
            << "00:00:01,000|00:00:02,000|{\\an8}Top {\\p1}m 0 0 l 10 0{\\p0}sign||" << 50
            << "Comic Sans MS"
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans MS\"><b>Top sign<br> "
               "<b></FONT></P>";
        QTest::newRow("height 40: 9 raised to 10")
            << "00:00:01,000|00:00:02,000|Hello||" << 40 << "Comic Sans MS"
            << "<P align=\"center\"><FONT size=\"10\" face=\"Comic Sans MS\"><b>Hello<br> "
               "<b></FONT></P>";
        QTest::newRow("height 49") << "00:00:01,000|00:00:02,000|Hello||" << 49 << "Comic Sans MS"
                                   << "<P align=\"center\"><FONT size=\"11\" face=\"Comic Sans "
                                      "MS\"><b>Hello<br> <b></FONT></P>";
        QTest::newRow("height 100") << "00:00:01,000|00:00:02,000|Hello||" << 100 << "Comic Sans MS"
                                    << "<P align=\"center\"><FONT size=\"27\" face=\"Comic Sans "
                                       "MS\"><b>Hello<br> <b></FONT></P>";
        QTest::newRow("height 0") << "00:00:01,000|00:00:02,000|Hello||" << 0 << "Comic Sans MS"
                                  << "<P align=\"center\"><FONT size=\"10\" face=\"Comic Sans "
                                     "MS\"><b>Hello<br> <b></FONT></P>";
    }
    void renderedHtml()
    {
        QFETCH(QString, row);
        QFETCH(int, heightPx);
        QFETCH(QString, font);
        QFETCH(QString, html);
        Rig rig({ row });
        // Height and face are set after the rig is built and before its first tick, so the markup
        // must come from the values in force when the pane is drawn.
        rig.host.heightPx = heightPx;
        rig.settings.SubsFont = font;
        rig.tickAt(1.5);
        QCOMPARE(rig.host.html, html);
    }

    // A SubRip file that ends right after its last text line leaves that row without Line 2 or
    // Line 3. The row still shows only its own lines, and the list follows it.
    void rowCutOffByEndOfFile_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("no Line 2 or 3") << "00:00:03,000|00:00:04,000|Last"
                                        << "Last"
                                        << " ";
        QTest::newRow("no Line 3") << "00:00:03,000|00:00:04,000|Last|Two"
                                   << "Last"
                                   << "Two ";
        // A row that is due but has no text still joins its absent lines with a space, so its
        // second pane line is a space rather than empty.
        QTest::newRow("no text at all") << "00:00:03,000|00:00:04,000"
                                        << ""
                                        << " ";
    }
    void rowCutOffByEndOfFile()
    {
        QFETCH(QString, row);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        Rig rig({ QStringLiteral("00:00:01,000|00:00:02,000|First|Second|"), row });
        rig.tickAt(1.5);
        // Moves the cursor by hand and then loads that row's times, the pair of steps that keeps
        // the index and the stored start and end in agreement.
        rig.state.CurrentSubIndex = 1;
        rig.sync.LoadCurrentSubTimes();
        rig.tickAt(3.5);
        QCOMPARE(rig.state.PaneLine1, line1);
        QCOMPARE(rig.state.PaneLine2, line2);
        QCOMPARE(rig.host.selectedRow, 1);
    }

    // The pane is written when what it should show changes, never again for a steady subtitle.
    void labelWrittenOnlyWhenChanged_data()
    {
        QTest::addColumn<QList<double>>("positions");
        QTest::addColumn<int>("writes");
        QTest::newRow("one tick") << QList<double> { 1.5 } << 1;
        QTest::newRow("steady subtitle") << QList<double> { 1.5, 1.6, 1.7, 1.8 } << 1;
        // Three writes: A at 1.5, the empty pane at 2.5 and B at 3.5. The ticks at 2.6 and 3.6
        // find nothing new, so an empty pane is not rewritten either.
        QTest::newRow("subtitle, gap, subtitle") << QList<double> { 1.5, 2.5, 2.6, 3.5, 3.6 } << 3;
    }
    void labelWrittenOnlyWhenChanged()
    {
        QFETCH(QList<double>, positions);
        QFETCH(int, writes);
        Rig rig(twoRows);
        for (double position : positions)
            rig.tickAt(position);
        QCOMPARE(rig.host.htmlWrites, writes);

        // A taller pane changes the font size of the same lines: written once more.
        rig.host.heightPx = 200;
        // The first tick at the new height writes and the second does not, so the comparison
        // covers the font size as well as the text.
        rig.tickAt(positions.back());
        rig.tickAt(positions.back());
        QCOMPARE(rig.host.htmlWrites, writes + 1);
    }

    void listSelectionFollows_data()
    {
        // The selection before the ticks is -1 for none, 5 for some other row, or 1 for the row
        // the ticks are going to reach.
        QTest::addColumn<bool>("animate");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<bool>("moved");
        QTest::newRow("animate, visible: select, scroll, focus") << true << true << -1 << true;
        QTest::newRow("animate, hidden: select only") << true << false << 5 << true;
        // Without animation the list is left alone, while the pane still follows the film, as the
        // check for B at the end shows.
        QTest::newRow("not animated: never moves") << false << true << -1 << false;
        QTest::newRow("already on the row") << true << true << 1 << false;
    }
    void listSelectionFollows()
    {
        QFETCH(bool, animate);
        QFETCH(bool, visible);
        QFETCH(int, selectedBefore);
        QFETCH(bool, moved);
        Rig rig(twoRows);
        rig.host.animate = animate;
        rig.host.listVisible = visible;
        rig.host.selectedRow = selectedBefore;
        rig.tickAt(2.5); // moves the cursor to row 1, empty pane: no selection step
        QVERIFY(rig.host.moves.isEmpty());
        rig.tickAt(3.5);
        // A second tick inside the same subtitle must not move the list again, which would pull it
        // back to the row at every tick.
        rig.tickAt(3.6);
        QCOMPARE(rig.host.moves.size(), moved ? 1 : 0);
        if (moved) {
            QCOMPARE(rig.host.moves[0].row, 1);
            QCOMPARE(rig.host.moves[0].scrollAndFocus, visible);
            // The flag has to be up while the host changes the selection, and down again once the
            // tick is over, so that code reacting to a selection change can tell the player's move
            // from another one.
            QVERIFY(rig.host.moves[0].selectionByPlayerDuringMove);
        }
        QVERIFY(!rig.state.SelectionByPlayer);
        QCOMPARE(rig.state.PaneLine1, QStringLiteral("B"));
    }

    void refusedSelectionIsIgnored()
    {
        Rig rig(twoRows);
        // The host refuses the move, but the attempt is still recorded. The flag must come down on
        // this path too, or later selections would still count as made by the player.
        rig.host.refuseSelection = true;
        rig.tickAt(1.5);
        QCOMPARE(rig.host.moves.size(), 1);
        QVERIFY(!rig.state.SelectionByPlayer);
        QCOMPARE(rig.host.html, rig.htmlFor("A", " "));
        // The pane keeps following the film.
        rig.tickAt(2.5);
        rig.tickAt(3.5);
        QCOMPARE(rig.host.html, rig.htmlFor("B", " "));
    }

    // A forced refresh (after a jump) moves the list at once but keeps the lines until the
    // position is inside the row.
    void forcedRefreshMovesSelectionOnly()
    {
        // At 1.6 the film is still inside A while the cursor was put on row 1. The list goes to
        // row 1 at once, A stays in the pane until B starts at 3.0, and the flag is used up by
        // that single tick.
        Rig rig(twoRows);
        rig.tickAt(1.5);
        rig.state.CurrentSubIndex = 1;
        rig.sync.LoadCurrentSubTimes();
        rig.state.ForceSubRefresh = true;
        rig.tickAt(1.6);
        QVERIFY(!rig.state.ForceSubRefresh);
        QCOMPARE(rig.host.selectedRow, 1);
        QCOMPARE(rig.host.html, rig.htmlFor("A", " "));
        rig.tickAt(3.0);
        QCOMPARE(rig.host.html, rig.htmlFor("B", " "));
    }

    // LoadCurrentSubTimes assigns From, then To, and stops at the first that fails.
    void loadCurrentSubTimes_data()
    {
        // The row before it leaves 10 and 20 in the state, so a value that was not assigned is
        // recognised by still being one of these.
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("both convert") << "00:01:02,500|01:00:00,000|x||" << 62.5 << 3600.0;
        // To would convert to 9, but it is not reached once From fails, so both old values stay.
        QTest::newRow("letter in From keeps both")
            << "00:00:0a,000|00:00:09,000|x||" << 10.0 << 20.0;
        // From has already been stored when To fails, so the state ends up with the new start, 5,
        // and the old end, 20.
        QTest::newRow("letter in To keeps To") << "00:00:05,000|00:00:x9,000|x||" << 5.0 << 20.0;
        QTest::newRow("no From cell") << "" << 10.0 << 20.0;
        QTest::newRow("no To cell") << "00:00:05,000" << 5.0 << 20.0;
        QTest::newRow("empty From") << "|00:00:09,000|x||" << 10.0 << 20.0;
    }
    void loadCurrentSubTimes()
    {
        QFETCH(QString, row);
        QFETCH(double, start);
        QFETCH(double, end);
        Rig rig({ QStringLiteral("00:00:10,000|00:00:20,000|before||"), row });
        // Confirms that the reset in the rig loaded row 0, without which the kept values below
        // would prove nothing.
        QCOMPARE(rig.state.CurrentSubStart, 10.0);
        rig.state.CurrentSubIndex = 1;
        rig.sync.LoadCurrentSubTimes();
        QCOMPARE(rig.state.CurrentSubStart, start);
        QCOMPARE(rig.state.CurrentSubEnd, end);
    }

    // Without a media player every place that would empty the pane shows the error lines.
    void errorLinesWithoutPlayer_data()
    {
        QTest::addColumn<bool>("player");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::newRow("player") << true << ""
                                << "";
        // The two texts are in Italian because they pass through the translator given to the
        // engine, and each is wrapped in its own markup.
        QTest::newRow("no player") << false << "<FONT color=\"clRed\">Errore:<FONT>"
                                   << "<FONT color=\"clRed\">Lettore multimediale assente o non "
                                      "valido<FONT>";
    }
    void errorLinesWithoutPlayer()
    {
        QFETCH(bool, player);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        Rig rig(twoRows, player);
        QCOMPARE(rig.state.PaneLine1, line1); // by ResetSubtitleCursor
        QCOMPARE(rig.state.PaneLine2, line2);
        // Goes through a subtitle and into the gap after it: with a player the gap empties the
        // lines, without one it must leave the error there.
        rig.tickAt(1.5);
        rig.tickAt(2.5); // between subtitles
        QCOMPARE(rig.state.PaneLine1, line1);
        QCOMPARE(rig.state.PaneLine2, line2);
        QCOMPARE(rig.host.html, rig.htmlFor(line1, line2));
        // Overwrites one line so that the direct call has something to undo: it empties the line
        // with a player and restores the error without one.
        rig.state.PaneLine1 = QStringLiteral("x");
        rig.sync.clearPaneLines();
        QCOMPARE(rig.state.PaneLine1, line1);
    }

    void logoShowsTitleAndCredit()
    {
        Rig rig(twoRows);
        // With the logo up, a tick at position 0 fills in the title and credit, although such a
        // tick otherwise only redraws the lines it has.
        rig.host.logo = true;
        rig.tickAt(0.0);
        const QString title = QStringLiteral("TevoroPlayer 1.1.0 build 4");
        QCOMPARE(rig.state.PaneLine1, title);
        QCOMPARE(rig.state.PaneLine2, SubtitleSynchronizer::CreditLine());
        QCOMPARE(rig.host.html, rig.htmlFor(title, SubtitleSynchronizer::CreditLine()));

        const QString credit = SubtitleSynchronizer::CreditLine();
        QVERIFY(credit.contains(QLatin1String("<FONT color=\"#C9D6E9\">Veltrane</FONT>")));
        QVERIFY(credit.endsWith(QLatin1String("<FONT color=\"#F8FFFF\">")));
    }

    void resetPutsCursorOnFirstRow()
    {
        Rig rig(twoRows);
        rig.tickAt(2.5);
        rig.tickAt(3.5);
        QCOMPARE(rig.state.CurrentSubIndex, 1);
        // The ticks are stopped first so that the later check proves the reset starts them itself.
        rig.sync.stopTicks();
        rig.sync.ResetSubtitleCursor();
        QCOMPARE(rig.state.CurrentSubIndex, 0);
        QCOMPARE(rig.state.CurrentSubStart, 1.0);
        QCOMPARE(rig.state.CurrentSubEnd, 2.0);
        QCOMPARE(rig.state.PaneLine1, QString());
        QVERIFY(rig.sync.ticksActive());
        // The pane itself is redrawn by the next tick.
        QCOMPARE(rig.host.html, rig.htmlFor("B", " "));
    }

    // Rows due together are stacked in file order, each with its lines, a blank second line
    // left out; beyond two lines the font shrinks, never below the readable minimum.
    void stackedRows_data()
    {
        // Blank lines are not counted when rows are stacked. Up to two lines keep the usual size;
        // beyond that it is multiplied by 2, divided by the number of lines and held at 8 or more.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("heightPx");
        QTest::addColumn<QString>("html");
        const QString a = QStringLiteral("00:00:01,000|00:00:03,000|");
        const QString b = QStringLiteral("00:00:01,000|00:00:03,000|");
        QTest::newRow("two one-line rows keep the size")
            << QStringList { a + "English||", b + "Deutsch||" } << 50
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans MS\"><b>English<br>"
               "Deutsch<b></FONT></P>";
        QTest::newRow("three lines at 100 px: 27 * 2 / 3")
            << QStringList { a + "One|Two|", b + "Three||" } << 100
            << "<P align=\"center\"><FONT size=\"18\" face=\"Comic Sans MS\"><b>One<br>Two "
               "<br>Three<b></FONT></P>";
        // 12 * 2 / 4 would be 6, which is raised to 8.
        QTest::newRow("four lines at 50 px: not below 8")
            << QStringList { a + "One|Two|", b + "Three|Four|" } << 50
            << "<P align=\"center\"><FONT size=\"8\" face=\"Comic Sans MS\"><b>One<br>Two "
               "<br>Three<br>Four <b></FONT></P>";
        // The second pane line is empty here, not the lone space that a single due row leaves,
        // because the blank lines of stacked rows are removed.
        QTest::newRow("a row without text adds no line")
            << QStringList { a + "||", b + "Only||" } << 50
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans "
               "MS\"><b>Only<br><b></FONT></P>";
        // The first row in the file starts 200 ms after the second and is still drawn on top.
        // Start order would swap the two.
        QTest::newRow("file order, not start order")
            << QStringList { "00:00:01,200|00:00:03,000|Late start||", a + "Early start||" } << 50
            << "<P align=\"center\"><FONT size=\"12\" face=\"Comic Sans MS\"><b>Late start<br>"
               "Early start<b></FONT></P>";
    }
    void stackedRows()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, heightPx);
        QFETCH(QString, html);
        Rig rig(rows);
        rig.host.heightPx = heightPx;
        rig.tickAt(2.0);
        QCOMPARE(rig.host.html, html);
    }

    void paneFontSizeForLines_data()
    {
        QTest::addColumn<int>("heightPx");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("size");
        QTest::newRow("two lines: the usual rule") << 100 << 2 << 27;
        QTest::newRow("three lines") << 100 << 3 << 18;
        QTest::newRow("six lines") << 100 << 6 << 9;
        // 27 * 2 / 8 is below 7, so the minimum of 8 applies.
        QTest::newRow("eight lines: the minimum") << 100 << 8 << 8;
        QTest::newRow("a tiny pane: the minimum") << 0 << 4 << 8;
    }
    void paneFontSizeForLines()
    {
        QFETCH(int, heightPx);
        QFETCH(int, lines);
        QFETCH(int, size);
        QCOMPARE(SubtitleSynchronizer::paneFontSize(heightPx, lines), size);
    }

    // Rows that reach the track after the ticks began (a loader that finishes later, rows
    // added in parts, a new film's rows) are found at the next tick; the cleared track's rows
    // are gone at once.
    void rowsArrivingLaterAreShown()
    {
        Rig rig({});
        // A tick on an empty track draws nothing, so the pane still has no markup at all.
        rig.tickAt(1.5);
        QCOMPARE(rig.host.html, QString());
        rig.track.appendRow(
            SubtitleRow { { "1", "00:00:01,000", "00:00:02,000", "First", "", "" } });
        rig.tickAt(1.6);
        QCOMPARE(rig.host.html, rig.htmlFor("First", " "));
        // Adds a row while another is showing. At 1.7 both are due and share the pane, so rows
        // added in parts must be noticed even in the middle of a subtitle.
        rig.track.appendRow(
            SubtitleRow { { "2", "00:00:01,500", "00:00:02,500", "Second", "", "" } });
        rig.tickAt(1.7);
        QCOMPARE(rig.host.html, rig.htmlFor("First", "Second"));
        // The track now holds one row where it held two, and neither First nor Second may linger
        // in the pane.
        fillTrack(rig.track, { QStringLiteral("00:00:01,000|00:00:02,000|Other film||") });
        rig.tickAt(1.8);
        QCOMPARE(rig.host.html, rig.htmlFor("Other film", " "));
    }

    // The loader hands over an index built on its own thread over the rows it gives the track:
    // the ticks use it as it is when its row count fits the track, and build their own when not.
    // The handed index is built over rows with other times, so the pane shows which one the
    // tick used.
    void handedOverIndex_data()
    {
        QTest::addColumn<QStringList>("indexedRows");
        QTest::addColumn<QString>("shownAt5");

        // At 5.0 only Y is due in the handed index, and Y is its row 1. Row 1 of the track is B,
        // whose own time is 9 s to 10 s, so B can show only through the handed index.
        QTest::newRow("fits: used")
            << QStringList { "00:00:09,000|00:00:10,000|X||", "00:00:04,000|00:00:06,000|Y||" }
            << "B";
        // One indexed row against two in the track: the handed index is dropped, and a new one
        // finds A, due from 4.5 to 5.5.
        QTest::newRow("other row count: built afresh")
            << QStringList { "00:00:04,000|00:00:06,000|X||" } << "A";
    }

    void handedOverIndex()
    {
        QFETCH(QStringList, indexedRows);
        QFETCH(QString, shownAt5);
        Rig rig({ QStringLiteral("00:00:04,500|00:00:05,500|A||"),
            QStringLiteral("00:00:09,000|00:00:10,000|B||") });
        SubtitleTrack indexed;
        fillTrack(indexed, indexedRows);
        SubtitleTimeIndex index;
        index.build(indexed);
        // The index is moved into the engine, so the local one must not be used after this line.
        rig.sync.adoptTimeIndex(std::move(index));
        rig.tickAt(5.0);
        // Y's time, B's row: the handed index names rows of the track it came with.
        QCOMPARE(rig.host.html, rig.htmlFor(shownAt5, " "));
        // A change of the track afterwards makes it stale like any index.
        fillTrack(rig.track,
            { QStringLiteral("00:00:04,900|00:00:05,100|C||"),
                QStringLiteral("00:00:09,000|00:00:10,000|D||") });
        // The new rows are again two, so the row count alone cannot reveal the change. A stale
        // index would still name row 1 and show D instead of C.
        rig.tickAt(5.01);
        QCOMPARE(rig.host.html, rig.htmlFor("C", " "));
    }

    void roundToMilliseconds_data()
    {
        // The halves are sixteenths of a second, which a double holds exactly, so they are true
        // ties: 2062.5 goes to 2062 and 2187.5 to 2188. The negative case shows the same rule on
        // the other side of zero.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("rounded");
        QTest::newRow("below half") << 1.0004 << 1.0;
        QTest::newRow("above half") << 1.0006 << 1.001;
        QTest::newRow("half to even, down") << 2.0625 << 2.062;
        QTest::newRow("half to even, up") << 2.1875 << 2.188;
        QTest::newRow("negative half") << -2.0625 << -2.062;
        QTest::newRow("whole") << 62.5 << 62.5;
    }
    void roundToMilliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(double, rounded);
        QCOMPARE(SubtitleSynchronizer::roundToMilliseconds(seconds), rounded);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleSynchronizer)
#include "tst_subtitlesynchronizer.moc"
