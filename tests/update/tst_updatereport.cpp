/*
 * Feeds lists of server reply lines to MakeUpdateReport and compares the finished dialog: whether
 * it is shown, its HTML and its kind. Texts pass through the global message table, and those
 * without a translation are logged in Missing.log inside a temporary language folder, which the
 * tests read back to learn whether translating took place. Table and log outlive a single test, so
 * cleanup empties both between rows. SplitResultLines, which turns raw reply text into such lines,
 * is tested separately at the end.
 */
#include "translation/Translate.h"
#include "update/UpdateReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has no trailing slash: the expected links below are this text followed by "/download.html" and
// "/privileged.html".
const QString server = QStringLiteral("http://www.veltrane.example");
const QString ownVersion = QStringLiteral("1.1.0.4");

// The HTML is compared character by character, so the blanks around the dash and before the breaks
// belong to the expected result.
const QString downloadLink
    = QStringLiteral("  -  <A href=\"http://www.veltrane.example/download.html#tevoro\">"
                     "http://www.veltrane.example/download</A>    <BR><BR>");
// Ends without line breaks, unlike downloadLink, because it closes the report.
const QString privilegedLink = QStringLiteral(
    "  -  <A "
    "href=\"http://www.veltrane.example/privileged.html\">http://www.veltrane.example/p</A>");
// Two separate messages joined by <BR><BR>; translatedTexts replaces the halves one by one through
// entries 18 and 19.
const QString failureText
    = QStringLiteral("Unable to connect to QVX server.<BR><BR>Please, check Internet connection.");

} // namespace

class TestUpdateReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_languageFolder;

    // The texts that Translate met without a translation, as Missing.log holds them.
    QStringList missingTexts() const
    {
        // Without a log there is nothing to open, and the empty list then means that no text
        // lacked a translation.
        QFile log(m_languageFolder.filePath(QStringLiteral("Missing.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Entries end in CR LF, so splitting leaves an empty part after the last one; skipping it
        // turns "A\r\n" into one entry instead of two.
        return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the test functions, so none of them
        // works with an unusable folder.
        QVERIFY(m_languageFolder.isValid());
        setLanguageFolder(m_languageFolder.path());
    }

    // Qt Test calls this after each data row, not just after each test function.
    void cleanup()
    {
        // Otherwise the Italian texts set by translatedTexts would turn up in the English reports
        // of placeholder.
        programMessageTable().clear();
        // A log left by a shown report would make the next hidden one look as if it had translated
        // something.
        QFile::remove(m_languageFolder.filePath(QStringLiteral("Missing.log")));
    }

    void report_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("shown");
        // 1 stands for the failure reports and 2 for the others; rows that show nothing carry a
        // value that is not compared.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("html");

        const QString update = QStringLiteral("Update available:<BR><BR>");
        QTest::newRow("nothing waits") << QStringList() << false << false << 2 << "";
        QTest::newRow("same version")
            << QStringList { "1.1.0.4" } << false << true << 2 << "No update available.";
        // The first line is trimmed before the comparison, and once it equals the own version the
        // second line has no effect.
        QTest::newRow("same version, spaces and tab") << QStringList { " \t1.1.0.4  ",
            "2.0" } << false << true << 2 << "No update available.";
        QTest::newRow("same version, silent")
            << QStringList { "1.1.0.4" } << true << false << 2 << "";
        QTest::newRow("newer, one line") << QStringList { "1.2.0.0" } << false << true << 2
                                         << update + "Version: 1.2.0.0" + downloadLink;
        // An empty second line counts as absent, so the single "Version:" form is used.
        QTest::newRow("older, empty second line") << QStringList { "1.0.9.9",
            "" } << false << true << 2 << update + "Version: 1.0.9.9" + downloadLink;
        // Lines are shown untrimmed: the caption "Standard Version:" brings two blanks and the
        // line one more, which makes the three expected here.
        QTest::newRow("two lines, untrimmed, third ignored")
            << QStringList { " 1.2.0.0", "Pro 3 ", "junk" } << false << true << 2
            << update + "Standard Version:   1.2.0.0" + downloadLink + "Privileged Version: Pro 3 "
                + privilegedLink;
        // Only an empty second line is dropped. Two blanks are content and select the two-line
        // form, where they follow the caption's own blank.
        QTest::newRow("second line of spaces counts")
            << QStringList { "1.2", "  " } << false << true << 2
            << update + "Standard Version:  1.2" + downloadLink
                + "Privileged Version:   " + privilegedLink;
        // Silent mode holds back failures and "No update available.", but a found update is still
        // announced.
        QTest::newRow("newer, silent") << QStringList { "1.2.0.0" } << true << true << 2
                                       << update + "Version: 1.2.0.0" + downloadLink;
        // The reason after "ERR:" does not reach the user; the general failure text takes its
        // place.
        QTest::newRow("failure") << QStringList { "ERR: (Null)" } << false << true << 1
                                 << failureText;
        QTest::newRow("server name not found")
            << QStringList { "ERR: Host not found: www.veltrane.example" } << false << true << 1
            << "The update server could not be reached: its name was not found.";
        QTest::newRow("server name not found, silent")
            << QStringList { "ERR: Host not found: www.veltrane.example" } << true << false << 1
            << "";
        QTest::newRow("failure, silent")
            << QStringList { "ERR: refused" } << true << false << 1 << "";
        // Lower-case "err:" does not mark a failure, so the line is taken as a version that
        // differs from the own one.
        QTest::newRow("failure prefix is exact case")
            << QStringList { "err: busy" } << false << true << 2
            << update + "Version: err: busy" + downloadLink;
        // Server lines are escaped before they join the markup: <, >, & and the double quote
        // become entities, while the report's own links stay live.
        QTest::newRow("markup from the server is text")
            << QStringList { "<A href=evil>1.2</A>", "\"x\" & <b>" } << false << true << 2
            << update + "Standard Version:  &lt;A href=evil&gt;1.2&lt;/A&gt;" + downloadLink
                + "Privileged Version: &quot;x&quot; &amp; &lt;b&gt;" + privilegedLink;
    }
    void report()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, silent);
        QFETCH(bool, shown);
        QFETCH(int, kind);
        QFETCH(QString, html);

        // The message table is empty here, so a report that is shown has to leave at least one
        // entry in the log.
        const UpdateReport report = MakeUpdateReport(lines, silent, server, ownVersion);
        QCOMPARE(report.showDialog, shown);
        QCOMPARE(report.html, html);
        if (shown)
            QCOMPARE(report.kind, kind);
        // Translating writes missing texts to a log; a report that is not shown translates nothing.
        QCOMPARE(missingTexts().isEmpty(), !shown);
    }

    void translatedTexts_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("html");
        // Entry 23 is a pattern whose %s takes the server's line: "Versione %s pronta" with "2.0"
        // gives "Versione 2.0 pronta".
        QTest::newRow("one line") << QStringList { "2.0" }
                                  << "Nuovo:<BR><BR>Versione 2.0 pronta" + downloadLink;
        // The two version captions have no entry in the message table: they stay as they are.
        QTest::newRow("two lines") << QStringList { "2.0", "P" }
                                   << "Nuovo:<BR><BR>Standard Version:  2.0" + downloadLink
                + "Privileged Version: P" + privilegedLink;
        QTest::newRow("failure") << QStringList { "ERR:" } << "Errore<BR><BR>Controlla";
        QTest::newRow("no update") << QStringList { "1.1.0.4" } << "Niente";
    }
    void translatedTexts()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, html);
        // Keys are message numbers: 16 heads an update, 17 reports none, 18 and 19 form the
        // failure text and 23 is the single version line.
        const QHash<int, QString> table {
            { 16, "Nuovo:" },
            { 23, "Versione %s pronta" },
            { 18, "Errore" },
            { 19, "Controlla" },
            { 17, "Niente" },
        };
        for (auto it = table.begin(); it != table.end(); ++it)
            programMessageTable().setTranslation(it.key(), it.value());
        QCOMPARE(MakeUpdateReport(lines, false, server, ownVersion).html, html);
    }

    void placeholder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        // Just the first %s is filled; the second stays in the text as it is.
        QTest::newRow("first of two") << "%s / %s"
                                      << "2.0"
                                      << "2.0 / %s";
        // A translation without %s is used unchanged, and the version is then not shown.
        QTest::newRow("none") << "Version"
                              << "2.0"
                              << "Version";
        // The inserted line is not searched again, so its own %s survives: "V %s" with "%s1" gives
        // "V %s1".
        QTest::newRow("value holds %s") << "V %s"
                                        << "%s1"
                                        << "V %s1";
    }
    void placeholder()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, line);
        QFETCH(QString, text);
        // Only the version line is replaced, which is why the expected heading below remains
        // English.
        programMessageTable().setTranslation(23, pattern);
        const QString html = MakeUpdateReport({ line }, false, server, ownVersion).html;
        QCOMPARE(html, "Update available:<BR><BR>" + text + downloadLink);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("CR LF") << "1.2\r\nPro" << QStringList { "1.2", "Pro" };
        QTest::newRow("LF") << "1.2\nPro" << QStringList { "1.2", "Pro" };
        QTest::newRow("CR") << "1.2\rPro" << QStringList { "1.2", "Pro" };
        QTest::newRow("break at the end") << "1.2\r\n" << QStringList { "1.2" };
        // A break ends a line rather than separating two: a lone break yields one empty line,
        // empty text yields none, and "1.2\r\n" has no empty line after it.
        QTest::newRow("only a break") << "\r\n" << QStringList { "" };
        // "\r\r\n" is a CR followed by a CR LF pair, so it ends "b" and then one empty line;
        // taking it as three breaks would give an extra entry.
        QTest::newRow("empty lines kept")
            << "a\n\nb\r\r\nc" << QStringList { "a", "", "b", "", "c" };
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitResultLines(text), lines);
    }
};

// Reports are built without widgets, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestUpdateReport)
#include "tst_updatereport.moc"
