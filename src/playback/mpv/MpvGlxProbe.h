#pragma once

#include <optional>
#include <string>

// What OpenGL an X display offers, found out in a child process: loading a GL driver cannot be
// undone, and a software rasterizer (llvmpipe and its LLVM) left loaded costs some 60 MiB for
// the rest of the run, so the player's own process never makes the test context. Called once by
// resolveVideoOutput() on the GUI thread; blocks for the child, at most timeoutMs.
//
// No Qt in here: the X11 headers and Qt's do not mix.
struct GlxRendererInfo
{
    std::string renderer; // GL_RENDERER
    bool direct = false; // false: GL goes through the X server (indirect), slow in any case
};

// The renderer of a GLX context on $DISPLAY, or nothing when there is no usable GLX at all (or the
// child did not answer in time).
std::optional<GlxRendererInfo> probeGlxRenderer(int timeoutMs);
