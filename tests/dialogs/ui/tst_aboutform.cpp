/*
 * Drives the About window through Qt Test: a typical test builds its own AboutForm, looks up child
 * widgets by object name, shows or clicks them and compares what results. Settings, translator,
 * language folder and URL recorder are members shared by the whole run, so initTestCase prepares
 * the folder first, and init and cleanup reset the recorder, the message table, the log and the
 * URL handlers around each data row. The language reaches a form only through the shared settings,
 * which the translator was built on. Links and donations end in the recorder instead of a browser,
 * where their addresses are compared.
 */
#include "dialogs/ui/AboutForm.h"

#include "core/ProgramVersion.h"
#include "core/Settings.h"
#include "dialogs/DonationLink.h"
#include "dialogs/ui/CaptionLabel.h"
#include "translation/MessageTable.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "update/MakerServer.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

// Stands in for the web browser and the mail program: QDesktopServices hands it the addresses
// the window opens.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of opening. init empties the list before each row, so its size tells how
    // many addresses that row opened.
    QList<QUrl> urls;

public slots:
    // Has to stay a slot with this name and a QUrl parameter: setUrlHandler receives the string
    // "open" and calls the method through the meta-object system.
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// Translations of message table entries by number.
using Translations = QHash<int, QString>;

// Matches both the object name and the type T, so a widget of another class counts as absent.
// Absence ends the whole run through qFatal, which is why callers use the result without a null
// check. The form still owns the widget.
template<typename T = QWidget> T *part(const AboutForm &form, const char *name)
{
    T *widget = form.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("AboutForm has no %s", name);
    return widget;
}

// Shows and hides the window as the main window's info operation would, n times.
void showTimes(AboutForm &form, int times)
{
    // The hide matters: show() on a window that is already visible sends no new show event, so the
    // work done at showing would run just once.
    for (int i = 0; i < times; ++i) {
        form.show();
        form.hide();
    }
}

