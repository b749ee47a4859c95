#pragma once

#include <QByteArray>

// How the film's picture reaches the screen. MpvVideoWidget asks resolveVideoOutput() once, on
// the GUI thread, before it creates its drawing surface; the answer cannot change afterwards
// because a window that holds an OpenGL widget is composed with OpenGL as a whole.
//
// OpenGl draws through libmpv's OpenGL render API in a QOpenGLWidget. Software draws through
// libmpv's software render API into an image that a plain QWidget paints: where OpenGL is only
// a software rasterizer (llvmpipe and friends) the OpenGL path costs several times the CPU of a
// plain X11 image, so such machines get the software path.
enum class MpvVideoOutput { Auto, OpenGl, Software };

// Auto becomes OpenGl or Software: the environment variable TEVORO_VIDEO_OUTPUT=gl|sw decides
// when set (for tests and benchmarks), else the OpenGL renderer does (GL_RENDERER of a test
// context, made on X11 in a child process, see MpvGlxProbe.h). Asked once per process; the
// answer is logged in the category "tevoro.video". Needs a QGuiApplication.
MpvVideoOutput resolveVideoOutput(MpvVideoOutput requested);

// Whether a GL_RENDERER string names a rasterizer that runs on the CPU.
bool isSoftwareRenderer(const QByteArray &glRenderer);
