#pragma once

#include "playback/mpv/MpvVideoSurface.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <memory>

struct mpv_render_context;

// Draws the film with libmpv's software render API: mpv converts and scales each frame into an
// image of this widget's size in device pixels, and paintEvent puts the image on the window's
// backing store. The cheap path where OpenGL is only a CPU rasterizer; created and driven by
// MpvVideoWidget on the GUI thread.
//
// The render context needs no GL and is made at attach(). A frame is converted once, when mpv
// announces it (or the size changes); repaints in between reuse the image.
class MpvSwSurface : public QWidget, public MpvVideoSurface
{
    Q_OBJECT

public:
    explicit MpvSwSurface(QWidget *parent = nullptr);
    ~MpvSwSurface() override;

    QWidget *widget() override { return this; }
    void attach(const MpvApi &api, mpv_handle *mpv, ReadyCallback ready) override;
    void detach() override;
    bool hasRenderContext() const override { return renderContext_ != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct FreeDeleter
    {
        void operator()(uchar *pixels) const { std::free(pixels); }
    };

    static void onMpvUpdate(void *self);
    void frameReady();
    void renderFrame(bool skip);
    void ensureImage(const QSize &sizePixels);

    const MpvApi *api_ = nullptr;
    mpv_render_context *renderContext_ = nullptr;
    std::unique_ptr<uchar, FreeDeleter> pixels_;
    QImage image_; // a view of pixels_, which mpv wants 64-byte aligned for its fast paths
    bool frameDirty_ = true;
    std::atomic<bool> updateQueued_ { false };
};
