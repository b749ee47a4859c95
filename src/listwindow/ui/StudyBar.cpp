/*
 * Draws a small strip of five tool buttons and keeps it near the bottom right corner of a panel it
 * watches. Clicks leave it as signals, and setStates lets the owner of the modes set the three
 * toggles. One event filter does two jobs: it moves the strip when the panel changes size, and it
 * rewrites a button's tooltip in the current language just before the tooltip is shown.
 */
#include "listwindow/ui/StudyBar.h"

#include "core/ui/Pictures.h"
#include "translation/Translate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int ButtonWidthPx = 22;
constexpr int ButtonHeightPx = 17;
constexpr int BarGapPx = 2;
// The close button's rounded rectangle takes the last 28 pixels of the bottom row.
constexpr int RightMarginPx = 32;
constexpr int BottomRowFromBottomPx = 21;

const QColor GlyphColour(0x1D, 0x56, 0xAD);

enum Glyph { PauseAtEnd, Replay, Loop, Repeat, Mark };

void drawGlyph(QPainter &painter, int glyph, const QSizeF &size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(GlyphColour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const qreal w = size.width();
    const qreal h = size.height();
    switch (glyph) {
    case PauseAtEnd:
        // Two pause bars before an end line.
        painter.drawLine(QPointF(w * 0.25, h * 0.25), QPointF(w * 0.25, h * 0.75));
        painter.drawLine(QPointF(w * 0.45, h * 0.25), QPointF(w * 0.45, h * 0.75));
        painter.drawLine(QPointF(w * 0.75, h * 0.15), QPointF(w * 0.75, h * 0.85));
        break;
    case Replay: {
        // An arrow turning back.
        const QRectF arc(w * 0.22, h * 0.2, w * 0.56, h * 0.6);
        // Angles count in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at the top and sweeps 270 degrees over the left and the bottom to the right-hand
        // side.
        painter.drawArc(arc, 90 * 16, 270 * 16);
        // The tip sits where the arc begins: the left edge at 0.22 plus half of 0.56 gives 0.5 of
        // the width. Both strokes run to the right of it, so the arrow points left.
        const QPointF tip(w * 0.5, h * 0.2);
        painter.drawLine(tip, tip + QPointF(w * 0.14, -h * 0.12));
        painter.drawLine(tip, tip + QPointF(w * 0.14, h * 0.12));
        break;
    }
    case Loop: {
        // A closed ring with an arrow on it.
        painter.drawEllipse(QRectF(w * 0.2, h * 0.22, w * 0.6, h * 0.56));
        // The rightmost point of the ring, at 0.2 + 0.6 across and 0.22 + 0.28 down. Both strokes
        // rise from it, so the arrow points down.
        const QPointF tip(w * 0.8, h * 0.5);
        painter.drawLine(tip, tip + QPointF(-w * 0.1, -h * 0.14));
        painter.drawLine(tip, tip + QPointF(w * 0.1, -h * 0.14));
        break;
    }
    case Repeat: {
        QFont font = painter.font();
        // Scaled with the icon: at the bar's icon height of 14 pixels this is 8.68, cut to 8.
        font.setPixelSize(int(h * 0.62));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("A-B"));
        break;
    }
    case Mark: {
        // A flag on its pole.
        painter.drawLine(QPointF(w * 0.32, h * 0.15), QPointF(w * 0.32, h * 0.88));
        QPainterPath flag;
        flag.moveTo(w * 0.32, h * 0.17);
        flag.lineTo(w * 0.75, h * 0.32);
        flag.lineTo(w * 0.32, h * 0.5);
        flag.closeSubpath();
        painter.fillPath(flag, GlyphColour);
        break;
    }
    }
}

QIcon glyphIcon(int glyph, const QSize &sizePx)
{
    return Pictures::drawnIcon(sizePx,
        [&](QPainter &painter, const QSizeF &) { drawGlyph(painter, glyph, QSizeF(sizePx)); });
}

const char ButtonStyle[] = R"(
QToolButton { border: none; border-radius: 3px; background: transparent; padding: 0; }
QToolButton:hover { background: rgba(255, 255, 255, 90); }
QToolButton:checked { background: rgba(255, 255, 255, 170); border: 1px solid #1D56AD; }
QToolButton:pressed { background: rgba(0, 0, 0, 40); }
)";

} // namespace

