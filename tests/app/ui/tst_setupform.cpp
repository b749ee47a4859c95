// The setup dialog on a real main window and a real translator, with the shipped language
// files copied into a temporary language folder: the language list and its flags, picking,
// cancelling and saving a language, the font and colour pickers with their preview, what SAVE
// and CANCEL store, and ApplySettings with the help-hint switch.

#include "app/ui/MainForm.h"
#include "app/ui/SetupActions.h"
#include "app/ui/SetupForm.h"
#include "core/Settings.h"
#include "playback/ui/TransportStrip.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace {

// Checks the setup dialog by driving it as a user would and comparing widgets, settings and
// colours with fixed expectations. Each test function or data row starts with init, which fills a
// new temporary folder with language files and makes it the language folder; only then may a Rig
// be built, because the dialog lists its languages from there. The Rig joins settings, translator,
// main window and dialog, and counts the requests the dialog sends out. Tests then pick entries
// through the helpers below, close the dialog, and look at what was applied at once, what was
// stored, and what was restored.
QString shippedFolder()
{
    return QStringLiteral(TEVORO_SOURCE_DIR "/TevoroPlayer.lng");
}

// Both overloads bring pictures to one pixel format, because QImage counts images of different
// formats as unequal even when they look the same.
QImage rgbImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// A file that cannot be read gives a null image, and two null images compare equal, so a test that
// relies on this overload should check its expected picture for null, as languageList does.
QImage rgbImage(const QString &file)
{
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// A main window, a stand-in list window, the translator and the dialog, built in the order the
// player builds them, with the dialog's requests counted.
struct Rig
{
    // The order matters. The list window and its check box get their names before the language is
    // set, so that lines for SubsForm and CB_Glue have something to land on, and the signals are
    // connected before the first flag is asked for.
    explicit Rig(const QString &language)
    {
        // Stored in the settings as well as given to the translator below, since the dialog looks
        // for the current language in the settings.
        settings.Language = language;
        listWindow.setObjectName(QStringLiteral("SubsForm"));
        auto *glue = new QCheckBox(QStringLiteral("Glue window"), &listWindow);
        glue->setObjectName(QStringLiteral("CB_Glue"));
        translator.SetLanguage(language);
        // Something the dialog must replace when it lists a language it knows.
        QPixmap red(SetupForm::FlagSize);
        // Plain red marks a flag nobody has set. storedLanguage and noLanguageFiles expect it to
        // survive when the language has no entry in the list.
        red.fill(Qt::red);
        mainForm.ui().Img_Lang->setPixmap(red);

        // The dialog gets the Rig's own settings and lock, not values of its own:
        // lockedChangeAppliesNothing sets the lock after this point and expects the dialog to
        // notice. The main window is the parent, which the dialog is centred on.
        setup = std::make_unique<SetupForm>(settings, translator, locked, &mainForm);
        QObject::connect(setup.get(), &SetupForm::languageFlagChanged, mainForm.ui().Img_Lang,
            &QLabel::setPixmap);
        QObject::connect(setup.get(), &SetupForm::subtitleCursorResetRequested, &mainForm,
            [this] { ++resetCount; });
        QObject::connect(setup.get(), &SetupForm::listWindowCaptionsRequested, &mainForm,
            [this] { ++listShowCount; });
        QObject::connect(
            setup.get(), &SetupForm::updateCheckRequested, &mainForm, [this] { ++checkCount; });
        // Comes after the connections, because the flag reaches Img_Lang through
        // languageFlagChanged; called earlier, it would leave the red picture in place.
        setup->showCurrentFlag();
    }
    // The dialog has two owners, this pointer and its parent mainForm. It has to go first, so that
    // it leaves the parent's child list before mainForm deletes its children, and while the
    // settings and the translator still exist.
    ~Rig() { setup.reset(); }

    const SetupForm::Ui &ui() const { return setup->ui(); }
    QImage langFlag() const { return rgbImage(mainForm.ui().Img_Lang->pixmap()); }
    // Reads the stored tooltip text, whether or not hints are switched on; hoverTip tells what a
    // user would see. The name must belong to a child of the main window, as the result of the
    // search is used unchecked.
    QString mainHint(const char *name) const
    {
        return mainForm.findChild<QWidget *>(name)->toolTip();
    }

    // Waits until the window system has exposed the dialog, since clicks and grabs need a window
    // that is really there. Callers wrap the result in QVERIFY so that a timeout ends the test.
    bool show()
    {
        setup->show();
        return QTest::qWaitForWindowExposed(setup.get());
    }

    // The dialog appears twice: among the windows beside the list window, and as the dialog
    // itself. The pointers are good only as long as the Rig lives.
    ApplySettingsTargets targets()
    {
        return { &mainForm, { &listWindow, setup.get() }, setup.get() };
    }

    // Members are built in the order they are declared, so settings must stay above translator,
    // which is initialised with it, and setup must stay last.
    Settings settings;
    MainForm mainForm;
    QWidget listWindow;
    WidgetTranslator translator { settings };
    // While true, a pick in the language list must apply nothing. It has to be false again once
    // the dialog has closed.
    bool locked = false;
    // Rises by one for a language picked in the dialog and by one for each run of ApplySettings.
    int resetCount = 0;
    // Rises by one each time a language is applied: a pick followed by SAVE leaves 1, a pick
    // followed by CANCEL leaves 2, because going back applies the old language too.
    int listShowCount = 0;
    int checkCount = 0;
    std::unique_ptr<SetupForm> setup;
};

// Opens the combo box's list and clicks the entry, as the user does.
void pickEntry(QComboBox *combo, int index)
{
    // A failed check in this helper returns from the helper alone; the calling test is marked as
    // failed but runs on.
    QVERIFY(index >= 0 && index < combo->count());
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    // Built from the combo box's own model column and root index, so that the same code serves the
    // language list and the font list.
    const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
    // The font list shows 8 entries at a time. An entry further down would have its rectangle
    // outside the viewport, and the click would miss it.
    view->scrollTo(item);
    // A release right after the list opened counts as the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // Sent to the viewport, because that is the widget of an item view that takes mouse events and
    // visualRect is given in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QTRY_VERIFY(!view->isVisible());
}

// The match is exact and case-sensitive. A text that is not in the list gives index -1, which the
// range check in pickEntry reports as a failure.
void pickText(QComboBox *combo, const QString &text)
{
    pickEntry(combo, combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// The tooltip a hover over the widget would show; empty when none is shown.
QString hoverTip(QWidget *widget)
{
    // A tip left from an earlier hover would be taken for this widget's own. Hiding may take
    // effect with a delay, hence the wait that follows.
    QToolTip::hideText();
    // The text returned on a timeout matches no expected hint, and it is not empty either, so a
    // stuck tooltip also fails the tests that expect none.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("<a tooltip that does not go away>");
    const QPoint centre = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    // Delivered directly, so the widget has handled the event when this returns and the tooltip
    // can be read on the next line. No real mouse movement or hover delay is involved.
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The tests compare this with the dialog's markup character by character, so a change of tag case,
// attribute order or size there must be repeated here.
QString previewHtml(const QString &face, const QString &sample)
{
    return "<P align=\"center\"><FONT size=\"16\" face=\"" + face + "\"><b>" + sample
        + "</b></FONT></P>";
}

} // namespace

// Holds the language folder that the tests share. Qt Test calls init and cleanup around every test
// function and every data row, so nothing written to the folder by one row is seen by the next.
class TestSetupForm : public QObject
{
    Q_OBJECT

private:
    // Deleting the object deletes the folder on disk. A pointer is used so that init can replace
    // it for each row.
    std::unique_ptr<QTemporaryDir> m_folder;

    QString folderFile(const QString &name) const { return m_folder->filePath(name); }

    // QFile::copy refuses to overwrite, so copying a file that init has already put there fails;
    // translationsFit looks for the file first for that reason.
    void copyShipped(const QString &name)
    {
        QVERIFY(QFile::copy(shippedFolder() + "/" + name, folderFile(name)));
    }

    // The bytes are surely on disk only after the QFile has closed at the end of the function, so
    // files must be written before the Rig that is to read them is built.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folderFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    // A failure here keeps Qt Test from running any of the tests, which gives one clear message
    // instead of a failed copy in each row.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(shippedFolder()).isDir(), "the shipped language folder");
    }

    void init()
    {
        // The message table is shared by the whole process and would otherwise still hold texts of
        // the language the previous row used.
        programMessageTable().clear();
        // English without a flag, Italiano with its own, Deutsch with a flag file that is no
        // picture, Russian with its flag; besides them what is no language file at all.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        for (const char *name : { "English.lng", "Italiano.lng", "Italiano.bmp", "Deutsch.lng",
                 "Russian.lng", "Russian.bmp" })
            copyShipped(QString::fromUtf8(name));
        // Begins with the two letters that open a real BMP file, so looking at the signature alone
        // would accept it. The dialog must try to load it and fall back to the built-in flag.
        writeFile("Deutsch.bmp", "BM this is not a bitmap at all");
        // This file, the one with the upper-case ending, the text file and the folder below must
        // all stay out of the list; languageList expects exactly the four real languages.
        writeFile(".Hidden.lng", "MainForm.B_Open.hint=hidden\r\n");
        writeFile("Shouting.LNG", "MainForm.B_Open.hint=upper case\r\n");
        writeFile("Notes.txt", "not a language\r\n");
        // A folder whose name looks like a language file. It is empty, so noLanguageFiles also
        // uses it as a language folder with nothing in it.
        QVERIFY(QDir(m_folder->path()).mkdir("Folder.lng"));
        // A setting of the whole process that must be in place before a Rig is built. Setting it
        // again for each row also undoes the change noLanguageFiles makes.
        setLanguageFolder(m_folder->path());
    }

    // The Rig is a local of the test and is gone by now, so no dialog is left that could still
    // read from the folder.
    void cleanup() { m_folder.reset(); }

    // The fixed measures of the dialog window: frameless, modal, 473 by 377, and centred on the
    // main window even though that window is not shown here.
    void dialogFrame()
    {
        Rig rig("English");
        SetupForm &setup = *rig.setup;
        QCOMPARE(setup.objectName(), QString("SetupForm"));
        QVERIFY(setup.isModal());
        QVERIFY(setup.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(setup.parentWidget(), &rig.mainForm);
        QCOMPARE(rig.ui().P_Setup->geometry(), QRect(0, 0, 473, 377));
        QVERIFY(rig.show());
        QCOMPARE(setup.size(), QSize(473, 377));
        QCOMPARE(setup.frameGeometry().center(), rig.mainForm.frameGeometry().center());
        QCOMPARE(rig.ui().CB_Lang->maxVisibleItems(), 16);
        QCOMPARE(rig.ui().CB_Lang->iconSize(), QSize(16, 12));
        QCOMPARE(rig.ui().ADV_FontSelector->maxVisibleItems(), 8);
        QVERIFY(rig.ui().Img_Trans->isHidden());

        // The panel's frame line and the rectangle behind "Do Check Now!" are painted.
        const QImage shot = setup.grab().toImage();
        // Pixels are read at the dialog's own coordinates, which holds only while the screen scale
        // is 1. The second point, 289,288, lies one pixel inside the top left corner of B_Check,
        // which components_data places at 288,287.
        QCOMPARE(shot.pixelColor(1, 200), QColor(0x72, 0x9A, 0xA3));
        QCOMPARE(shot.pixelColor(289, 288), QColor(0xB5, 0xCA, 0xCE));
        // Pictures are written only when the variable is set, so a normal run leaves no files
        // behind.
        const QString folder = qEnvironmentVariable("TEVORO_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(shot.save(folder + "/setup-english.png"));
    }

    // The designed texts, hints and places, with no language file applied.
    void components_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("size"); // invalid: sized to its text
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // A default QSize is -1 by -1 and therefore invalid, which is how components recognises a
        // label without a fixed size.
        const QSize fit;
        QTest::newRow("L_Setup") << "L_Setup"
                                 << "QLabel" << QPoint(8, 5) << QSize(457, 16) << "SETUP"
                                 << "";
        QTest::newRow("L_Languages") << "L_Languages"
                                     << "QLabel" << QPoint(16, 13) << fit << " Language "
                                     << "Select language for graphic user interface";
        QTest::newRow("CB_Lang") << "CB_Lang"
                                 << "QComboBox" << QPoint(112, 30) << QSize(345, 22) << ""
                                 << "";
        QTest::newRow("L_Subtitles") << "L_Subtitles"
                                     << "QLabel" << QPoint(16, 66) << fit << " Subtitles "
                                     << "Subtitles options";
        QTest::newRow("L_Font") << "L_Font"
                                << "QLabel" << QPoint(16, 98) << fit << "Font:"
                                << "Subtitles Font";
        QTest::newRow("ADV_FontSelector")
            << "ADV_FontSelector"
            << "QFontComboBox" << QPoint(112, 90) << QSize(345, 25) << ""
            << "Subtitles Font";
        QTest::newRow("L_TextColor") << "L_TextColor"
                                     << "QLabel" << QPoint(16, 131) << fit << "Text Color:"
                                     << "Subtitles text color";
        QTest::newRow("ACS_Text") << "ACS_Text"
                                  << "ColorPalettePicker" << QPoint(112, 127) << QSize(105, 25)
                                  << ""
                                  << "Subtitles text color";
        QTest::newRow("L_BackgroundColor")
            << "L_BackgroundColor"
            << "QLabel" << QPoint(232, 131) << fit << "Background color:"
            << "Subtitles background color";
        QTest::newRow("ACS_background")
            << "ACS_background"
            << "ColorPalettePicker" << QPoint(352, 127) << QSize(105, 25) << ""
            << "Subtitles background color";
        QTest::newRow("L_Preview") << "L_Preview"
                                   << "QLabel" << QPoint(16, 167) << fit << "Preview:"
                                   << "Subtitles preview";
        QTest::newRow("L_Subs") << "L_Subs"
                                << "HtmlLabel" << QPoint(112, 156) << QSize(345, 41) << ""
                                << "Subtitles preview";
        QTest::newRow("L_General") << "L_General"
                                   << "QLabel" << QPoint(16, 213) << fit << " General "
                                   << "Player options";
        QTest::newRow("CB_Loop") << "CB_Loop"
                                 << "QCheckBox" << QPoint(16, 232) << QSize(129, 17) << "Loop mode"
                                 << "Redo play at the end of playing (loop mode)";
        QTest::newRow("CB_Hints") << "CB_Hints"
                                  << "QCheckBox" << QPoint(147, 232) << QSize(129, 17)
                                  << "Show Help Hints"
                                  << "Show player and commands hints";
        // The class is a label in spite of the name, so this row checks the caption only.
        QTest::newRow("GB_Check") << "GB_Check"
                                  << "QLabel" << QPoint(16, 269) << fit
                                  << " Check for Program Updates "
                                  << "Check for Program Updates";
        QTest::newRow("CB_Check") << "CB_Check"
                                  << "QCheckBox" << QPoint(16, 293) << QSize(265, 17)
                                  << "Automatic Check at Program Startup"
                                  << "Check for Program Updates";
        QTest::newRow("B_Check") << "B_Check"
                                 << "QToolButton" << QPoint(288, 287) << QSize(171, 27)
                                 << "Do Check Now!"
                                 << "Check for Program Updates";
        QTest::newRow("B_Cancel") << "B_Cancel"
                                  << "QToolButton" << QPoint(8, 333) << QSize(145, 35) << "CANCEL"
                                  << "Discharge changes and close the setup window";
        QTest::newRow("B_Save") << "B_Save"
                                << "QToolButton" << QPoint(320, 333) << QSize(145, 35) << "SAVE"
                                << "Save changes and close the setup window";
        QTest::newRow("Img_Trans") << "Img_Trans"
                                   << "QLabel" << QPoint(440, 7) << QSize(16, 12) << ""
                                   << "";
    }
    // Builds a new Rig for each row and does not show the dialog, so places and sizes must already
    // be right after construction.
    void components()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QPoint, place);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        // A language without a file leaves the designed texts.
        Rig rig("Klingon");
        // Searches the whole widget tree by object name. The language files address widgets by
        // these names too, so renaming a widget breaks both.
        auto *widget = rig.setup->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        // Accepts subclasses as well, so a control may be replaced by a class derived from the
        // expected one.
        QVERIFY2(widget->inherits(kind.toLatin1()), widget->metaObject()->className());
        // Positions are relative to the parent. All rows share the panel at 0,0, so their places
        // are also the dialog's coordinates.
        QCOMPARE(widget->parentWidget(), rig.ui().P_Setup);
        QCOMPARE(widget->pos(), place);
        // A label sized to its text need only be wide enough, since the exact width depends on the
        // font of the machine.
        if (size.isValid())
            QCOMPARE(widget->size(), size);
        else
            QVERIFY(widget->width() >= widget->fontMetrics().horizontalAdvance(text));
        QCOMPARE(widget->toolTip(), hint);
        // The text is read as a property because labels, check boxes and buttons have no common
        // base class with a text method. Rows with an empty text skip this; a combo box has no
        // such property.
        if (!text.isEmpty())
            QCOMPARE(widget->property("text").toString(), text);
    }

    void languageList_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("flagFile"); // empty: the built-in flag
        QTest::newRow("no flag file") << "English"
                                      << "";
        QTest::newRow("own flag") << "Italiano"
                                  << "Italiano.bmp";
        QTest::newRow("flag file that is no picture") << "Deutsch"
                                                      << "";
        QTest::newRow("Cyrillic name, own flag") << "Russian"
                                                 << "Russian.bmp";
    }
    // Checks each language's flag in both places that hold it, the image list and the icon in the
    // combo box.
    void languageList()
    {
        QFETCH(QString, language);
        QFETCH(QString, flagFile);
        Rig rig("English");
        QComboBox *combo = rig.ui().CB_Lang;
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        // One flag for each entry: the two lists are read with the same index below, so they must
        // be of equal length and in the same order.
        QCOMPARE(combo->count(), rig.setup->IL_Flags().size());
        // Sorted here, so the order in which the dialog lists the languages is left open.
        entries.sort();
        QCOMPARE(entries, (QStringList { "Deutsch", "English", "Italiano", "Russian" }));

        const int entry = combo->findText(language);
        const QImage expected = flagFile.isEmpty() ? rgbImage(rig.ui().Img_Trans->pixmap())
                                                   : rgbImage(folderFile(flagFile));
        // Without this, a flag that failed to load on both sides would compare equal and the row
        // would pass.
        QVERIFY(!expected.isNull());
        QCOMPARE(rgbImage(rig.setup->IL_Flags().at(entry)), expected);
        QCOMPARE(rgbImage(combo->itemIcon(entry).pixmap(SetupForm::FlagSize)), expected);
    }

    void storedLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("selected"); // empty: no entry
        QTest::addColumn<QString>("flagFile"); // "builtin", a file, or empty: Img_Lang untouched
        QTest::newRow("English") << "English"
                                 << "English"
                                 << "builtin";
        QTest::newRow("Italiano") << "Italiano"
                                  << "Italiano"
                                  << "Italiano.bmp";
        // Language names are compared with case, so "english" finds no entry although "English" is
        // listed, and the flag on the main window is left alone.
        QTest::newRow("case counts") << "english"
                                     << ""
                                     << "";
        QTest::newRow("no file") << "Klingon"
                                 << ""
                                 << "";
    }
    // Looks at the state right after construction, before the dialog is shown: which entry is
    // selected and which flag the main window has received.
    void storedLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, selected);
        QFETCH(QString, flagFile);
        Rig rig(language);
        QCOMPARE(rig.ui().CB_Lang->currentText(), selected);
        // An empty current text alone could also come from a selected entry without a name, so the
        // index must agree with it.
        QCOMPARE(rig.ui().CB_Lang->currentIndex() >= 0, !selected.isEmpty());
        // Starts as the red picture the Rig puts on the main window; rows with an empty flag file
        // keep it, which proves that the dialog sent no flag.
        QImage expected(SetupForm::FlagSize, QImage::Format_RGB32);
        expected.fill(Qt::red);
        if (flagFile == "builtin")
            expected = rgbImage(rig.ui().Img_Trans->pixmap());
        else if (!flagFile.isEmpty())
            expected = rgbImage(folderFile(flagFile));
        QCOMPARE(rig.langFlag(), expected);
    }

    // With no language to list, the dialog must still open and SAVE must still close it as
    // accepted, with nothing selected and the red flag untouched.
    void noLanguageFiles()
    {
        setLanguageFolder(QDir(m_folder->path()).filePath("Folder.lng"));
        Rig rig("English");
        QCOMPARE(rig.ui().CB_Lang->count(), 0);
        QCOMPARE(rig.ui().CB_Lang->currentIndex(), -1);
        QCOMPARE(rig.langFlag().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(rig.show());
        rig.ui().B_Save->click();
        QCOMPARE(rig.setup->result(), int(QDialog::Accepted));
    }

    // A pick takes effect at once, without SAVE: in the settings, on the main window, on the list
    // window and on the dialog itself, which stays open.
    void pickingALanguageAppliesIt()
    {
        Rig rig("English");
        QVERIFY(rig.show());
        QCOMPARE(rig.mainHint("B_Open"), QString("Open a media file"));
        pickText(rig.ui().CB_Lang, "Italiano");

        QCOMPARE(rig.settings.Language, QString("Italiano"));
        QCOMPARE(rig.mainHint("B_Open"), QString("Apri un file multimediale"));
        QCOMPARE(
            rig.listWindow.findChild<QCheckBox *>("CB_Glue")->text(), QString("Aggancia finestra"));
        // Exactly one of each, so filling the list or showing the dialog must not count as a pick.
        QCOMPARE(rig.listShowCount, 1);
        QCOMPARE(rig.resetCount, 1);
        QCOMPARE(rig.ui().B_Save->text(), QString("SALVA"));
        QCOMPARE(rig.ui().L_Languages->text(), QString("Lingua"));
        QCOMPARE(rig.ui().ACS_background->automaticText(), QString("Automatico"));
        QCOMPARE(rig.langFlag(), rgbImage(folderFile("Italiano.bmp")));
        QVERIFY(rig.ui().L_Subs->html().contains(QString::fromUtf8("Questo è un sottotitolo")));
        QVERIFY(rig.setup->isVisible());
        // After a pick the focus goes to the panel, away from the list, so arrow keys no longer
        // change the language.
        QCOMPARE(rig.setup->focusWidget(), rig.ui().P_Setup);
    }

    void closingAfterAPick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("openHint");
        QTest::addColumn<QString>("saveCaption");
        QTest::newRow("SAVE keeps it") << "save" << int(QDialog::Accepted) << "Italiano"
                                       << "Apri un file multimediale"
                                       << "SALVA";
        QTest::newRow("CANCEL restores") << "cancel" << int(QDialog::Rejected) << "English"
                                         << "Open a media file"
                                         << "SAVE";
        // Escape must go the same way as CANCEL; closing without restoring would leave the main
        // window in Italian.
        QTest::newRow("Escape restores") << "escape" << int(QDialog::Rejected) << "English"
                                         << "Open a media file"
                                         << "SAVE";
    }
    // Picks Italiano on an English player and closes the dialog in one of three ways. The
    // settings, the list, the hints, the captions and the flag must afterwards all agree on one
    // language.
    void closingAfterAPick()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(QString, language);
        QFETCH(QString, openHint);
        QFETCH(QString, saveCaption);
        Rig rig("English");
        QVERIFY(rig.show());
        pickText(rig.ui().CB_Lang, "Italiano");
        if (how == "save")
            QTest::mouseClick(rig.ui().B_Save, Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(rig.ui().B_Cancel, Qt::LeftButton);
        else
            QTest::keyClick(rig.setup.get(), Qt::Key_Escape);

        QVERIFY(!rig.setup->isVisible());
        QCOMPARE(rig.setup->result(), result);
        QCOMPARE(rig.settings.Language, language);
        QCOMPARE(rig.ui().CB_Lang->currentText(), language);
        QCOMPARE(rig.mainHint("B_Open"), openHint);
        QCOMPARE(rig.ui().B_Save->text(), saveCaption);
        const QImage flag = language == "English" ? rgbImage(rig.ui().Img_Trans->pixmap())
                                                  : rgbImage(folderFile("Italiano.bmp"));
        QCOMPARE(rig.langFlag(), flag);
        // The pick itself counts 1. SAVE adds nothing, as the language is already applied; CANCEL
        // and Escape apply English again and make it 2.
        QCOMPARE(rig.listShowCount, how == "save" ? 1 : 2);
        // Whatever closing does with the lock, it must be open afterwards, or the next pick would
        // be ignored.
        QVERIFY(!rig.locked);
    }

    void cancelBackToALanguageWithoutEntry()
    {
        Rig rig("Klingon");
        QVERIFY(rig.show());
        // The dialog notes the selected entry when it is shown. Here it is -1, which CANCEL has to
        // treat as a valid state to return to.
        QCOMPARE(rig.setup->LanguageIndexAtShow(), -1);
        pickText(rig.ui().CB_Lang, "Russian");
        QCOMPARE(rig.langFlag(), rgbImage(folderFile("Russian.bmp")));
        rig.ui().B_Cancel->click();
        // The stored name comes back unchanged even though no file exists for it; it is not
        // swapped for a language from the list.
        QCOMPARE(rig.settings.Language, QString("Klingon"));
        QCOMPARE(rig.ui().CB_Lang->currentIndex(), -1);
        // The Russian flag must not stay on a window that no longer speaks Russian.
        QCOMPARE(rig.langFlag(), rgbImage(rig.ui().Img_Trans->pixmap()));
    }

    // The entry is clicked as usual, but with the lock set the settings, the hints, the flag and
    // both counters must stay as they were.
    void lockedChangeAppliesNothing()
    {
        Rig rig("English");
        QVERIFY(rig.show());
        rig.locked = true;
        pickText(rig.ui().CB_Lang, "Italiano");
        QCOMPARE(rig.settings.Language, QString("English"));
        QCOMPARE(rig.mainHint("B_Open"), QString("Open a media file"));
        QCOMPARE(rig.langFlag(), rgbImage(rig.ui().Img_Trans->pixmap()));
        QCOMPARE(rig.listShowCount, 0);
        QCOMPARE(rig.resetCount, 0);
    }

    void fontPickUpdatesPreview_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sample");
        QTest::newRow("English") << "English"
                                 << "This is a subtitle";
        QTest::newRow("Russian") << "Russian" << QString::fromUtf8("Это субтитр");
    }
    // The sample sentence comes from the language file, so the same pick is tried with a Latin and
    // a Cyrillic text.
    void fontPickUpdatesPreview()
    {
        QFETCH(QString, language);
        QFETCH(QString, sample);
        Rig rig(language);
        QVERIFY(rig.show());
        QFontComboBox *fonts = rig.ui().ADV_FontSelector;
        const QString face = "DejaVu Serif";
        // The font must be installed on the machine that runs the tests. This line fails with a
        // clear cause before the pick would.
        QVERIFY(fonts->findText(face) >= 0);
        pickText(fonts, face);
        QCOMPARE(rig.ui().L_Subs->html(), previewHtml(face, sample));
        // QFontInfo names the face that is really used for drawing, so this shows that the
        // picker's text field itself is set in the chosen font.
        QCOMPARE(QFontInfo(fonts->lineEdit()->font()).family(), face);
        QCOMPARE(rig.ui().L_Subs->plainText(), sample);
    }

    void colourPicksUpdatePreview_data()
    {
        QTest::addColumn<int>("textEntry"); // -1: "Automatic"
        QTest::addColumn<int>("backgroundEntry");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        // The first two numbers are positions in the palette: entry 16 is red and entry 26 is
        // yellow.
        QTest::newRow("red on yellow") << 16 << 26 << QColor("#FF0000") << QColor("#FFFF00");
        QTest::newRow("automatic on navy") << -1 << 5 << QColor("#000000") << QColor("#000080");
        QTest::newRow("white on #333335") << 39 << 6 << QColor("#FFFFFF") << QColor("#333335");
    }
    void colourPicksUpdatePreview()
    {
        QFETCH(int, textEntry);
        QFETCH(int, backgroundEntry);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        Rig rig("English");
        // Values that no row picks, so a colour written to the settings too early would show up in
        // the last two checks.
        rig.settings.FontColor = 0x123456;
        rig.settings.BackColor = 0x654321;
        QVERIFY(rig.show());
        rig.ui().ACS_Text->selectPaletteEntry(textEntry);
        rig.ui().ACS_background->selectPaletteEntry(backgroundEntry);
        QCOMPARE(rig.ui().L_Subs->fontColor(), text);
        QCOMPARE(rig.ui().L_Subs->backgroundColor(), background);
        // Nothing is stored before SAVE.
        QCOMPARE(rig.settings.FontColor, std::uint32_t(0x123456));
        QCOMPARE(rig.settings.BackColor, std::uint32_t(0x654321));
    }

    // The settings are changed after the dialog has been built, so the checks hold only if it
    // reads them each time it is shown.
    void formShowLoadsSettings()
    {
        Rig rig("English");
        rig.settings.SubsFont = "DejaVu Serif";
        // Colours are stored as blue, green, red from the high byte down: 0x00FFFF is blue 00,
        // green FF, red FF, which is yellow, and 0x800000 is blue 80 alone, which is navy.
        rig.settings.FontColor = 0x00FFFF; // yellow
        rig.settings.BackColor = 0x800000; // navy
        rig.settings.LoopMode = true;
        rig.settings.ShowHints = false;
        rig.settings.CheckAtStartup = false;
        QVERIFY(rig.show());
        QCOMPARE(rig.ui().ADV_FontSelector->currentText(), QString("DejaVu Serif"));
        QCOMPARE(rig.ui().L_Subs->html(), previewHtml("DejaVu Serif", "This is a subtitle"));
        QVERIFY(rig.ui().CB_Loop->isChecked());
        QVERIFY(!rig.ui().CB_Hints->isChecked());
        QVERIFY(!rig.ui().CB_Check->isChecked());
        QCOMPARE(rig.ui().L_Subs->fontColor(), QColor(Qt::yellow));
        QCOMPARE(rig.ui().L_Subs->backgroundColor(), QColor(0, 0, 0x80));
        QCOMPARE(rig.setup->LanguageAtShow(), QString("English"));
        QCOMPARE(rig.setup->LanguageIndexAtShow(), rig.ui().CB_Lang->findText("English"));
    }

    // "Comic Sans MS" is drawn by a look-alike and is no name in the font list; SAVE must not
    // swap it for whatever face the picker showed before.
    void fontNotInTheListIsKept()
    {
        Rig rig("English");
        rig.settings.SubsFont = "DejaVu Serif";
        QVERIFY(rig.show());
        // The first showing leaves DejaVu Serif in the picker. The second showing must clear that
        // entry and display the unknown name as plain text, which SAVE then stores.
        rig.setup->reject();
        rig.settings.SubsFont = "Comic Sans MS";
        QVERIFY(rig.show());
        QCOMPARE(rig.ui().ADV_FontSelector->currentIndex(), -1);
        QCOMPARE(rig.ui().ADV_FontSelector->currentText(), QString("Comic Sans MS"));
        QCOMPARE(rig.ui().L_Subs->html(), previewHtml("Comic Sans MS", "This is a subtitle"));
        rig.ui().B_Save->click();
        QCOMPARE(rig.settings.SubsFont, QString("Comic Sans MS"));
    }

    void saveAndCancelStore_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("textEntry");
        QTest::addColumn<int>("backgroundEntry");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("hints");
        QTest::addColumn<bool>("check");
        // The expected numbers have their bytes reversed against the usual notation: 0x0066FF for
        // entry 9 is the colour #FF6600, and 0xFF6633 for entry 21 is #3366FF.
        QTest::addColumn<quint32>("fontColor");
        QTest::addColumn<quint32>("backColor");
        // Windows colour values 0x00BBGGRR.
        QTest::newRow("SAVE") << true << 9 << 21 << true << false << false << 0x0066FFu
                              << 0xFF6633u;
        // Automatic is entry -1 and is stored as 0, the same number as black.
        QTest::newRow("SAVE, Automatic gives 0")
            << true << -1 << 39 << false << true << true << 0u << 0xFFFFFFu;
        // The test sets no colours of its own, so these two are the values a new Settings starts
        // with; changing those defaults means changing this row.
        QTest::newRow("CANCEL stores nothing")
            << false << 9 << 21 << true << false << false << 0xFFFFFFu << 0u;
    }
    // Runs one full visit to the dialog with every option changed, then shows it a second time to
    // see what was really stored.
    void saveAndCancelStore()
    {
        QFETCH(bool, save);
        QFETCH(int, textEntry);
        QFETCH(int, backgroundEntry);
        QFETCH(bool, loop);
        QFETCH(bool, hints);
        QFETCH(bool, check);
        QFETCH(quint32, fontColor);
        QFETCH(quint32, backColor);
        Rig rig("English");
        rig.settings.SubsFont = "DejaVu Sans";
        // The stored switches start as the opposite of the row's values, so the single click on
        // each check box below brings it to the value the row names.
        rig.settings.LoopMode = !loop;
        rig.settings.ShowHints = !hints;
        rig.settings.CheckAtStartup = !check;
        QVERIFY(rig.show());
        pickText(rig.ui().ADV_FontSelector, "DejaVu Serif");
        rig.ui().ACS_Text->selectPaletteEntry(textEntry);
        rig.ui().ACS_background->selectPaletteEntry(backgroundEntry);
        for (QCheckBox *box : { rig.ui().CB_Loop, rig.ui().CB_Hints, rig.ui().CB_Check })
            QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(save ? rig.ui().B_Save : rig.ui().B_Cancel, Qt::LeftButton);

        QVERIFY(!rig.setup->isVisible());
        QCOMPARE(rig.settings.SubsFont, QString(save ? "DejaVu Serif" : "DejaVu Sans"));
        QCOMPARE(rig.settings.FontColor, fontColor);
        QCOMPARE(rig.settings.BackColor, backColor);
        // After CANCEL the opposite value set at the start must still be there.
        QCOMPARE(rig.settings.LoopMode, save ? loop : !loop);
        QCOMPARE(rig.settings.ShowHints, save ? hints : !hints);
        QCOMPARE(rig.settings.CheckAtStartup, save ? check : !check);

        // The next showing loads what is stored, not what was picked.
        QVERIFY(rig.show());
        // After CANCEL the pickers still hold the discarded choice until the dialog is shown
        // again, so this fails if showing does not reload them.
        QCOMPARE(rig.ui().ACS_Text->selectedColor(), rig.settings.FontColor);
        QCOMPARE(rig.ui().CB_Loop->isChecked(), rig.settings.LoopMode);
    }

    // The button sends a request and leaves the dialog open. While checking is disabled, a click
    // must not send a second one, so the counter stays at 1.
    void checkNow()
    {
        Rig rig("English");
        QVERIFY(rig.show());
        QTest::mouseClick(rig.ui().B_Check, Qt::LeftButton);
        QCOMPARE(rig.checkCount, 1);
        QVERIFY(rig.setup->isVisible());
        rig.setup->setCheckEnabled(false);
        QTest::mouseClick(rig.ui().B_Check, Qt::LeftButton);
        QCOMPARE(rig.checkCount, 1);
        rig.setup->setCheckEnabled(true);
        QVERIFY(rig.ui().B_Check->isEnabled());
    }

    void applySettings_data()
    {
        QTest::addColumn<bool>("showHints");
        QTest::newRow("hints off") << false;
        QTest::newRow("hints on") << true;
    }
    // Applies settings twice, first with hints off and then with the row's value, and hovers over
    // widgets in all three windows.
    void applySettings()
    {
        QFETCH(bool, showHints);
        Rig rig("English");
        rig.mainForm.show();
        rig.listWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.mainForm));
        rig.settings.BackColor = 0x800000;
        rig.settings.FontColor = 0x00FFFF;
        rig.settings.ShowHints = showHints;
        // Off first, so that the "on" row proves the hints come back.
        Settings off = rig.settings;
        // Only this copy is changed; the Rig's settings keep the row's value for the second call.
        off.ShowHints = false;
        ApplySettings(off, rig.targets());
        ApplySettings(rig.settings, rig.targets());

        QCOMPARE(rig.mainForm.ui().L_Subs->backgroundColor(), QColor(0, 0, 0x80));
        QCOMPARE(rig.mainForm.ui().L_Subs->fontColor(), QColor(Qt::yellow));
        // One request for each of the two calls, whether or not anything differs between them.
        QCOMPARE(rig.resetCount, 2);
        const auto expected = [&](const QString &hint) { return showHints ? hint : QString(); };
        QCOMPARE(hoverTip(rig.mainForm.ui().B_Open), expected("Open a media file"));
        // This control sits deeper, inside the transport strip, so it shows that the switch
        // reaches nested widgets and not just direct children.
        QCOMPARE(hoverTip(rig.mainForm.ui().P_Keys->components().VR_Volume),
            expected("Volume (Up and Down arrows)"));
        QCOMPARE(hoverTip(rig.mainForm.ui().Img_Lang), expected("Language"));
        // The check box was created without a hint, so the text expected here can only have come
        // from the language file.
        auto *glue = rig.listWindow.findChild<QCheckBox *>("CB_Glue");
        QCOMPARE(hoverTip(glue), expected("Attach / detach the subtitles window"));
        // The texts stay, so that a language change while hints are off is not lost.
        QCOMPARE(rig.mainHint("B_Open"), QString("Open a media file"));
        // The dialog was hidden while the settings were applied, so this shows that the switch
        // also holds for a window opened later.
        QVERIFY(rig.show());
        QCOMPARE(
            hoverTip(rig.ui().B_Save), expected("Save the changes and close the setup window"));
        // The palette of a colour picker follows the dialog.
        auto *swatch = rig.ui().ACS_Text->menu()->findChild<QWidget *>("Swatch16");
        QVERIFY(swatch);
        QCOMPARE(hoverTip(swatch), expected("#FF0000"));
    }

    void setupClickAppliesAfterClosing_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QColor>("paneBackground");
        QTest::newRow("SAVE") << true << QColor("#FF0000");
        QTest::newRow("CANCEL keeps the old colours") << false << QColor(0, 0, 0x80);
    }
    // Runs the real button handler, which does not return until the dialog is closed. The settings
    // are applied after both SAVE and CANCEL, hence one reset in both rows.
    void setupClickAppliesAfterClosing()
    {
        QFETCH(bool, save);
        QFETCH(QColor, paneBackground);
        Rig rig("English");
        rig.settings.BackColor = 0x800000;
        rig.mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.mainForm));
        bool ranInside = false;
        // Queued before the handler starts and run by the event loop of the open dialog. It has to
        // close the dialog itself, or the handler would not return.
        QTimer::singleShot(0, rig.setup.get(), [&] {
            // Records that the dialog was visible at that moment. If the handler came back without
            // opening it, this would still be false and the test would fail.
            ranInside = rig.setup->isVisible();
            rig.ui().ACS_background->selectPaletteEntry(16); // red
            (save ? rig.ui().B_Save : rig.ui().B_Cancel)->click();
        });
        B_SetupClick(*rig.setup, rig.settings, rig.targets());
        QVERIFY(ranInside);
        // The red picked in the dialog reaches the main window only through SAVE; after CANCEL the
        // stored navy is applied again.
        QCOMPARE(rig.mainForm.ui().L_Subs->backgroundColor(), paneBackground);
        QCOMPARE(rig.resetCount, 1);
    }

    // Every shipped language's captions fit their places: labels end before the control they
    // name, group captions inside their frames, check boxes and buttons hold their text.
    void translationsFit_data()
    {
        QTest::addColumn<QString>("language");
        // The rows come from the shipped folder, so a new language file is tested without a change
        // here. The last four characters are cut off: "Italiano.lng" becomes "Italiano".
        for (const QString &file :
            QDir(shippedFolder()).entryList({ "*.lng" }, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file)) << file.chopped(4);
    }
    void translationsFit()
    {
        QFETCH(QString, language);
        // init has already copied four of the languages, and a second copy of the same file would
        // fail.
        if (!QFile::exists(folderFile(language + ".lng")))
            copyShipped(language + ".lng");
        Rig rig(language);
        QVERIFY(rig.show());
        // The other windows are stand-ins here; the dialog's own lines must all land.
        QCOMPARE(rig.translator.unresolvedLines().filter(QRegularExpression("^SetupForm")),
            QStringList());
        const SetupForm::Ui &ui = rig.ui();
        // Each limit is a horizontal position in the panel: 112 and 352 are the left edges of the
        // controls that follow the labels, and 465 is the right end for the group captions.
        const struct
        {
            QLabel *label;
            int limit;
        } labels[] = { { ui.L_Font, 112 }, { ui.L_TextColor, 112 }, { ui.L_BackgroundColor, 352 },
            { ui.L_Preview, 112 }, { ui.L_Languages, 465 }, { ui.L_Subtitles, 465 },
            { ui.L_General, 465 }, { ui.GB_Check, 465 } };
        // Leaves a small gap before the limit. L_Font starts at 16 and must end before 110, so its
        // text may be at most 94 pixels wide.
        for (const auto &l : labels)
            QVERIFY2(l.label->geometry().right() < l.limit - 2, qPrintable(l.label->text()));
        QVERIFY2(
            ui.L_TextColor->geometry().right() < ui.L_BackgroundColor->x(), "text colour label");
        // The size hint includes the box and its spacing, not just the text, and is compared with
        // the fixed width from components_data.
        for (QCheckBox *box : { ui.CB_Loop, ui.CB_Hints, ui.CB_Check })
            QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
        // Text wider than a button does not change the button's size, so it must be measured with
        // the font: 171 less 8 leaves 163 pixels.
        QVERIFY2(ui.B_Check->fontMetrics().horizontalAdvance(ui.B_Check->text())
                <= ui.B_Check->width() - 8,
            qPrintable(ui.B_Check->text()));
        // These two buttons are 145 wide, which leaves 145 - 32 - 6 = 107 pixels for the caption
        // in any language.
        for (QToolButton *button : { ui.B_Cancel, ui.B_Save })
            QVERIFY2(
                button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 32 - 6,
                qPrintable(button->text()));
        // The title label has a fixed width of 457, so its geometry says nothing about the text
        // and the caption is measured instead.
        QVERIFY2(
            ui.L_Setup->fontMetrics().horizontalAdvance(ui.L_Setup->text()) <= ui.L_Setup->width(),
            qPrintable(ui.L_Setup->text()));

        // With the variable set, the run saves one picture for each language, named after it, so
        // that translations can be compared by eye.
        const QString folder = qEnvironmentVariable("TEVORO_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            QVERIFY(rig.setup->grab().save(folder + "/setup-" + language + ".png"));
    }
};

// Supplies main with an application object for the widgets. The moc file has to be included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSetupForm)
#include "tst_setupform.moc"
