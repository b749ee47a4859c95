#include "playback/mpv/MpvGlSurface.h"

#include "playback/mpv/MpvApi.h"
#include "playback/mpv/MpvFramePacing.h"

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcVideoOutput)

namespace {

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    const QFunctionPointer function = context->getProcAddress(name);
    // mpv wants the address as void *; a function pointer converts only through its bits.
    void *address = nullptr;
    static_assert(sizeof(address) == sizeof(function));
    std::memcpy(&address, &function, sizeof(address));
    return address;
}

} // namespace

MpvGlSurface::MpvGlSurface(QWidget *parent)
    : QOpenGLWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

MpvGlSurface::~MpvGlSurface()
{
    // QOpenGLWidget's destructor destroys the GL context after this class is gone: the handler
    // below must not run then.
    disconnect(contextGoing_);
    detach();
}

void MpvGlSurface::attach(const MpvApi &api, mpv_handle *mpv, ReadyCallback ready)
{
    api_ = &api;
    mpv_ = mpv;
    ready_ = std::move(ready);
    if (isValid() && !renderContext_) {
        makeCurrent();
        createRenderContext();
        doneCurrent();
    }
}

void MpvGlSurface::detach()
{
    if (renderContext_) {
        makeCurrent();
        freeRenderContext();
        doneCurrent();
    }
    mpv_ = nullptr;
    ready_ = nullptr;
}

void MpvGlSurface::initializeGL()
{
    // The GL context goes away with the widget or when the widget moves to another window; the
    // render context must be freed before, while the GL context can still be made current.
    disconnect(contextGoing_);
    contextGoing_ = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            if (renderContext_) {
                makeCurrent();
                freeRenderContext();
                doneCurrent();
            }
        },
        Qt::DirectConnection);
    if (mpv_ && !renderContext_)
        createRenderContext();
}

void MpvGlSurface::createRenderContext()
{
    mpv_opengl_init_params glInit { &getProcAddress, nullptr };
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL) },
        { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    const int error = api_->renderContextCreate(&renderContext_, mpv_, params);
    if (error < 0) {
        qCWarning(lcVideoOutput) << "OpenGL render context failed:" << api_->errorString(error);
        renderContext_ = nullptr;
    } else {
        api_->renderContextSetUpdateCallback(renderContext_, &MpvGlSurface::onMpvUpdate, this);
    }
    if (ready_) {
        // The callback may replace this surface; nothing of it is touched afterwards.
        const ReadyCallback ready = ready_;
        ready(renderContext_ != nullptr);
    }
}

void MpvGlSurface::freeRenderContext()
{
    // After this returns mpv calls no update callback any more, so no queued call can be
    // posted to a widget that is about to go.
    api_->renderContextSetUpdateCallback(renderContext_, nullptr, nullptr);
    api_->renderContextFree(renderContext_);
    renderContext_ = nullptr;
}

void MpvGlSurface::onMpvUpdate(void *self)
{
    // On an mpv thread: no mpv call allowed here, only a coalesced hop to the GUI thread.
    auto *surface = static_cast<MpvGlSurface *>(self);
    if (!surface->updateQueued_.exchange(true))
        QMetaObject::invokeMethod(surface, &MpvGlSurface::frameReady, Qt::QueuedConnection);
}

void MpvGlSurface::frameReady()
{
    updateQueued_.store(false);
    if (!renderContext_)
        return;
    if (canPresent(this)) {
        update();
    } else {
        makeCurrent();
        renderFrame(true);
        doneCurrent();
    }
}

void MpvGlSurface::paintGL()
{
    if (!renderContext_) {
        context()->functions()->glClearColor(0, 0, 0, 1);
        context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    renderFrame(false);
}

void MpvGlSurface::renderFrame(bool skip)
{
    const qreal ratio = devicePixelRatioF();
    // A skipped frame needs no target, but mpv still asks its size: never hand it zero.
    mpv_opengl_fbo fbo { static_cast<int>(defaultFramebufferObject()),
        qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)), 0 };
    int flipY = 1;
    int blockForTargetTime = 0;
    int skipRendering = skip ? 1 : 0;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
        { MPV_RENDER_PARAM_FLIP_Y, &flipY },
        { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime },
        { MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    api_->renderContextRender(renderContext_, params);
}
