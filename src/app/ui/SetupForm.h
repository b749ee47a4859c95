#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QSize>

class ColorPalettePicker;
class GradientPanel;
class HtmlLabel;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QToolButton;
class Translator;
struct Settings;

// The setup dialog ("SetupForm"): the interface language, the subtitle font and colours, and
// the options loop mode, help hints and the update check at start-up, with a button that checks
// for an update at once. A language takes effect the moment it is picked; the rest reaches the
// Settings only with SAVE. CANCEL (and Escape) puts the language of the showing back.
//
// A modal dialog without a frame, centred over the main window, exactly the size of its panel
// P_Setup. Created once after the main window and the subtitle list window, hidden, and alive
// for the whole run: its creation lists the languages of LanguageFolder and finds the current
// language's flag, which showCurrentFlag then puts on the main window. Shown by B_SetupClick
// (SetupActions.h), which then runs ApplySettings whichever way it closed.
//
// What it needs of the rest of the player it asks for with signals, which the composition root
// connects once: the main window's flag picture, the subtitle cursor, the subtitle list
// window's captions and the update check. A signal nobody is connected to does nothing.
//
// Every component carries its name as objectName, so that language files reach it. The
// handlers are public because the wiring and the tests run them as the user's actions would.
// GUI thread only.
class SetupForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize PanelSize { 473, 377 };
    static constexpr QSize FlagSize { 16, 12 };

    struct Ui
    {
        GradientPanel *P_Setup = nullptr;
        QLabel *L_Setup = nullptr;
        QLabel *L_Languages = nullptr;
        QComboBox *CB_Lang = nullptr;
        QLabel *L_Subtitles = nullptr;
        QLabel *L_Font = nullptr;
        QFontComboBox *ADV_FontSelector = nullptr;
        QLabel *L_TextColor = nullptr;
        ColorPalettePicker *ACS_Text = nullptr;
        QLabel *L_BackgroundColor = nullptr;
        ColorPalettePicker *ACS_background = nullptr;
        QLabel *L_Preview = nullptr;
        HtmlLabel *L_Subs = nullptr;
        QLabel *L_General = nullptr;
        QCheckBox *CB_Loop = nullptr;
        QCheckBox *CB_Hints = nullptr;
        QLabel *GB_Check = nullptr;
        QCheckBox *CB_Check = nullptr;
        QToolButton *B_Check = nullptr;
        QToolButton *B_Cancel = nullptr;
        QToolButton *B_Save = nullptr;
        // The flag of a language that has no flag file; never shown.
        QLabel *Img_Trans = nullptr;
    };

    // settings is the main window's record, whose Language the translator shares.
    // LanguageChangeLocked is the main window's fence: while it is raised, a pick in CB_Lang
    // applies nothing. mainWindow owns the dialog and is the window it is centred over.
    SetupForm(Settings &settings, Translator &translator, bool &LanguageChangeLocked,
        QWidget *mainWindow = nullptr);
    ~SetupForm() override;

    const Ui &ui() const { return m_ui; }
    // The flags of CB_Lang's entries, one per entry, 16 × 12.
    const QList<QPixmap> &IL_Flags() const { return m_IL_Flags; }
    const QString &LanguageAtShow() const { return m_LanguageAtShow; }
    int LanguageIndexAtShow() const { return m_LanguageIndexAtShow; }

    // B_Check may start a check; the wiring connects UpdateChecker::checkEnabledChanged here.
    void setCheckEnabled(bool enabled);

    // Emits languageFlagChanged for the language the list found at creation (nothing when the
    // language has no entry); the wiring calls it once, after it has connected the signal.
    void showCurrentFlag();
    // The settings have reached the windows (ApplySettings): asks for the subtitle cursor's
    // reset, so that the pane is drawn anew with them.
    void settingsApplied();

    // Handlers, named after the dialog's components and events.
    void BuildLanguageList();
    void FormShow();
    void UpdatePreview(const QString &fontName);
    void ADV_FontSelectorSelect(int index);
    void ADV_FontSelectorKeyDown();
    void ACS_TextSelect();
    void CB_LangChange();
    void B_SaveClick();
    void B_CancelClick();
    void B_CheckClick();

    // Escape and a close request act as CANCEL, so the language of the showing comes back.
    void reject() override;

signals:
    // Put this flag of the current language on the main window's Img_Lang.
    void languageFlagChanged(const QPixmap &flag);
    // Start the subtitle pane again from the first subtitle (it is drawn anew next tick).
    void subtitleCursorResetRequested();
    // The subtitle list window's FormShow: its caption and column captions follow the language
    // even while it is hidden.
    void listWindowCaptionsRequested();
    // Start the update check at once (B_Check).
    void updateCheckRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void createComponents();
    void createLanguageGroup();
    void createSubtitleGroup();
    void createGeneralGroup();
    void createButtons();
    // Labels take the width of their text again after a language changed it.
    void fitLabels();
    void centreOverOwner();
    void showFlag(int entry);
    void applyLanguage(const QString &name);

    Settings &m_settings;
    Translator &m_translator;
    bool &m_LanguageChangeLocked;
    Ui m_ui;
    QList<QPixmap> m_IL_Flags;
    QString m_LanguageAtShow;
    int m_LanguageIndexAtShow = -1;
};
