#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

// Qt's own texts (the file dialog's buttons and columns, the context menus of text fields, the
// standard message boxes) in the player's chosen language. The player's language files carry
// only the player's texts; Qt's come from the qtbase_<code>.qm files that Debian ships
// (qt6-translations-l10n). The player calls apply() every time a language is applied; the
// translator it installs replaces the one of the language before. GUI thread only, with a
// QCoreApplication alive.
class QtTranslations
{
public:
    // folder: where the qtbase_*.qm files lie; empty means Qt's own translations folder.
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // The language code (as Qt names its files) of a language file's name, which is the
    // language's own name ("Deutsch", "Français") or its English one ("German"); "" when the
    // name is not known. Case does not matter.
    static QString languageCode(const QString &languageName);

    // Installs Qt's translation for the language, or none when there is no file for it (Qt's
    // texts are English then). Returns the code whose file was loaded, "" for none.
    QString apply(const QString &languageName);

    // The code of the translation installed now; "" when Qt speaks English.
    QString installedCode() const { return m_installedCode; }

private:
    void remove();

    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
    QString m_installedCode;
};
