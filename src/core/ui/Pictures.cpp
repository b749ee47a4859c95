/*
 * Draws the button glyphs, the logo, the volume picture and the flag from vector shapes with
 * QPainter. buttonIcon() wraps a glyph in an icon engine, which scales the glyph box to the size
 * asked for and lets paintGlyph() fill or stroke the paths. The fixed pictures are drawn onto a
 * canvas() that carries the device pixel ratio, so their code works in logical units at any screen
 * scale.
 */
#include "core/ui/Pictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QtMath>

#include <algorithm>

namespace {

const QColor Blue(0x50, 0x7E, 0xC5);
const QColor LightBlue(0x92, 0xB6, 0xED);
const QColor PaleBlue(0xD9, 0xE6, 0xF9);
const QColor DarkBlue(0x18, 0x49, 0x92);

// Glyphs are drawn in a 16 × 16 box, centred in the button and scaled to its height.
constexpr qreal GlyphBox = 16.0;

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Unites the body disc with eight copies of one tooth, then cuts the hub hole out of the finished
// outline. A tooth reaches from 6.9 to 3.5 units from the centre, so its inner end lies inside the
// body's radius of 4.7 and no seam shows.
QPainterPath gearPath()
{
    QPainterPath gear;
    gear.addEllipse(QPointF(8, 8), 4.7, 4.7);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QTransform turn;
        // The later call acts on the points first: the tooth is turned about the origin, then
        // moved to the middle of the box. In the other order the teeth would circle the box's
        // corner.
        turn.translate(8, 8);
        turn.rotate(tooth * 45.0);
        gear = gear.united(turn.map(roundedRect(QRectF(-1.35, -6.9, 2.7, 3.4), 0.6)));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.0, 2.0);
    return gear.subtracted(hole);
}

QPainterPath infoPath()
{
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6.5, 6.5);
    QPainterPath letter;
    letter.addEllipse(QPointF(8, 4.9), 1.15, 1.15);
    letter.addRoundedRect(QRectF(7.05, 6.9, 1.9, 5.6), 0.4, 0.4);
    // The letter is a hole in the disc, so whatever lies behind the glyph shows through it.
    return disc.subtracted(letter);
}

QPainterPath folderPath()
{
    QPainterPath back;
    back.moveTo(1.5, 4.0);
    back.lineTo(6.2, 4.0);
    back.lineTo(7.6, 5.4);
    back.lineTo(14.5, 5.4);
    back.lineTo(14.5, 13.0);
    back.lineTo(1.5, 13.0);
    back.closeSubpath();
    // The front flap, set off from the back by a thin gap.
    QPainterPath gap;
    gap.addRect(QRectF(1.5, 7.0, 13.0, 0.9));
    // The gap spans the whole width from y 7.0 to 7.9, which splits the outline into two separate
    // pieces.
    return back.subtracted(gap);
}

