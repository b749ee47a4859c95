/*
 * Applies the lines of a language file to objects found by name and feeds the message table.
 * SetLanguage drives the whole change: it stores the name, runs TranslateMainForm on either side
 * of the CharPage update, then TranslateForm for the secondary windows. Each pass reads the file
 * anew through readLanguageFile, lets LanguageLine split the lines, finds the target with
 * findWindow or findComponent and writes through applyProperty. CharPage in the shared Settings
 * record affects both the reading and the character set recorded on components, so the order of
 * these steps matters.
 */
#include "translation/Translator.h"

#include "subtitles/TextDecoding.h"
#include "translation/LanguageFile.h"
#include "translation/LanguageLine.h"
#include "translation/Translate.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaProperty>

namespace {

Q_LOGGING_CATEGORY(lcTranslation, "tevoro.translation")

constexpr QStringView MainFormName = u"MainForm";

// The secondary windows in the order SetLanguage translates them.
constexpr QStringView SecondaryWindows[]
    = { u"SetupForm", u"SubsForm", u"AboutForm", u"DialogForm" };

bool nameMatches(const QObject *object, QStringView name)
{
    // Qt's own inner objects mostly have no name; an empty name in a line must not find them.
    return !name.isEmpty() && LanguageLine::equalsIgnoringAsciiCase(object->objectName(), name);
}

} // namespace

// The record is held by reference, so it must outlive the translator; SetLanguage writes straight
// into it.
Translator::Translator(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

Translator::~Translator() = default;

void Translator::setWindows(const QList<QObject *> &windows)
{
    m_windows.clear();
    for (QObject *window : windows)
        m_windows.append(window);
    // An empty list counts as given too: WidgetTranslator then finds no windows instead of falling
    // back to the top-level widgets.
    m_windowsGiven = true;
}

QList<QObject *> Translator::windows() const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &window : m_windows) {
        // A QPointer turns null when its object is destroyed; skipping it here spares findWindow a
        // null dereference in nameMatches.
        if (window)
            result.append(window.data());
    }
    return result;
}

bool Translator::isSeparateWindow(const QObject *object) const
{
    for (const QPointer<QObject> &window : m_windows) {
        if (window == object)
            return true;
    }
    return false;
}

QObject *Translator::findWindow(QStringView name) const
{
    // The virtual windows() decides what is searched; among equal names the first in its order
    // wins.
    for (QObject *window : windows()) {
        if (nameMatches(window, name))
            return window;
    }
    return nullptr;
}

QObject *Translator::findComponent(QObject *owner, QStringView name) const
{
    // SetLanguage passes the result of findWindow unchecked, so a null owner has to be accepted.
    if (!owner || name.isEmpty())
        return nullptr;
    // Depth first, parents before their children: the order in which a window builds its
    // components, so the first match is the first one created.
    for (QObject *child : owner->children()) {
        // Skips everything below the nested window as well, so its components cannot be mistaken
        // for the owner's.
        if (isSeparateWindow(child))
            continue;
        if (nameMatches(child, name))
            return child;
        // A child's whole subtree comes before its next sibling: with children A and B, where A
        // holds another B, a search for B returns the one inside A.
        if (QObject *found = findComponent(child, name))
            return found;
    }
    return nullptr;
}

void Translator::setFontCharset(QObject *object, int charPage)
{
    // Keeps the low byte, so 256 is stored as 0 and -1 as 255. No stored value is negative, which
    // leaves -1 free for fontCharset to mean "never set".
    if (object)
        object->setProperty(CharPageProperty, charPage & 0xFF);
}

