/*
 * Turns left-button drags into proposed positions without moving the bar itself: the press stores
 * the grab point, and moves and the release are converted from it.
 */
#include "app/ui/MainFormSplitter.h"

#include <QMouseEvent>
#include <QPainter>

MainFormSplitter::MainFormSplitter(QWidget *parent)
    : QWidget(parent)
    , m_color(0x50, 0x7E, 0xC5)
{
    setCursor(Qt::SizeVerCursor);
    // paintEvent fills the whole rectangle, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MainFormSplitter::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void MainFormSplitter::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_color);
}

// With the bar at 400, grabbed 3 pixels down and the mouse now 20 below its top, this gives 400 +
// 20 - 3 = 417.
int MainFormSplitter::proposedTop(const QMouseEvent *event) const
{
    // Where the bar's top would be, keeping the point that was grabbed under the mouse.
    return mapToParent(event->position().toPoint()).y() - m_grabOffsetY;
}

void MainFormSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_grabOffsetY = event->position().toPoint().y();
    emit dragMoved(y());
}

void MainFormSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        emit dragMoved(proposedTop(event));
}

void MainFormSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves the drag running.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    emit dragFinished(proposedTop(event));
}
