#pragma once

#include <functional>

struct mpv_handle;
struct MpvApi;
class QWidget;

// The part of the video widget that draws: one libmpv render context and the widget it paints
// into. MpvGlSurface and MpvSwSurface implement it; MpvVideoWidget owns one and hands it the mpv
// handle and the libmpv functions (MpvApi) to call it with. All calls on the GUI thread.
//
// Life of the render context: attach() creates it as soon as the surface can (the software
// surface at once, the OpenGL surface when its GL context first exists) and reports through the
// ready callback; detach() frees it, and must come before the mpv handle is destroyed. The
// destructor detaches too.
class MpvVideoSurface
{
public:
    // Called on the GUI thread once a render context was made (true) or could not be (false).
    using ReadyCallback = std::function<void(bool created)>;

    virtual ~MpvVideoSurface() = default;

    virtual QWidget *widget() = 0;
    virtual void attach(const MpvApi &api, mpv_handle *mpv, ReadyCallback ready) = 0;
    virtual void detach() = 0;
    virtual bool hasRenderContext() const = 0;
};
