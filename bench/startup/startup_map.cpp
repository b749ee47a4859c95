// bench_startup_map: time from starting a program to its first top-level window being mapped.
//
//   bench_startup_map [--runs N] [--timeout SECONDS] [--grace SECONDS] [--settle SECONDS]
//                     [--label TEXT] [--log FILE] -- COMMAND [ARGUMENT...]
//
// Connects to the X display named by $DISPLAY and listens on the root window for
// SubstructureNotify. Each run forks, takes the monotonic time just before exec of COMMAND and
// waits for the first MapNotify of a window that is a child of the root and not
// override-redirect (tooltips, menus and splash pop-ups are not the main window). Then the
// program is ended — SIGTERM, SIGKILL after the grace period — and waited for, so the next run
// starts with no copy of it left (a player that keeps one running copy would otherwise hand the
// next start over). Prints every run and the median in milliseconds; the last line is
//   median_ms=VALUE runs=N failed=M
// for scripts. Exit status 0 when every run mapped a window, 1 when some did not, 2 on misuse.
// Any client's top-level map counts, so the display should be one of the benchmark's own (an
// Xvfb) with nothing else starting on it.
//
// Links libxcb only: nothing of the player.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Options
{
    int runs = 7;
    double timeoutSeconds = 20.0;
    double graceSeconds = 5.0;
    double settleSeconds = 0.3;
    std::string label;
    std::string logPath; // empty: the program writes where this one does
    std::vector<char *> command; // null-terminated for execvp
};

double nowSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void usage(std::FILE *to)
{
    std::fputs(
        "Usage: bench_startup_map [--runs N] [--timeout SECONDS] [--grace SECONDS]\n"
        "                         [--settle SECONDS] [--label TEXT] [--log FILE]\n"
        "                         -- COMMAND [ARG...]\n"
        "\n"
        "Starts COMMAND N times (default 7) on $DISPLAY and measures the time from exec to\n"
        "the first MapNotify of a new top-level, not override-redirect window.\n"
        "  --timeout  seconds to wait for the window in one run (default 20)\n"
        "  --grace    seconds between SIGTERM and SIGKILL when ending the program (default 5)\n"
        "  --settle   pause between runs, after the program has ended (default 0.3)\n"
        "  --label    name printed before each line\n"
        "  --log      append the program's standard output and error to this file\n",
        to);
}

std::optional<double> parseNumber(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || value < 0)
        return std::nullopt;
    return value;
}

// Returns the options, or nothing after printing what is wrong.
std::optional<Options> parseArguments(int argc, char *argv[])
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument == "--help" || argument == "-h") {
            usage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_startup_map: %s needs a value\n", argument.c_str());
            return std::nullopt;
        }
        const char *value = argv[++i];
        if (argument == "--label") {
            options.label = value;
            continue;
        }
        if (argument == "--log") {
            options.logPath = value;
            continue;
        }
        const std::optional<double> number = parseNumber(value);
        if (!number) {
            std::fprintf(
                stderr, "bench_startup_map: bad value for %s: %s\n", argument.c_str(), value);
            return std::nullopt;
        }
        if (argument == "--runs" && *number >= 1)
            options.runs = static_cast<int>(*number);
        else if (argument == "--timeout" && *number > 0)
            options.timeoutSeconds = *number;
        else if (argument == "--grace")
            options.graceSeconds = *number;
        else if (argument == "--settle")
            options.settleSeconds = *number;
        else {
            std::fprintf(stderr, "bench_startup_map: unknown option or bad value: %s %s\n",
                argument.c_str(), value);
            return std::nullopt;
        }
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty()) {
        std::fputs("bench_startup_map: no command after --\n", stderr);
        return std::nullopt;
    }
    options.command.push_back(nullptr);
    return options;
}

