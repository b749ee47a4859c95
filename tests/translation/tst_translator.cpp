#include "translation/Translate.h"
#include "translation/Translator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Stand-ins for the windows and their components: plain QObjects with the Qt property names
// that the widgets have, so the logic translator is tested without a widget.
class FakeComponent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(QString statusTip MEMBER statusTip)
    Q_PROPERTY(int number MEMBER number)

public:
    // The tool tip starts as "designed" so that a test can tell a line that was ignored from one
    // that set an empty or other value. The status tip starts empty.
    FakeComponent(const QString &name, QObject *parent, const QString &designedText = {})
        : QObject(parent)
        , text(designedText)
        , toolTip("designed")
    {
        // The component part of a language line is matched against this object name.
        setObjectName(name);
    }
    QString text;
    QString toolTip;
    QString statusTip;
    // Lets a row show that a line cannot set a property that is not a string.
    int number = 0;
};

// The caption of a window goes to windowTitle, whereas that of a component goes to text. The
// object name is what the first part of a line must match.
class FakeWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)

public:
    explicit FakeWindow(const QString &name, QObject *parent = nullptr)
        : QObject(parent)
        , windowTitle("designed")
    {
        setObjectName(name);
    }
    QString windowTitle;
};

// The translator knows an HTML label by its class name.
class HtmlLabel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString toolTip MEMBER toolTip)

public:
    // html gets the "designed" mark because one row expects it to stay untouched; the tool tip
    // starts empty.
    HtmlLabel(const QString &name, QObject *parent)
        : QObject(parent)
        , html("designed")
    {
        setObjectName(name);
    }
    QString html;
    QString toolTip;
};

namespace {

// The windows and components that the tests name. The components are created without keeping a
// pointer, since their QObject parent deletes them. The three windows are members and are complete
// before the constructor body runs, so their addresses can serve as parents there.
struct Windows
{
    Windows()
    {
        // The buttons sit one level down, below a panel, so a search among the direct children of
        // the window would not find them.
        auto *commands = new FakeComponent("P_Commands", &main);
        new FakeComponent("B_Play", commands);
        new FakeComponent("B_Open", commands);
        new FakeComponent("Img_Lang", commands);
        // The caption is no number, so CharPage becomes 1 until a language file puts a number
        // here.
        new FakeComponent("ChrSet", &main, "ChrSet");
        new FakeComponent("CB_Glue", &subs, "Glue window");
        new FakeComponent("B_Close", &subs);
        new HtmlLabel("HTMLabel1", &dialog);
        new FakeComponent("B_Ok", &dialog);
    }
    // A window name other than MainForm or SubsForm means the dialog. findChild searches all
    // levels and gives null for an unknown component.
    QObject *find(const QString &window, const QString &component)
    {
        QObject *root = window == "MainForm" ? &main : window == "SubsForm" ? &subs : &dialog;
        return component.isEmpty() ? root : root->findChild<QObject *>(component);
    }
    QList<QObject *> list() { return { &main, &subs, &dialog }; }

    FakeWindow main { "MainForm" };
    FakeWindow subs { "SubsForm" };
    FakeWindow dialog { "DialogForm" };
};

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // SetLanguage stores Language and CharPage in this object, so it has to outlive the
    // translator. Members are destroyed in reverse order, which takes the translator first.
    Settings m_settings;
    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<Translator> m_translator;