// Gives the decoded value of one query field. For example "Tom+%26+Jerry" becomes
// "Tom%20%26%20Jerry" and then "Tom & Jerry", while the "%2B" in "a%2Bb" comes back as a plus. An
// absent key gives an empty string, just as an empty value does.
QString queryValue(const QUrl &url, const QString &key)
{
    // The form encoding: a "+" is a space (every "+" typed was sent as %2B).
    QString query = url.query(QUrl::FullyEncoded);
    // Must happen on the encoded text. QUrlQuery leaves "+" alone, and once "%2B" is decoded a
    // typed plus could no longer be told from a space.
    query.replace(u'+', QStringLiteral("%20"));
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

// Qt Test calls the private slots in order of declaration on one single object, and runs a test
// once for each row its _data slot adds. Members therefore carry over from row to row unless init
// or cleanup resets them.
class TestAboutForm : public QObject
{
    Q_OBJECT

    Translator *translatorFor(const QString &language)
    {
        // The form gets just the translator, so the language has to be set in the settings that
        // translator refers to. The returned pointer stays owned by the test object.
        m_settings.Language = language;
        return &m_translator;
    }

    // The texts Translate met without a translation, in order, as Missing.log holds them.
    QStringList missingTexts() const
    {
        QFile log(m_languageFolder.filePath(QStringLiteral("Missing.log")));
        // With no log file the answer is an empty list, the same as when nothing was missing; the
        // translated row of showingTexts counts on that.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // Entries end in CR LF, so "Translation\r\nQVX\r\n" splits into two texts and an empty
        // rest, which SkipEmptyParts drops.
        return QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    // Runs once before the other tests. A failed check here makes Qt Test skip them all, since
    // they depend on the folder.
    void initTestCase()
    {
        QVERIFY(m_languageFolder.isValid());
        setLanguageFolder(m_languageFolder.path());
        // A language whose file names two components of the window.
        QFile file(m_languageFolder.filePath(QStringLiteral("Deutsch.lng")));
        // Opened without the Text flag, so the CR LF pairs below reach the disk unchanged on every
        // platform. The file is closed when it goes out of scope, before the first form reads it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AboutForm.B_Donate.hint=Spenden\r\n"
                   "AboutForm.L_Donate2.caption=Hier klicken:\r\n");
    }

    void init() { m_recorder.urls.clear(); }
    // Runs after each row, also after a failed one, so that state outside the form cannot leak
    // into the next.
    void cleanup()
    {
        // The table is shared by the whole program: translations set by one row would otherwise
        // appear in the forms of later ones.
        programMessageTable().clear();
        // Forms in other tests log missing texts too. Without the removal their entries would end
        // up in the list showingTexts compares.
        QFile::remove(m_languageFolder.filePath(QStringLiteral("Missing.log")));
        // These are the schemes the tests may redirect to the recorder. Removing a handler that
        // was not set has no effect, so no test needs to tell which one it used.
        for (const char *scheme : { "http", "https", "mailto" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    // Checks the state straight after construction. The form is not shown, so nothing done at
    // showing, such as choosing a currency for the language, has happened yet.
    void window()
    {
        AboutForm form(translatorFor(QStringLiteral("English")));
        QCOMPARE(form.objectName(), QStringLiteral("AboutForm"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form.size(), QSize(497, 401));
        // The donation panel waits beside the about panel, outside the window.
        QCOMPARE(part(form, "P_Donate")->geometry(), QRect(501, 0, 497, 401));
        for (const char *name : { "P_About", "P_Donate" }) {
            const auto *panel = part<GradientPanel>(form, name);
            QCOMPARE(panel->color(), QColor(Qt::white));
            QCOMPARE(panel->colorTo(), QColor(201, 214, 233));
            QCOMPARE(panel->borderWidth(), 3);
            QCOMPARE(panel->borderColor(), QColor(114, 154, 163));
        }
        const QString version = QStringLiteral("TevoroPlayer ") + VersionCaption();
        QCOMPARE(part<QLabel>(form, "L_Version1")->text(), version);
        QCOMPARE(part<QLabel>(form, "L_Version2")->text(), version);
        // donating relies on this limit: its 27 typed characters must arrive as 19.
        QCOMPARE(part<QLineEdit>(form, "E_Name")->maxLength(), 19);
        QCOMPARE(part<QLineEdit>(form, "E_Email")->maxLength(), 25);
        const auto *currency = part<QComboBox>(form, "CB_Currency");
        // The order is part of the contract, because tests and form address currencies by index: 0
        // stands for EUR, 1 for USD, 2 for JPY and 3 for GBP in the donation address.
        QStringList items;
        for (int i = 0; i < currency->count(); ++i)
            items.append(currency->itemText(i));
        QCOMPARE(items,
            QStringList(
                { "Euro", "U.S. Dollar", "Japanese Yen", "Pound Sterling", "Canadian Dollar" }));
        // Euro is only the state at creation. For English, the first showing moves the choice to
        // index 1, as currencyByLanguage checks.
        QCOMPARE(currency->currentIndex(), 0);
        QCOMPARE(part<QFrame>(form, "S_Donate2")->palette().color(QPalette::Window),
            QColor(245, 252, 254));
        for (const char *name :
            { "L_Translator", "L_Freeware", "L_QVXforum", "L_QVXmail", "L_URL1", "L_URL2" })
            QVERIFY2(part<HtmlLabel>(form, name)->openLinks(), name);
        // An image that fails to load leaves a null pixmap, and the label would merely look empty.
        // Passing the name as message tells which one failed.
        for (const char *name : { "I_Logo1", "I_Logo2", "I_Forum", "I_Mail", "I_Paypal", "I_Home",
                 "I_Donate", "I_Secure" })
            QVERIFY2(!part<QLabel>(form, name)->pixmap().isNull(), name);
    }

    // The addresses (build settings, so of any length) fit their labels, so that none breaks
    // inside a word.
    void addressesStayOnOneLine()
    {
        AboutForm form(translatorFor(QStringLiteral("English")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char *name : { "L_QVXforum", "L_QVXmail", "L_URL1", "L_URL2" }) {
            const auto *label = part<HtmlLabel>(form, name);
            // sizeHint is the width the text asks for; if it exceeds the label's fixed width, the
            // address would have to wrap. The message gives both numbers, so a failure shows how
            // many pixels are lacking.
            QVERIFY2(label->sizeHint().width() <= label->width(),
                qPrintable(QStringLiteral("%1: %2 > %3")
                               .arg(QLatin1String(name))
                               .arg(label->sizeHint().width())
                               .arg(label->width())));
        }
    }

    void components_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry"); // an empty size: the label sizes itself
        // Uses the component's name both as row tag and as first column. Positions are relative to
        // the panel, not to the window.
        const auto row = [](const char *name, const char *panel, const char *kind, QRect rect) {
            QTest::newRow(name) << name << panel << kind << rect;
        };
        row("I_Logo1", "P_About", "QLabel", { 13, 17, 48, 48 });
        row("L_Version1", "P_About", "QLabel", { 72, 18, 417, 26 });
        row("L_Copyright1", "P_About", "QLabel", { 72, 49, 161, 16 });
        row("L_Translator", "P_About", "HtmlLabel", { 234, 49, 250, 16 });
        row("S_Freeware", "P_About", "QFrame", { 8, 80, 481, 103 });
        row("L_Freeware", "P_About", "HtmlLabel", { 9, 80, 479, 73 });
        row("I_Forum", "P_About", "QLabel", { 24, 152, 32, 32 });
        row("L_QVXforum", "P_About", "HtmlLabel", { 57, 155, 215, 24 });
        row("I_Mail", "P_About", "QLabel", { 280, 152, 32, 32 });
        row("L_QVXmail", "P_About", "HtmlLabel", { 313, 155, 170, 24 });
        row("S_Donate1", "P_About", "QFrame", { 8, 196, 481, 146 });
        row("L_Donate1", "P_About", "QLabel", { 14, 205, 468, 95 });
        // Width and height 0 make the rectangle empty, so only the position is compared; the size
        // depends on the font and the text.
        row("L_Donate2", "P_About", "QLabel", { 17, 314, 0, 0 });
        // Forms a one-pixel edge around B_Donate on the left, top and bottom: 174 against 175, 306
        // against 307, and 337 against 336. On the right both end at 174 + 92 = 175 + 91 = 266.
        row("S_Donate2", "P_About", "QFrame", { 174, 306, 92, 31 });
        row("B_Donate", "P_About", "QToolButton", { 175, 307, 91, 29 });
        row("I_Paypal", "P_About", "QLabel", { 275, 306, 62, 31 });
        row("I_Home", "P_About", "QLabel", { 24, 359, 32, 32 });
        row("L_URL1", "P_About", "HtmlLabel", { 58, 362, 190, 24 });
        row("L_URL2", "P_About", "HtmlLabel", { 256, 362, 140, 24 });
        row("B_Ok", "P_About", "QToolButton", { 402, 349, 87, 41 });
        row("I_Logo2", "P_Donate", "QLabel", { 13, 17, 48, 48 });
        row("L_Version2", "P_Donate", "QLabel", { 72, 18, 417, 26 });
        row("L_Copyright2", "P_Donate", "QLabel", { 72, 49, 161, 16 });
        row("S_Donate3", "P_Donate", "QFrame", { 8, 80, 481, 305 });
        row("L_Donate3", "P_Donate", "CaptionLabel", { 24, 99, 449, 36 });
        row("L_Donate4", "P_Donate", "QLabel", { 24, 153, 449, 40 });
        row("L_Name", "P_Donate", "QLabel", { 16, 211, 192, 16 });
        row("E_Name", "P_Donate", "QLineEdit", { 224, 207, 233, 21 });
        row("L_Email", "P_Donate", "QLabel", { 16, 235, 192, 16 });
        row("E_Email", "P_Donate", "QLineEdit", { 224, 231, 233, 21 });
        row("L_Currency", "P_Donate", "QLabel", { 16, 275, 192, 16 });
        row("CB_Currency", "P_Donate", "QComboBox", { 224, 271, 153, 21 });
        row("L_Donate5", "P_Donate", "QLabel", { 16, 324, 192, 16 });
        row("I_Donate", "P_Donate", "QLabel", { 227, 316, 151, 52 });
        row("I_Secure", "P_Donate", "QLabel", { 114, 341, 16, 17 });
        row("L_Donate6", "P_Donate", "QLabel", { 134, 344, 0, 0 });
        row("B_Cancel", "P_Donate", "QToolButton", { 392, 349, 97, 36 });
    }
    void components()
    {
        QFETCH(QString, name);
        QFETCH(QString, panel);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        AboutForm form(translatorFor(QStringLiteral("English")));
        const auto *widget = form.findChild<QWidget *>(name);
        QVERIFY(widget);
        // inherits() also accepts subclasses, so a row naming a base class does not pin the exact
        // type.
        QVERIFY(widget->inherits(kind.toLatin1()));
        QCOMPARE(widget->parentWidget()->objectName(), panel);
        if (geometry.isEmpty()) {
            QCOMPARE(widget->pos(), geometry.topLeft());
            // The label must have sized itself already at construction, as the form is not shown
            // here.
            QVERIFY(!widget->size().isEmpty());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
    }

    void designedTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("value");
        const auto row = [](const char *name, const char *property, const QString &value) {
            // Builds tags such as "B_Donate.toolTip", because one component can have several rows
            // and its name alone would repeat.
            QTest::addRow("%s.%s", name, property) << name << QByteArray(property) << value;
        };
        row("L_Donate2", "text", "Click here to donate:");
        row("B_Donate", "text", "DONATE");
        row("B_Donate", "toolTip", "Donate to support the freeware development");
        row("L_QVXforum", "toolTip", "Forum of Veltrane");
        row("I_Forum", "toolTip", "Forum of Veltrane");
        row("L_QVXmail", "toolTip", "Email address of Veltrane");
        row("I_Mail", "toolTip", "Email address of Veltrane");
        row("L_URL1", "toolTip", "Veltrane home page (URL 1)");
        row("L_URL2", "toolTip", "Veltrane home page (URL 2)");
        row("B_Ok", "text", "OK");
        row("B_Ok", "toolTip", "Close the About window");
        // The caption as designed, without a line break. The CR before the bracket is added at
        // showing, which breakBeforeBracket covers.
        row("L_Donate3", "text",
            "Please, fill some fields before continuing with donation: ( Donate as much as you "
            "want.)");
        row("L_Donate4", "text",
            "NOTE: Name and Email will be used only for communications about program news and "
            "updates.");
        row("L_Name", "text", "Name or Nickname:");
        row("E_Name", "toolTip", "Fill in Name or Nickname of donor");
        row("L_Email", "text", "Email:");
        row("E_Email", "toolTip", "Fill in Email address of donor");
        row("L_Currency", "text", "Currency:");
        row("CB_Currency", "toolTip", "Currency of donation");
        row("L_Donate6", "text", "(SSL - HTTPS)");
        row("B_Cancel", "text", "CANCEL");
    }
    void designedTexts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, property);
        QFETCH(QString, value);
        AboutForm form(translatorFor(QStringLiteral("English")));
        const QObject *component = form.findChild<QObject *>(name);
        QVERIFY(component);
        // Reads the text through the property system, so one test serves labels, buttons and
        // fields. A misspelt property gives an invalid QVariant, whose empty string matches none
        // of the rows.
        QCOMPARE(component->property(property.constData()).toString(), value);
    }

    // The forum, mail and home-page links open where they say, through the desktop.
    void links_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("address");
        const QString maker = QLatin1String(MakerServer);
        QTest::newRow("forum") << "L_QVXforum"
                               << "http" << maker + "/forum";
        // arg() replaces only the lowest-numbered place marker, here %1, so the two "%20" stay in
        // the address as encoded spaces.
        QTest::newRow("mail") << "L_QVXmail"
                              << "mailto"
                              << QStringLiteral("mailto:%1?subject=Tevoro%20Player%20feedback")
                                     .arg(QLatin1String(TEVORO_MAKER_MAIL));
        // The scheme is read from the address itself, since a build may set either an http or an
        // https page and the handler must be registered for the right one.
        QTest::newRow("home page 1")
            << "L_URL1" << QUrl(QStringLiteral(TEVORO_MAKER_HOME_PAGE)).scheme()
            << QStringLiteral(TEVORO_MAKER_HOME_PAGE);
        QTest::newRow("home page 2 is the maker's server") << "L_URL2"
                                                           << "http" << maker;
    }
    void links()
    {
        QFETCH(QString, label);
        QFETCH(QString, scheme);
        QFETCH(QString, address);
        // Has to precede the click, or the address would go to the real browser or mail program.
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
        AboutForm form(translatorFor(QStringLiteral("English")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *linkLabel = part<HtmlLabel>(form, label.toLatin1());
        // Aims 6 pixels from the left edge, at the start of the link. The middle of a label wider
        // than its address could be blank and open nothing.
        QTest::mouseClick(linkLabel, Qt::LeftButton, {}, QPoint(6, linkLabel->height() / 2));
        // Comparing whole lists also proves that one click opens one address, not two.
        QCOMPARE(m_recorder.urls, QList<QUrl>({ QUrl(address) }));
        if (scheme == u"mailto")
            QCOMPARE(
                QUrlQuery(m_recorder.urls.first()).queryItemValue("subject", QUrl::FullyDecoded),
                QStringLiteral("Tevoro Player feedback"));
    }

    void showingTexts_data()
    {
        QTest::addColumn<Translations>("translations");
        QTest::addColumn<QString>("translatorHtml");
        QTest::addColumn<QString>("translatorText");
        QTest::addColumn<QString>("freewareHtml");
        QTest::addColumn<QString>("donationText");
        // Without translations the source texts are shown. The log check at the end expects the
        // lookups in this order: entry 20 (the word "Translation"), entry 1 (the translator), then
        // 2, 3 and 4.
        QTest::newRow("untranslated")
            << Translations() << "<P align=\"right\"><font=1>Translation: <b>QVX</b></font></P>"
            << "Translation: QVX"
            << "<P align=\"center\">" + MessageTable::sourceText(2) + "</P>"
            << MessageTable::sourceText(3) + MessageTable::sourceText(4);
        // Entries 3 and 4 are joined with nothing in between, so the space after "Caro amico," has
        // to come from entry 3 itself.
        QTest::newRow("translated")
            << Translations({ { 20, "Traduzione" }, { 1, "Mario Rossi" },
                   { 2, "Programma <b>gratuito</b>." }, { 3, "Caro amico, " },
                   { 4, "dona quanto vuoi." } })
            << "<P align=\"right\"><font=1>Traduzione: <b>Mario Rossi</b></font></P>"
            << "Traduzione: Mario Rossi"
            << "<P align=\"center\">Programma <b>gratuito</b>.</P>"
            << "Caro amico, dona quanto vuoi.";
    }
    void showingTexts()
    {
        QFETCH(Translations, translations);
        QFETCH(QString, translatorHtml);
        QFETCH(QString, translatorText);
        QFETCH(QString, freewareHtml);
        QFETCH(QString, donationText);

        for (auto it = translations.begin(); it != translations.end(); ++it)
            programMessageTable().setTranslation(it.key(), it.value());
        AboutForm form(translatorFor(QStringLiteral("Deutsch")));
        // The language file has already been applied at construction. The check also makes sure
        // that the blanking below removes a real translation, which the showing must then restore.
        QCOMPARE(part(form, "B_Donate")->toolTip(), QStringLiteral("Spenden"));
        // The language file is applied first at every showing: the texts copied from other
        // components must be the translated ones.
        part(form, "B_Donate")->setToolTip(QString());
        part<QLabel>(form, "L_Donate2")->setText(QString());
        form.show();

        QCOMPARE(part<HtmlLabel>(form, "L_Translator")->html(), translatorHtml);
        QCOMPARE(part<HtmlLabel>(form, "L_Translator")->plainText().trimmed(), translatorText);
        QCOMPARE(part<HtmlLabel>(form, "L_Freeware")->html(), freewareHtml);
        QCOMPARE(part<QLabel>(form, "L_Donate1")->text(), donationText);
        // L_Donate5 takes its caption from L_Donate2 and the two images take their tooltip from
        // B_Donate. The language file names none of the three, so their texts can only come from
        // copying after translation.
        QCOMPARE(part<QLabel>(form, "L_Donate5")->text(), QStringLiteral("Hier klicken:"));
        QCOMPARE(part(form, "I_Paypal")->toolTip(), QStringLiteral("Spenden"));
        QCOMPARE(part(form, "I_Donate")->toolTip(), QStringLiteral("Spenden"));
        // The window asks for the message table's texts exactly as the table writes them: a
        // translated one is found, an untranslated one is logged as it was asked for.
        QCOMPARE(missingTexts(),
            translations.isEmpty()
                ? QStringList({ "Translation", "QVX", MessageTable::sourceText(2),
                    MessageTable::sourceText(3), MessageTable::sourceText(4) })
                : QStringList());
    }

    // The rule at showing: a caption that already holds a CR stays as it is; otherwise one is put
    // before the first bracket, or at the very start if there is no bracket.
    void breakBeforeBracket_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("designed text")
            << QString() // keep the designed caption
            << "Please, fill some fields before continuing with donation: \r( Donate as much as "
               "you want.)";
        QTest::newRow("no bracket: at the start") << "Bitte ausfüllen."
                                                  << "\rBitte ausfüllen.";
        QTest::newRow("bracket first") << "(a) (b)"
                                       << "\r(a) (b)";
        // This case is what makes repeated showings harmless: the second one finds the CR of the
        // first and adds no other.
        QTest::newRow("break already there") << "a\r(b)"
                                             << "a\r(b)";
        QTest::newRow("only the first bracket") << "a (b) (c)"
                                                << "a \r(b) (c)";
    }
    void breakBeforeBracket()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        AboutForm form(translatorFor(QStringLiteral("English")));
        auto *label = part<QLabel>(form, "L_Donate3");
        // Null, not empty, marks the row that keeps the designed caption; an empty string would be
        // set as a caption.
        if (!caption.isNull())
            label->setText(caption);
        // Three showings rather than one, so that a break added anew each time would show up as
        // extra CRs.
        showTimes(form, 3);
        QCOMPARE(label->text(), shown);
    }

    // A CR in the caption is drawn as a line break, exactly as a QLabel draws an LF.
    void captionLabelDrawsBreaks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("breaks");
        QTest::newRow("CR") << "first line:\r(second line)" << true;
        QTest::newRow("CR LF") << "first line:\r\n(second line)" << true;
        QTest::newRow("LF") << "first line:\n(second line)" << true;
        QTest::newRow("none") << "first line: (second line)" << false;
    }
    void captionLabelDrawsBreaks()
    {
        QFETCH(QString, caption);
        QFETCH(bool, breaks);
        // Renders both kinds of label with the same alignment, wrapping and size, so that a
        // difference between two images can come only from the text and how the label draws it.
        const auto picture = [](QLabel &label, const QString &text) {
            label.setText(text);
            label.setAlignment(Qt::AlignCenter);
            label.setWordWrap(true);
            label.resize(300, 40);
            return label.grab().toImage();
        };
        CaptionLabel captionLabel;
        QLabel lineFeedLabel;
        QLabel spaceLabel;
        const QImage drawn = picture(captionLabel, caption);
        QCOMPARE(drawn, picture(lineFeedLabel, CaptionLabel::displayedText(caption)));
        // Guards against an equal but wrong picture: the image must differ from the one-line
        // wording exactly when the caption holds a break.
        QCOMPARE(drawn != picture(spaceLabel, "first line: (second line)"), breaks);
        // Drawing must not alter the stored caption. breakBeforeBracket reads text() and expects
        // to find the CR in it.
        QCOMPARE(captionLabel.text(), caption);
    }

    void centring_data()
    {
        QTest::addColumn<QRect>("mainWindow"); // empty: no main window
        QTest::addColumn<QPoint>("place");
        // Traced: 100 + (800 - 497) / 2 = 251 and 50 + (600 - 401) / 2 = 149.
        QTest::newRow("larger main window") << QRect(100, 50, 800, 600) << QPoint(251, 149);
        // 143 / 2 and 199 / 2 lose their halves, which gives 71 and 99.
        QTest::newRow("odd differences") << QRect(0, 0, 640, 600) << QPoint(71, 99);
        // (400 - 497) / 2 and (300 - 401) / 2 truncate toward zero: -48 and -50.
        QTest::newRow("smaller main window") << QRect(-300, -200, 400, 300) << QPoint(-348, -250);
        // The point is a mere filler; the test works out the real place from the screen it runs
        // on.
        QTest::newRow("no main window: the screen") << QRect() << QPoint(-1, -1);
    }
    void centring()
    {
        QFETCH(QRect, mainWindow);
        QFETCH(QPoint, place);
        QWidget main;
        // The main window is not shown; its geometry alone decides where the form goes.
        main.setGeometry(mainWindow);
        AboutForm form(
            translatorFor(QStringLiteral("English")), mainWindow.isEmpty() ? nullptr : &main);
        if (mainWindow.isEmpty()) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            place = QPoint(screen.left() + (screen.width() - 497) / 2,
                screen.top() + (screen.height() - 401) / 2);
        }
        form.show();
        QCOMPARE(form.pos(), place);
        // Moving the main window moves the next showing with it.
        main.move(main.pos() + QPoint(10, 20));
        // Hiding first makes the next show() a new showing, in which the place is computed again.
        // Without a main window the move has no effect, as the form was given no parent.
        form.hide();
        form.show();
        QCOMPARE(form.pos(), mainWindow.isEmpty() ? place : place + QPoint(10, 20));
    }

    void donatePanelSlidesIn_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("DONATE button") << "B_Donate";
        QTest::newRow("donate badge") << "I_Paypal";
    }
    void donatePanelSlidesIn()
    {
        QFETCH(QString, clicked);
        AboutForm form(translatorFor(QStringLiteral("English")));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *donate = part(form, "P_Donate");
        auto *about = part(form, "P_About");
        // Construction leaves the panel at 501; the showing moves it to 497, exactly the window's
        // width, so it slides in from the edge.
        QCOMPARE(donate->pos(), QPoint(497, 0));
        QVERIFY(!donate->isVisible());

        QTest::mouseClick(part(form, clicked.toLatin1()), Qt::LeftButton);
        // The slide takes time, so the check repeats while events are processed, until the panel
        // arrives or the time runs out.
        QTRY_COMPARE(donate->pos(), QPoint(0, 0));
        QCOMPARE(donate->size(), QSize(497, 401));
        QVERIFY(donate->isVisible());
        // The about panel may be hidden a little later than the other arrives, hence a second
        // wait.
        QTRY_VERIFY(!about->isVisible());

        // The next showing starts on the about panel again.
        form.hide();
        form.show();
        QCOMPARE(donate->pos(), QPoint(497, 0));
        QVERIFY(!donate->isVisible());
        QVERIFY(about->isVisible());
    }

    void closing_data()
    {
        QTest::addColumn<bool>("onDonatePanel");
        QTest::addColumn<QString>("action");
        QTest::newRow("Escape on the about panel") << false << "Escape";
        QTest::newRow("Escape in the name field") << true << "Escape";
        QTest::newRow("OK") << false << "B_Ok";
        QTest::newRow("CANCEL") << true << "B_Cancel";
    }
    void closing()
    {
        QFETCH(bool, onDonatePanel);
        QFETCH(QString, action);
        AboutForm form(translatorFor(QStringLiteral("English")));
        // exec() blocks until the window closes, so the action is queued beforehand and runs
        // inside its event loop. The locals captured by reference live on meanwhile, because
        // exec() has not returned.
        QTimer::singleShot(0, &form, [&] {
            if (onDonatePanel) {
                form.B_DonateClick();
                // A failed wait returns from the lambda only; the fallback timer then ends exec().
                QTRY_COMPARE(part(form, "P_Donate")->pos(), QPoint(0, 0));
            }
            if (action == u"Escape") {
                // The key goes to the name field, to prove that a line edit does not keep Escape
                // from the window.
                QWidget *target = onDonatePanel ? part(form, "E_Name") : &form;
                QTest::keyClick(target, Qt::Key_Escape);
            } else {
                QTest::mouseClick(part(form, action.toLatin1()), Qt::LeftButton);
            }
        });
        // Should the action not close the window, this does, with the other result.
        QTimer::singleShot(5000, &form, &QDialog::reject);
        // A plain QDialog rejects on Escape. This window must report Accepted for Escape, OK and
        // CANCEL alike, which also sets them apart from the fallback.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
    }

    void donating_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedEmail");
        QTest::addColumn<int>("chosenCurrency"); // -1: the language's default
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("currencyCode");
        QTest::addColumn<QString>("languageCode");
        // The spaces around the name are trimmed. "&" and "+" would split or change the query if
        // sent unescaped, so they test the encoding.
        QTest::newRow("default currency") << "Italiano (Triestin)"
                                          << "  Tom & Jerry "
                                          << "a+b@x.org" << -1 << "Tom & Jerry"
                                          << "a+b@x.org"
                                          << "EUR"
                                          << "IT";
        // Index 3 must win over the default for English, which would give USD.
        QTest::newRow("chosen currency") << "English"
                                         << "John Smith"
                                         << "john@x.example" << 3 << "John Smith"
                                         << "john@x.example"
                                         << "GBP"
                                         << "US";
        // 10 letters, a space and 8 letters make 19 characters; the field ignores the keys typed
        // after that.
        QTest::newRow("name cut at 19 characters") << "Japanese"
                                                   << "Abcdefghij Klmnopqrstuvwxyz"
                                                   << "" << -1 << "Abcdefghij Klmnopqr"
                                                   << ""
                                                   << "JPY"
                                                   << "JP";
        QTest::newRow("nothing typed") << "Russian"
                                       << ""
                                       << "" << -1 << ""
                                       << ""
                                       << "USD"
                                       << "RU";
    }
    void donating()
    {
        QFETCH(QString, language);
        QFETCH(QString, typedName);
        QFETCH(QString, typedEmail);
        QFETCH(int, chosenCurrency);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, currencyCode);
        QFETCH(QString, languageCode);
        QDesktopServices::setUrlHandler("https", &m_recorder, "open");

        AboutForm form(translatorFor(language));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(part(form, "B_Donate"), Qt::LeftButton);
        // Typing has to wait for the end of the slide, when the fields are in view.
        QTRY_COMPARE(part(form, "P_Donate")->pos(), QPoint(0, 0));
        QTest::keyClicks(part(form, "E_Name"), typedName);
        QTest::keyClicks(part(form, "E_Email"), typedEmail);
        if (chosenCurrency >= 0)
            part<QComboBox>(form, "CB_Currency")->setCurrentIndex(chosenCurrency);
        QTest::mouseClick(part(form, "I_Donate"), Qt::LeftButton);

        // The address is opened during the click itself, so no waiting is needed. The check also
        // stops the test before first() could be called on an empty list.
        QCOMPARE(m_recorder.urls.size(), 1);
        const QUrl url = m_recorder.urls.first();
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QUrl(QStringLiteral(TEVORO_PAYMENT_SERVER)).host());
        QCOMPARE(url.path(), QStringLiteral("/cgi-bin/webscr"));
        QCOMPARE(queryValue(url, "cmd"), QStringLiteral("_xclick"));
        QCOMPARE(queryValue(url, "business"), QLatin1String(DonationLink::DonationAccount));
        // The donor's name travels in the "customer" field and the email address in "invoice".
        QCOMPARE(queryValue(url, "customer"), name);
        QCOMPARE(queryValue(url, "invoice"), email);
        QCOMPARE(queryValue(url, "currency_code"), currencyCode);
        QCOMPARE(queryValue(url, "lc"), languageCode);
        QCOMPARE(queryValue(url, "charset"), QStringLiteral("UTF-8"));
        // Asked for after the window has closed: the fields keep their contents, so the same
        // address is built again.
        QCOMPARE(url, QUrl(form.donationUrl()));

        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // Euro is the default for the Italian and French rows and yen for Japanese. Russian gets
    // dollars like English, although its language code remains RU.
    void currencyByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("currency");
        QTest::newRow("Triestin") << "Italiano (Triestin)"
                                  << "IT" << 0;
        QTest::newRow("English") << "English"
                                 << "US" << 1;
        QTest::newRow("Japanese") << "Japanese"
                                  << "JP" << 2;
        QTest::newRow("Russian") << "Russian"
                                 << "RU" << 1;
        QTest::newRow("Français") << QStringLiteral("Français") << "FR" << 0;
    }
    void currencyByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(int, currency);
        AboutForm form(translatorFor(QStringLiteral("English")));
        // The language of the showing counts, not the one at creation.
        m_settings.Language = language;
        auto *box = part<QComboBox>(form, "CB_Currency");
        form.show();
        // Both the code and the currency must follow the language set after construction, so the
        // form may not keep the one it was created with.
        QCOMPARE(form.LanguageCode(), code);
        QCOMPARE(box->currentIndex(), currency);
        // A choice lasts until the window closes; the next showing starts from the default.
        box->setCurrentIndex(4);
        form.hide();
        form.show();
        QCOMPARE(box->currentIndex(), currency);
    }

private:
    UrlRecorder m_recorder;
    // Created with the test object and deleted with it, including the language file and any log
    // left inside.
    QTemporaryDir m_languageFolder;
    // Must be declared before m_translator: members are initialised in order of declaration, and
    // the translator is built on these settings.
    Settings m_settings;
    WidgetTranslator m_translator { m_settings };
};

// Supplies main() with a QApplication, which widgets need. The moc file has to be included below
// because classes with Q_OBJECT are defined in this source file rather than in a header.
QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
