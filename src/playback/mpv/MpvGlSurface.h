#pragma once

#include "playback/mpv/MpvVideoSurface.h"

#include <QOpenGLWidget>

#include <atomic>

struct mpv_render_context;

// Draws the film with libmpv's OpenGL render API into this QOpenGLWidget's framebuffer. Used
// where OpenGL runs on a graphics card. Created and driven by MpvVideoWidget on the GUI thread.
//
// The render context is created in initializeGL (or at attach() when GL is already up), with the
// widget's own GL context, and freed with that context current. Render without waiting for the
// frame's display time: the player sets video-timing-offset=0, so a frame is handed over when it
// is due and the GUI thread never sleeps in mpv. Never reparent this widget to another window:
// that destroys its GL context, which frees the render context and ends the picture until the
// next film.
class MpvGlSurface : public QOpenGLWidget, public MpvVideoSurface
{
    Q_OBJECT

public:
    explicit MpvGlSurface(QWidget *parent = nullptr);
    ~MpvGlSurface() override;

    QWidget *widget() override { return this; }
    void attach(const MpvApi &api, mpv_handle *mpv, ReadyCallback ready) override;
    void detach() override;
    bool hasRenderContext() const override { return renderContext_ != nullptr; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    static void onMpvUpdate(void *self);
    void frameReady();
    void createRenderContext();
    void freeRenderContext();
    void renderFrame(bool skip);

    const MpvApi *api_ = nullptr;
    mpv_handle *mpv_ = nullptr;
    mpv_render_context *renderContext_ = nullptr;
    ReadyCallback ready_;
    QMetaObject::Connection contextGoing_;
    std::atomic<bool> updateQueued_ { false };
};
