/*
 * Paints the two button pictures with vector shapes on a fresh 32 × 32 canvas at each call, so no
 * image files are needed and nothing is kept between calls. Later shapes cover earlier ones, so
 * the order of drawing matters.
 */
#include "app/ui/SetupPictures.h"

#include "core/ui/Pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QPixmap canvas(const QSize &size)
{
    return Pictures::canvas(size);
}

} // namespace

QPixmap SetupPictures::savePicture()
{
    // A blue floppy disk: body with a cut corner, the metal shutter and the white label.
    QPixmap pixmap = canvas(ButtonPictureSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    // The cut corner runs from (24.5, 3.5) to (28.5, 7.5). The outline reaches 0.75 beyond the
    // path, to 29.25, and so stays on the canvas.
    body.moveTo(4.5, 3.5);
    body.lineTo(24.5, 3.5);
    body.lineTo(28.5, 7.5);
    body.lineTo(28.5, 28.5);
    body.lineTo(4.5, 28.5);
    body.closeSubpath();
    painter.setPen(QPen(QColor(0x18, 0x49, 0x92), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0x50, 0x7E, 0xC5));
    painter.drawPath(body);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD9, 0xE0, 0xE8));
    painter.drawRect(QRectF(9.5, 4.5, 13, 8));
    // The body's blue again, so that this looks like an opening in the shutter.
    painter.setBrush(QColor(0x50, 0x7E, 0xC5));
    painter.drawRect(QRectF(18, 6, 3, 5));

    painter.setPen(QPen(QColor(0x9D, 0xAE, 0xC4), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(8.5, 16.5, 16, 11), 1.5, 1.5);
    painter.setPen(QPen(QColor(0x92, 0xB6, 0xED), 1.0));
    for (qreal y : { 20.0, 23.0 })
        painter.drawLine(QPointF(11, y), QPointF(22, y));
    return pixmap;
}

QPixmap SetupPictures::cancelPicture()
{
    // A red disc with a white cross.
    QPixmap pixmap = canvas(ButtonPictureSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x9A, 0x1F, 0x1B), 1.5));
    painter.setBrush(QColor(0xD8, 0x3A, 0x32));
    painter.drawEllipse(QRectF(3.5, 3.5, 25, 25));
    // The cross and the disc share the centre (16, 16); the round caps add 1.75 to each end of the
    // strokes.
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(11, 11), QPointF(21, 21));
    painter.drawLine(QPointF(21, 11), QPointF(11, 21));
    return pixmap;
}
