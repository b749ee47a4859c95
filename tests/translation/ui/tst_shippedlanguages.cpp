/*
 * Checks the shipped language files in two ways. One test switches a translator to each language
 * and reads the results back from widgets, settings and the shared message table; another parses
 * the files line by line without the translator and compares their keys with the English ones. The
 * translator is handed no windows: SetLanguage finds them among the top-level widgets, so they
 * must exist, correctly named, before it is called. Windows, settings and message table start
 * afresh for every test row, while the temporary language folder is shared by the whole run.
 */
#include "dialogs/ui/CaptionLabel.h"
#include "translation/LanguageFile.h"
#include "translation/LanguageLine.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/HtmlLabel.h"

#include "NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Every language file that ships with the player, applied to windows built like the player's
// own: each line must reach its component, and each language must read back in its own letters.
namespace {

// The macro has to expand to a string literal, because QStringLiteral builds the string at compile
// time.
const QString shippedFolder = QStringLiteral(TEVORO_SHIPPED_LANGUAGES);
// Keep these equal to the object names set in PlayerWindows. linesAreWellFormed() compares the
// first part of each property line with them, case-sensitively.
const QStringList windowNames = { "MainForm", "SetupForm", "SubsForm", "AboutForm", "DialogForm" };

// Holds five parentless widgets, which makes each one a top-level window even though none is
// shown. Names need to be unique only within a window: L_Subs is in both MainForm and SetupForm,
// and B_Cancel in both SetupForm and AboutForm. A component that a language file mentions but that
// is not added here turns up in unresolvedLines() and fails languages().
struct PlayerWindows
{
    PlayerWindows()
    {
        main.setObjectName("MainForm");
        add<QLabel>(add<QFrame>(&main, "P_MediaPlayer"), "I_Logo");
        add<QSplitter>(&main, "Splitter1");
        add<HtmlLabel>(add<QFrame>(&main, "P_Subtitles"), "L_Subs");
        auto *commands = add<QFrame>(&main, "P_Commands");
        add<QLabel>(commands, "Img_Lang");
        add<QSlider>(commands, "VR_ProgressBar");
        add<QLabel>(commands, "L_Duration");
        for (const char *name : { "B_Maximize", "B_Open", "B_Subs", "B_Setup", "B_Info", "B_Exit" })
            add<QToolButton>(commands, name);
        auto *keys = add<QFrame>(commands, "P_Keys");
        for (const char *name :
            { "B_Play", "B_Pause", "B_Stop", "B_PreviousF", "B_NextF", "B_Previous", "B_Next" })
            add<QToolButton>(keys, name);
        add<QLabel>(keys, "L_Time");
        add<QLabel>(keys, "L_TimeDec");
        add<QSlider>(commands, "VR_Volume");
        add<QLabel>(commands, "I_Volume");
        // This hidden label is how a language file passes its charset: a caption of 238 for it
        // makes CharPage 238, as topLevelWindows() in tst_widgettranslator.cpp shows.
        auto *chrSet = add<QLabel>(commands, "ChrSet");
        chrSet->setText("ChrSet");
        chrSet->hide();

        subs.setObjectName("SubsForm");
        auto *subsPanel = add<QFrame>(&subs, "P_Subs");
        add<QTableView>(subsPanel, "LV_Subs");
        add<QCheckBox>(subsPanel, "CB_Glue");
        add<QCheckBox>(subsPanel, "CB_Animate");
        add<QToolButton>(subsPanel, "B_Close");
        auto *listTools = add<QWidget>(subsPanel, "ListToolBar");
        add<QLineEdit>(listTools, "E_Find");
        add<QLabel>(listTools, "L_Encoding");
        add<QToolButton>(listTools, "B_ReadAs");
        add<QToolButton>(listTools, "B_SaveUtf8");
        add<QToolButton>(subsPanel, "B_TwoLang");

        setup.setObjectName("SetupForm");
        auto *setupPanel = add<QFrame>(&setup, "P_Setup");
        for (const char *name : { "L_Setup", "L_Languages", "L_Subtitles", "L_Font", "L_TextColor",
                 "L_BackgroundColor", "L_Preview", "L_General", "GB_Check", "Img_Trans" })
            add<QLabel>(setupPanel, name);
        add<QComboBox>(setupPanel, "CB_Lang");
        add<QFontComboBox>(setupPanel, "ADV_FontSelector");
        add<ColorPalettePicker>(setupPanel, "ACS_Text");
        add<ColorPalettePicker>(setupPanel, "ACS_background");
        add<HtmlLabel>(setupPanel, "L_Subs");
        for (const char *name : { "CB_Loop", "CB_Hints", "CB_Check" })
            add<QCheckBox>(setupPanel, name);
        for (const char *name : { "B_Check", "B_Cancel", "B_Save" })
            add<QToolButton>(setupPanel, name);

        about.setObjectName("AboutForm");
        auto *aboutPanel = add<QFrame>(&about, "P_About");
        for (const char *name : { "I_Logo1", "L_Version1", "L_Copyright1", "I_Forum", "I_Mail",
                 "L_Donate1", "L_Donate2", "I_Paypal", "I_Home" })
            add<QLabel>(aboutPanel, name);
        for (const char *name :
            { "L_Translator", "L_Freeware", "L_QVXforum", "L_QVXmail", "L_URL1", "L_URL2" })
            add<HtmlLabel>(aboutPanel, name);
        for (const char *name : { "B_Donate", "B_Ok" })
            add<QToolButton>(aboutPanel, name);
        auto *donatePanel = add<QFrame>(&about, "P_Donate");
        for (const char *name : { "I_Logo2", "L_Version2", "L_Copyright2", "L_Donate4", "L_Name",
                 "L_Email", "L_Currency", "L_Donate5", "I_Donate", "I_Secure", "L_Donate6" })
            add<QLabel>(donatePanel, name);
        add<CaptionLabel>(donatePanel, "L_Donate3");
        add<QLineEdit>(donatePanel, "E_Name");
        add<QLineEdit>(donatePanel, "E_Email");
        // The order matters, since language files address items by position and languages() reads
        // item 1, the dollar.
        add<QComboBox>(donatePanel, "CB_Currency")
            ->addItems(
                { "Euro", "U.S. Dollar", "Japanese Yen", "Pound Sterling", "Canadian Dollar" });
        add<QToolButton>(donatePanel, "B_Cancel");

        dialog.setObjectName("DialogForm");
        auto *dialogPanel = add<QFrame>(&dialog, "P_Rename");
        add<HtmlLabel>(dialogPanel, "HTMLabel1");
        for (const char *name : { "I_Quest", "I_Info", "I_Error", "I_Alert" })
            add<QLabel>(dialogPanel, name);
        add<QToolButton>(dialogPanel, "B_Ok");
    }
    // Searches MainForm only, at any depth. The name must be one added under that window, because
    // the found pointer is used without a check.
    QString toolTip(const char *name) { return main.findChild<QWidget *>(name)->toolTip(); }

