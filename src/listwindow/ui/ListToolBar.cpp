/*
 * Builds a one-row tool strip and links it to a track and the filter over it. Typed text goes
 * straight to the filter, and Enter turns the first filtered row back into a track row for the
 * listeners of firstMatchChosen. A change of the track's source refreshes the encoding label and
 * switches the two buttons on or off. Reading the file again is only requested by signal, while
 * the UTF-8 copy is carried through here with message boxes. An event filter on the components
 * keeps the strip's mask in step with their positions.
 */
#include "listwindow/ui/ListToolBar.h"

#include "core/ui/Pictures.h"
#include "listwindow/SubtitleFilterModel.h"
#include "subtitles/SubtitleEncodings.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/Utf8Copy.h"
#include "translation/Translate.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

namespace {

const QColor ToolText(0x1D, 0x56, 0xAD);
constexpr int ToolFontPx = 11;
// The field keeps its width in a wider window, so that the row always keeps bare panel to drag
// a detached window by; its text scrolls.
constexpr int FindWidthPx = 100;
constexpr int FindMinimumWidthPx = 56;

const char FindStyle[] = R"(
QLineEdit {
    background: #F4FCFF;
    border: 1px solid #6F93CC;
    border-radius: 2px;
    padding: 0px 2px;
}
QLineEdit:focus { border-color: #1D56AD; }
)";

// The menu indicator is hidden because menuPicture already draws a triangle; with both, the button
// would show two.
const char ToolButtonStyle[] = R"(
QToolButton { border: none; background: transparent; padding: 0px; }
QToolButton:hover { background: rgba(255, 255, 255, 64); border-radius: 3px; }
QToolButton:pressed { background: rgba(0, 0, 0, 40); border-radius: 3px; }
QToolButton::menu-indicator { image: none; width: 0px; }
)";

// The picture of B_SaveUtf8: an arrow down onto a tray, the usual sign for saving a copy.
QIcon savePicture(const QSize &sizePx)
{
    return Pictures::drawnIcon(sizePx, [&](QPainter &painter, const QSizeF &) {
        painter.setPen(QPen(ToolText, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = sizePx.width();
        const qreal h = sizePx.height();
        const qreal mid = w / 2.0;
        // At 16 by 16 pixels the shaft runs from (8, 2.5) to (8, 10.5), and the two head strokes
        // meet its lower end from (4.5, 7) and (11.5, 7).
        painter.drawLine(QPointF(mid, 2.5), QPointF(mid, h - 5.5));
        painter.drawLine(QPointF(mid - 3.5, h - 9), QPointF(mid, h - 5.5));
        painter.drawLine(QPointF(mid + 3.5, h - 9), QPointF(mid, h - 5.5));
        // An open polyline: at 16 pixels it goes from (2.5, 10) down to y 13.5, across to x 13.5
        // and up again, so the arrow ends 3 pixels above the floor of the tray.
        painter.drawPolyline(QPolygonF({ QPointF(2.5, h - 6), QPointF(2.5, h - 2.5),
            QPointF(w - 2.5, h - 2.5), QPointF(w - 2.5, h - 6) }));
    });
}

// The picture of B_ReadAs: a small triangle pointing down, as on a menu button.
QIcon menuPicture(const QSize &sizePx)
{
    return Pictures::drawnIcon(sizePx, [&](QPainter &painter, const QSizeF &) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToolText);
        // For the 12 by 16 icon mid and top are both 6, which puts the corners at (2, 6), (10, 6)
        // and (6, 10.5).
        const qreal mid = sizePx.width() / 2.0;
        const qreal top = sizePx.height() / 2.0 - 2;
        painter.drawPolygon(
            QPolygonF({ QPointF(mid - 4, top), QPointF(mid + 4, top), QPointF(mid, top + 4.5) }));
    });
}

} // namespace

ListToolBar::ListToolBar(SubtitleTrack &track, SubtitleFilterModel &filter, QWidget *parent)
    : QWidget(parent)
    , m_track(track)
    , m_filter(filter)
{
    setObjectName(QStringLiteral("ListToolBar"));
    // The components come first, as the two calls after this one write to them through pointers
    // that are null until then.
    createComponents();
    showEncoding();
    retranslate();
}

