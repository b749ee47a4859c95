#include "app/ui/SetupForm.h"

#include "core/Settings.h"
#include "translation/Translate.h"
#include "translation/Translator.h"
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

SetupForm::SetupForm(
    Settings &settings, Translator &translator, bool &LanguageChangeLocked, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_translator(translator)
    , m_LanguageChangeLocked(LanguageChangeLocked)
{
    setObjectName(QStringLiteral("SetupForm"));
    setModal(true);
    FormCreate();
}

SetupForm::~SetupForm() = default;

void SetupForm::FormCreate()
{
    createComponents();
    BuildLanguageList();
    Translator::setFontCharset(this, m_settings.CharPage);
    m_translator.TranslateForm(this);
    fitLabels();
    // The window is exactly the panel.
    setFixedSize(PanelSize);
}

void SetupForm::setCheckEnabled(bool enabled)
{
    m_ui.B_Check->setEnabled(enabled);
}

void SetupForm::showCurrentFlag()
{
    const int entry = m_ui.CB_Lang->currentIndex();
    if (entry >= 0)
        showFlag(entry);
}

void SetupForm::settingsApplied()
{
    emit subtitleCursorResetRequested();
}

void SetupForm::BuildLanguageList()
{
    m_IL_Flags.clear();
    m_ui.CB_Lang->clear();
    // Without a folder the name would be relative to whatever the current directory is.
    const QString folder = LanguageFolder();
    if (folder.isEmpty())
        return;

    // Ordinary files only, in the order the file system gives them. The match is
    // case-sensitive because the language's file is opened by its exact name later.
    const QDir dir(folder, QStringLiteral("*.lng"), QDir::Unsorted,
        QDir::Files | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    const QPixmap builtInFlag = m_ui.Img_Trans->pixmap();
    int selected = -1;
    for (const QFileInfo &file : dir.entryInfoList()) {
        const QString name = file.completeBaseName();
        QPixmap flag = builtInFlag;
        // A flag file that is no readable bitmap leaves the entry its built-in flag.
        QImage picture;
        const QString flagFile = folder + name + QStringLiteral(".bmp");
        if (QFileInfo(flagFile).isFile() && picture.load(flagFile, "BMP") && !picture.isNull()) {
            if (picture.size() != FlagSize)
                picture = picture.scaled(FlagSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            flag = QPixmap::fromImage(picture);
        }
        m_IL_Flags.append(flag);
        m_ui.CB_Lang->addItem(QIcon(flag), name);
        if (name == m_settings.Language) {
            selected = m_ui.CB_Lang->count() - 1;
            showFlag(selected);
        }
    }
    // A combo box selects its first entry by itself; a language without an entry selects none.
    m_ui.CB_Lang->setCurrentIndex(selected);
}

void SetupForm::showFlag(int entry)
{
    // A language without an entry has no flag file: the built-in flag stands for it.
    if (entry >= 0 && entry < m_IL_Flags.size())
        emit languageFlagChanged(m_IL_Flags.at(entry));
    else
        emit languageFlagChanged(m_ui.Img_Trans->pixmap());
}

void SetupForm::FormShow()
{
    QFontComboBox *fonts = m_ui.ADV_FontSelector;
    const int found
        = fonts->findText(m_settings.SubsFont, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        fonts->setCurrentIndex(found);
        fonts->setEditText(fonts->itemText(found));
        UpdatePreview(fonts->currentText());
    } else {
        // A face that is not installed under its own name (the default Comic Sans MS is drawn
        // by a look-alike) stays the picker's text, so that SAVE keeps it instead of storing
        // whatever font the picker happened to show.
        fonts->setCurrentIndex(-1);
        fonts->setEditText(m_settings.SubsFont);
        UpdatePreview(m_settings.SubsFont);
    }

    m_ui.CB_Loop->setChecked(m_settings.LoopMode);
    m_ui.CB_Hints->setChecked(m_settings.ShowHints);
    m_ui.CB_Check->setChecked(m_settings.CheckAtStartup);

    m_ui.ACS_Text->setSelectedColor(m_settings.FontColor);
    m_ui.ACS_background->setSelectedColor(m_settings.BackColor);
    ACS_TextSelect();

    m_LanguageAtShow = m_settings.Language;
    m_LanguageIndexAtShow = m_ui.CB_Lang->currentIndex();
    fitLabels();
}

void SetupForm::UpdatePreview(const QString &fontName)
{
    m_ui.L_Subs->setHtml(QStringLiteral("<P align=\"center\"><FONT size=\"16\" face=\"") + fontName
        + QStringLiteral("\"><b>") + Translate(QStringLiteral("This is a subtitle"))
        + QStringLiteral("</b></FONT></P>"));
    // The picker shows the chosen name in its own face.
    QFont pickerFont = m_ui.ADV_FontSelector->font();
    pickerFont.setFamilies({ fontName });
    m_ui.ADV_FontSelector->setFont(pickerFont);
    // The edit field takes its font from the style, not from the box.
    if (QLineEdit *edit = m_ui.ADV_FontSelector->lineEdit())
        edit->setFont(pickerFont);
}

void SetupForm::ADV_FontSelectorSelect(int index)
{
    if (index >= 0 && index < m_ui.ADV_FontSelector->count())
        UpdatePreview(m_ui.ADV_FontSelector->itemText(index));
}

void SetupForm::ADV_FontSelectorKeyDown()
{
    if (m_ui.ADV_FontSelector->currentIndex() >= 0)
        UpdatePreview(m_ui.ADV_FontSelector->currentText());
}

void SetupForm::ACS_TextSelect()
{
    m_ui.L_Subs->setBackgroundColor(
        ColorPalettePicker::toQColor(m_ui.ACS_background->selectedColor()));
    m_ui.L_Subs->setFontColor(ColorPalettePicker::toQColor(m_ui.ACS_Text->selectedColor()));
}

void SetupForm::applyLanguage(const QString &name)
{
    m_translator.SetLanguage(name);
    fitLabels();
}

void SetupForm::CB_LangChange()
{
    if (m_LanguageChangeLocked)
        return;
    const int entry = m_ui.CB_Lang->currentIndex();
    if (entry < 0)
        return;
    m_settings.Language = m_ui.CB_Lang->itemText(entry);
    showFlag(entry);
    applyLanguage(m_settings.Language);
    emit subtitleCursorResetRequested();
    m_ui.P_Setup->setFocus();
    emit listWindowCaptionsRequested();
    UpdatePreview(m_ui.ADV_FontSelector->currentText());
}

void SetupForm::B_SaveClick()
{
    m_settings.SubsFont = m_ui.ADV_FontSelector->currentText();
    m_settings.FontColor = m_ui.ACS_Text->selectedColor();
    m_settings.BackColor = m_ui.ACS_background->selectedColor();
    m_settings.LoopMode = m_ui.CB_Loop->isChecked();
    m_settings.CheckAtStartup = m_ui.CB_Check->isChecked();
    m_settings.ShowHints = m_ui.CB_Hints->isChecked();
    accept();
}

void SetupForm::B_CancelClick()
{
    m_settings.Language = m_LanguageAtShow;
    applyLanguage(m_settings.Language);
    emit listWindowCaptionsRequested();
    UpdatePreview(m_ui.ADV_FontSelector->currentText());

    m_LanguageChangeLocked = true;
    m_ui.CB_Lang->setCurrentIndex(m_LanguageIndexAtShow);
    showFlag(m_LanguageIndexAtShow);
    m_LanguageChangeLocked = false;
    // The font, colours and options need no undoing: FormShow loads them again next time.
    QDialog::reject();
}

void SetupForm::B_CheckClick()
{
    emit updateCheckRequested();
}

void SetupForm::reject()
{
    // Before the dialog was ever shown there is no language to go back to.
    if (isVisible())
        B_CancelClick();
    else
        QDialog::reject();
}

void SetupForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        centreOverOwner();
        FormShow();
    }
    QDialog::showEvent(event);
}

void SetupForm::centreOverOwner()
{
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    QRect target(QPoint(0, 0), frameGeometry().size());
    target.moveCenter(owner->window()->frameGeometry().center());
    if (const QScreen *screen = owner->screen()) {
        // Kept on the owner's screen, so that SAVE and CANCEL can always be reached.
        const QRect available = screen->availableGeometry();
        target.moveLeft(std::max(
            available.left(), std::min(target.left(), available.right() + 1 - target.width())));
        target.moveTop(std::max(
            available.top(), std::min(target.top(), available.bottom() + 1 - target.height())));
    }
    move(target.topLeft());
}

bool SetupForm::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the picker handles the key, which it still receives.
    if (watched == m_ui.ADV_FontSelector && event->type() == QEvent::KeyPress)
        ADV_FontSelectorKeyDown();
    return QDialog::eventFilter(watched, event);
}