// Round caps reach half the width beyond each end, and glyph coordinates must leave room for that:
// a stroke of 1.7 along x = 2.0 begins at 1.15.
void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, qreal width)
{
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Leaves the painter without a pen, so code that draws an outline or text afterwards must set its
// own.
void fillPath(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
}

// Expects a painter already scaled to the glyph box. There is no default case, so a value without
// a case draws nothing.
void paintGlyph(QPainter &painter, Pictures::Glyph glyph, const QColor &color)
{
    using G = Pictures::Glyph;
    switch (glyph) {
    case G::Open:
        fillPath(painter, folderPath(), color);
        break;
    case G::SubtitlesList: {
        QPainterPath lines;
        for (qreal y : { 4.5, 8.0, 11.5 }) {
            lines.moveTo(6.0, y);
            lines.lineTo(13.8, y);
        }
        strokePath(painter, lines, color, 1.7);
        // A path of its own, because the bullets are filled while the lines are stroked. Taking
        // 1.0 off y centres each square of 2 units on its line.
        QPainterPath bullets;
        for (qreal y : { 4.5, 8.0, 11.5 })
            bullets.addRect(QRectF(1.8, y - 1.0, 2.0, 2.0));
        fillPath(painter, bullets, color);
        break;
    }
    case G::Setup:
        fillPath(painter, gearPath(), color);
        break;
    case G::Info:
        fillPath(painter, infoPath(), color);
        break;
    case G::Exit: {
        QPainterPath ring;
        // An open ring with its gap at the top, and the stroke through the gap.
        ring.arcMoveTo(QRectF(2.6, 3.1, 10.8, 10.8), 125);
        // Angles run counter-clockwise from three o'clock. The arc ends at 125 + 290 = 415, which
        // is 55 degrees, so the gap from 55 to 125 is centred on 90, the top.
        ring.arcTo(QRectF(2.6, 3.1, 10.8, 10.8), 125, 290);
        ring.moveTo(8.0, 1.8);
        ring.lineTo(8.0, 7.6);
        strokePath(painter, ring, color, 1.8);
        break;
    }
    case G::FullScreen: {
        QPainterPath corners;
        // Each corner is an open subpath of its own. The top side is 12 units long, so two arms of
        // 3.8 leave 4.4 between them, or 2.7 once the round caps are drawn.
        const qreal l = 2.0, t = 2.8, r = 14.0, b = 13.2, arm = 3.8;
        corners.moveTo(l, t + arm);
        corners.lineTo(l, t);
        corners.lineTo(l + arm, t);
        corners.moveTo(r - arm, t);
        corners.lineTo(r, t);
        corners.lineTo(r, t + arm);
        corners.moveTo(r, b - arm);
        corners.lineTo(r, b);
        corners.lineTo(r - arm, b);
        corners.moveTo(l + arm, b);
        corners.lineTo(l, b);
        corners.lineTo(l, b - arm);
        strokePath(painter, corners, color, 1.7);
        fillPath(painter, roundedRect(QRectF(5.6, 6.3, 4.8, 3.4), 0.6), color);
        break;
    }
    case G::Play:
        fillPath(painter, triangle({ 4.8, 2.8 }, { 4.8, 13.2 }, { 13.2, 8.0 }), color);
        break;
    case G::Pause: {
        QPainterPath bars = roundedRect(QRectF(4.2, 3.0, 2.9, 10.0), 0.5);
        bars.addPath(roundedRect(QRectF(8.9, 3.0, 2.9, 10.0), 0.5));
        fillPath(painter, bars, color);
        break;
    }
    case G::Stop:
        fillPath(painter, roundedRect(QRectF(3.6, 3.6, 8.8, 8.8), 1.0), color);
        break;
    case G::Rewind: {
        QPainterPath arrows = triangle({ 8.2, 3.5 }, { 8.2, 12.5 }, { 1.6, 8.0 });
        arrows.addPath(triangle({ 14.6, 3.5 }, { 14.6, 12.5 }, { 8.0, 8.0 }));
        fillPath(painter, arrows, color);
        break;
    }
    case G::FastForward: {
        QPainterPath arrows = triangle({ 1.4, 3.5 }, { 1.4, 12.5 }, { 8.0, 8.0 });
        arrows.addPath(triangle({ 7.8, 3.5 }, { 7.8, 12.5 }, { 14.4, 8.0 }));
        fillPath(painter, arrows, color);
        break;
    }
    case G::PreviousSubtitle: {
        QPainterPath mark = roundedRect(QRectF(2.8, 3.5, 2.0, 9.0), 0.4);
        mark.addPath(triangle({ 13.0, 3.5 }, { 13.0, 12.5 }, { 5.6, 8.0 }));
        fillPath(painter, mark, color);
        break;
    }
    case G::NextSubtitle: {
        // The mirror image of PreviousSubtitle about x = 8: the bar at 2.8 to 4.8 there lies at
        // 11.2 to 13.2 here. Change both together.
        QPainterPath mark = triangle({ 3.0, 3.5 }, { 3.0, 12.5 }, { 10.4, 8.0 });
        mark.addPath(roundedRect(QRectF(11.2, 3.5, 2.0, 9.0), 0.4));
        fillPath(painter, mark, color);
        break;
    }
    }
}

// Paints a glyph at any size the button asks for, so it stays crisp on scaled screens.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(Pictures::Glyph glyph, const QColor &color)
        : m_glyph(glyph)
        , m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The glyph keeps its shape in the largest centred square: a rect of 32 by 24 gives a side
        // of 24, a scale of 1.5 and an offset of 4 from the left.
        const qreal side = std::min(rect.width(), rect.height());
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(0.4);
        // The painter belongs to the caller, so the hint, the transform, the pen and the brush are
        // put back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Moved before scaling, so that the offset counts in the rect's units and not in glyph
        // units.
        painter->translate(
            rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / GlyphBox, side / GlyphBox);
        paintGlyph(*painter, m_glyph, color);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // For a size of 16 by 16 and a scale of 2 the pixmap has 32 by 32 pixels, yet paint()
        // still gets a 16 by 16 rect, because the pixel ratio makes the painter work in logical
        // units.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The caller owns the copy.
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color); }

