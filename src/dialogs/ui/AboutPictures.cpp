/*
 * Paints the small pictures of the about window in code, with QPainter, instead of loading image
 * files. Each picture function takes a pixmap of its own fixed size from canvas, switches on
 * smoothing through prepare and paints from back to front, so later shapes cover earlier ones. The
 * button glyphs share that sequence in glyphIcon and supply just their strokes. Nothing is cached,
 * so every call paints anew, and because QPixmap needs it, a QGuiApplication must exist first.
 * Shapes sit at literal coordinates, so a changed size constant does not rescale the drawing.
 */
#include "dialogs/ui/AboutPictures.h"

#include "core/ui/Pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The palette shared by the pictures; a change here recolours several of them at once, while
// one-off shades stay beside the shapes that use them.
const QColor Navy(24, 52, 110);
const QColor Blue(48, 104, 190);
const QColor LightBlue(120, 170, 230);
const QColor Gold(255, 196, 57);
const QColor DeepGold(222, 150, 20);
const QColor Heart(214, 48, 64);

QPixmap canvas(QSize size)
{
    return Pictures::canvas(size);
}

// Render hints belong to the painter, not the pixmap, so each new painter has to pass through here
// before its first shape.
void prepare(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

// The size is in pixels rather than points, so the lettering keeps its proportion to the fixed
// pixel coordinates around it whatever the screen's DPI. The families are tried in order.
QFont badgeFont(int pixelSize)
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"), QStringLiteral("Sans Serif") });
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

// A heart in the square `box`: two arcs meeting at a point below.
QPainterPath heartPath(const QRectF &box)
{
    // The curves start and end at the bottom point and meet in the notch at a quarter of the
    // height. Control points reach 15% outside the box to round the lobes, but the curve itself
    // stays inside. For the box 2, 3, 16, 16 the point is at (10, 18.2) and the notch at (10, 7).
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    path.moveTo(box.left() + w / 2, box.top() + h * 0.95);
    path.cubicTo(box.left() - w * 0.15, box.top() + h * 0.45, box.left() + w * 0.15,
        box.top() - h * 0.15, box.left() + w / 2, box.top() + h * 0.25);
    path.cubicTo(box.right() - w * 0.15, box.top() - h * 0.15, box.right() + w * 0.15,
        box.top() + h * 0.45, box.left() + w / 2, box.top() + h * 0.95);
    return path;
}

// A plain bank card: a rounded rectangle with a stripe and a chip, in the given colour.
void drawCard(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.setPen(QPen(color.darker(150), 1));
    painter.setBrush(color);
    painter.drawRoundedRect(rect, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.lighter(160));
    // Stripe and chip scale with the card's height, but their side insets are fixed. The stripe is
    // inset by 1 on each side to leave the outline visible. A card at 32, 36 of 19 by 13 gets its
    // stripe at y 39.25 and its chip at (35, 43.15).
    painter.drawRect(QRectF(rect.left() + 1, rect.top() + rect.height() * 0.25, rect.width() - 2,
        rect.height() * 0.18));
    painter.setBrush(QColor(250, 220, 120));
    painter.drawRoundedRect(QRectF(rect.left() + 3, rect.top() + rect.height() * 0.55,
                                rect.width() * 0.22, rect.height() * 0.25),
        1, 1);
}

// Takes a plain function pointer, so a lambda passed here must not capture anything.
QIcon glyphIcon(void (*draw)(QPainter &))
{
    QPixmap pixmap = canvas(AboutPictures::ButtonGlyphSize);
    QPainter painter(&pixmap);
    prepare(painter);
    draw(painter);
    // Painting has to finish before QIcon takes its copy, since a pixmap that is still being
    // painted on cannot simply be shared.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QPixmap AboutPictures::logo()
{
    QPixmap pixmap = canvas(LogoSize);
    QPainter painter(&pixmap);
    prepare(painter);

    // A screen with a play mark over two subtitle lines, as the start-up logo shows it.
    const QRectF screen(2, 5, 44, 36);
    QLinearGradient face(screen.topLeft(), screen.bottomLeft());
    face.setColorAt(0.0, LightBlue);
    face.setColorAt(1.0, Blue);
    painter.setPen(QPen(Navy, 1.5));
    painter.setBrush(face);
    painter.drawRoundedRect(screen, 6, 6);

    QPainterPath play;
    play.moveTo(19, 10);
    play.lineTo(19, 26);
    play.lineTo(32, 18);
    play.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    // Both subtitle bars and the stand are centred on x 24, the middle of the screen shape; move
    // them together with it.
    painter.drawRoundedRect(QRectF(10, 30, 28, 3.5), 1.75, 1.75);
    painter.setBrush(QColor(220, 234, 250));
    painter.drawRoundedRect(QRectF(15, 35, 18, 3), 1.5, 1.5);

    // The stand under the screen.
    painter.setBrush(Navy);
    painter.drawRoundedRect(QRectF(17, 42, 14, 4), 2, 2);
    return pixmap;
}

QPixmap AboutPictures::donateBadge()
{
    QPixmap pixmap = canvas(DonateBadgeSize);
    QPainter painter(&pixmap);
    prepare(painter);

    // The half-pixel offsets put the 1-wide outline on pixel centres, which keeps its straight
    // edges sharp.
    const QRectF badge(0.5, 2.5, 61, 26);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0.0, QColor(74, 134, 214));
    fill.setColorAt(1.0, Navy);
    painter.setPen(QPen(Navy.darker(130), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(badge, 13, 13);

    // The heart and the word, as one group in the middle of the badge.
    const QString word = QStringLiteral("Donate");
    const QFont font = badgeFont(10);
    const qreal heartSize = 10;
    const qreal gap = 3;
    // The word is measured because the font actually found may differ from machine to machine.
    // With a width of 38, left becomes 0.5 + (61 - 10 - 3 - 38) / 2 = 5.5, the word starts at
    // 18.5, and 5 remain free on either side.
    const qreal wordWidth = QFontMetricsF(font).horizontalAdvance(word);
    const qreal left = badge.left() + (badge.width() - heartSize - gap - wordWidth) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 120, 130));
    painter.drawPath(
        heartPath(QRectF(left, badge.center().y() - heartSize / 2, heartSize, heartSize)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // One extra unit of width keeps rounding from clipping the last letter, as drawText clips to
    // its rectangle by default.
    painter.drawText(QRectF(left + heartSize + gap, badge.top(), wordWidth + 1, badge.height()),
        Qt::AlignLeft | Qt::AlignVCenter, word);
    return pixmap;
}

QPixmap AboutPictures::donatePicture()
{
    QPixmap pixmap = canvas(DonatePictureSize);
    QPainter painter(&pixmap);
    prepare(painter);

    // A golden button with the word, and a row of plain cards under it: the card payments
    // that the payment page takes.
    const QRectF button(4, 2, 143, 30);
    QLinearGradient fill(button.topLeft(), button.bottomLeft());
    fill.setColorAt(0.0, QColor(255, 226, 140));
    fill.setColorAt(0.5, Gold);
    fill.setColorAt(1.0, DeepGold);
    painter.setPen(QPen(QColor(170, 110, 10), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(button, 15, 15);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Heart);
    painter.drawPath(heartPath(QRectF(18, 9, 16, 16)));

    painter.setFont(badgeFont(16));
    painter.setPen(Navy);
    // The word is centred in what the heart leaves free: from x 36 to 139, while the heart's box
    // ends at 34 and the button at 147.
    painter.drawText(QRectF(36, button.top(), button.width() - 40, button.height()),
        Qt::AlignCenter, QStringLiteral("Donate"));

    const QColor cards[]
        = { QColor(40, 90, 170), QColor(200, 60, 50), QColor(60, 140, 90), QColor(110, 110, 120) };
    // Four cards of 19 with gaps of 4 take 88, so starting at 32 they end at 120, roughly centred
    // under the button. The step of 23 is card plus gap; another card or width needs a new start.
    qreal left = 32;
    for (const QColor &color : cards) {
        drawCard(painter, QRectF(left, 36, 19, 13), color);
        left += 23;
    }
    return pixmap;
}

QPixmap AboutPictures::padlock()
{
    QPixmap pixmap = canvas(PadlockSize);
    QPainter painter(&pixmap);
    prepare(painter);

    painter.setPen(QPen(QColor(110, 110, 120), 2));
    // Without a brush the open shackle stays a bare line; drawPath would otherwise fill it as if
    // it were closed.
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(4.5, 8);
    shackle.lineTo(4.5, 5.5);
    // Qt counts angles counter-clockwise, so a sweep of -180 from the left side runs over the top
    // to the right side at x 11.5. The body, painted later from y 7.5, hides the ends of both
    // legs.
    shackle.arcTo(QRectF(4.5, 1.5, 7, 7), 180, -180);
    shackle.lineTo(11.5, 8);
    painter.drawPath(shackle);

    QLinearGradient body(QPointF(0, 7), QPointF(0, 16));
    body.setColorAt(0.0, Gold);
    body.setColorAt(1.0, DeepGold);
    painter.setPen(QPen(QColor(150, 100, 10), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(1.5, 7.5, 13, 9), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 10));
    painter.drawEllipse(QPointF(8, 11.2), 1.5, 1.5);
    painter.drawRect(QRectF(7.4, 11.5, 1.2, 3));
    return pixmap;
}

QPixmap AboutPictures::forum()
{
    QPixmap pixmap = canvas(LinkIconSize);
    QPainter painter(&pixmap);
    prepare(painter);

    // Two speech bubbles, the one behind in the paler colour.
    const auto bubble = [](const QRectF &rect, bool tailLeft) {
        QPainterPath path;
        path.addRoundedRect(rect, 5, 5);
        QPainterPath tail;
        const qreal x = tailLeft ? rect.left() + 5 : rect.right() - 5;
        const qreal tip = tailLeft ? rect.left() + 1 : rect.right() - 1;
        // The tail starts 2 above the bubble's bottom edge so that the two shapes overlap and
        // united merges them into one outline, with no line across the joint. For the front bubble
        // the tail runs (7, 23), (3, 31), (14, 23); tailLeft false mirrors it.
        tail.moveTo(x, rect.bottom() - 2);
        tail.lineTo(tip, rect.bottom() + 6);
        tail.lineTo(x + (tailLeft ? 7 : -7), rect.bottom() - 2);
        tail.closeSubpath();
        return path.united(tail);
    };
    painter.setPen(QPen(Navy, 1.2));
    painter.setBrush(LightBlue);
    painter.drawPath(bubble(QRectF(11, 2, 19, 14), false));
    painter.setBrush(QColor(250, 252, 255));
    painter.drawPath(bubble(QRectF(2, 10, 21, 15), true));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Blue);
    // The dots are spaced evenly around x 12.5 and y 17.5, the centre of the front bubble without
    // its tail.
    for (qreal x : { 7.5, 12.5, 17.5 })
        painter.drawEllipse(QPointF(x, 17.5), 1.6, 1.6);
    return pixmap;
}

QPixmap AboutPictures::mail()
{
    QPixmap pixmap = canvas(LinkIconSize);
    QPainter painter(&pixmap);
    prepare(painter);

    const QRectF envelope(2.5, 7.5, 27, 18);
    QLinearGradient paper(envelope.topLeft(), envelope.bottomLeft());
    paper.setColorAt(0.0, Qt::white);
    paper.setColorAt(1.0, QColor(226, 234, 246));
    painter.setPen(QPen(Navy, 1.2));
    painter.setBrush(paper);
    painter.drawRoundedRect(envelope, 2, 2);

    // The flap is an open path, so the paper brush is taken off to draw it as two strokes only.
    painter.setBrush(Qt::NoBrush);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft() + QPointF(1, 1));
    flap.lineTo(envelope.center().x(), envelope.top() + 10);
    flap.lineTo(envelope.topRight() + QPointF(-1, 1));
    painter.drawPath(flap);
    painter.setPen(QPen(LightBlue, 1));
    // The lower folds stop about 1.5 below the flap's line, at (12.5, 16.5) and (19.5, 16.5), so
    // they seem to run under it.
    painter.drawLine(
        envelope.bottomLeft() + QPointF(2, -2), QPointF(envelope.left() + 10, envelope.top() + 9));
    painter.drawLine(envelope.bottomRight() + QPointF(-2, -2),
        QPointF(envelope.right() - 10, envelope.top() + 9));
    return pixmap;
}

QPixmap AboutPictures::home()
{
    QPixmap pixmap = canvas(LinkIconSize);
    QPainter painter(&pixmap);
    prepare(painter);

    QPainterPath walls;
    walls.addRect(QRectF(7, 14, 18, 14));
    QLinearGradient wall(QPointF(0, 14), QPointF(0, 28));
    wall.setColorAt(0.0, Qt::white);
    wall.setColorAt(1.0, QColor(226, 234, 246));
    painter.setPen(QPen(Navy, 1.2));
    painter.setBrush(wall);
    painter.drawPath(walls);

    // The roof is a band between an outer and an inner gable line. Painted after the walls, it
    // covers their upper corners at y 14, which fall between its two edges.
    QPainterPath roof;
    roof.moveTo(3, 16);
    roof.lineTo(16, 4);
    roof.lineTo(29, 16);
    roof.lineTo(26, 16);
    roof.lineTo(16, 7.5);
    roof.lineTo(6, 16);
    roof.closeSubpath();
    painter.setPen(QPen(QColor(140, 30, 30), 1));
    painter.setBrush(QColor(200, 60, 50));
    painter.drawPath(roof);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Blue);
    painter.drawRoundedRect(QRectF(13.5, 19, 5, 9), 1, 1);
    painter.setBrush(LightBlue);
    painter.drawRect(QRectF(20, 17, 3, 3));
    return pixmap;
}

QIcon AboutPictures::heartGlyph()
{
    return glyphIcon([](QPainter &painter) {
        painter.setPen(QPen(Heart.darker(140), 1));
        painter.setBrush(Heart);
        painter.drawPath(heartPath(QRectF(2, 3, 16, 16)));
    });
}

QIcon AboutPictures::okGlyph()
{
    return glyphIcon([](QPainter &painter) {
        painter.setPen(QPen(QColor(30, 130, 50), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A new painter has no brush, so the open tick is stroked and not filled. The round join
        // smooths the corner at (8, 16).
        QPainterPath tick;
        tick.moveTo(3, 11);
        tick.lineTo(8, 16);
        tick.lineTo(17, 4);
        painter.drawPath(tick);
    });
}

QIcon AboutPictures::cancelGlyph()
{
    return glyphIcon([](QPainter &painter) {
        painter.setPen(QPen(QColor(190, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
        // The strokes cross at (10, 10). As separate lines they have no corner, so the pen needs
        // round caps but no join style.
        painter.drawLine(QPointF(4.5, 4.5), QPointF(15.5, 15.5));
        painter.drawLine(QPointF(15.5, 4.5), QPointF(4.5, 15.5));
    });
}
