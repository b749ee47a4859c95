/*
 * Builds a small button with a popup menu from one table of commands and keeps it in the pane's
 * top right corner. A chosen entry leaves as the chosen() signal with its key action; nothing is
 * carried out here. The ticks come back the other way, through setStates(), from whoever runs the
 * modes. Texts are kept in English and translated again whenever the menu opens or the tooltip is
 * due, so a change of language needs no call.
 */
#include "app/ui/StudyMenu.h"

#include "core/ui/Pictures.h"
#include "translation/Translate.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr QSize ButtonSize(20, 16);
constexpr int CornerMarginPx = 3;
const char ButtonHint[] = "Study modes and subtitle timing";

QIcon bubbleIcon()
{
    return Pictures::drawnIcon(QSize(16, 13), [&](QPainter &painter, const QSizeF &) {
        // A speech bubble with two lines of text in it.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1, 1, 14, 8.5), 2.5, 2.5);
        bubble.moveTo(4, 9);
        bubble.lineTo(4, 12);
        bubble.lineTo(7.5, 9);
        // The tail overlaps the bubble between 9 and 9.5. Under the path's odd-even rule that
        // overlap would stay unfilled, so the shapes are merged first.
        painter.fillPath(bubble.simplified(), QColor(0xD9, 0xE6, 0xF9));
        painter.setPen(QPen(QColor(0x50, 0x7E, 0xC5), 1.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 4), QPointF(12, 4));
        painter.drawLine(QPointF(4, 6.5), QPointF(10, 6.5));
    });
}

} // namespace

StudyMenu::StudyMenu(QWidget *pane)
    : QToolButton(pane)
    , m_pane(pane)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("B_Study"));
    setIcon(bubbleIcon());
    setIconSize(QSize(16, 13));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setPopupMode(QToolButton::InstantPopup);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 3px; background: "
                                 "rgba(0, 0, 0, 60); padding: 0; }"
                                 "QToolButton:hover { background: rgba(255, 255, 255, 70); }"
                                 "QToolButton::menu-indicator { image: none; width: 0; }"));
    setToolTip(QString::fromLatin1(ButtonHint));
    setMenu(m_menu);

    using A = KeyMap::Action;
    // The order here is the order in the menu. The texts and key names are string literals, so the
    // entries can keep bare pointers to them after this local table is gone.
    const struct
    {
        A key;
        const char *text;
        const char *keyName;
        bool checkable;
        bool separatorAfter;
    } entries[] = {
        { A::PauseAtEndToggle, "Pause at the end of each subtitle", "P", true, false },
        { A::ReplaySubtitle, "Replay the subtitle", "R", false, false },
        { A::LoopToggle, "Loop the subtitle", "L", true, false },
        { A::RepeatSelection, "Repeat the selected lines (A-B)", "B", true, true },
        { A::DelayEarlier, "Subtitles 100 ms earlier", "Z", false, false },
        { A::DelayLater, "Subtitles 100 ms later", "X", false, false },
        { A::MarkSyncPoint, "Mark a sync point", "M", false, false },
        { A::ResetTiming, "Reset the subtitle timing", "Backspace", false, true },
        { A::StartFromBeginning, "Play the film from the beginning", "Home", false, false },
    };
    for (const auto &e : entries) {
        QAction *action = m_menu->addAction(QString::fromLatin1(e.text));
        action->setCheckable(e.checkable);
        m_entries.append({ action, e.key, e.text, e.keyName });
        // A copy for the lambda, which outlives the table that e refers to.
        const A key = e.key;
        // The menu's own tick is not the truth: the modes answer through setStates().
        connect(action, &QAction::triggered, this, [this, key] { emit chosen(key); });
        if (e.separatorAfter)
            m_menu->addSeparator();
    }
    translateEntries();
    connect(m_menu, &QMenu::aboutToShow, this, &StudyMenu::translateEntries);

    pane->installEventFilter(this);
    resize(ButtonSize);
    place();
    raise();
}

QAction *StudyMenu::actionFor(KeyMap::Action action) const
{
    for (const Entry &entry : m_entries) {
        if (entry.key == action)
            return entry.action;
    }
    return nullptr;
}

// Ticks set here do not come back as chosen(), because setChecked() does not send triggered. The
// three actions have to stay in the constructor's table: the pointers found are used without a
// check.
void StudyMenu::setStates(bool pauseAtEnd, bool loop, bool repeatSelection)
{
    actionFor(KeyMap::Action::PauseAtEndToggle)->setChecked(pauseAtEnd);
    actionFor(KeyMap::Action::LoopToggle)->setChecked(loop);
    actionFor(KeyMap::Action::RepeatSelection)->setChecked(repeatSelection);
}

void StudyMenu::translateEntries()
{
    // The key after a tab: the menu shows it in its column of shortcuts without taking the key
    // as a shortcut of its own (the main window's key map runs it).
    for (const Entry &entry : std::as_const(m_entries))
        entry.action->setText(
            Translate(QString::fromLatin1(entry.text)) + u'\t' + QLatin1String(entry.keyName));
}

bool StudyMenu::event(QEvent *event)
{
    // Set before the base class handles the event, which then shows the fresh text.
    if (event->type() == QEvent::ToolTip)
        setToolTip(Translate(QString::fromLatin1(ButtonHint)));
    return QToolButton::event(event);
}

bool StudyMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane && event->type() == QEvent::Resize)
        place();
    // The resize is only observed, never held back from the pane.
    return QToolButton::eventFilter(watched, event);
}

// In a pane 400 wide the button, 20 wide, goes to x = 400 - 20 - 3 = 377 and y = 3.
void StudyMenu::place()
{
    move(m_pane->width() - width() - CornerMarginPx, CornerMarginPx);
    raise();
}
