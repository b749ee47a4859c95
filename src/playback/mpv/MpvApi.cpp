#include "playback/mpv/MpvApi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

namespace {

struct Loaded
{
    MpvApi api {};
    QString error; // empty when api is complete
};

// dlsym gives a void *; POSIX guarantees it converts to a function pointer.
template<typename Function>
bool resolve(void *library, const char *name, Function &entry, QStringList &missing)
{
    entry = reinterpret_cast<Function>(dlsym(library, name));
    if (!entry)
        missing << QString::fromLatin1(name);
    return entry != nullptr;
}

Loaded loadLibrary()
{
    Loaded result;
    constexpr unsigned long headerMajor = MPV_CLIENT_API_VERSION >> 16;
    // The soname of the headers' major version first; the plain name is what a build of mpv
    // installed by hand may offer. The version check below refuses one of another major.
    const QByteArray names[]
        = { "libmpv.so." + QByteArray::number(qulonglong(headerMajor)), "libmpv.so" };
    void *library = nullptr;
    QString why;
    for (const QByteArray &name : names) {
        // RTLD_NOW: a missing symbol shows here, not halfway through a film. RTLD_LOCAL: mpv's
        // dependencies stay out of the global namespace the rest of the program resolves in.
        library = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
        if (why.isEmpty())
            why = QString::fromLocal8Bit(dlerror());
    }
    if (!library) {
        result.error = QStringLiteral("The media engine (libmpv) could not be loaded: %1").arg(why);
        return result;
    }

    MpvApi &api = result.api;
    QStringList missing;
    resolve(library, "mpv_client_api_version", api.clientApiVersion, missing);
    resolve(library, "mpv_error_string", api.errorString, missing);
    resolve(library, "mpv_create", api.create, missing);
    resolve(library, "mpv_initialize", api.initialize, missing);
    resolve(library, "mpv_terminate_destroy", api.terminateDestroy, missing);
    resolve(library, "mpv_set_option_string", api.setOptionString, missing);
    resolve(library, "mpv_request_log_messages", api.requestLogMessages, missing);
    resolve(library, "mpv_observe_property", api.observeProperty, missing);
    resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback, missing);
    resolve(library, "mpv_wait_event", api.waitEvent, missing);
    resolve(library, "mpv_command_async", api.commandAsync, missing);
    resolve(library, "mpv_set_property_async", api.setPropertyAsync, missing);
    resolve(library, "mpv_get_property_async", api.getPropertyAsync, missing);
    resolve(library, "mpv_render_context_create", api.renderContextCreate, missing);
    resolve(library, "mpv_render_context_set_update_callback", api.renderContextSetUpdateCallback,
        missing);
    resolve(library, "mpv_render_context_render", api.renderContextRender, missing);
    resolve(library, "mpv_render_context_free", api.renderContextFree, missing);
    if (!missing.isEmpty()) {
        result.error = QStringLiteral("The media engine (libmpv) lacks %1.")
                           .arg(missing.join(QStringLiteral(", ")));
        return result;
    }

    // Event and node layouts change with the major version: the headers must match.
    const unsigned long version = api.clientApiVersion();
    if ((version >> 16) != headerMajor) {
        result.error
            = QStringLiteral("The media engine (libmpv) has client API %1.%2; %3.x is needed.")
                  .arg(version >> 16)
                  .arg(version & 0xffff)
                  .arg(headerMajor);
    }
    return result;
}

} // namespace

const MpvApi *MpvApi::load(QString *error)
{
    // A function-local static: loaded by the first caller, the others wait for it.
    static const Loaded loaded = loadLibrary();
    if (!loaded.error.isEmpty()) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}
