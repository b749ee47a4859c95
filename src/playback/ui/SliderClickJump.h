#pragma once

#include <QObject>

class QSlider;

// Makes a press of the left mouse button on the groove of a slider jump the handle to the
// pressed place and carry on as a drag of the handle, the way people use a film's position bar.
// Without it a QSlider, like a Windows track bar, only steps a page towards the press.
//
// The jump runs in the order of a press on the handle: the slider is pressed down first
// (sliderPressed), then moved (valueChanged), so whoever pauses the film at the press seeks
// after the pause. Presses on the handle itself, with other buttons or on a slider without a
// range, are left to the slider.
//
// TransportStrip installs one on VR_ProgressBar; it is a child of the slider and lives as
// long as it. GUI thread only.
class SliderClickJump : public QObject
{
    Q_OBJECT

public:
    explicit SliderClickJump(QSlider &slider);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSlider &m_slider;
};
