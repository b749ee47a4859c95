// Qt's own texts follow the player's language: the language file's name gives the code of
// Qt's translation file, and the translation changes with the language.

#include "desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTest>

namespace {

// The text and its context belong to Qt's own catalogue, so the answer tells which Qt translation
// is installed. With none installed, translate() returns the English source text.
QString cancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

// Looks for Qt's base catalogue, for example qtbase_de.qm for "de", in the folder where this Qt
// keeps its translations.
bool qtTranslationExists(const QString &code)
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
        + QStringLiteral("/qtbase_") + code + QStringLiteral(".qm"));
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    // A language may be named in its own script or in English, in any case. An unknown or empty
    // name gives an empty code.
    void languageCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("shipped German") << "Deutsch"
                                        << "de";
        QTest::newRow("shipped French, accented") << "Français"
                                                  << "fr";
        QTest::newRow("shipped Italian") << "Italiano"
                                         << "it";
        QTest::newRow("shipped Russian, English name") << "Russian"
                                                       << "ru";
        QTest::newRow("English") << "English"
                                 << "en";
        QTest::newRow("any case") << "deutsch"
                                  << "de";
        QTest::newRow("own script") << "Русский"
                                    << "ru";
        QTest::newRow("unknown") << "Klingon"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void languageCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(QtTranslations::languageCode(name), code);
    }

    void followsTheLanguage()
    {
        // Both files are needed, because the test goes from German to French.
        if (!qtTranslationExists(QStringLiteral("de"))
            || !qtTranslationExists(QStringLiteral("fr")))
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        QtTranslations translations;
        // Creating the object installs nothing, English stays until apply() is called.
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        QCOMPARE(translations.apply(QStringLiteral("Deutsch")), QStringLiteral("de"));
        QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
        // French must take the place of German, with no reset in between.
        QCOMPARE(translations.apply(QStringLiteral("Français")), QStringLiteral("fr"));
        QCOMPARE(cancelText(), QStringLiteral("Annuler"));
        // A language Qt has no file for, or one whose code is unknown, leaves Qt in English.
        QCOMPARE(translations.apply(QStringLiteral("Klingon")), QString());
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
        // After a failed apply() the previous code is forgotten along with its translation.
        QCOMPARE(translations.installedCode(), QString());
        // The object goes out of scope with German installed. Translators belong to the whole
        // application, so one left behind would show in the tests that follow.
        translations.apply(QStringLiteral("Deutsch"));
    }

    void goneWithTheOwner()
    {
        if (!qtTranslationExists(QStringLiteral("de")))
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        {
            // The inner block ends the object's life before the last check, and its destructor has
            // to remove the translation.
            QtTranslations translations;
            translations.apply(QStringLiteral("Deutsch"));
            QCOMPARE(cancelText(), QStringLiteral("Abbrechen"));
        }
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    void missingFolderLeavesEnglish()
    {
        QtTranslations translations(QStringLiteral("/nonexistent/translations"));
        // "Deutsch" is a known name with the code "de", yet the result is empty: apply() returns
        // the code of what it loaded, not of what was asked for. No installed translations are
        // needed here, so there is no skip.
        QCOMPARE(translations.apply(QStringLiteral("Deutsch")), QString());
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }
};

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
