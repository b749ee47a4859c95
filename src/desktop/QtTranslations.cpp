/*
 * Keeps at most one Qt translator installed, chosen by language name. apply() turns the name into
 * a code through the table, drops the previous translator and loads the new one; the pointer and
 * the code are set and cleared together, so the code tells what is installed.
 */
#include "desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

struct LanguageName
{
    const char *name;
    const char *code;
};

// A language file is named after its language, mostly in the language itself; both spellings
// are known here. The codes are those of Qt's qtbase_<code>.qm files.
constexpr LanguageName LanguageNames[] = {
    { "English", "en" },
    { "Deutsch", "de" },
    { "German", "de" },
    { "Français", "fr" },
    { "Francais", "fr" },
    { "French", "fr" },
    { "Italiano", "it" },
    { "Italian", "it" },
    { "Russian", "ru" },
    { "Русский", "ru" },
    { "Español", "es" },
    { "Espanol", "es" },
    { "Spanish", "es" },
    { "Português", "pt_BR" },
    { "Portuguese", "pt_BR" },
    { "Nederlands", "nl" },
    { "Dutch", "nl" },
    { "Polski", "pl" },
    { "Polish", "pl" },
    { "Čeština", "cs" },
    { "Czech", "cs" },
    { "Slovenčina", "sk" },
    { "Slovak", "sk" },
    { "Magyar", "hu" },
    { "Hungarian", "hu" },
    { "Türkçe", "tr" },
    { "Turkish", "tr" },
    { "Українська", "uk" },
    { "Ukrainian", "uk" },
    { "Български", "bg" },
    { "Bulgarian", "bg" },
    { "Hrvatski", "hr" },
    { "Croatian", "hr" },
    { "Dansk", "da" },
    { "Danish", "da" },
    { "Suomi", "fi" },
    { "Finnish", "fi" },
    { "Norsk", "nn" },
    { "Norwegian", "nn" },
    { "Català", "ca" },
    { "Catalan", "ca" },
    { "Latviešu", "lv" },
    { "Latvian", "lv" },
    { "עברית", "he" },
    { "Hebrew", "he" },
    { "العربية", "ar" },
    { "Arabic", "ar" },
    { "فارسی", "fa" },
    { "Persian", "fa" },
    { "日本語", "ja" },
    { "Japanese", "ja" },
    { "한국어", "ko" },
    { "Korean", "ko" },
    { "简体中文", "zh_CN" },
    { "Chinese", "zh_CN" },
    { "繁體中文", "zh_TW" },
};

} // namespace

QtTranslations::QtTranslations(QString folder)
    : m_folder(
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

QtTranslations::~QtTranslations()
{
    remove();
}

QString QtTranslations::languageCode(const QString &languageName)
{
    // " deutsch " finds "Deutsch" and gives "de": outer spaces and case are ignored, but the rest
    // must match in full.
    const QString name = languageName.trimmed();
    for (const LanguageName &entry : LanguageNames) {
        if (name.compare(QString::fromUtf8(entry.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.code);
    }
    return {};
}

QString QtTranslations::apply(const QString &languageName)
{
    const QString code = languageCode(languageName);
    // Going from "Deutsch" to "German" gives "de" both times, so the translator stays and no
    // language-change event is sent.
    if (!code.isEmpty() && code == m_installedCode)
        return m_installedCode;
    // Removed before the new name is judged, so an unknown language or a failed load does not
    // leave the previous language's texts in place.
    remove();
    if (code.isEmpty())
        return {};
    auto translator = std::make_unique<QTranslator>();
    // QTranslator adds ".qm" itself and, when the full name is not found, retries with the part
    // after the last "_" cut off, so "pt_BR" can also be served by a qtbase_pt file.
    if (!translator->load(QStringLiteral("qtbase_") + code, m_folder))
        return {};
    // The application keeps only a pointer and does not own the translator, so m_translator must
    // hold it for as long as it is installed.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    m_installedCode = code;
    return m_installedCode;
}

void QtTranslations::remove()
{
    // Taken out of the application while the object still exists; reset() frees it afterwards.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_installedCode.clear();
}
