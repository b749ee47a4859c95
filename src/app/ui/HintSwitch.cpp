#include "app/ui/HintSwitch.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace {

// The switch is a dynamic property, so any widget can carry one without a subclass.
constexpr const char *ShowHintProperty = "showHint";

} // namespace

HintSwitch::HintSwitch(QObject *parent)
    : QObject(parent)
{
}

void HintSwitch::ensureInstalled()
{
    static QPointer<HintSwitch> filter;
    if (filter || !qApp)
        return;
    filter = new HintSwitch(qApp);
    qApp->installEventFilter(filter);
}

void HintSwitch::setShowHint(QWidget *widget, bool show)
{
    if (!widget)
        return;
    ensureInstalled();
    widget->setProperty(ShowHintProperty, show);
    if (!show && QToolTip::isVisible())
        QToolTip::hideText();
}

bool HintSwitch::showsHint(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant own = w->property(ShowHintProperty);
        if (own.isValid())
            return own.toBool();
        // A dialog's parent is the window that owns it, whose switch is not the dialog's; a
        // popup (a picker's palette) belongs to the control that opened it.
        if (w->isWindow() && w->windowType() != Qt::Popup)
            break;
    }
    return true;
}

bool HintSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()
        && !showsHint(static_cast<QWidget *>(watched))) {
        // Accepted, so that the request does not travel on to a parent that shows hints.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
