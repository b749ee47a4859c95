/*
 * Combines the widget's own visibility and size with its top-level window's exposure.
 */
#include "playback/mpv/MpvFramePacing.h"

#include <QWidget>
#include <QWindow>

bool canPresent(const QWidget *widget)
{
    if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return false;
    // Null until the top-level widget has a native window.
    const QWindow *window = widget->window()->windowHandle();
    return window && window->isExposed();
}