void ListToolBar::createComponents()
{
    QFont toolFont = font();
    toolFont.setPixelSize(ToolFontPx);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("E_Find"));
    m_find->setFont(toolFont);
    m_find->setStyleSheet(QLatin1String(FindStyle));
    m_find->setClearButtonEnabled(true);
    m_find->setToolTip(QStringLiteral(
        "Find in the list (Ctrl+F): shows the subtitles that contain the text; Enter goes to "
        "the first, Esc clears"));

    QFont labelFont = toolFont;
    labelFont.setBold(true);
    m_encoding = new QLabel(this);
    m_encoding->setObjectName(QStringLiteral("L_Encoding"));
    m_encoding->setFont(labelFont);
    QPalette labelPalette = m_encoding->palette();
    labelPalette.setColor(QPalette::WindowText, ToolText);
    m_encoding->setPalette(labelPalette);
    m_encoding->setToolTip(QStringLiteral("The encoding the subtitle file was read in"));

    m_readAsMenu = new QMenu(this);
    m_readAsMenu->setObjectName(QStringLiteral("M_ReadAs"));
    m_readAs = new QToolButton(this);
    m_readAs->setObjectName(QStringLiteral("B_ReadAs"));
    m_readAs->setToolTip(
        QStringLiteral("Read as... (Ctrl+E): read the subtitle file again in another encoding"));
    m_readAs->setMenu(m_readAsMenu);
    m_readAs->setPopupMode(QToolButton::InstantPopup);
    m_readAs->setStyleSheet(QLatin1String(ToolButtonStyle));
    m_readAs->setIconSize(QSize(12, 16));
    m_readAs->setIcon(menuPicture(QSize(12, 16)));
    m_readAs->setFocusPolicy(Qt::NoFocus);
    m_readAs->setCursor(Qt::PointingHandCursor);

    m_saveUtf8 = new QToolButton(this);
    m_saveUtf8->setObjectName(QStringLiteral("B_SaveUtf8"));
    m_saveUtf8->setToolTip(QStringLiteral(
        "Save as UTF-8 copy (Ctrl+S): writes the subtitles in UTF-8 into the film's folder"));
    m_saveUtf8->setStyleSheet(QLatin1String(ToolButtonStyle));
    m_saveUtf8->setIconSize(QSize(16, 16));
    m_saveUtf8->setIcon(savePicture(QSize(16, 16)));
    m_saveUtf8->setFocusPolicy(Qt::NoFocus);
    m_saveUtf8->setCursor(Qt::PointingHandCursor);

    // The space between the field and the encoding stays the panel's, where a press drags a
    // detached window as on the rest of the panel: the bar's mask is its components only.
    for (QWidget *component :
        std::initializer_list<QWidget *> { m_find, m_encoding, m_readAs, m_saveUtf8 })
        component->installEventFilter(this);
    // The field gives up width first when the row is short.
    m_find->setMinimumWidth(FindMinimumWidthPx);
    m_find->setMaximumWidth(FindWidthPx);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(m_find);
    // The stretch takes the width the field may not use, which keeps the label and the buttons at
    // the right end.
    row->addStretch(1);
    row->addWidget(m_encoding);
    row->addWidget(m_readAs);
    row->addWidget(m_saveUtf8);

    // The keys work wherever the focus is in the list window.
    const auto shortcut = [this](QKeyCombination keys, const char *name, auto action) {
        auto *key = new QShortcut(QKeySequence(keys), this, action);
        key->setObjectName(QLatin1String(name));
        key->setContext(Qt::WindowShortcut);
    };
    // The shortcuts work even while the buttons are disabled, so showReadAsMenu and saveUtf8Copy
    // each check for themselves whether they can go on.
    shortcut(Qt::CTRL | Qt::Key_F, "K_Find", [this] { focusFind(); });
    shortcut(Qt::CTRL | Qt::Key_E, "K_ReadAs", [this] { showReadAsMenu(); });
    shortcut(Qt::CTRL | Qt::Key_S, "K_SaveUtf8", [this] { saveUtf8Copy(); });

    // The query follows each edit, including the clear button and Esc, so the filter has been
    // given the current text by the time Enter asks for its first row.
    connect(m_find, &QLineEdit::textChanged, &m_filter, &SubtitleFilterModel::setQuery);
    connect(m_find, &QLineEdit::returnPressed, this, &ListToolBar::chooseFirstMatch);
    connect(m_saveUtf8, &QToolButton::clicked, this, [this] { saveUtf8Copy(); });
    // The entries are made anew before each opening, which keeps the check mark and the language
    // current without a refresh elsewhere.
    connect(m_readAsMenu, &QMenu::aboutToShow, this, &ListToolBar::fillReadAsMenu);
    connect(&m_track, &SubtitleTrack::sourceChanged, this, &ListToolBar::showEncoding);
}

// Only the placeholder has to be refreshed here: menu entries and message boxes fetch their
// translation each time they are built.
void ListToolBar::retranslate()
{
    m_find->setPlaceholderText(Translate(QStringLiteral("Find in the list")));
}

void ListToolBar::showEncoding()
{
    const SubtitleSource &source = m_track.source();
    // A path is the sign that there is a file to name, read again or copy. Without one the label
    // is emptied and both buttons are off.
    const bool fromFile = !source.path.isEmpty();
    m_encoding->setText(fromFile ? SubtitleEncodings::displayName(source.encoding) : QString());
    m_readAs->setEnabled(fromFile);
    m_saveUtf8->setEnabled(fromFile);
}

