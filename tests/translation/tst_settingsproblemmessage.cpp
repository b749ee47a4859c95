/*
 * Checks, word for word, the message shown for each kind of settings problem. initTestCase runs
 * once and fills the global message table; each row of message_data then becomes one
 * SettingsProblem, whose message is compared as a whole. The path in the problem is only text, so
 * no settings file is needed.
 */
#include "translation/SettingsProblemMessage.h"
#include "translation/Translate.h"

#include <QTest>

// The message names the file, where it was kept and the system's reason, each shown as text
// (the dialog renders HTML), and goes through the translation: the message table holds a
// language whose texts begin with "T: ".
class TestSettingsProblemMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Five entries for the five kinds below other than None. The prefix is the only difference
        // from the source text, so its presence in a result proves that the message table was
        // asked.
        for (int n = 25; n <= 29; ++n)
            programMessageTable().setTranslation(
                n, QStringLiteral("T: ") + MessageTable::sourceText(n));
    }

    void message_data()
    {
        // Kind travels as an int, which needs no meta-type declaration; message() casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("keptAs");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("expected");

        // No problem gives an empty text, without even the prefix.
        QTest::newRow("nothing wrong") << int(SettingsProblem::Kind::None) << ""
                                       << ""
                                       << "";
        // The <a> in both names must come out as &lt;a&gt;, or the dialog would take it for a tag.
        QTest::newRow("kept aside")
            << int(SettingsProblem::Kind::KeptAside) << "/c/<a>.json.corrupt"
            << ""
            << "T: The settings file /c/&lt;a&gt;.json could not be read and was kept as "
               "/c/&lt;a&gt;.json.corrupt. The player starts with its default settings.";
        // The name with .2 is shown as given in keptAs; it cannot be derived from the path.
        QTest::newRow("too large")
            << int(SettingsProblem::Kind::TooLarge) << "/c/<a>.json.corrupt.2"
            << ""
            << "T: The settings file /c/&lt;a&gt;.json is too large to hold settings and was "
               "kept as /c/&lt;a&gt;.json.corrupt.2. The player starts with its default settings.";
        QTest::newRow("unreadable")
            << int(SettingsProblem::Kind::Unreadable) << ""
            << "it is a folder"
            << "T: The settings file /c/&lt;a&gt;.json cannot be read (it is a folder). It is "
               "left as it is; the player starts with its default settings and keeps no changes.";
        QTest::newRow("read-only")
            << int(SettingsProblem::Kind::ReadOnly) << ""
            << "Permission denied"
            << "T: The settings file /c/&lt;a&gt;.json cannot be written (Permission denied). "
               "Changes made now will not be kept.";
        QTest::newRow("not saved")
            << int(SettingsProblem::Kind::NotSaved) << ""
            << "No space left on device"
            << "T: The settings could not be saved to /c/&lt;a&gt;.json (No space left on "
               "device). The file keeps the settings it had.";
    }
    void message()
    {
        QFETCH(int, kind);
        QFETCH(QString, keptAs);
        QFETCH(QString, reason);
        QFETCH(QString, expected);
        // The members are filled by position: kind, path, the name the file was kept as, reason.
        const SettingsProblem problem { SettingsProblem::Kind(kind), QStringLiteral("/c/<a>.json"),
            keptAs, reason };
        QCOMPARE(settingsProblemMessage(problem), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsProblemMessage)
#include "tst_settingsproblemmessage.moc"
