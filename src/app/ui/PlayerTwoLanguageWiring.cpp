// The player's second subtitle language: the second track and its loading, its line in the
// subtitle pane, its columns in the list window, the key T, the shortcut Ctrl+T and the list
// window's menu button B_TwoLang. Everything here belongs to the main window and lives as long
// as it does.

#include "app/ui/MainForm.h"
#include "app/ui/Player.h"
#include "dialogs/ui/DialogForm.h"
#include "listwindow/TwoLanguageModel.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaControl.h"
#include "playback/MediaOpener.h"
#include "playback/SecondSubtitles.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleTrack.h"
#include "translation/Translate.h"
#include "translation/ui/WidgetTranslator.h"
#include "widgets/ui/GradientPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <memory>
#include <utility>

namespace {

const QColor ButtonText(0x1D, 0x56, 0xAD);

// A colour 0x00BBGGRR as stored, and back.
QColor fromWindowsColor(std::uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

std::uint32_t toWindowsColor(const QColor &color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8)
        | (std::uint32_t(color.blue()) << 16);
}

} // namespace

void Player::wireTwoLanguages()
{
    // Children of the main window: they go with it, after the list window and the synchroniser
    // that use them, while the first track is still there.
    auto *second = new SecondSubtitles(m_settings, m_mainForm);
    m_synchronizer->setSecondLanguage(&second->pane());
    auto *model = new TwoLanguageModel(*m_track, second->track(), m_mainForm);
    m_subsForm->setListModel(model);
    // Set by a file the user chose: its failure is told; a sidecar found on its own that cannot
    // be read just leaves the second language empty.
    auto userChoice = std::make_shared<bool>(false);

    QTableView *list = m_subsForm->ui().LV_Subs;
    const auto refresh = [this, second, list] {
        const bool shown = m_settings.SecondLanguageShown && second->track().count() > 0;
        list->setColumnHidden(TwoLanguageModel::SecondLine1, !shown);
        list->setColumnHidden(TwoLanguageModel::SecondLine2, !shown);
        m_synchronizer->RenderSubtitlePane();
    };
    refresh();
    const auto captions = [model] {
        model->setExtraCaptions({ Translate(QStringLiteral("Language 2")),
            Translate(QStringLiteral("Language 2, line 2")) });
    };
    captions();
    // The list window names its columns anew whenever it is shown and the language changes.
    connect(m_track.get(), &QAbstractItemModel::headerDataChanged, model, captions);

    // A new film's second language is looked for as soon as the film opens (it shows once the
    // film's own subtitles are in), so that a film without subtitles keeps nothing of the one
    // before.
    connect(m_opener.get(), &MediaOpener::filmOpened, second,
        [this, second, userChoice](const QString &film) {
            if (film == second->filmPath())
                return;
            const std::optional<SidecarFile> first = findSidecar(film, m_settings.Language);
            *userChoice = false;
            second->setFallbackCodePage(m_translator->legacyCodePage());
            second->filmOpened(film, first ? first->path : QString(), m_settings.Language);
        });
    connect(second, &SecondSubtitles::loaded, m_mainForm, [this, refresh, userChoice] {
        // A file the user chose is meant to be seen.
        if (std::exchange(*userChoice, false))
            m_settings.SecondLanguageShown = true;
        refresh();
    });
    connect(second, &SecondSubtitles::removed, m_mainForm, refresh);
    connect(second, &SecondSubtitles::failed, m_mainForm,
        [this, refresh, userChoice](const QString &path, const QString &reason, bool programText) {
            refresh();
            if (!std::exchange(*userChoice, false) || !m_dialogForm)
                return;
            m_dialogForm->showMessageModal(
                Translate(QStringLiteral("The second subtitle file could not be read:"))
                    + QStringLiteral("<br>") + QDir::toNativeSeparators(path).toHtmlEscaped()
                    + QStringLiteral("<br>")
                    + (programText ? Translate(reason) : reason).toHtmlEscaped(),
                DialogForm::AlertKind);
        });

    const auto toggle = [this, refresh] {
        m_settings.SecondLanguageShown = !m_settings.SecondLanguageShown;
        refresh();
    };
    connect(m_mainForm, &MainForm::secondLanguageKey, second, toggle);

    const auto choose = [this, second, userChoice] {
        const QString film = m_media->URL();
        const QString folder = film.isEmpty() ? m_settings.LastDir : QFileInfo(film).absolutePath();
        const QString filter = Translate(QStringLiteral("Subtitle files"))
            + QStringLiteral(" (*.srt *.ass *.ssa *.sub *.vtt *.txt);;")
            + Translate(QStringLiteral("All files")) + QStringLiteral(" (*)");
        const QString path = QFileDialog::getOpenFileName(m_mainForm,
            Translate(QStringLiteral("Choose the second subtitle file...")), folder, filter);
        if (path.isEmpty())
            return;
        *userChoice = true;
        second->setFallbackCodePage(m_translator->legacyCodePage());
        second->loadFile(path);
    };
    auto *chooseAction = new QAction(m_mainForm);
    chooseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    chooseAction->setShortcutContext(Qt::ApplicationShortcut);
    m_mainForm->addAction(chooseAction);
    connect(chooseAction, &QAction::triggered, second, choose);

    // The list window's button: what the second language shows and the ways to change it.
    auto *button = new QToolButton(m_subsForm->ui().P_Subs);
    button->setObjectName(QStringLiteral("B_TwoLang"));
    button->setText(QStringLiteral("Second language"));
    button->setToolTip(
        QStringLiteral("Second subtitle language: show or hide it (T), choose its file (Ctrl+T)"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = m_subsForm->ui().CB_Animate->font();
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ButtonText);
    button->setPalette(palette);
    m_subsForm->placeBesideAnimate(button);

    auto *menu = new QMenu(button);
    auto *fileLine = menu->addAction(QString());
    fileLine->setEnabled(false);
    menu->addSeparator();
    auto *showAction = menu->addAction(QString());
    showAction->setCheckable(true);
    menu->addAction(chooseAction);
    auto *colorAction = menu->addAction(QString());
    auto *removeAction = menu->addAction(QString());
    button->setMenu(menu);

    // The texts are made as the menu opens, in the language of that moment.
    connect(menu, &QMenu::aboutToShow, button, [=, this] {
        const QString path = second->path();
        fileLine->setText(path.isEmpty() ? Translate(QStringLiteral("No second subtitle file"))
                                         : QFileInfo(path).fileName());
        showAction->setText(
            Translate(QStringLiteral("Show the second language")) + QStringLiteral("\tT"));
        showAction->setChecked(m_settings.SecondLanguageShown);
        chooseAction->setText(Translate(QStringLiteral("Choose the second subtitle file...")));
        colorAction->setText(Translate(QStringLiteral("Colour of the second language...")));
        removeAction->setText(Translate(QStringLiteral("Remove the second subtitles")));
        removeAction->setEnabled(!path.isEmpty());
    });
    connect(showAction, &QAction::triggered, button, toggle);
    connect(removeAction, &QAction::triggered, second, &SecondSubtitles::remove);
    connect(colorAction, &QAction::triggered, button, [this, refresh] {
        const QColor chosen
            = QColorDialog::getColor(fromWindowsColor(m_settings.SecondLanguageColor), m_mainForm,
                Translate(QStringLiteral("Colour of the second language...")));
        if (!chosen.isValid())
            return;
        m_settings.SecondLanguageColor = toWindowsColor(chosen);
        refresh();
    });

    // The button came after the list window translated itself.
    m_translator->TranslateForm(m_subsForm);
}