StudyBar::StudyBar(QWidget *panel)
    : QWidget(panel)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("StudyBar"));
    setStyleSheet(QLatin1String(ButtonStyle));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(BarGapPx);
    m_pause = addButton("B_StudyPause", "Pause at the end of each subtitle", "P", PauseAtEnd, true);
    // The replay and mark buttons need no member, since they are not checkable and setStates does
    // not touch them; the bar owns them as their parent.
    QToolButton *replay = addButton("B_StudyReplay", "Replay the subtitle", "R", Replay, false);
    m_loop = addButton("B_StudyLoop", "Loop the subtitle", "L", Loop, true);
    m_repeat = addButton("B_StudyRepeat", "Repeat the selected lines (A-B)", "B", Repeat, true);
    QToolButton *mark = addButton("B_StudyMark", "Mark a sync point", "M", Mark, false);
    for (QToolButton *button : { m_pause, replay, m_loop, m_repeat, mark })
        row->addWidget(button);

    // A click never changes a toggle by itself: the modes say what is on (setStates).
    connect(m_pause, &QToolButton::clicked, this, &StudyBar::pauseAtEndClicked);
    connect(replay, &QToolButton::clicked, this, &StudyBar::replayClicked);
    connect(m_loop, &QToolButton::clicked, this, &StudyBar::loopClicked);
    connect(m_repeat, &QToolButton::clicked, this, &StudyBar::repeatSelectionClicked);
    connect(mark, &QToolButton::clicked, this, &StudyBar::markClicked);

    panel->installEventFilter(this);
    // Placed only once the layout holds all the buttons, because place takes the width from
    // sizeHint. Raising then puts the bar above the children the panel already has.
    place();
    raise();
}

QToolButton *StudyBar::addButton(
    const char *name, const char *hint, const char *key, int glyph, bool checkable)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(ButtonWidthPx, ButtonHeightPx);
    button->setIconSize(QSize(ButtonWidthPx - 4, ButtonHeightPx - 3));
    button->setIcon(glyphIcon(glyph, QSize(ButtonWidthPx - 4, ButtonHeightPx - 3)));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Keys belong to the main window's map; the buttons never take the focus.
    button->setFocusPolicy(Qt::NoFocus);
    // The untranslated hint and the key are kept as properties, because eventFilter builds the
    // tooltip from them again each time; the text set here is only the starting one.
    button->setProperty("studyHint", QString::fromLatin1(hint));
    button->setProperty("studyKey", QString::fromLatin1(key));
    button->setToolTip(
        QString::fromLatin1(hint) + QStringLiteral(" (") + QLatin1String(key) + u')');
    button->installEventFilter(this);
    return button;
}

void StudyBar::setStates(bool pauseAtEnd, bool loop, bool repeatSelection)
{
    // setChecked does not emit clicked, so setting the states from outside sends no click signal
    // back.
    m_pause->setChecked(pauseAtEnd);
    m_loop->setChecked(loop);
    m_repeat->setChecked(repeatSelection);
}

void StudyBar::place()
{
    // Five buttons of 22 pixels and four gaps of 2 make 118, so on a panel 400 wide the bar starts
    // at 400 - 32 - 118 = 250. It is 17 high and starts 21 above the bottom, which leaves 4 pixels
    // under it.
    const QSize size = sizeHint();
    setGeometry(m_panel->width() - RightMarginPx - size.width(),
        m_panel->height() - BottomRowFromBottomPx, size.width(), ButtonHeightPx);
}

bool StudyBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::Resize) {
        place();
    } else if (event->type() == QEvent::ToolTip) {
        // In the language shown now; the hint switch of the window has already had its say.
        auto *button = qobject_cast<QToolButton *>(watched);
        if (button && button->property("studyHint").isValid())
            button->setToolTip(Translate(button->property("studyHint").toString())
                + QStringLiteral(" (") + button->property("studyKey").toString() + u')');
    }
    // The event goes on to its target, so the button shows the tooltip text that was just set.
    return QWidget::eventFilter(watched, event);
}
