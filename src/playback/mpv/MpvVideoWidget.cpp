/*
 * Hosts one drawing surface on a black background, replaces an OpenGL surface that fails with a
 * software one, and turns mouse events into click signals. attach() keeps the function table and
 * the handle because surfaceReady() needs both again for the replacement; detach() clears them.
 * renderContextReady() is emitted even when no surface could be made, so hasRenderContext() tells
 * whether there is a picture.
 */
#include "playback/mpv/MpvVideoWidget.h"

#include "playback/mpv/MpvGlSurface.h"
#include "playback/mpv/MpvSwSurface.h"

#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

MpvVideoWidget::MpvVideoWidget(MpvVideoOutput output, QWidget *parent)
    : QWidget(parent)
    , output_(resolveVideoOutput(output))
{
    setObjectName(QStringLiteral("MP"));
    // Keys belong to the main window's key map, never to the picture.
    setFocusPolicy(Qt::NoFocus);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createSurface(output_);
}

MpvVideoWidget::~MpvVideoWidget()
{
    // The surface still exists here: as a child widget it is deleted by the QWidget destructor,
    // which runs after this body.
    detach();
}

void MpvVideoWidget::createSurface(MpvVideoOutput output)
{
    output_ = output;
    if (output == MpvVideoOutput::OpenGl)
        surface_ = new MpvGlSurface(this);
    else
        surface_ = new MpvSwSurface(this);
    layout()->addWidget(surface_->widget());
}

void MpvVideoWidget::attach(const MpvApi &api, mpv_handle *mpv)
{
    // Only the address is kept, so the caller's MpvApi must stay alive until detach().
    api_ = &api;
    mpv_ = mpv;
    surface_->attach(api, mpv, [this](bool created) { surfaceReady(created); });
}

void MpvVideoWidget::detach()
{
    if (surface_)
        surface_->detach();
    mpv_ = nullptr;
    api_ = nullptr;
}

bool MpvVideoWidget::hasRenderContext() const
{
    return surface_ && surface_->hasRenderContext();
}

void MpvVideoWidget::surfaceReady(bool created)
{
    if (created) {
        emit renderContextReady();
        return;
    }
    // The replacement happens at most once: createSurface() sets output_ to Software, so a second
    // failure falls through to the end instead of looping.
    if (output_ == MpvVideoOutput::OpenGl && api_ && mpv_) {
        // The GL surface reports from inside its own initializeGL: retire it later, not now.
        QWidget *failed = surface_->widget();
        failed->hide();
        failed->deleteLater();
        layout()->removeWidget(failed);
        createSurface(MpvVideoOutput::Software);
        attach(*api_, mpv_);
        return;
    }
    // Nothing can draw here; the film still plays, without a picture.
    emit renderContextReady();
}

void MpvVideoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressIsDoubleClick_ = false;
    }
    event->accept();
}

// Qt delivers press, release, double-click, release. The first release has already emitted
// clicked(), so listeners get one click before doubleClicked() and none after it.
void MpvVideoWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The release that ends a double-click is not a click of its own.
        pressed_ = true;
        pressIsDoubleClick_ = true;
        emit doubleClicked();
    }
    event->accept();
}

void MpvVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->accept();
        return;
    }
    pressed_ = false;
    // A press dragged off the picture and released outside is no click.
    const bool click = !pressIsDoubleClick_ && rect().contains(event->position().toPoint());
    event->accept();
    if (click)
        emit clicked();
}
