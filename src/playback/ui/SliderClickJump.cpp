#include "playback/ui/SliderClickJump.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// QSlider fills its style option in a protected member; naming it through a derived class
// gives a pointer to QSlider's own member, which may then be called on any slider.
struct SliderOptionAccess : QSlider
{
    using QSlider::initStyleOption;
};

QStyleOptionSlider styleOption(const QSlider &slider)
{
    QStyleOptionSlider option;
    (slider.*(&SliderOptionAccess::initStyleOption))(&option);
    return option;
}

// The value whose handle is centred on the point, as QSlider computes it for a drag.
int valueCentredOn(const QSlider &slider, const QPoint &point)
{
    const QStyleOptionSlider option = styleOption(slider);
    QStyle *style = slider.style();
    const QRect groove
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect handle
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const bool horizontal = slider.orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.x() : groove.y();
    const int end = (horizontal ? groove.right() : groove.bottom()) - handleLength + 1;
    // The handle's centre as QRect::center() has it, which the drag keeps under the mouse.
    const int offset = (horizontal ? point.x() : point.y()) - (handleLength - 1) / 2 - start;
    return QStyle::sliderValueFromPosition(
        slider.minimum(), slider.maximum(), offset, end - start, option.upsideDown);
}

} // namespace

SliderClickJump::SliderClickJump(QSlider &slider)
    : QObject(&slider)
    , m_slider(slider)
{
    m_slider.installEventFilter(this);
}

bool SliderClickJump::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_slider || event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->button() != Qt::LeftButton || press->buttons() != Qt::LeftButton
        || m_slider.minimum() >= m_slider.maximum() || m_slider.isSliderDown())
        return false;
    const QPoint point = press->position().toPoint();
    QStyleOptionSlider option = styleOption(m_slider);
    if (m_slider.style()->hitTestComplexControl(QStyle::CC_Slider, &option, point, &m_slider)
        == QStyle::SC_SliderHandle)
        return false;

    // A seek the media control refuses is reported there; the slider still gets its press
    // below, or it would stay down without a release.
    m_slider.setSliderDown(true);
    m_slider.setSliderPosition(valueCentredOn(m_slider, point));

    // The press goes on as a press on the handle's centre, which now lies under the mouse: the
    // slider takes it as the start of a drag and the handle follows the mouse from here.
    option = styleOption(m_slider);
    const QPoint centre
        = m_slider.style()
              ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &m_slider)
              .center();
    QMouseEvent handlePress(QEvent::MouseButtonPress, centre,
        press->globalPosition() + (centre - point), Qt::LeftButton, Qt::LeftButton,
        press->modifiers(), press->pointingDevice());
    QApplication::sendEvent(&m_slider, &handlePress);

    return true;
}
