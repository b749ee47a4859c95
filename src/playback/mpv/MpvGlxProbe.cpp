#include "playback/mpv/MpvGlxProbe.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// dlsym hands out object pointers; a function pointer is reached through its bits.
template<typename Function> Function symbol(void *library, const char *name)
{
    void *address = library ? dlsym(library, name) : nullptr;
    Function function = nullptr;
    static_assert(sizeof(function) == sizeof(address));
    std::memcpy(&function, &address, sizeof(function));
    return function;
}

void writeAll(int fd, const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += std::size_t(n);
    }
}

// In the child: a fresh X connection, a GL context on a 1x1 window that is never mapped, and the
// answer "direct|indirect <renderer>" on fd. The libraries are opened here, not linked, so that
// nothing of them is needed before.
int probeInChild(int fd)
{
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    const auto openDisplay = symbol<Display *(*)(const char *)>(x11, "XOpenDisplay");
    const auto queryExtension
        = symbol<Bool (*)(Display *, const char *, int *, int *, int *)>(x11, "XQueryExtension");
    const auto createColormap
        = symbol<Colormap (*)(Display *, Window, Visual *, int)>(x11, "XCreateColormap");
    const auto createWindow
        = symbol<Window (*)(Display *, Window, int, int, unsigned, unsigned, unsigned, int,
            unsigned, Visual *, unsigned long, XSetWindowAttributes *)>(x11, "XCreateWindow");
    const auto chooseVisual
        = symbol<XVisualInfo *(*)(Display *, int, int *)>(gl, "glXChooseVisual");
    const auto createContext = symbol<GLXContext (*)(Display *, XVisualInfo *, GLXContext, Bool)>(
        gl, "glXCreateContext");
    const auto makeCurrent
        = symbol<Bool (*)(Display *, GLXDrawable, GLXContext)>(gl, "glXMakeCurrent");
    const auto isDirect = symbol<Bool (*)(Display *, GLXContext)>(gl, "glXIsDirect");
    const auto getString = symbol<const GLubyte *(*)(GLenum)>(gl, "glGetString");
    if (!openDisplay || !queryExtension || !createColormap || !createWindow || !chooseVisual
        || !createContext || !makeCurrent || !isDirect || !getString)
        return 1;

    Display *display = openDisplay(nullptr);
    if (!display)
        return 1;
    // Without DRI2 or DRI3 Mesa can only rasterize on the CPU (or through the server), and only
    // NVIDIA's own GLX does without them: then the answer is known without loading a driver.
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    const auto hasExtension = [&](const char *name) {
        return queryExtension(display, name, &opcode, &firstEvent, &firstError) != False;
    };
    if (!hasExtension("DRI3") && !hasExtension("DRI2") && !hasExtension("NV-GLX")) {
        writeAll(fd, "indirect none (the display offers no direct rendering)");
        return 0;
    }
    int attributes[] = { GLX_RGBA, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1,
        GLX_DOUBLEBUFFER, None };
    XVisualInfo *visual = chooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return 1;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes windowAttributes {};
    windowAttributes.colormap = createColormap(display, root, visual->visual, AllocNone);
    const Window window = createWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
        visual->visual, CWColormap, &windowAttributes);
    GLXContext context = createContext(display, visual, nullptr, True);
    if (!context || !makeCurrent(display, window, context))
        return 1;
    const auto *renderer = reinterpret_cast<const char *>(getString(GL_RENDERER));
    if (!renderer)
        return 1;
    writeAll(fd, std::string(isDirect(display, context) ? "direct " : "indirect ") + renderer);
    return 0;
}

} // namespace

std::optional<GlxRendererInfo> probeGlxRenderer(int timeoutMs)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    // fork without exec: the child has only this thread and calls nothing of the parent's
    // libraries but glibc's loader and allocator (which glibc keeps usable after fork) and the
    // freshly opened X and GL libraries; it leaves through _exit, so no handler of the parent
    // runs there. Should it hang anyway, the timeout below ends it.
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        _exit(probeInChild(fds[1]));
    }
    close(fds[1]);

    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool finished = false;
    while (!finished) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable { fds[0], POLLIN, 0 };
        const int ready = poll(&readable, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[512];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            finished = true; // the child closed its end: it is done
        else
            answer.append(buffer, std::size_t(n));
    }
    close(fds[0]);
    if (!finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;

    GlxRendererInfo info;
    const std::size_t space = answer.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    info.direct = answer.compare(0, space, "direct") == 0;
    info.renderer = answer.substr(space + 1);
    return info;
}
