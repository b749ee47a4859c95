/*
 * Checks the lookup of texts in the message table, the log of texts without a translation, and the
 * folders derived from the program folder. Translate depends on global state, namely the message
 * table and the language folder. init therefore resets both and removes the old log before each
 * test and each row. Tests that point the language folder elsewhere leave it to init to set it
 * back.
 */
#include "translation/Translate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Translate and Missing.log, against real files in a temporary language folder.
class TestTranslate : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file in it passes from one test to the next unless
    // init removes it.
    QTemporaryDir m_folder;

    // The text <no log> stands for a file that cannot be opened, so a row can tell a log that was
    // never made from an empty one.
    QByteArray log() const
    {
        QFile file(m_folder.filePath("Missing.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
    }

private slots:
    void init()
    {
        QFile::remove(m_folder.filePath("Missing.log"));
        setLanguageFolder(m_folder.path());
        programMessageTable().clear();
    }

    void lookups_data()
    {
        QTest::addColumn<int>("entry"); // slot filled before the calls, 0 for none
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QByteArray>("log");

        // Error: is the source text of slot 21. A hit must not even create the log.
        QTest::newRow("translated") << 21 << "Fehler:" << QStringList { "Error:" }
                                    << QStringList { "Fehler:" } << QByteArray("<no log>");
        // The source text of slot 5 is Italian, so the English sentence is a translation like any
        // other.
        QTest::newRow("Italian source translated")
            << 5 << "No subtitles found:" << QStringList { "Sottotitoli non presenti:" }
            << QStringList { "No subtitles found:" } << QByteArray("<no log>");
        // A source text whose slot is empty comes back unchanged and is logged, just like an
        // unknown text.
        QTest::newRow("empty slot") << 0 << "" << QStringList { "Error:" }
                                    << QStringList { "Error:" } << QByteArray("Error:\r\n");
        // Repeated misses are not merged: two calls give two lines, with the trailing spaces kept.
        QTest::newRow("not a fixed text, logged at every call")
            << 21 << "Fehler:" << QStringList { "Standard Version:  ", "Standard Version:  " }
            << QStringList { "Standard Version:  ", "Standard Version:  " }
            << QByteArray("Standard Version:  \r\nStandard Version:  \r\n");
        QTest::newRow("case-sensitive") << 21 << "Fehler:" << QStringList { "error:" }
                                        << QStringList { "error:" } << QByteArray("error:\r\n");
        // Error: x begins with a source text but is not equal to one, so it misses; the second
        // call hits, and the log holds the first text only.
        QTest::newRow("whole text")
            << 21 << "Fehler:" << QStringList { "Error: x", "Error:" }
            << QStringList { "Error: x", "Fehler:" } << QByteArray("Error: x\r\n");
        QTest::newRow("non-ASCII logged as UTF-8")
            << 0 << "" << QStringList { "Übersetzung" } << QStringList { "Übersetzung" }
            << QString("Übersetzung\r\n").toUtf8();
    }
    void lookups()
    {
        QFETCH(int, entry);
        QFETCH(QString, translation);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, results);
        QFETCH(QByteArray, log);
        // With entry 0 this call has no effect, and the row runs with an empty table.
        programMessageTable().setTranslation(entry, translation);
        QStringList returned;
        for (const QString &text : calls)
            returned << Translate(text);
        QCOMPARE(returned, results);
        // this-> is needed because the fetched variable log hides the member function.
        QCOMPARE(this->log(), log);
    }

    void logIsAppendedNeverTruncated()
    {
        QFile file(m_folder.filePath("Missing.log"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("From an earlier run\r\n");
        file.close();
        Translate("Line 1");
        QCOMPARE(log(), QByteArray("From an earlier run\r\nLine 1\r\n"));
    }

    // Valid numbers run from 1 to MaxEntry. The loop covers one more at both ends, so it would
    // also show a text that landed in a neighbouring slot.
    void entriesOutsideTheTableAreIgnored()
    {
        programMessageTable().setTranslation(0, "zero");
        programMessageTable().setTranslation(MessageTable::MaxEntry + 1, "past the last");
        for (int n = 0; n <= MessageTable::MaxEntry + 1; ++n)
            QVERIFY(programMessageTable().translation(n).isEmpty());
        QCOMPARE(MessageTable::sourceText(0), QString());
        QCOMPARE(MessageTable::sourceText(MessageTable::MaxEntry + 1), QString());
    }

    // Translate must return its text although the log cannot be opened, and must not create the
    // folder for it.
    void missingFolderLogsNothing()
    {
        const QString absent = m_folder.filePath("absent");
        setLanguageFolder(absent);
        QCOMPARE(Translate("Error:"), QString("Error:"));
        QVERIFY(!QFileInfo::exists(absent));
    }

    // A folder that was never set must not put Missing.log into the current directory.
    void unsetFolderLogsNothing()
    {
        // An empty directory becomes the current one, so a log written to a bare file name would
        // show up here.
        QTemporaryDir current;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        setLanguageFolder(QString());
        QCOMPARE(Translate("Error:"), QString("Error:"));
        // The result is stored first and checked last, because a failing QVERIFY returns at once
        // and would leave the process in a directory that is about to be deleted.
        const bool logged = QFileInfo::exists(current.filePath("Missing.log"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(!logged);
    }

    // The program folder ends in one slash whether or not it was given with one. An unset folder
    // must leave both empty, since a slash added to an empty text would name the root directory.
    void programFolderGivesLanguageFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("language");
        QTest::newRow("with slash") << "/opt/tevoro/"
                                    << "/opt/tevoro/"
                                    << "/opt/tevoro/TevoroPlayer.lng/";
        QTest::newRow("without slash") << "/opt/tevoro"
                                       << "/opt/tevoro/"
                                       << "/opt/tevoro/TevoroPlayer.lng/";
        QTest::newRow("unset") << ""
                               << ""
                               << "";
    }
    void programFolderGivesLanguageFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, program);
        QFETCH(QString, language);
        setProgramFolder(folder);
        QCOMPARE(ProgramFolder(), program);
        QCOMPARE(LanguageFolder(), language);
    }
};

QTEST_GUILESS_MAIN(TestTranslate)
#include "tst_translate.moc"