    QWidget main;
    QWidget subs;
    QWidget setup;
    QWidget about;
    QWidget dialog;
};

// Cuts the four characters of ".lng" from each name, so "Deutsch.lng" becomes "Deutsch". The
// sorting by name gives initTestCase() a fixed order to compare with.
QStringList shippedLanguages()
{
    QStringList names;
    for (const QString &file : QDir(shippedFolder).entryList({ "*.lng" }, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

// "Window.Component.property" of a property line, or "msg[nnn]".
QString keyOf(const QString &line)
{
    // Cuts at the first "=", so a value may contain more of them. Nothing is trimmed, and a line
    // without "=" comes back whole, because left() returns the entire string for -1.
    return line.left(line.indexOf(u'='));
}

} // namespace

// The translator works on m_settings itself, not on a copy: SetLanguage changes the CharPage that
// the tests read from here. The settings are therefore declared before it and outlive it.
class TestShippedLanguages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    Settings m_settings;
    std::unique_ptr<PlayerWindows> m_windows;
    std::unique_ptr<WidgetTranslator> m_translator;

    // Reads from the shipped folder, not from the temporary copy. A file that cannot be read gives
    // an empty list.
    QStringList linesOf(const QString &language)
    {
        return LanguageFile::read(shippedFolder + "/" + language + ".lng", 1)
            .value_or(QStringList());
    }

private slots:
    // Runs once, before the first test. It copies the other files along with the .lng ones,
    // because languages() also loads a .bmp flag for each language from the copy.
    void initTestCase()
    {
        // The list is fixed on purpose: adding or removing a language file fails here until the
        // list is changed, which is also the moment to give languages_data() a row for it.
        QCOMPARE(shippedLanguages(),
            (QStringList { "Deutsch", "English", "Français", "Italiano", "Russian" }));
        // A copy, so that a Missing.log is never written into the source tree.
        for (const QString &file : QDir(shippedFolder).entryList(QDir::Files))
            QVERIFY(QFile::copy(shippedFolder + "/" + file, m_folder.filePath(file)));
        setLanguageFolder(m_folder.path());
    }
    // Runs before every data row, not just once per test function. The message table outlives the
    // translator, so without the clearing a text left by the previous language could satisfy the
    // next row's checks.
    void init()
    {
        programMessageTable().clear();
        m_settings = Settings();
        m_windows = std::make_unique<PlayerWindows>();
        m_translator = std::make_unique<WidgetTranslator>(m_settings);
    }
    // Takes things down in the reverse order of init(). With the old windows gone, the next
    // SetLanguage meets only the new set among the top-level widgets.
    void cleanup()
    {
        m_translator.reset();
        m_windows.reset();
    }

    // The row names state the encoding each file is stored in. That is separate from charPage:
    // Italiano is Windows-1252 and Français UTF-16, yet both expect 0, and only Russian expects
    // 204.
    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("charPage");
        QTest::addColumn<QString>("languageWord"); // msg[024]
        QTest::addColumn<QString>("openHint");
        QTest::addColumn<QString>("glueCaption");
        QTest::addColumn<QString>("noSubtitles"); // msg[005]
        QTest::addColumn<QString>("dollar"); // the about window's CB_Currency item 1
        QTest::newRow("English, UTF-8") << "English" << 0 << "Language"
                                        << "Open a media file"
                                        << "Glue window"
                                        << "No subtitles found:"
                                        << "U.S. Dollar";
        QTest::newRow("Italiano, Windows-1252") << "Italiano" << 0 << "Lingua"
                                                << "Apri un file multimediale"
                                                << "Aggancia finestra"
                                                << "Sottotitoli non presenti:"
                                                << "Dollaro USA";
        QTest::newRow("Deutsch, UTF-8") << "Deutsch" << 0 << "Sprache"
                                        << "Mediendatei öffnen"
                                        << "Fenster andocken"
                                        << "Keine Untertitel gefunden:"
                                        << "US-Dollar";
        // The French text has a no-break space before the colon. It is written as an escape
        // because a plain space looks the same but would fail the comparison.
        QTest::newRow("Français, UTF-16") << "Français" << 0 << "Langue"
                                          << "Ouvrir un fichier multimédia"
                                          << "Attacher la fenêtre"
                                          << "Aucun sous-titre trouvé\u00A0:"
                                          << "Dollar américain";
        QTest::newRow("Russian, Windows-1251") << "Russian" << 204 << "Язык"
                                               << "Открыть медиафайл"
                                               << "Прикрепить окно"
                                               << "Субтитры не найдены:"
                                               << "Доллар США";
    }
    void languages()
    {
        QFETCH(QString, language);
        QFETCH(int, charPage);
        QFETCH(QString, languageWord);
        QFETCH(QString, openHint);
        QFETCH(QString, glueCaption);
        QFETCH(QString, noSubtitles);
        QFETCH(QString, dollar);

        m_translator->SetLanguage(language);
        // An empty list means that every line of the file found its window, component and
        // property.
        QCOMPARE(m_translator->unresolvedLines(), QStringList());
        QCOMPARE(int(m_settings.CharPage), charPage);
        // The charset must arrive in two places, the settings and the font of the window.
        QCOMPARE(Translator::fontCharset(&m_windows->main), charPage);
        // Translate() is keyed by the program's built-in text, and those texts are not all in one
        // language: this one is English, while the one for missing subtitles below is Italian.
        QCOMPARE(Translate("Language"), languageWord);
        // The hint of Img_Lang is expected to equal message 024, so the same word is checked in
        // the table and on the widget.
        QCOMPARE(m_windows->toolTip("Img_Lang"), languageWord);
        QCOMPARE(m_windows->toolTip("B_Open"), openHint);
        QCOMPARE(m_windows->subs.findChild<QCheckBox *>("CB_Glue")->text(), glueCaption);
        QCOMPARE(Translate("Sottotitoli non presenti:"), noSubtitles);
        QCOMPARE(m_windows->about.findChild<QComboBox *>("CB_Currency")->itemText(1), dollar);
        // The about window breaks this caption before its first "(".
        QVERIFY(m_windows->about.findChild<QLabel *>("L_Donate3")->text().contains(u'('));
        // Goes through every number the table knows, so an entry that a language leaves out or
        // leaves blank fails with its number as the message.
        for (int n : MessageTable::entryNumbers())
            QVERIFY2(
                !programMessageTable().translation(n).isEmpty(), qPrintable(QString::number(n)));
        // The placeholder has to survive translation, or the version would have no place to go.
        QVERIFY(Translate("Version: %s").contains("%s"));
        // Comes after the Translate() calls so that a log written by them is noticed too. The
        // folder is shared, so a log left by one row also fails the rows after it.
        QVERIFY(!QFile::exists(m_folder.filePath("Missing.log")));

        // A missing or unreadable picture gives a null image of size 0 x 0, so the size check
        // covers that case as well.
        const QImage flag(m_folder.filePath(language + ".bmp"));
        QCOMPARE(flag.size(), QSize(16, 12));
    }

    // Every line is one the translator understands, and each file sets the same texts as
    // English, so switching languages never leaves a text of the language before.
    void linesAreWellFormed_data()
    {
        QTest::addColumn<QString>("language");
        // Rows come from the folder listing, so a new file is checked here without a change to
        // this function.
        for (const QString &language : shippedLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }
    // The first bad line ends the row, with that line as the message. Keys are gathered in file
    // order for the comparisons after the loop.
    void linesAreWellFormed()
    {
        QFETCH(QString, language);
        QStringList keys;
        for (const QString &line : linesOf(language)) {
            switch (LanguageLine::kind(line)) {
            case LanguageLine::Kind::Empty:
            case LanguageLine::Kind::Comment:
                break;
            case LanguageLine::Kind::MessageEntry: {
                const auto entry = LanguageLine::messageEntry(line);
                // The entry is tested first because the number is read through it. The lower-case
                // "msg[" is required since keys are compared as written: "MSG[005]" and "msg[005]"
                // would count as different.
                QVERIFY2(entry && !MessageTable::sourceText(entry->number).isEmpty()
                        && line.startsWith(u"msg["),
                    qPrintable(line));
                keys << keyOf(line);
                break;
            }
            case LanguageLine::Kind::Property:
                // For "SubsForm.CB_Glue.caption=x" the section before the first dot is "SubsForm".
                QVERIFY2(windowNames.contains(line.section(u'.', 0, 0)), qPrintable(line));
                QVERIFY2(LanguageLine::tokens(line).size() >= 3, qPrintable(line));
                keys << keyOf(line);
                break;
            case LanguageLine::Kind::Other:
                QFAIL(qPrintable("Not a language line: " + line));
            }
        }
        // A set drops repeats, so three keys of which two are equal give 3 against 2 and fail.
        QCOMPARE(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
        QStringList english;
        for (const QString &line : linesOf("English")) {
            const LanguageLine::Kind kind = LanguageLine::kind(line);
            if (kind == LanguageLine::Kind::MessageEntry || kind == LanguageLine::Kind::Property)
                english << keyOf(line);
        }
        // Compares lists, not sets: the same keys in another order than in the English file fail
        // too.
        QCOMPARE(keys, english);
    }

    // Both languages go to the same windows and message table, with no init() between them.
    // CharPage has to return from 204 to 0, and every text read here must have replaced its
    // Russian one.
    void switchingBackFromRussian()
    {
        m_translator->SetLanguage("Russian");
        m_translator->SetLanguage("English");
        QCOMPARE(int(m_settings.CharPage), 0);
        QCOMPARE(m_translator->legacyCodePage(), 1252);
        QCOMPARE(m_windows->toolTip("B_Open"), QString("Open a media file"));
        QCOMPARE(Translate("SOTTOTITOLI"), QString("SUBTITLES"));
    }
};

// QTEST_MAIN creates the application object before the tests run, which the widgets built in
// init() need. The .moc file is included because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
