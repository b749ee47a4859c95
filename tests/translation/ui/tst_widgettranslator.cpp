/*
 * Feeds small language files to the translator and reads the effect back from three miniature
 * windows. The data-driven tests write a single line, translate each window by an explicit call
 * and then check one component: its text or items, its font charset and, for combo boxes, whether
 * the line was reported as unresolved. The last test writes several lines and goes through
 * SetLanguage, which has to find the windows itself. Every row starts with new windows and an
 * empty message table, and Test.lng is overwritten each time.
 */
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "widgets/ui/HtmlLabel.h"

#include "NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Three windows as the translator meets them in the player. SubsForm belongs to MainForm but is
// a window of its own, as the list window is.
struct Windows
{
    Windows()
    {
        main.setObjectName("MainForm");
        add<QLabel>(&main, "ChrSet")->setText("ChrSet");
        add<QLabel>(&main, "Img_Lang");
        auto *mainCombo = add<QComboBox>(&main, "CB_Main");
        mainCombo->addItem("zero");

        // The parent makes MainForm the owner, while Qt::Tool makes this a window of its own. As a
        // QObject it is still a child, so a recursive findChild() on MainForm also reaches the
        // components in here.
        subs = new QWidget(&main, Qt::Tool);
        subs->setObjectName("SubsForm");
        auto *panel = add<QFrame>(subs, "P_Subs");
        add<QLabel>(panel, "L_Label");
        add<QToolButton>(panel, "B_Close");
        add<QCheckBox>(panel, "CB_Glue")->setText("Glue window");
        add<QTableView>(panel, "LV_Subs");
        add<QSlider>(panel, "VR_Bar");
        // The starting text lets a row show that a line left the label alone.
        add<HtmlLabel>(panel, "HTMLabel1")->setHtml("designed");

        setup.setObjectName("SetupForm");
        auto *items = add<QComboBox>(&setup, "CB_Items");
        // Filling an empty box selects its first item, so "a" is current before any line is
        // applied.
        items->addItems({ "a", "b", "c" });
        auto *edit = add<QComboBox>(&setup, "CB_Edit");
        edit->setEditable(true);
        edit->addItems({ "x", "y" });
    }
    QWidget main;
    // Not deleted here: MainForm deletes it as its child.
    QWidget *subs = nullptr;
    QWidget setup;
};

QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class TestWidgetTranslator : public QObject
{
    Q_OBJECT

private:
    // Each init() points the language folder here, so the tests see no language files but their
    // own Test.lng.
    QTemporaryDir m_folder;
    Settings m_settings;
    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<WidgetTranslator> m_translator;

    // Truncates the file, so only the given line is in effect, and closes it before translating so
    // that the text is on disk. Setting Language directly and calling the form methods leaves out
    // SetLanguage and its search for windows; CharPage stays at the 204 from init().
    void apply(const QString &line)
    {
        QFile file(m_folder.filePath("Test.lng"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line.toUtf8() + "\r\n");
        file.close();
        m_settings.Language = "Test";
        m_translator->TranslateMainForm(&m_windows->main);
        m_translator->TranslateForm(m_windows->subs);
        m_translator->TranslateForm(&m_windows->setup);
    }
    // Returns the first match, and the search of MainForm already covers SubsForm, its child.
    // Component names must therefore differ across all three windows.
    QWidget *find(const QString &name)
    {
        for (QWidget *window : { &m_windows->main, m_windows->subs, &m_windows->setup }) {
            if (auto *widget = window->findChild<QWidget *>(name))
                return widget;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        setLanguageFolder(m_folder.path());
        programMessageTable().clear();
        m_settings = Settings();
        // A value other than the default makes font changes visible: a component whose font the
        // translator set reports 204, an untouched one reports -1.
        m_settings.CharPage = 204;
        m_windows = std::make_unique<Windows>();
        m_translator = std::make_unique<WidgetTranslator>(m_settings);
    }
    void cleanup()
    {
        m_translator.reset();
        m_windows.reset();
    }

    // "items", "currentText" and "toolTip" are the state expected after the line was applied.
    // "resolved" is false where the line must end up in unresolvedLines().
    void comboBoxes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("currentText");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<int>("charset");
        QTest::addColumn<bool>("resolved");

        const QStringList abc { "a", "b", "c" };
        // Positions count from zero, so 1 renames "b" and leaves "a" current.
        QTest::newRow("item by position") << "SetupForm.CB_Items.1=Beta"
                                          << "CB_Items" << QStringList { "a", "Beta", "c" } << "a"
                                          << "" << 204 << true;
        QTest::newRow("current item renamed")
            << "SetupForm.CB_Items.0=Alpha"
            << "CB_Items" << QStringList { "Alpha", "b", "c" } << "Alpha"
            << "" << 204 << true;
        // Spaces are dropped on both sides of the "=": " 2 " is read as 2 and " Gamma " becomes
        // "Gamma". The last row shows that a value for the main window keeps its spaces.
        QTest::newRow("position trimmed") << "SetupForm.CB_Items. 2 = Gamma "
                                          << "CB_Items" << QStringList { "a", "b", "Gamma" } << "a"
                                          << "" << 204 << true;
        // Three items allow positions 0 to 2. A refused position must change neither the items nor
        // the font, and the line is reported; the two rows after this one expect the same.
        QTest::newRow("position past the end") << "SetupForm.CB_Items.3=x"
                                               << "CB_Items" << abc << "a"
                                               << "" << -1 << false;
        QTest::newRow("negative position") << "SetupForm.CB_Items.-1=x"
                                           << "CB_Items" << abc << "a"
                                           << "" << -1 << false;
        QTest::newRow("not a position") << "SetupForm.CB_Items.first=x"
                                        << "CB_Items" << abc << "a"
                                        << "" << -1 << false;
        // The property name matches in any letter case. A hint counts as resolved but does not set
        // the font of a combo box, unlike an item text.
        QTest::newRow("hint") << "SetupForm.CB_Items.HINT=Pick one"
                              << "CB_Items" << abc << "a"
                              << "Pick one" << -1 << true;
        // QComboBox::setCurrentText() would select "b" in a box that is not editable. The line
        // must be accepted without moving the selection.
        QTest::newRow("text does not choose an item") << "SetupForm.CB_Items.text=b"
                                                      << "CB_Items" << abc << "a"
                                                      << "" << -1 << true;
        // In an editable box the text goes into the edit field, and the list keeps its two items.
        QTest::newRow("text of an editable box") << "SetupForm.CB_Edit.text=typed"
                                                 << "CB_Edit" << QStringList { "x", "y" } << "typed"
                                                 << "" << -1 << true;
        QTest::newRow("main window item untrimmed")
            << "MainForm.CB_Main.0= Zero "
            << "CB_Main" << QStringList { " Zero " } << " Zero "
            << "" << 204 << true;
    }
    void comboBoxes()
    {
        QFETCH(QString, line);
        QFETCH(QString, component);
        QFETCH(QStringList, items);
        QFETCH(QString, currentText);
        QFETCH(QString, toolTip);
        QFETCH(int, charset);
        QFETCH(bool, resolved);
        apply(line);
        auto *combo = qobject_cast<QComboBox *>(find(component));
        QVERIFY(combo);
        QCOMPARE(itemsOf(combo), items);
        QCOMPARE(combo->currentText(), currentText);
        QCOMPARE(combo->toolTip(), toolTip);
        QCOMPARE(Translator::fontCharset(combo), charset);
        // The file holds one line, so the list is empty exactly when that line was accepted.
        QCOMPARE(m_translator->unresolvedLines().isEmpty(), resolved);
    }

    // "property" is the Qt name to read back, which can differ from the name in the line: caption
    // arrives as text and hint as toolTip. A charset of -1 means the font must stay untouched.
    void componentKinds_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("charset");

        QTest::newRow("label") << "SubsForm.L_Label.caption=Hello"
                               << "L_Label" << QByteArray("text") << "Hello" << 204;
        QTest::newRow("button") << "SubsForm.B_Close.hint=Hide"
                                << "B_Close" << QByteArray("toolTip") << "Hide" << 204;
        QTest::newRow("check box") << "SubsForm.CB_Glue.caption=Glue"
                                   << "CB_Glue" << QByteArray("text") << "Glue" << 204;
        QTest::newRow("list") << "SubsForm.LV_Subs.hint=Subtitles"
                              << "LV_Subs" << QByteArray("toolTip") << "Subtitles" << 204;
        // Panels and sliders take the hint, but not the font that labels, buttons, check boxes and
        // lists get along with it.
        QTest::newRow("panel keeps its font") << "SubsForm.P_Subs.hint=Panel"
                                              << "P_Subs" << QByteArray("toolTip") << "Panel" << -1;
        QTest::newRow("slider keeps its font") << "SubsForm.VR_Bar.hint=Bar"
                                               << "VR_Bar" << QByteArray("toolTip") << "Bar" << -1;
        // Names other than caption and hint are matched to Qt properties without regard to case,
        // here "WhatsThis" to whatsThis.
        QTest::newRow("any string property")
            << "SubsForm.L_Label.WhatsThis=Help"
            << "L_Label" << QByteArray("whatsThis") << "Help" << 204;
        // The caption must not fall through to the window title, which every QWidget has.
        QTest::newRow("panel has no caption") << "SubsForm.P_Subs.caption=x"
                                              << "P_Subs" << QByteArray("windowTitle") << "" << -1;
        QTest::newRow("HTML caption") << "SubsForm.HTMLabel1.caption=<b>Hi</b>"
                                      << "HTMLabel1" << QByteArray("html") << "<b>Hi</b>" << 204;
        // On an HTML label only the caption brings the charset; the hint leaves the font alone.
        QTest::newRow("HTML hint") << "SubsForm.HTMLabel1.hint=Tip"
                                   << "HTMLabel1" << QByteArray("toolTip") << "Tip" << -1;
        // The label does have an html property, as the caption row reads it back, yet a line
        // naming it directly must not change the text.
        QTest::newRow("HTML other name") << "SubsForm.HTMLabel1.html=x"
                                         << "HTMLabel1" << QByteArray("html") << "designed" << -1;
    }
    void componentKinds()
    {
        QFETCH(QString, line);
        QFETCH(QString, component);
        QFETCH(QByteArray, property);
        QFETCH(QString, expected);
        QFETCH(int, charset);
        apply(line);
        QWidget *widget = find(component);
        QVERIFY(widget);
        QCOMPARE(widget->property(property.constData()).toString(), expected);
        QCOMPARE(Translator::fontCharset(widget), charset);
    }

    // The windows are found among the top-level widgets; a window that belongs to another is
    // still not one of its components.
    void topLevelWindows()
    {
        QFile file(m_folder.filePath("Test.lng"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // CB_Glue is addressed through both windows. It sits in SubsForm, so only the second line
        // may reach it, although MainForm is an ancestor of the check box.
        file.write("MainForm.ChrSet.caption=238\r\n"
                   "MainForm.caption=Player\r\n"
                   "MainForm.CB_Glue.caption=from the main window\r\n"
                   "SubsForm.CB_Glue.caption=from its own window\r\n"
                   "msg[024]=Jazyk\r\n");
        file.close();
        m_translator->SetLanguage("Test");
        QCOMPARE(m_windows->main.windowTitle(), QString("Player"));
        QCOMPARE(
            qobject_cast<QCheckBox *>(find("CB_Glue"))->text(), QString("from its own window"));
        // init() set 204, so 238 can only come from the ChrSet line. The next check expects it in
        // the font of SubsForm too, although the line names MainForm.
        QCOMPARE(int(m_settings.CharPage), 238);
        QCOMPARE(Translator::fontCharset(m_windows->subs), 238);
        // No line names Img_Lang; its hint is filled from message 024.
        QCOMPARE(find("Img_Lang")->toolTip(), QString("Jazyk"));
        // Comparing the whole list proves both that the misplaced line is reported and that the
        // other four are not.
        QCOMPARE(m_translator->unresolvedLines(),
            QStringList { "MainForm.CB_Glue.caption=from the main window" });
    }
};

QTEST_MAIN(TestWidgetTranslator)
#include "tst_widgettranslator.moc"
