#pragma once

#include "core/Settings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStringView>

#include <optional>

// Applies the current language file to the player's windows and fills the program's message
// table. The main window owns one translator (a WidgetTranslator) and hands it to the windows
// that translate themselves: the setup dialog calls SetLanguage when the user picks a language,
// every secondary window calls TranslateForm while it is created. GUI thread only.
//
// Windows and components are QObjects found by objectName, case-insensitively. A component of
// a window is any object below it, except what lies inside another window; when two share a
// name, the first met depth first through the child lists wins (creation order, unless a
// widget was raised or lowered since). Language property names map to Qt properties: caption is
// text (a window's own caption is its windowTitle), hint is toolTip, text is text, and any other
// name is a string property of that name in any case. Objects that inherit HtmlLabel take a
// caption as their html property. Combo boxes are handled by the widget part (WidgetTranslator).
//
// The font character set that a language brings has no visible effect on Unicode text; it is
// recorded on each window and component as the dynamic property "charPage", and CharPage picks
// the legacy code page of 8-bit language and subtitle files.
//
// The translator reads Language and CharPage from the Settings record and writes them; the
// language files lie in LanguageFolder (Translate.h). A file is read by its full path; the
// process's current directory is never changed. The composition root owns it; what lies outside
// the language files follows its languageApplied signal.
class Translator : public QObject
{
    Q_OBJECT

public:
    explicit Translator(Settings &settings, QObject *parent = nullptr);
    ~Translator() override;

    // The application's windows, searched by name. Without a list the subclass's own rule holds
    // (WidgetTranslator: every top-level widget). Windows destroyed later are dropped.
    void setWindows(const QList<QObject *> &windows);
    QObject *findWindow(QStringView name) const;

    // Makes name the current language and applies it: the main window twice (the second time
    // with the new CharPage), then each of SetupForm, SubsForm, AboutForm and DialogForm that
    // exists, then the hint of Img_Lang. CharPage comes from the caption of the main window's
    // hidden label ChrSet; without that label CharPage stays as it was.
    void SetLanguage(const QString &name);

    // The current language's name and font character set, as the Settings record holds them.
    const QString &language() const { return m_settings.Language; }
    int charPage() const { return m_settings.CharPage; }

    // Fills the message table and applies every property line that mentions MainForm, to
    // whichever window its first name finds, with its names and value untrimmed.
    void TranslateMainForm(QObject *mainWindow);

    // Applies the lines that begin with the window's name, trimmed, to its components.
    void TranslateForm(QObject *window);

    // Gives labels, buttons, check boxes, combo boxes, item views and HTML labels the font
    // character set CharPage; other components keep theirs.
    void ApplyLanguageCharset(QObject *component);

    static constexpr const char *CharPageProperty = "charPage";
    static void setFontCharset(QObject *object, int charPage);
    // -1 when the object was never given one.
    static int fontCharset(const QObject *object);

    // The Windows code page of CharPage, used for 8-bit language files and for subtitle lines
    // that are neither UTF-8 nor in a code page detection could name.
    int legacyCodePage() const;

    // LanguageFolder + Language + ".lng".
    QString languageFileName() const;

    // Property lines that changed nothing since the last clear because a window, component,
    // property or list position named in them does not exist. For checking language files.
    QStringList unresolvedLines() const;
    void clearUnresolvedLines();

signals:
    // Emitted at the end of every SetLanguage with the language's name, for what lies outside
    // the language files (Qt's own texts).
    void languageApplied(const QString &name);

protected:
    enum class Outcome { NotHandled, Applied, Unresolved };

    Settings &settings() { return m_settings; }
    bool windowsGiven() const { return m_windowsGiven; }

    virtual QList<QObject *> windows() const;
    // Whether the object is a window of its own, whose components do not belong to its parent.
    virtual bool isSeparateWindow(const QObject *object) const;
    // Applies a line to a combo box; NotHandled when the component is none.
    virtual Outcome applyToComboBox(
        QObject *component, const QString &property, const QString &value);

    // Writes a string property whose name matches case-insensitively; false when there is none.
    static bool writeStringProperty(QObject *object, QStringView name, const QString &value);

private:
    std::optional<QStringList> readLanguageFile() const;
    QObject *findComponent(QObject *owner, QStringView name) const;
    void applyMainFormLine(const QString &line);
    Outcome applyProperty(
        QObject *component, const QString &property, const QString &value, bool windowItself);
    void noteUnresolved(const QString &line);

    Settings &m_settings;
    QList<QPointer<QObject>> m_windows;
    bool m_windowsGiven = false;
    QStringList m_unresolved;
};
