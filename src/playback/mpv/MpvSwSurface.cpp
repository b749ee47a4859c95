/*
 * Draws mpv's video in software into a widget. attach() creates the render context and registers a
 * callback, which mpv fires from its own thread and which queues frameReady() on the GUI thread.
 * That either marks the picture dirty and asks for a repaint or, when nothing can be shown, takes
 * the frame without drawing it. paintEvent() renders into an aligned buffer only when the picture
 * is dirty or its size changed. detach() must run while the mpv handle still exists.
 */
#include "playback/mpv/MpvSwSurface.h"

#include "playback/mpv/MpvApi.h"
#include "playback/mpv/MpvFramePacing.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSysInfo>

#include <mpv/render.h>

Q_DECLARE_LOGGING_CATEGORY(lcVideoOutput)

namespace {

constexpr qsizetype alignmentBytes = 64;

// QImage::Format_RGB32 holds 0xffRRGGBB in native byte order.
const char *nativeRgb32Format()
{
    // The name lists bytes in memory order: 0xffRRGGBB is stored as B, G, R, ff on a little-endian
    // machine.
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgr0" : "0rgb";
}

} // namespace

MpvSwSurface::MpvSwSurface(QWidget *parent)
    : QWidget(parent)
{
    // Every pixel is painted by paintEvent: no background fill under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

MpvSwSurface::~MpvSwSurface()
{
    detach();
}

void MpvSwSurface::attach(const MpvApi &api, mpv_handle *mpv, ReadyCallback ready)
{
    api_ = &api;
    if (!renderContext_) {
        mpv_render_param params[] = {
            { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
            { MPV_RENDER_PARAM_INVALID, nullptr },
        };
        const int error = api_->renderContextCreate(&renderContext_, mpv, params);
        if (error < 0) {
            qCWarning(lcVideoOutput)
                << "software render context failed:" << api_->errorString(error);
            // Null marks the failure: paintEvent() then fills black, and a later attach() tries
            // again.
            renderContext_ = nullptr;
        } else {
            api_->renderContextSetUpdateCallback(renderContext_, &MpvSwSurface::onMpvUpdate, this);
        }
    }
    // Runs before attach() returns, and also when the context already existed.
    if (ready)
        ready(renderContext_ != nullptr);
}

void MpvSwSurface::detach()
{
    if (!renderContext_)
        return;
    // Once this returns no update callback runs or will run, so none can reach a dead widget.
    api_->renderContextSetUpdateCallback(renderContext_, nullptr, nullptr);
    api_->renderContextFree(renderContext_);
    renderContext_ = nullptr;
    frameDirty_ = true;
    update();
}

void MpvSwSurface::onMpvUpdate(void *self)
{
    // On an mpv thread: no mpv call allowed here, only a coalesced hop to the GUI thread.
    auto *surface = static_cast<MpvSwSurface *>(self);
    if (!surface->updateQueued_.exchange(true))
        QMetaObject::invokeMethod(surface, &MpvSwSurface::frameReady, Qt::QueuedConnection);
}

void MpvSwSurface::frameReady()
{
    // Cleared before the frame is handled, so an update that arrives meanwhile queues another call
    // instead of being lost.
    updateQueued_.store(false);
    if (!renderContext_)
        return;
    if (canPresent(this)) {
        frameDirty_ = true;
        update();
    } else {
        renderFrame(true);
        frameDirty_ = true; // what is shown when the widget comes back must be drawn anew
    }
}

void MpvSwSurface::ensureImage(const QSize &sizePixels)
{
    if (image_.size() == sizePixels && pixels_)
        return;
    // Rounds the row up to a multiple of 64 bytes: 1921 pixels need 7684 bytes and get 7744. The
    // total size is then a multiple of the alignment too, as aligned_alloc requires.
    const qsizetype stride = (qsizetype(sizePixels.width()) * 4 + alignmentBytes - 1)
        / alignmentBytes * alignmentBytes;
    // The image only borrows the buffer, so it is dropped before the buffer is freed.
    image_ = QImage();
    pixels_.reset(
        static_cast<uchar *>(std::aligned_alloc(alignmentBytes, stride * sizePixels.height())));
    if (!pixels_)
        return;
    image_ = QImage(
        pixels_.get(), sizePixels.width(), sizePixels.height(), stride, QImage::Format_RGB32);
    frameDirty_ = true;
}

void MpvSwSurface::renderFrame(bool skip)
{
    // Even a skipped frame is described in full: mpv checks the target before it skips.
    const qreal ratio = devicePixelRatioF();
    // A skipped frame keeps the current image size, so a hidden widget causes no reallocation.
    const QSize sizePixels = skip && !image_.isNull()
        ? image_.size()
        : QSize(qMax(1, qRound(width() * ratio)), qMax(1, qRound(height() * ratio)));
    ensureImage(sizePixels);
    if (image_.isNull())
        return;
    int size[2] = { image_.width(), image_.height() };
    size_t stride = size_t(image_.bytesPerLine());
    // With 0 the render call does not wait for the frame's display time, which would stall the GUI
    // thread.
    int blockForTargetTime = 0;
    int skipRendering = skip ? 1 : 0;
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(nativeRgb32Format()) },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, pixels_.get() },
        { MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime },
        { MPV_RENDER_PARAM_SKIP_RENDERING, &skipRendering },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    api_->renderContextRender(renderContext_, params);
    if (!skip)
        frameDirty_ = false;
}

void MpvSwSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!renderContext_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Must round as renderFrame() does, or the sizes would differ and every paint would render
    // again. At ratio 1.25, a width of 801 gives 1001 in both.
    const QSize sizePixels(qRound(width() * ratio), qRound(height() * ratio));
    if (sizePixels.isEmpty())
        return;
    if (frameDirty_ || image_.size() != sizePixels)
        renderFrame(false);
    if (image_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    image_.setDevicePixelRatio(ratio);
    painter.drawImage(QRectF(rect()), image_);
}