    // The file is closed and flushed when the QFile goes out of scope, before the translator opens
    // it by name. Truncating matters because many rows reuse the name Test, and a shorter line
    // must not keep the tail of a longer one. A failed QVERIFY returns from this helper only, not
    // from the test that called it.
    void writeLanguage(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_folder.filePath(name + ".lng"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A missing object gives a text that no row expects, so a misspelt name in a row fails the
    // comparison instead of crashing.
    QVariant valueOf(const QString &window, const QString &component, const char *property)
    {
        QObject *object = m_windows->find(window, component);
        return object ? object->property(property) : QVariant("<no such object>");
    }

private slots:
    void init()
    {
        setLanguageFolder(m_folder.path());
        programMessageTable().clear();
        QFile::remove(m_folder.filePath("Missing.log"));
        // Assigned and not rebuilt, because the translator works on this very object.
        m_settings = Settings();
        // The translator of the previous row still lists the old windows when they are deleted
        // here. It copes with that, as windowsDestroyedAreSkipped shows, and is replaced next.
        m_windows = std::make_unique<Windows>();
        m_translator = std::make_unique<Translator>(m_settings);
        m_translator->setWindows(m_windows->list());
    }

    // A row whose line must have no effect expects the initial value: "designed", "Glue window" or
    // 0. In the lines, hint stands for toolTip, and caption for text, windowTitle or html,
    // depending on the object.
    void propertyLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("component"); // empty: the window itself
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        // Main window: names and value are used exactly as written.
        QTest::newRow("main hint") << "MainForm.B_Open.hint=Open a film"
                                   << "MainForm"
                                   << "B_Open" << QByteArray("toolTip") << QVariant("Open a film");
        QTest::newRow("main value untrimmed")
            << "MainForm.B_Open.hint= Open \t"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant(" Open \t");
        // Component and property names match in any case; the window name does not, as the row for
        // mainform shows.
        QTest::newRow("main names in any case")
            << "MainForm.b_OPEN.Hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("x");
        // The property name is " hint" with its space, and no property is called that.
        QTest::newRow("main space before property")
            << "MainForm.B_Open. hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        QTest::newRow("main space before =")
            << "MainForm.B_Open.hint =x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        QTest::newRow("main space after window")
            << "MainForm .B_Open.hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        // An indented property line is ignored, unlike an indented message entry, because the
        // space becomes part of the window name.
        QTest::newRow("main indented by a space")
            << " MainForm.B_Open.hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        QTest::newRow("main indented by a tab")
            << "\tMainForm.B_Open.hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        QTest::newRow("main window caption")
            << "MainForm.caption=TevoroPlayer"
            << "MainForm"
            << "" << QByteArray("windowTitle") << QVariant("TevoroPlayer");
        QTest::newRow("main component below a panel")
            << "MainForm.B_Play.hint=Play"
            << "MainForm"
            << "B_Play" << QByteArray("toolTip") << QVariant("Play");
        // The panel may be named or left out: both this path and the shorter one of the row before
        // reach the same button.
        QTest::newRow("main path through the panel")
            << "MainForm.P_Commands.B_Play.hint=Play"
            << "MainForm"
            << "B_Play" << QByteArray("toolTip") << QVariant("Play");
        QTest::newRow("main window name in lower case")
            << "mainform.B_Open.hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        // The line belongs to the main window's pass by its first name, but the search stays below
        // the main window, and CB_Glue is in SubsForm.
        QTest::newRow("main never reaches into another window")
            << "MainForm.CB_Glue.caption=x"
            << "SubsForm"
            << "CB_Glue" << QByteArray("text") << QVariant("Glue window");
        QTest::newRow("comment") << "// MainForm.B_Open.hint=x"
                                 << "MainForm"
                                 << "B_Open" << QByteArray("toolTip") << QVariant("designed");
        QTest::newRow("semicolon comment")
            << ";MainForm.B_Open.hint=x"
            << "MainForm"
            << "B_Open" << QByteArray("toolTip") << QVariant("designed");

        // Secondary windows: parts trimmed.
        QTest::newRow("secondary caption") << "SubsForm.CB_Glue.caption=Attach"
                                           << "SubsForm"
                                           << "CB_Glue" << QByteArray("text") << QVariant("Attach");
        // The space after the window name is tolerated here, while a space before it, in the next
        // row, makes the line miss its window.
        QTest::newRow("secondary spaces trimmed")
            << "SubsForm . CB_Glue . Caption =  Attach it \t"
            << "SubsForm"
            << "CB_Glue" << QByteArray("text") << QVariant("Attach it");
        QTest::newRow("secondary indented")
            << " SubsForm.CB_Glue.caption=x"
            << "SubsForm"
            << "CB_Glue" << QByteArray("text") << QVariant("Glue window");
        QTest::newRow("secondary window name in lower case")
            << "subsform.CB_Glue.caption=x"
            << "SubsForm"
            << "CB_Glue" << QByteArray("text") << QVariant("Glue window");
        // LanguageLine::formLine needs two dots before the =, so a secondary window's own title is
        // out of reach; the main window's pass accepts the short form.
        QTest::newRow("secondary own caption cannot be set")
            << "SubsForm.caption=x"
            << "SubsForm"
            << "" << QByteArray("windowTitle") << QVariant("designed");
        // A name other than hint and caption is taken as the name of the property itself, in any
        // case: STATUSTIP finds statusTip.
        QTest::newRow("any string property")
            << "SubsForm.B_Close.STATUSTIP=Hides"
            << "SubsForm"
            << "B_Close" << QByteArray("statusTip") << QVariant("Hides");
        // The component does have this property, but 5 is not converted for it and it stays 0.
        QTest::newRow("no number property") << "SubsForm.B_Close.number=5"
                                            << "SubsForm"
                                            << "B_Close" << QByteArray("number") << QVariant(0);

        // HTML labels: caption is the HTML text, hint the tool tip, nothing else.
        QTest::newRow("HTML caption")
            << "DialogForm.HTMLabel1.caption=<b>Hi</b>, you"
            << "DialogForm"
            << "HTMLabel1" << QByteArray("html") << QVariant("<b>Hi</b>, you");
        QTest::newRow("HTML hint") << "DialogForm.HTMLabel1.hint=Message"
                                   << "DialogForm"
                                   << "HTMLabel1" << QByteArray("toolTip") << QVariant("Message");
        // A string property named html exists, yet the line does not reach it by that name; on an
        // HTML label only caption leads there.
        QTest::newRow("HTML other name")
            << "DialogForm.HTMLabel1.html=x"
            << "DialogForm"
            << "HTMLabel1" << QByteArray("html") << QVariant("designed");
    }
    void propertyLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, window);
        QFETCH(QString, component);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        writeLanguage("Test", line.toUtf8() + "\r\n");
        // SetLanguage goes over all the listed windows, so a row for any of the three needs no
        // further call.
        m_translator->SetLanguage("Test");
        QCOMPARE(valueOf(window, component, property.constData()), expected);
    }

    // A line of another window that mentions MainForm is applied by the main window's pass,
    // untrimmed, and again, trimmed, by its own window's pass.
    void lineMentioningMainFormAppliedTwice()
    {
        writeLanguage("Test", "SubsForm.B_Close.hint= Hide, back to MainForm \r\n");
        // SetLanguage would set this name itself. It is set by hand because the two passes are
        // called singly, so that the value can be looked at between them.
        m_settings.Language = "Test";
        m_translator->TranslateMainForm(&m_windows->main);
        QCOMPARE(valueOf("SubsForm", "B_Close", "toolTip"), QVariant(" Hide, back to MainForm "));
        m_translator->TranslateForm(&m_windows->subs);
        QCOMPARE(valueOf("SubsForm", "B_Close", "toolTip"), QVariant("Hide, back to MainForm"));
    }

    // For entry 0 no slot at all may be filled. The test goes through all entry numbers, so a text
    // that landed in a wrong slot shows up too.
    void messageEntries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("entry"); // the one slot filled, 0 for none
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "msg[005]=No subtitles:" << 5 << "No subtitles:";
        QTest::newRow("indented") << "  msg[024]=Language" << 24 << "Language";
        QTest::newRow("quoted") << "msg[007]=' SUBTITLES '" << 7 << " SUBTITLES ";
        QTest::newRow("one digit") << "msg[1]=x" << 0 << "";
        QTest::newRow("zero") << "msg[000]=x" << 0 << "";
        QTest::newRow("above the table") << "msg[999]=x" << 0 << "";
        // The three characters -01 are a valid decimal, -1, so the line parses and it is the table
        // that has no such slot.
        QTest::newRow("negative") << "msg[-01]=x" << 0 << "";
        QTest::newRow("not a number") << "msg[abc]=x" << 0 << "";
        QTest::newRow("no =") << "msg[005]" << 0 << "";
    }
    void messageEntries()
    {
        QFETCH(QString, line);
        QFETCH(int, entry);
        QFETCH(QString, text);
        writeLanguage("Test", line.toUtf8());
        m_translator->SetLanguage("Test");
        for (int n : MessageTable::entryNumbers())
            QCOMPARE(programMessageTable().translation(n), n == entry ? text : QString());
    }

    // Message entries are left to the main window's pass: this pass reads the same file, applies
    // its own line and leaves slot 5 empty.
    void secondaryWindowsReadNoMessages()
    {
        writeLanguage("Test", "msg[005]=x\nSubsForm.CB_Glue.caption=Attach\n");
        m_settings.Language = "Test";
        m_translator->TranslateForm(&m_windows->subs);
        QCOMPARE(valueOf("SubsForm", "CB_Glue", "text"), QVariant("Attach"));
        QCOMPARE(programMessageTable().translation(5), QString());
    }

    // The window fonts take the three characters after the "=", CharPage the caption of ChrSet.
    void charsetLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("windowCharset");
        QTest::addColumn<int>("charPage");
        QTest::newRow("plain") << "MainForm.ChrSet.caption=204" << 204 << 204;
        QTest::newRow("space before") << "MainForm.ChrSet.caption= 204" << 20 << 204;
        QTest::newRow("space after") << "MainForm.ChrSet.caption=204 " << 204 << 1;
        QTest::newRow("not a number") << "MainForm.ChrSet.caption=Cyrillic" << 1 << 1;
    }
    void charsetLine()
    {
        QFETCH(QString, line);
        QFETCH(int, windowCharset);
        QFETCH(int, charPage);
        writeLanguage("Test", (line + "\nDialogForm.HTMLabel1.caption=x\n").toUtf8());
        m_translator->SetLanguage("Test");
        QCOMPARE(int(m_settings.CharPage), charPage);
        QCOMPARE(Translator::fontCharset(&m_windows->main), windowCharset);
        QCOMPARE(Translator::fontCharset(&m_windows->subs), windowCharset);
        QCOMPARE(Translator::fontCharset(&m_windows->dialog), windowCharset);
        // The HTML label follows CharPage and not the windows: with a space before 204 the windows
        // get 20 and the label gets 204.
        QCOMPARE(Translator::fontCharset(m_windows->find("DialogForm", "HTMLabel1")), charPage);
        // Only labels, buttons, check boxes, combo boxes and lists take it; this is none.
        QCOMPARE(Translator::fontCharset(m_windows->find("DialogForm", "B_Ok")), -1);
        // The code page follows CharPage as well. With a space after 204 the windows have 204, but
        // CharPage is 1 and the code page 1252.
        QCOMPARE(m_translator->legacyCodePage(), charPage == 204 ? 1251 : 1252);
    }

    // What a language file does not mention keeps the previous language's value.
    void laterLanguageKeepsWhatItLacks()
    {
        // This file sets five values. The next one overwrites two of them and has no character-set
        // line, so ChrSet keeps the caption 204 and CharPage is read from it again.
        writeLanguage("Russian",
            "MainForm.ChrSet.caption=204\r\nmsg[005]=A5\r\nmsg[006]=A6\r\n"
            "MainForm.B_Open.hint=A-open\r\nMainForm.B_Play.hint=A-play\r\n");
        writeLanguage("Other", "msg[005]=B5\r\nMainForm.B_Open.hint=B-open\r\n");
        // Taken before the first call to show that SetLanguage leaves the current directory as it
        // found it.
        const QString currentBefore = QDir::currentPath();
        m_translator->SetLanguage("Russian");
        m_translator->SetLanguage("Other");
        QCOMPARE(m_settings.Language, QString("Other"));
        QCOMPARE(int(m_settings.CharPage), 204);
        QCOMPARE(Translator::fontCharset(&m_windows->subs), 204);
        // Translate is asked with the source texts of slots 5 and 6: the first was replaced by the
        // second file, the other is left over from the first file.
        QCOMPARE(Translate("Sottotitoli non presenti:"), QString("B5"));
        QCOMPARE(Translate("Carico i sottotitoli..."), QString("A6"));
        QCOMPARE(valueOf("MainForm", "B_Open", "toolTip"), QVariant("B-open"));
        QCOMPARE(valueOf("MainForm", "B_Play", "toolTip"), QVariant("A-play"));
        QCOMPARE(QDir::currentPath(), currentBefore);
    }

    // languageApplied comes once per SetLanguage, with the name, when every window has its
    // texts, also for a language without a file.
    void languageAppliedComesLast_data()
    {
        // No line names Img_Lang: its tool tip is the translation of Language, the source text of
        // slot 24. Without a file the slot is empty and the source text itself is shown.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("glue");
        QTest::addColumn<QString>("languageHint");
        QTest::newRow("with a file") << "Deutsch"
                                     << "Ankleben"
                                     << "Sprache";
        QTest::newRow("without a file") << "Nowhere"
                                        << "Glue window"
                                        << "Language";
    }
    void languageAppliedComesLast()
    {
        QFETCH(QString, language);
        QFETCH(QString, glue);
        QFETCH(QString, languageHint);
        writeLanguage("Deutsch", "msg[024]=Sprache\r\nSubsForm.CB_Glue.caption=Ankleben\r\n");
        QSignalSpy applied(m_translator.get(), &Translator::languageApplied);
        QStringList seen;
        // The texts are read while the signal is being delivered; reading them after SetLanguage
        // would not show that they were set before it. The lambda refers to local variables, so
        // this translator must not change language after the test returns; init replaces it before
        // the next row.
        connect(m_translator.get(), &Translator::languageApplied, this, [&](const QString &name) {
            seen << name << valueOf("SubsForm", "CB_Glue", "text").toString()
                 << valueOf("MainForm", "Img_Lang", "toolTip").toString();
        });
        m_translator->SetLanguage(language);
        QCOMPARE(applied.size(), 1);
        // The list also fails to match if the signal comes twice, since each delivery adds three
        // texts.
        QCOMPARE(seen, QStringList({ language, glue, languageHint }));
    }

    void missingFileChangesNoText()
    {
        // Set to 204 so that the fall to 1 can be seen: even without a file, CharPage is taken
        // anew from the caption of ChrSet.
        m_settings.CharPage = 204;
        m_translator->SetLanguage("Nowhere");
        QCOMPARE(m_settings.Language, QString("Nowhere"));
        // The designed caption of ChrSet is not a number.
        QCOMPARE(int(m_settings.CharPage), 1);
        QCOMPARE(valueOf("MainForm", "B_Open", "toolTip"), QVariant("designed"));
        QCOMPARE(valueOf("MainForm", "Img_Lang", "toolTip"), QVariant("Language"));
        QFile log(m_folder.filePath("Missing.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The lookup for the Img_Lang tool tip is the only miss, so a second lookup or another
        // text would make the comparison fail.
        QCOMPARE(log.readAll(), QByteArray("Language\r\n"));
    }

    void unreadableFileChangesNoText()
    {
        writeLanguage("Good",
            "MainForm.ChrSet.caption=204\nmsg[024]=Язык\n"
            "MainForm.B_Open.hint=Открыть\nSubsForm.CB_Glue.caption=Прицепить\n");
        // Gives the objects, the table and CharPage values that the failed read could destroy.
        m_translator->SetLanguage("Good");
        // A folder by this name exists but cannot be read as a file, which is another case than a
        // missing file. It stays for the rest of the run, so no other test can write a language
        // named Broken.
        QVERIFY(QDir(m_folder.path()).mkdir("Broken.lng"));
        // Both passes over the main window and one over each secondary window say so.
        for (int i = 0; i < 4; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read the language file"));
        // Each ignoreMessage stands for one expected warning, and QtTest fails the test if one
        // does not come, so the count has to change with the number of passes or windows.
        m_translator->SetLanguage("Broken");
        QCOMPARE(m_settings.Language, QString("Broken"));
        // The caption of ChrSet is still 204 from the language before, so CharPage stays too,
        // whereas missingFileChangesNoText starts from the designed caption and gets 1.
        QCOMPARE(int(m_settings.CharPage), 204);
        QCOMPARE(valueOf("MainForm", "B_Open", "toolTip"), QVariant("Открыть"));
        QCOMPARE(valueOf("MainForm", "Img_Lang", "toolTip"), QVariant("Язык"));
        QCOMPARE(valueOf("SubsForm", "CB_Glue", "text"), QVariant("Прицепить"));
        // The failed read has not emptied the message table either, which is why the tool tip
        // above is still in the old language.
        QCOMPARE(Translate("Language"), QString("Язык"));
    }

    void unresolvedLinesAreListed()
    {
        writeLanguage("Test",
            "MainForm.B_Open.hint=ok\n"
            "MainForm.NoSuch.hint=x\n"
            "MainForm.B_Open.nosuchproperty=x\n"
            "MainForm=x\n"
            "SubsForm.CB_Glue.caption=ok\n"
            "SubsForm.NoSuch.caption=x\n"
            "SubsForm.caption=x\n"
            "SetupForm.CB_Lang.hint=for a window not built, mentions MainForm\n"
            "AboutForm.L_Version.caption=never looked at\n"
            "msg[099]=not a property line\n");
        m_translator->SetLanguage("Test");
        // Lines from the main window's pass come first, in file order, then those of SubsForm. The
        // SetupForm line is listed because it mentions MainForm and so is taken up by the main
        // window's pass; the AboutForm line belongs to no listed window and is not reported. A
        // line appears once although the main window is gone over twice.
        QCOMPARE(m_translator->unresolvedLines(),
            (QStringList { "MainForm.NoSuch.hint=x", "MainForm.B_Open.nosuchproperty=x",
                "MainForm=x", "SetupForm.CB_Lang.hint=for a window not built, mentions MainForm",
                "SubsForm.NoSuch.caption=x", "SubsForm.caption=x" }));
        m_translator->clearUnresolvedLines();
        QVERIFY(m_translator->unresolvedLines().isEmpty());
    }

    void windowsDestroyedAreSkipped()
    {
        writeLanguage("Test", "SubsForm.CB_Glue.caption=x\nMainForm.B_Open.hint=y\n");
        // A second window named SubsForm takes the place of the usual one in the list and is
        // destroyed while the translator still has it. The translator must notice this and not
        // follow the old pointer.
        auto extra = std::make_unique<FakeWindow>("SubsForm");
        m_translator->setWindows({ &m_windows->main, extra.get() });
        extra.reset();
        m_translator->SetLanguage("Test");
        QCOMPARE(valueOf("MainForm", "B_Open", "toolTip"), QVariant("y"));
        // The SubsForm in m_windows still exists, but setWindows replaced the whole list, so it
        // must not be found.
        QCOMPARE(m_translator->findWindow(u"SubsForm"), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