void ListToolBar::fillReadAsMenu()
{
    m_readAsMenu->clear();
    const QByteArray chosen = m_track.source().forcedEncoding;
    auto *group = new QActionGroup(m_readAsMenu);
    const auto add = [&](const QString &text, const QByteArray &encoding) {
        QAction *action = m_readAsMenu->addAction(text);
        action->setCheckable(true);
        // With no forced encoding the value is empty and equals that of the Automatic entry, so
        // that entry is the one ticked.
        action->setChecked(encoding == chosen);
        action->setData(encoding);
        group->addAction(action);
        // The encoding is captured by value, because the parameter is a reference that may no
        // longer be valid when the entry is picked.
        connect(action, &QAction::triggered, this,
            [this, encoding] { emit rereadRequested(encoding); });
    };
    add(Translate(QStringLiteral("Automatic")), QByteArray());
    m_readAsMenu->addSeparator();
    for (const SubtitleEncodings::Choice &choice : SubtitleEncodings::readAsChoices())
        add(choice.displayName, choice.iconvName);
}

void ListToolBar::focusFind()
{
    m_find->setFocus(Qt::ShortcutFocusReason);
    m_find->selectAll();
}

void ListToolBar::showReadAsMenu()
{
    if (m_readAs->isEnabled())
        m_readAs->showMenu();
}

void ListToolBar::chooseFirstMatch()
{
    // Row 0 is the first row the filter lets through: if that is row 41 of the track, 41 is sent.
    // A negative answer sends nothing.
    const int row = m_filter.sourceRow(0);
    if (row >= 0)
        emit firstMatchChosen(row);
}

void ListToolBar::updateMask()
{
    QRegion components;
    for (const QWidget *component :
        { static_cast<QWidget *>(m_find), static_cast<QWidget *>(m_encoding),
            static_cast<QWidget *>(m_readAs), static_cast<QWidget *>(m_saveUtf8) }) {
        // isHidden is true only for a component hidden on its own account. isVisible would be
        // false for all of them while the window is not shown, and the mask would shrink to a
        // single pixel.
        if (!component->isHidden())
            components += component->geometry();
    }
    // An empty mask would mean no mask at all.
    setMask(components.isEmpty() ? QRegion(0, 0, 1, 1) : components);
}

bool ListToolBar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends these events after the geometry or the hidden flag has changed, so the mask can be
    // worked out from the new values although the component has yet to handle the event.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize
        || event->type() == QEvent::Show || event->type() == QEvent::Hide)
        updateMask();
    if (watched == m_find && event->type() == QEvent::FocusIn)
        m_filter.prepareSearch();
    if (watched == m_find && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Clearing a filled field emits textChanged, which empties the filter's query too.
        // Returning true ends the key press here, so Esc does not travel on to the field or its
        // parents.
        m_find->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool ListToolBar::saveUtf8Copy()
{
    // A copy, not a reference: the message boxes run an event loop, and the track could change its
    // source while one is open. Path, target and text then still belong to the same file.
    const SubtitleSource source = m_track.source();
    const QString title = Translate(QStringLiteral("Save as UTF-8 copy"));
    const auto tell = [&](QMessageBox::Icon icon, const QString &text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, window());
        box.setObjectName(QStringLiteral("Utf8CopyMessage"));
        box.exec();
    };
    if (source.path.isEmpty()) {
        tell(QMessageBox::Information, Translate(QStringLiteral("No subtitle file is loaded.")));
        return false;
    }
    const QString target = Utf8Copy::targetPath(source);
    const QString shownTarget = QDir::toNativeSeparators(target);
    if (QFileInfo::exists(target)) {
        QMessageBox question(QMessageBox::Question, title,
            Translate(QStringLiteral("%1 already exists. Replace it?")).arg(shownTarget),
            QMessageBox::Yes | QMessageBox::No, window());
        question.setObjectName(QStringLiteral("Utf8CopyQuestion"));
        question.setDefaultButton(QMessageBox::No);
        // Any answer but Yes, closing the box included, ends here without a further message.
        if (question.exec() != QMessageBox::Yes)
            return false;
    }
    QString reason;
    // The text is fetched in full before writeFile is called, so a failed read leaves an existing
    // copy as it was.
    const std::optional<QByteArray> text = Utf8Copy::utf8Text(source, &reason);
    if (!text) {
        // The arg call with two values fills both places in one pass; chained calls would also
        // replace a %2 that happened to stand in the path. The write failure below does the same.
        tell(QMessageBox::Warning,
            Translate(QStringLiteral("The subtitle file %1 could not be read: %2"))
                .arg(QDir::toNativeSeparators(source.path), reason));
        return false;
    }
    if (!Utf8Copy::writeFile(target, *text, &reason)) {
        tell(QMessageBox::Warning,
            Translate(QStringLiteral("The UTF-8 copy could not be written to %1: %2"))
                .arg(shownTarget, reason));
        return false;
    }
    tell(QMessageBox::Information,
        Translate(QStringLiteral("The UTF-8 copy was saved as %1")).arg(shownTarget));
    return true;
}
