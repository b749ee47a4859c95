#include "widgets/ui/GradientPanel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

GradientPanel::GradientPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
}

void GradientPanel::setColors(const QColor &color, const QColor &colorTo)
{
    if (color == m_color && colorTo == m_colorTo)
        return;
    m_color = color;
    m_colorTo = colorTo;
    update();
}

void GradientPanel::setColor(const QColor &color)
{
    setColors(color, m_colorTo);
}

void GradientPanel::setColorTo(const QColor &colorTo)
{
    setColors(m_color, colorTo);
}

void GradientPanel::setBorder(int width, const QColor &color)
{
    width = qMax(0, width);
    if (width == m_borderWidth && color == m_borderColor)
        return;
    m_borderWidth = width;
    m_borderColor = color;
    // The margins move a layout's children inside the border (and back out when it goes).
    setContentsMargins(width, width, width, width);
    update();
}

void GradientPanel::addRoundedRect(const QRect &rect, const QColor &color, int radius)
{
    m_roundedRects.append({ rect, color, qMax(0, radius) });
    update(rect);
}

void GradientPanel::clearRoundedRects()
{
    if (m_roundedRects.isEmpty())
        return;
    m_roundedRects.clear();
    update();
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    if (m_color == m_colorTo) {
        if (m_color.isValid())
            painter.fillRect(area, m_color);
    } else {
        QLinearGradient gradient(0, 0, 0, area.height());
        gradient.setColorAt(0, m_color.isValid() ? m_color : m_colorTo);
        gradient.setColorAt(1, m_colorTo.isValid() ? m_colorTo : m_color);
        painter.fillRect(area, gradient);
    }

    if (!m_roundedRects.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        for (const RoundedRect &shape : std::as_const(m_roundedRects)) {
            painter.setPen(QPen(shape.color, 1));
            painter.setBrush(shape.color);
            // Half a pixel in, so that the one-pixel outline lies on the rectangle's edge pixels.
            painter.drawRoundedRect(
                QRectF(shape.rect).adjusted(0.5, 0.5, -0.5, -0.5), shape.radius, shape.radius);
        }
        painter.restore();
    }

    if (m_borderWidth > 0 && m_borderColor.isValid()) {
        QRegion band(area);
        band -= area.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
        for (const QRect &part : band)
            painter.fillRect(part, m_borderColor);
    }
}

bool GradientPanel::isOnBarePanel(const QMouseEvent *event) const
{
    // A press that a child ignored arrives here too, mapped to the panel; it is still the
    // child's and does not count as a press on the panel.
    return childAt(event->position().toPoint()) == nullptr;
}

void GradientPanel::mousePressEvent(QMouseEvent *event)
{
    if (!isOnBarePanel(event)) {
        event->ignore();
        return;
    }
    event->accept();
    emit pressed(event->button());
}

void GradientPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isOnBarePanel(event)) {
        event->ignore();
        return;
    }
    event->accept();
    // The second press of a double-click is a press as well.
    emit pressed(event->button());
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
