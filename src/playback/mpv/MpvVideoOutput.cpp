/*
 * Settles on OpenGL or software drawing and keeps the answer for the life of the process. An
 * explicit request passes straight through; Auto runs chooseOutput() once, where a valid
 * environment variable wins and otherwise the machine is probed. The probe boils whatever OpenGL
 * it finds down to a renderer name and a direct flag, from which fromRenderer() picks the output.
 * A probe that fails at any step answers Software, the path that needs no GL.
 */
#include "playback/mpv/MpvVideoOutput.h"

#include "playback/mpv/MpvGlxProbe.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

Q_LOGGING_CATEGORY(lcVideoOutput, "tevoro.video")

namespace {

const char *outputName(MpvVideoOutput output)
{
    return output == MpvVideoOutput::OpenGl ? "gl" : "sw";
}

// An empty name counts as software, and so does an indirect context whatever its name; only a
// direct context with a name outside the marker list gets OpenGl.
MpvVideoOutput fromRenderer(const QByteArray &renderer, bool direct)
{
    const bool software = renderer.isEmpty() || !direct || isSoftwareRenderer(renderer);
    qCInfo(lcVideoOutput).nospace()
        << "OpenGL renderer " << renderer << (direct ? "" : " (indirect)");
    return software ? MpvVideoOutput::Software : MpvVideoOutput::OpenGl;
}

// On X11 the test context lives in a child process (see MpvGlxProbe.h); elsewhere in this one.
MpvVideoOutput probeRenderer()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const std::optional<GlxRendererInfo> glx = probeGlxRenderer(5000);
        if (!glx) {
            qCInfo(lcVideoOutput) << "no usable GLX";
            return MpvVideoOutput::Software;
        }
        return fromRenderer(QByteArray::fromStdString(glx->renderer), glx->direct);
    }
    QOpenGLContext context;
    if (!context.create()) {
        qCInfo(lcVideoOutput) << "no OpenGL context";
        return MpvVideoOutput::Software;
    }
    QOffscreenSurface surface;
    // The surface takes the format the context really got, as makeCurrent() needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        qCInfo(lcVideoOutput) << "OpenGL context unusable";
        return MpvVideoOutput::Software;
    }
    const auto *name = context.functions()->glGetString(GL_RENDERER);
    // glGetString may return null. The name is copied while the context is still current, because
    // the string belongs to the GL.
    const QByteArray renderer
        = name ? QByteArray(reinterpret_cast<const char *>(name)) : QByteArray();
    context.doneCurrent();
    return fromRenderer(renderer, true);
}

MpvVideoOutput chooseOutput()
{
    const QByteArray forced = qgetenv("TEVORO_VIDEO_OUTPUT").trimmed().toLower();
    if (forced == "gl" || forced == "sw") {
        qCInfo(lcVideoOutput) << "video output:" << forced << "(TEVORO_VIDEO_OUTPUT)";
        return forced == "gl" ? MpvVideoOutput::OpenGl : MpvVideoOutput::Software;
    }
    // A mistyped value only warns; the probe then decides as if the variable were unset.
    if (!forced.isEmpty())
        qCWarning(lcVideoOutput) << "TEVORO_VIDEO_OUTPUT must be gl or sw, not" << forced;
    const MpvVideoOutput output = probeRenderer();
    qCInfo(lcVideoOutput) << "video output:" << outputName(output);
    return output;
}

} // namespace

bool isSoftwareRenderer(const QByteArray &glRenderer)
{
    static constexpr std::array markers { "llvmpipe", "softpipe", "swrast", "software rasterizer",
        "swiftshader", "gdi generic", "microsoft basic render" };
    // The markers are all lower case, so "GDI Generic" matches only once lowered; a marker may
    // stand anywhere in the name.
    const QByteArray lower = glRenderer.toLower();
    for (const char *marker : markers) {
        if (lower.contains(marker))
            return true;
    }
    return false;
}

MpvVideoOutput resolveVideoOutput(MpvVideoOutput requested)
{
    if (requested != MpvVideoOutput::Auto)
        return requested;
    // Neither the environment nor the machine's renderer changes while the program runs.
    static const MpvVideoOutput chosen = chooseOutput();
    return chosen;
}