int Translator::fontCharset(const QObject *object)
{
    const QVariant value = object ? object->property(CharPageProperty) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

int Translator::legacyCodePage() const
{
    return TextDecoding::codePageForCharset(m_settings.CharPage);
}

QString Translator::languageFileName() const
{
    return LanguageFolder() + m_settings.Language + QStringLiteral(".lng");
}

QStringList Translator::unresolvedLines() const
{
    return m_unresolved;
}

void Translator::clearUnresolvedLines()
{
    m_unresolved.clear();
}

void Translator::noteUnresolved(const QString &line)
{
    // SetLanguage applies the main window's lines twice; without this test each failing line would
    // be listed twice.
    if (!m_unresolved.contains(line))
        m_unresolved.append(line);
}

std::optional<QStringList> Translator::readLanguageFile() const
{
    // An unset folder would make the name relative to whatever the current directory is.
    if (LanguageFolder().isEmpty())
        return std::nullopt;
    const QString fileName = languageFileName();
    // A missing file is passed over without a log entry; only one that exists but cannot be read
    // gives the warning below.
    if (!QFileInfo::exists(fileName))
        return std::nullopt;
    QString error;
    // Uses the CharPage of this moment, so the second pass of SetLanguage can decode an 8-bit file
    // differently from the first.
    std::optional<QStringList> lines = LanguageFile::read(fileName, m_settings.CharPage, &error);
    if (!lines)
        qCWarning(lcTranslation,
            "Cannot read the language file %s (%s); the texts stay as they are.",
            qUtf8Printable(fileName), qUtf8Printable(error));
    return lines;
}

bool Translator::writeStringProperty(QObject *object, QStringView name, const QString &value)
{
    const QMetaObject *meta = object->metaObject();
    // Qt's own lookup by name is case-sensitive, hence the walk over the declared properties.
    // Dynamic ones such as charPage are not among them.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType().id() != QMetaType::QString || !property.isWritable())
            continue;
        if (LanguageLine::equalsIgnoringAsciiCase(QString::fromLatin1(property.name()), name))
            return property.write(object, value);
    }
    return false;
}

void Translator::ApplyLanguageCharset(QObject *component)
{
    // inherits() compares class names up the inheritance chain, so no widget header is needed here
    // and a QPushButton matches through QAbstractButton.
    static constexpr const char *withOwnCharset[]
        = { "QLabel", "QAbstractButton", "HtmlLabel", "QComboBox", "QAbstractItemView" };
    for (const char *className : withOwnCharset) {
        if (component->inherits(className)) {
            setFontCharset(component, m_settings.CharPage);
            return;
        }
    }
}

Translator::Outcome Translator::applyToComboBox(QObject *, const QString &, const QString &)
{
    // Lets applyProperty go on with its general rules; WidgetTranslator overrides this for real
    // combo boxes.
    return Outcome::NotHandled;
}

Translator::Outcome Translator::applyProperty(
    QObject *component, const QString &property, const QString &value, bool windowItself)
{
    using LanguageLine::equalsIgnoringAsciiCase;

    // Must come first: a combo box takes list positions as property names, which the string
    // property search below would not find.
    const Outcome comboOutcome = applyToComboBox(component, property, value);
    if (comboOutcome != Outcome::NotHandled)
        return comboOutcome;

    if (component->inherits("HtmlLabel")) {
        if (equalsIgnoringAsciiCase(property, u"caption")) {
            if (!writeStringProperty(component, u"html", value))
                return Outcome::Unresolved;
            setFontCharset(component, m_settings.CharPage);
            return Outcome::Applied;
        }
        if (equalsIgnoringAsciiCase(property, u"hint"))
            return writeStringProperty(component, u"toolTip", value) ? Outcome::Applied
                                                                     : Outcome::Unresolved;
        return Outcome::Unresolved;
    }

    // Recorded before the write, so the component gets the character set even when the property
    // turns out not to exist.
    ApplyLanguageCharset(component);
    QStringView qtName = property;
    if (equalsIgnoringAsciiCase(property, u"caption"))
        qtName = windowItself ? u"windowTitle" : u"text";
    else if (equalsIgnoringAsciiCase(property, u"hint"))
        qtName = u"toolTip";
    return writeStringProperty(component, qtName, value) ? Outcome::Applied : Outcome::Unresolved;
}

