#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

class QString;

// The libmpv functions the back end uses, found at run time. The player does not link libmpv:
// its ~50 dependent libraries would all load (and bind) before main() runs and delay the first
// window by some 150 ms. MpvMediaControl::start() loads it instead, after the window is up, and
// hands the table to the video widget and its drawing surfaces.
//
// load() opens libmpv once per process (dlopen, the soname that matches the headers we were
// built with), resolves every entry and checks the client API's major version; the outcome, a
// table or a failure, is cached. Thread-safe, but the back end calls it on the GUI thread only.
// The library stays loaded until the process ends: mpv's threads may outlive any one control.
struct MpvApi
{
    decltype(&mpv_client_api_version) clientApiVersion;
    decltype(&mpv_error_string) errorString;
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminateDestroy;
    decltype(&mpv_set_option_string) setOptionString;
    decltype(&mpv_request_log_messages) requestLogMessages;
    decltype(&mpv_observe_property) observeProperty;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&mpv_wait_event) waitEvent;
    decltype(&mpv_command_async) commandAsync;
    decltype(&mpv_set_property_async) setPropertyAsync;
    decltype(&mpv_get_property_async) getPropertyAsync;
    decltype(&mpv_render_context_create) renderContextCreate;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
    decltype(&mpv_render_context_render) renderContextRender;
    decltype(&mpv_render_context_free) renderContextFree;

    // The table, or null with *error (when given) saying why libmpv cannot be used.
    static const MpvApi *load(QString *error = nullptr);
};
