/*
 * Translates between the outer size and the client size that QWidget::resize() takes. With a known
 * frame a setter subtracts it at once; before that the granted size is remembered. The event
 * filter then waits for the frame, applies what was remembered exactly once, and forgets it.
 */
#include "app/ui/WindowOuterSize.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Some window managers report their frame a little after the first showing.
constexpr int FrameLateMs = 250;

} // namespace

WindowOuterSize::WindowOuterSize(QWidget &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_window.installEventFilter(this);
}

bool WindowOuterSize::frameKnown() const
{
    // There is no handle until the native window exists. Margins of zero on all sides count as not
    // known yet.
    const QWindow *handle = m_window.windowHandle();
    return m_window.isVisible() && handle && !handle->frameMargins().isNull();
}

int WindowOuterSize::height() const
{
    return m_askedHeight ? *m_askedHeight : m_window.frameGeometry().height();
}

int WindowOuterSize::width() const
{
    return m_askedWidth ? *m_askedWidth : m_window.frameGeometry().width();
}

void WindowOuterSize::setHeight(int outerPx)
{
    if (frameKnown()) {
        // With 30 pixels of frame, an outer height of 600 gives the client 570.
        const int frame = m_window.frameGeometry().height() - m_window.height();
        resizeClient(m_window.width(), outerPx - frame);
        return;
    }
    resizeClient(m_window.width(), outerPx);
    // What the window's minimum size let through.
    m_askedHeight = m_window.height();
}

void WindowOuterSize::setWidth(int outerPx)
{
    if (frameKnown()) {
        const int frame = m_window.frameGeometry().width() - m_window.width();
        resizeClient(outerPx - frame, m_window.height());
        return;
    }
    resizeClient(outerPx, m_window.height());
    m_askedWidth = m_window.width();
}

void WindowOuterSize::resizeClient(int widthPx, int heightPx)
{
    // Tells the event filter that a resize arriving during this call is the class's own.
    m_resizing = true;
    m_window.resize(widthPx, heightPx);
    m_resizing = false;
}

void WindowOuterSize::applyWhenFrameKnown()
{
    if ((!m_askedHeight && !m_askedWidth) || !frameKnown())
        return;
    const QRect frame = m_window.frameGeometry();
    const int widthPx
        = m_askedWidth ? *m_askedWidth - (frame.width() - m_window.width()) : m_window.width();
    const int heightPx
        = m_askedHeight ? *m_askedHeight - (frame.height() - m_window.height()) : m_window.height();
    // Forgotten before resizing: the resize event leads back into this method, which now finds
    // nothing left to apply.
    m_askedHeight.reset();
    m_askedWidth.reset();
    resizeClient(widthPx, heightPx);
}

bool WindowOuterSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // Tried now and once more after the delay, for a frame that arrives without a move or
        // resize to announce it.
        QTimer::singleShot(FrameLateMs, this, &WindowOuterSize::applyWhenFrameKnown);
        applyWhenFrameKnown();
        break;
    case QEvent::Move:
        applyWhenFrameKnown();
        break;
    case QEvent::Resize:
        if (!m_resizing && !frameKnown()) {
            // Sized by someone else before the frame came: the asked size no longer holds.
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            // An event that carries just the asked size is no contradiction and leaves it
            // standing. One differing side drops both.
            if ((m_askedWidth && size.width() != *m_askedWidth)
                || (m_askedHeight && size.height() != *m_askedHeight)) {
                m_askedHeight.reset();
                m_askedWidth.reset();
            }
        }
        applyWhenFrameKnown();
        break;
    case QEvent::WindowStateChange:
        if (m_window.isFullScreen()) {
            m_askedHeight.reset();
            m_askedWidth.reset();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
