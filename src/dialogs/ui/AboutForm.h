#pragma once

#include <QDialog>
#include <QPointer>

class CaptionLabel;
class GradientPanel;
class HtmlLabel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QToolButton;
class Translator;

// The about window ("AboutForm"): the program's name, version and credits, the free-program
// text with the maker's forum, mail and home-page links, and the donation form, which opens
// the payment page in the web browser with the donor's name, e-mail address, currency and
// language filled in.
//
// A borderless window of two panels of equal size side by side, P_About and P_Donate; the
// window is only as large as one panel, so P_Donate lies outside it until DONATE slides it over
// P_About. Every showing starts on P_About again, with the texts that come from the message
// table refreshed, the window centred over the main window and the currency reset to the
// language's default. Every component carries its name as objectName, so that language files
// reach it.
//
// The composition root creates it once at start-up with the main window as parent and keeps it
// hidden; the main window's info operation (InfoAction) shows it modally. The translator, which
// must outlive the window, applies the language file to it at its creation and at every showing
// and names the current language; the fixed texts come from Translate. GUI thread only.
class AboutForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize PanelSize { 497, 401 };

    // mainWindow is the parent the window is centred over; without one it is centred on the
    // primary screen. Without a translator the window keeps its built-in texts and the
    // language counts as unknown.
    explicit AboutForm(Translator *translator, QWidget *mainWindow = nullptr);
    ~AboutForm() override;

    // The two-letter language code told to the payment page, picked at each showing.
    QString LanguageCode() const { return m_languageCode; }

    // The address I_Donate opens, from what the donation form holds now.
    QString donationUrl() const;

    // The handlers, named after their components.
    void FormShow();
    void B_DonateClick();
    void B_OkClick();
    void I_DonateClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormKeyDown(QKeyEvent *event);
    void buildAboutPanel();
    void buildDonatePanel();
    // The logo, version and credit that head both panels.
    struct Title
    {
        QLabel *logo;
        QLabel *version;
        QLabel *copyright;
    };
    Title buildTitle(GradientPanel *panel, const char *logoName, const char *versionName,
        const char *copyrightName);
    void centreOverMainWindow();
    void applyLanguageFile();

    Translator *m_translator;
    QString m_languageCode;
    QPointer<QPropertyAnimation> m_slide;

    GradientPanel *P_About = nullptr;
    QLabel *I_Logo1 = nullptr;
    QLabel *L_Version1 = nullptr;
    QLabel *L_Copyright1 = nullptr;
    HtmlLabel *L_Translator = nullptr;
    QFrame *S_Freeware = nullptr;
    HtmlLabel *L_Freeware = nullptr;
    HtmlLabel *L_QVXforum = nullptr;
    QLabel *I_Forum = nullptr;
    HtmlLabel *L_QVXmail = nullptr;
    QLabel *I_Mail = nullptr;
    QFrame *S_Donate1 = nullptr;
    QLabel *L_Donate1 = nullptr;
    QLabel *L_Donate2 = nullptr;
    QFrame *S_Donate2 = nullptr;
    QToolButton *B_Donate = nullptr;
    QLabel *I_Paypal = nullptr;
    QLabel *I_Home = nullptr;
    HtmlLabel *L_URL1 = nullptr;
    HtmlLabel *L_URL2 = nullptr;
    QToolButton *B_Ok = nullptr;

    GradientPanel *P_Donate = nullptr;
    QLabel *I_Logo2 = nullptr;
    QLabel *L_Version2 = nullptr;
    QLabel *L_Copyright2 = nullptr;
    QFrame *S_Donate3 = nullptr;
    CaptionLabel *L_Donate3 = nullptr;
    QLabel *L_Donate4 = nullptr;
    QLabel *L_Name = nullptr;
    QLineEdit *E_Name = nullptr;
    QLabel *L_Email = nullptr;
    QLineEdit *E_Email = nullptr;
    QLabel *L_Currency = nullptr;
    QComboBox *CB_Currency = nullptr;
    QLabel *L_Donate5 = nullptr;
    QLabel *I_Donate = nullptr;
    QLabel *I_Secure = nullptr;
    QLabel *L_Donate6 = nullptr;
    QToolButton *B_Cancel = nullptr;
};