void Translator::applyMainFormLine(const QString &line)
{
    const TTokens tokens = LanguageLine::tokens(line);
    // At least a window name, the property name and the value.
    if (tokens.size() < 3) {
        noteUnresolved(line);
        return;
    }
    // The last two tokens are property and value, the rest is the path. Four tokens give
    // pathLength 2: window, component, property, value. Three give 1: the loop below does not run
    // and the line addresses the window itself.
    const qsizetype pathLength = tokens.size() - 2;
    QObject *component = findWindow(tokens.first().text);
    for (qsizetype i = 1; component && i < pathLength; ++i)
        component = findComponent(component, tokens[i].text);
    if (!component
        || applyProperty(component, tokens[pathLength].text, tokens.last().text, pathLength == 1)
            == Outcome::Unresolved)
        noteUnresolved(line);
}

void Translator::TranslateMainForm(QObject *mainWindow)
{
    const std::optional<QStringList> lines = readLanguageFile();
    if (!lines)
        return;
    for (const QString &line : *lines) {
        // A null mainWindow skips only this step; messages and property lines are still applied,
        // since those find their window by name.
        if (mainWindow && LanguageLine::isCharsetLine(line))
            setFontCharset(mainWindow, LanguageLine::windowCharsetFromLine(line));
        switch (LanguageLine::kind(line)) {
        case LanguageLine::Kind::MessageEntry:
            if (const auto entry = LanguageLine::messageEntry(line))
                programMessageTable().setTranslation(entry->number, entry->text);
            break;
        case LanguageLine::Kind::Property:
            // Case-sensitive and matched anywhere in the line, unlike the window lookup that
            // follows. Other property lines are left alone here and not noted as unresolved.
            if (line.contains(MainFormName))
                applyMainFormLine(line);
            break;
        default:
            break;
        }
    }
}

void Translator::TranslateForm(QObject *window)
{
    if (!window)
        return;
    const std::optional<QStringList> lines = readLanguageFile();
    if (!lines)
        return;
    const QString windowName = window->objectName();
    for (const QString &line : *lines) {
        if (LanguageLine::isCharsetLine(line))
            setFontCharset(window, LanguageLine::windowCharsetFromLine(line));
        // Every line starts with an empty string, so a window without a name would otherwise claim
        // the whole file.
        if (windowName.isEmpty() || !line.startsWith(windowName))
            continue;
        const std::optional<LanguageLine::FormLine> parts = LanguageLine::formLine(line);
        QObject *component = parts ? findComponent(window, parts->component) : nullptr;
        if (!component
            || applyProperty(component, parts->property, parts->value, false)
                == Outcome::Unresolved)
            noteUnresolved(line);
    }
}

void Translator::SetLanguage(const QString &name)
{
    // Has to precede the first pass, because languageFileName builds the path from it.
    m_settings.Language = name;
    QObject *mainWindow = findWindow(MainFormName);
    TranslateMainForm(mainWindow);

    // ChrSet is read only after the first pass, which may just have written its caption from the
    // new file.
    if (QObject *chrSet = findComponent(mainWindow, u"ChrSet"))
        m_settings.CharPage = static_cast<std::uint8_t>(
            LanguageLine::charPageFromCaption(chrSet->property("text").toString()));
    setFontCharset(mainWindow, m_settings.CharPage);
    // The first pass gave the components the old CharPage; this one gives them the new.
    TranslateMainForm(mainWindow);

    for (const QStringView windowName : SecondaryWindows) {
        if (QObject *window = findWindow(windowName)) {
            // Set before TranslateForm, so that a charset line in the file can still replace it.
            setFontCharset(window, m_settings.CharPage);
            TranslateForm(window);
        }
    }
    // Menus need no character set of their own: Qt draws them, like all text, in Unicode.

    const QString languageHint = Translate(QStringLiteral("Language"));
    if (QObject *flag = findComponent(mainWindow, u"Img_Lang"))
        writeStringProperty(flag, u"toolTip", languageHint);
    // Emitted even when no language file was found and the texts stayed as they were.
    emit languageApplied(name);
}