private:
    Pictures::Glyph m_glyph;
    QColor m_color;
};

} // namespace

QIcon Pictures::buttonIcon(Glyph glyph, const QColor &color)
{
    // QIcon takes ownership of the engine, so it is not deleted here.
    return QIcon(new GlyphIconEngine(glyph, color));
}

QPixmap Pictures::logo()
{
    QPixmap pixmap = Pictures::canvas(LogoSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A screen with a play mark and two subtitle lines under it.
    const QRectF screen(47, 8, 136, 104);
    QLinearGradient face(screen.topLeft(), screen.bottomLeft());
    face.setColorAt(0.0, LightBlue);
    face.setColorAt(1.0, Blue);
    painter.setPen(QPen(PaleBlue, 2.0));
    painter.setBrush(face);
    painter.drawRoundedRect(screen, 14, 14);

    // The triangle's corners average 2.7 units left of this point, so the shift of 3 puts its
    // visual weight, not its bounding box, near the middle of the screen.
    const QPointF centre(screen.center().x() + 3, screen.top() + 42);
    fillPath(painter,
        triangle(centre + QPointF(-14, -20), centre + QPointF(-14, 20), centre + QPointF(20, 0)),
        Qt::white);
    // Both lines start half their width left of the middle (42 of 84, 28 of 56). A radius of 3.5
    // on a height of 7 makes the ends fully round.
    fillPath(painter,
        roundedRect(QRectF(screen.center().x() - 42, screen.bottom() - 30, 84, 7), 3.5), Qt::white);
    fillPath(painter,
        roundedRect(QRectF(screen.center().x() - 28, screen.bottom() - 18, 56, 7), 3.5), PaleBlue);

    // The program's name, as large as fits the picture.
    const QString first = QStringLiteral("Tevoro");
    const QString second = QStringLiteral("Player");
    QFont font;
    font.setFamilies(
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"), QStringLiteral("Sans Serif") });
    font.setBold(true);
    // Sizes from 34 down to 13 are measured. When none fits, the loop ends at 12, which is used
    // unmeasured; the font still holds 13 then, so the size must be set again after the loop.
    int pixelSize = 34;
    for (; pixelSize > 12; --pixelSize) {
        font.setPixelSize(pixelSize);
        if (QFontMetricsF(font).horizontalAdvance(first + second) <= LogoSize.width() - 12)
            break;
    }
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    // Built after the final size is set, because metrics keep the font they were made from. The
    // words are drawn separately for their two colours, but centred as one text: the second starts
    // where the first one's advance ends.
    const QFontMetricsF metrics(font);
    const qreal firstWidth = metrics.horizontalAdvance(first);
    const qreal left = (LogoSize.width() - firstWidth - metrics.horizontalAdvance(second)) / 2.0;
    const qreal baseline = 160;
    painter.setPen(Qt::white);
    painter.drawText(QPointF(left, baseline), first);
    painter.setPen(LightBlue);
    painter.drawText(QPointF(left + firstWidth, baseline), second);

    // A thin line under the name that fades out at both ends.
    QLinearGradient rule(QPointF(10, 0), QPointF(LogoSize.width() - 10, 0));
    rule.setColorAt(0.0, Qt::transparent);
    rule.setColorAt(0.5, Blue);
    rule.setColorAt(1.0, Qt::transparent);
    painter.fillRect(QRectF(10, baseline + 14, LogoSize.width() - 20, 2), rule);
    return pixmap;
}

QPixmap Pictures::volume()
{
    QPixmap pixmap = Pictures::canvas(VolumeSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath speaker = roundedRect(QRectF(0.5, 4.3, 3.2, 4.4), 0.6);
    QPainterPath cone;
    cone.moveTo(3.2, 4.3);
    cone.lineTo(7.6, 1.0);
    cone.lineTo(7.6, 12.0);
    cone.lineTo(3.2, 8.7);
    cone.closeSubpath();
    speaker.addPath(cone);
    fillPath(painter, speaker, DarkBlue);

    // Bars that rise from quiet to loud.
    constexpr int bars = 9;
    for (int i = 0; i < bars; ++i) {
        // Bars 3.0 wide every 4.2 units leave gaps of 1.2; the ninth runs from 44.6 to 47.6.
        const qreal x = 11.0 + i * 4.2;
        // Nine bars have eight steps between them, hence bars - 1: the heights run from 3.0 to
        // 12.5. All stand on the line y = 12.5, and the last one reaches up to 0.
        const qreal height = 3.0 + i * (9.5 / (bars - 1));
        fillPath(painter, roundedRect(QRectF(x, 12.5 - height, 3.0, height), 0.6),
            i < 4 ? DarkBlue : Blue);
    }
    return pixmap;
}

QPixmap Pictures::languageFlag()
{
    // No language brings a flag yet: a small globe stands in.
    QPixmap pixmap = Pictures::canvas(FlagSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the background ends exactly at the picture's edge, where half of an outline
    // would be cut off.
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaleBlue);
    painter.drawRoundedRect(QRectF(0, 0, FlagSize.width(), FlagSize.height()), 1.5, 1.5);

    const QRectF globe(3.5, 1.5, 9.0, 9.0);
    painter.setPen(QPen(Blue, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(globe);
    // A narrow ellipse as high as the globe stands for its meridians, and the line below for the
    // equator. Both are placed from globe, so they move along with it.
    painter.drawEllipse(QRectF(globe.center().x() - 2.0, globe.top(), 4.0, globe.height()));
    painter.drawLine(
        QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    return pixmap;
}

QPixmap Pictures::canvas(const QSize &size)
{
    // Without an application object the scale is 1. Otherwise a ratio of 1.5 gives a 40 by 20
    // canvas 60 by 30 pixels, still drawn on in 40 by 20 units.
    const qreal scale = qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The button is a child of parent, which deletes it, and place is in the parent's coordinates.
// Connecting the click is left to the caller.
QToolButton *Pictures::pictureButton(QWidget *parent, const char *name, Glyph glyph,
    const QString &hint, const QRect &place, int glyphPx)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(buttonIcon(glyph));
    button->setIconSize(QSize(glyphPx, glyphPx));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    // Picture buttons take no focus, so Space and Enter reach the key map alone.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

// Runs draw once for each pixel ratio, with the same logical size both times, so draw must be
// repeatable, must not be empty and should not count in device pixels.
QIcon Pictures::drawnIcon(
    const QSize &sizePx, const std::function<void(QPainter &, const QSizeF &)> &draw)
{
    QIcon icon;
    for (const qreal scale : { 1.0, 2.0 }) {
        QPixmap pixmap(sizePx * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, QSizeF(sizePx));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