// Reaps the child if it has ended; true when it is gone.
bool reaped(pid_t pid, int *status)
{
    const pid_t result = waitpid(pid, status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
}

// Ends the program: SIGTERM to it (and its process group), SIGKILL after the grace period,
// then waits for it. Returns the seconds it took to go.
double endProgram(pid_t pid, double graceSeconds)
{
    const double start = nowSeconds();
    int status = 0;
    if (reaped(pid, &status)) {
        kill(-pid, SIGKILL); // helpers it may have left in its group
        return 0.0;
    }
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    while (nowSeconds() - start < graceSeconds) {
        if (reaped(pid, &status))
            return nowSeconds() - start;
        usleep(5000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return nowSeconds() - start;
}

// Waits until the X server has handled every request so far, so that the events they caused
// are queued here.
void syncWithServer(xcb_connection_t *connection)
{
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Discards every event that is already queued (maps from the previous run's windows and so on).
void drainEvents(xcb_connection_t *connection)
{
    syncWithServer(connection);
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        free(event);
}

// True for the map of a window that is a child of the root and not override-redirect.
bool isTopLevelMap(const xcb_generic_event_t *event, xcb_window_t root)
{
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
        return false;
    const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
    return map->event == root && !map->override_redirect;
}

// Takes queued events up to the first top-level map; true when there was one.
bool takeTopLevelMap(xcb_connection_t *connection, xcb_window_t root)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        const bool found = isTopLevelMap(event, root);
        free(event);
        if (found)
            return true;
    }
    return false;
}

enum class Outcome { Mapped, TimedOut, Exited, DisplayLost };

struct RunResult
{
    Outcome outcome = Outcome::TimedOut;
    double seconds = 0.0;
    int exitStatus = 0;
};

// Waits for the first MapNotify of a top-level, not override-redirect window on the root.
RunResult waitForMap(
    xcb_connection_t *connection, xcb_window_t root, pid_t pid, double start, double timeoutSeconds)
{
    RunResult result;
    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
        if (takeTopLevelMap(connection, root)) {
            result.outcome = Outcome::Mapped;
            result.seconds = nowSeconds() - start;
            return result;
        }
        if (xcb_connection_has_error(connection)) {
            result.outcome = Outcome::DisplayLost;
            return result;
        }
        int status = 0;
        if (reaped(pid, &status)) {
            // The program ended (a hand-over to a running copy, a crash...). A window it mapped
            // just before may still be on its way: look once more after a round trip.
            result.seconds = nowSeconds() - start;
            syncWithServer(connection);
            result.outcome = takeTopLevelMap(connection, root) ? Outcome::Mapped : Outcome::Exited;
            result.exitStatus = status;
            return result;
        }
        const double left = timeoutSeconds - (nowSeconds() - start);
        if (left <= 0) {
            result.outcome = Outcome::TimedOut;
            result.seconds = nowSeconds() - start;
            return result;
        }
        pollfd pfd { fd, POLLIN, 0 };
        // Wake at least every 20 ms to notice a program that ended.
        const int waitMs = std::max(1, std::min(20, static_cast<int>(left * 1000.0)));
        poll(&pfd, 1, waitMs);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0.0;
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::optional<Options> parsed = parseArguments(argc, argv);
    if (!parsed) {
        usage(stderr);
        return 2;
    }
    Options &options = *parsed;
    const std::string prefix = options.label.empty() ? std::string() : options.label + ": ";

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr, "bench_startup_map: cannot connect to the X display %s\n",
            display ? display : "(DISPLAY is not set)");
        xcb_disconnect(connection);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t select
        = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t *error = xcb_request_check(connection, select)) {
        std::fprintf(stderr, "bench_startup_map: cannot watch the root window (X error %d)\n",
            error->error_code);
        free(error);
        xcb_disconnect(connection);
        return 2;
    }

    std::vector<double> timesMs;
    int failed = 0;
    for (int run = 1; run <= options.runs; ++run) {
        drainEvents(connection);
        // The child reads the clock just before exec and sends the reading through a pipe that
        // closes on exec, so the time counts from exec, not from fork.
        int timePipe[2];
        if (pipe2(timePipe, O_CLOEXEC) != 0) {
            std::perror("bench_startup_map: pipe");
            return 2;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("bench_startup_map: fork");
            return 2;
        }
        if (pid == 0) {
            close(timePipe[0]);
            setpgid(0, 0); // its own group, so helper processes are ended with it
            if (!options.logPath.empty()) {
                const int log = open(
                    options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
                if (log >= 0) {
                    dup2(log, STDOUT_FILENO);
                    dup2(log, STDERR_FILENO);
                }
            }
            const double execTime = nowSeconds();
            if (write(timePipe[1], &execTime, sizeof execTime)
                != static_cast<ssize_t>(sizeof execTime))
                _exit(126);
            execvp(options.command[0], options.command.data());
            std::fprintf(stderr, "bench_startup_map: cannot run %s: %s\n", options.command[0],
                std::strerror(errno));
            _exit(127);
        }
        close(timePipe[1]);
        double start = nowSeconds();
        double execTime = 0.0;
        ssize_t got = 0;
        do {
            got = read(timePipe[0], &execTime, sizeof execTime);
        } while (got < 0 && errno == EINTR);
        if (got == static_cast<ssize_t>(sizeof execTime))
            start = execTime;
        close(timePipe[0]);
        setpgid(pid, pid);

        const RunResult result = waitForMap(connection, root, pid, start, options.timeoutSeconds);
        const double endSeconds = endProgram(pid, options.graceSeconds);

        switch (result.outcome) {
        case Outcome::Mapped:
            timesMs.push_back(result.seconds * 1000.0);
            std::printf("%srun %d: %.1f ms (ended in %.0f ms)\n", prefix.c_str(), run,
                result.seconds * 1000.0, endSeconds * 1000.0);
            break;
        case Outcome::TimedOut:
            ++failed;
            std::printf(
                "%srun %d: no window within %.1f s\n", prefix.c_str(), run, options.timeoutSeconds);
            break;
        case Outcome::Exited:
            ++failed;
            std::printf(
                "%srun %d: the program ended after %.1f ms without mapping a window (%s %d)\n",
                prefix.c_str(), run, result.seconds * 1000.0,
                WIFEXITED(result.exitStatus) ? "exit status" : "signal",
                WIFEXITED(result.exitStatus) ? WEXITSTATUS(result.exitStatus)
                                             : WTERMSIG(result.exitStatus));
            break;
        case Outcome::DisplayLost:
            std::printf("%srun %d: the X connection was lost\n", prefix.c_str(), run);
            xcb_disconnect(connection);
            return 2;
        }
        std::fflush(stdout);
        if (run < options.runs && options.settleSeconds > 0)
            usleep(static_cast<useconds_t>(options.settleSeconds * 1e6));
    }
    xcb_disconnect(connection);

    if (!timesMs.empty()) {
        const auto [low, high] = std::minmax_element(timesMs.begin(), timesMs.end());
        std::printf("%smedian %.1f ms, min %.1f ms, max %.1f ms over %zu runs\n", prefix.c_str(),
            median(timesMs), *low, *high, timesMs.size());
    }
    std::printf("median_ms=%.1f runs=%zu failed=%d\n", timesMs.empty() ? 0.0 : median(timesMs),
        timesMs.size(), failed);
    return failed == 0 ? 0 : 1;
}
