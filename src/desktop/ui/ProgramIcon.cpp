/*
 * Draws the program's icon from one table of shapes, in two ways: paint() puts them on a QPainter,
 * and svg() writes them as SVG elements. image() and the icon engine both go through paint(), so a
 * change to the table reaches the window icon, the PNGs and the SVG alike. Both ways draw the
 * rectangles in table order and the play sign last, on top.
 */
#include "desktop/ui/ProgramIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The shapes' coordinates are in these units. paint() scales them to pixels, and svg() makes them
// the viewBox.
constexpr double GridSize = 256;

struct RoundedRect
{
    double x, y, width, height, radius;
    const char *color;
};

struct Triangle
{
    double x1, y1, x2, y2, x3, y3;
    const char *color;
};

// The drawing, back to front.
constexpr RoundedRect Rects[] = {
    { 16, 16, 224, 224, 44, "#1c2740" }, // the tile
    { 40, 44, 176, 124, 14, "#2f6fd0" }, // the screen
    { 60, 186, 136, 16, 8, "#ffd23f" }, // the first subtitle line
    { 88, 212, 80, 14, 7, "#ffd23f" }, // the second, shorter
};
// Centred on the screen's height: the screen spans 44 to 168 and the sign 76 to 136, both with
// their middle at 106.
constexpr Triangle PlaySign = { 106, 76, 106, 136, 158, 106, "#ffffff" };

// Uses a decimal point in every locale, as SVG needs, and writes whole values without a fraction:
// 256 gives "256".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Leaves its scale, pen and brush set on the painter, so a caller that goes on using the painter
// must save and restore it.
void paint(QPainter &painter, double sizePx)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // At 64 pixels the factor is 0.25: the tile starts at 4 and is 56 wide.
    painter.scale(sizePx / GridSize, sizePx / GridSize);
    for (const RoundedRect &rect : Rects) {
        painter.setBrush(QColor(QString::fromLatin1(rect.color)));
        painter.drawRoundedRect(
            QRectF(rect.x, rect.y, rect.width, rect.height), rect.radius, rect.radius);
    }
    QPainterPath triangle;
    triangle.moveTo(PlaySign.x1, PlaySign.y1);
    triangle.lineTo(PlaySign.x2, PlaySign.y2);
    triangle.lineTo(PlaySign.x3, PlaySign.y3);
    triangle.closeSubpath();
    painter.setBrush(QColor(QString::fromLatin1(PlaySign.color)));
    painter.drawPath(triangle);
}

class ProgramIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        // The icon stays square and centred: in a 40 × 24 rectangle the side is 24 and the drawing
        // moves 8 to the right. Dividing by 2.0 keeps half pixels.
        const int side = qMin(rect.width(), rect.height());
        painter->translate(
            rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        ::paint(*painter, side);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal scale) override
    {
        // A 32 × 32 size at scale 2 gives a 64-pixel image that is marked with ratio 2, so it
        // still covers 32 units but with full detail.
        const int side = qRound(qMin(size.width(), size.height()) * scale);
        QPixmap pixmap = QPixmap::fromImage(ProgramIcon::image(side));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    // The engine has no state, so a new one is as good as a copy.
    QIconEngine *clone() const override { return new ProgramIconEngine; }
};

} // namespace

namespace ProgramIcon {

QString svg()
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                  "height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                       .arg(number(GridSize));
    for (const RoundedRect &rect : Rects) {
        // rx alone is enough, because SVG takes a missing ry to be equal to it, matching the two
        // equal radii in paint().
        text += QStringLiteral(
            "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                    .arg(number(rect.x), number(rect.y), number(rect.width), number(rect.height),
                        number(rect.radius), QString::fromLatin1(rect.color));
    }
    text += QStringLiteral("  <polygon points=\"%1,%2 %3,%4 %5,%6\" fill=\"%7\"/>\n")
                .arg(number(PlaySign.x1), number(PlaySign.y1), number(PlaySign.x2),
                    number(PlaySign.y2), number(PlaySign.x3), number(PlaySign.y3),
                    QString::fromLatin1(PlaySign.color));
    text += QStringLiteral("</svg>\n");
    return text;
}

QImage image(int sizePx)
{
    QImage picture(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tile does not reach the edges.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, sizePx);
    return picture;
}

QIcon icon()
{
    // The QIcon takes ownership of the engine.
    return QIcon(new ProgramIconEngine);
}

} // namespace ProgramIcon
