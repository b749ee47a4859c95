#pragma once

#include "playback/mpv/MpvVideoOutput.h"

#include <QWidget>

#include <memory>

struct mpv_handle;
struct MpvApi;
class MpvVideoSurface;

// The picture of the media control: the widget named "MP" that the main window puts into the
// video panel, filling it inside its border. It reports clicks on the picture and holds one
// drawing surface, OpenGL or software, chosen when it is created (MpvVideoOutput). Created and
// owned by MpvMediaControl until the main window gives it a parent; GUI thread only.
//
// Full screen is the window's business: never move this widget to another window (an OpenGL
// surface would lose its GL context and with it the picture). Should the OpenGL render context
// fail to come up, the widget falls back to the software surface.
class MpvVideoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MpvVideoWidget(
        MpvVideoOutput output = MpvVideoOutput::Auto, QWidget *parent = nullptr);
    ~MpvVideoWidget() override;

    // The path in use, never Auto.
    MpvVideoOutput output() const { return output_; }

    // Hands the surface the mpv handle; renderContextReady() follows once libmpv can draw here.
    // A software surface is ready at once, an OpenGL one when the widget is first shown.
    void attach(const MpvApi &api, mpv_handle *mpv);
    // Frees the render context; must come before the mpv handle is destroyed.
    void detach();
    bool hasRenderContext() const;

signals:
    void renderContextReady();
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void createSurface(MpvVideoOutput output);
    void surfaceReady(bool created);

    MpvVideoOutput output_;
    MpvVideoSurface *surface_ = nullptr; // a child widget, deleted with this one
    const MpvApi *api_ = nullptr;
    mpv_handle *mpv_ = nullptr;
    bool pressed_ = false;
    bool pressIsDoubleClick_ = false;
};
