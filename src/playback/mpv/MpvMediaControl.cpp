#include "playback/mpv/MpvMediaControl.h"

#include "playback/mpv/MpvApi.h"
#include "playback/mpv/MpvVideoWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

// Debug messages (the decoder in use, hardware probes) only on request: QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcMpv, "tevoro.mpv", QtInfoMsg)

namespace {

// reply_userdata of the asynchronous requests whose answers matter: the kind in the high half,
// a serial number (setURL generation or seek number) in the low half.
enum ReplyKind : std::uint64_t {
    ReplyIgnored = 0,
    ReplyLoad = 1,
    ReplyDuration = 2,
    ReplySeek = 3
};

// reply_userdata of the observed properties.
enum Observed : std::uint64_t {
    ObservedTimePos = 1,
    ObservedDuration,
    ObservedEofReached,
    ObservedSpeed,
    ObservedVolume,
    ObservedHwdec,
    ObservedContainerFps
};

// loadfile answered without a playlist entry id (an older libmpv): accept any entry.
constexpr std::int64_t anyEntry = -1;

std::uint64_t replyTag(ReplyKind kind, std::uint32_t serial)
{
    return (std::uint64_t(kind) << 32) | serial;
}

ReplyKind replyKind(std::uint64_t tag)
{
    return ReplyKind(tag >> 32);
}

std::uint32_t replySerial(std::uint64_t tag)
{
    return std::uint32_t(tag & 0xffffffffu);
}

// Local names go to mpv as absolute paths, so that no part of a file name can be read as one of
// mpv's own protocol prefixes; addresses with a scheme go as they are.
QByteArray mpvFileArgument(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (scheme.match(url).hasMatch())
        return url.toUtf8();
    return QFileInfo(url).absoluteFilePath().toUtf8();
}

std::optional<std::int64_t> playlistEntryId(const mpv_node &result)
{
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list)
        return std::nullopt;
    const mpv_node_list &map = *result.u.list;
    for (int i = 0; i < map.num; ++i) {
        if (qstrcmp(map.keys[i], "playlist_entry_id") == 0
            && map.values[i].format == MPV_FORMAT_INT64)
            return map.values[i].u.int64;
    }
    return std::nullopt;
}

} // namespace

void MpvMediaControl::MpvDeleter::operator()(mpv_handle *mpv) const
{
    api->terminateDestroy(mpv);
}

QString MpvMediaControl::mpvErrorText(int error) const
{
    return api_ ? QString::fromUtf8(api_->errorString(error))
                : QStringLiteral("error %1").arg(error);
}

MpvMediaControl::MpvMediaControl(QObject *parent)
    : MpvMediaControl(Options {}, parent)
{
}

MpvMediaControl::MpvMediaControl(const Options &options, QObject *parent)
    : MediaControl(parent)
    , options_(options)
    , mode_(options.mode)
{
    // Nothing else here: loading libmpv and its libraries is what start() defers.
}

void MpvMediaControl::start()
{
    if (started_)
        return;
    started_ = true;
    // libmpv parses and prints numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");
    // The drawing path is settled before mpv starts its threads: finding it may fork a process.
    const MpvVideoOutput output = mode_ == Mode::Window ? resolveVideoOutput(options_.videoOutput)
                                                        : MpvVideoOutput::Software;
    QString loadError;
    api_ = MpvApi::load(&loadError);
    if (api_)
        initialize();
    else
        initError_ = loadError;

    if (mode_ != Mode::Window)
        return;
    // Made even when mpv did not start, so that the window has its black panel.
    videoWidget_ = new MpvVideoWidget(output);
    // Shown only if setVisible(true) came before start(): a parentless widget that was never
    // hidden on purpose shows when the panel's layout takes it; never shown here, as it would
    // become a window of its own.
    if (!visibleWithoutWidget_)
        videoWidget_->setVisible(false);
    connect(videoWidget_, &MpvVideoWidget::clicked, this, &MediaControl::click);
    connect(videoWidget_, &MpvVideoWidget::doubleClicked, this, &MediaControl::doubleClick);
    connect(videoWidget_, &MpvVideoWidget::renderContextReady, this,
        &MpvMediaControl::renderContextReady);
    // Should the window drop the picture while a film waits for it, play the film without it.
    connect(videoWidget_, &QObject::destroyed, this, &MpvMediaControl::renderContextReady);
    if (mpv_)
        videoWidget_->attach(*api_, mpv_.get());
}

MpvMediaControl::~MpvMediaControl()
{
    // mpv runs the wakeup callback under a lock that this takes: after it, no callback is
    // running or will run, and Qt drops the drains already queued for this object.
    if (mpv_)
        api_->setWakeupCallback(mpv_.get(), nullptr, nullptr);
    if (videoWidget_) {
        disconnect(videoWidget_, nullptr, this, nullptr);
        videoWidget_->detach(); // the render context goes before the mpv core
        if (!videoWidget_->parent())
            delete videoWidget_.data();
    }
    mpv_.reset();
}

void MpvMediaControl::initialize()
{
    const MpvApi &api = *api_;
    mpv_handle *mpv = api.create();
    if (!mpv) {
        initError_ = QStringLiteral("The media engine could not be created.");
        return;
    }
    mpv_ = std::unique_ptr<mpv_handle, MpvDeleter>(mpv, MpvDeleter { api_ });

    struct Option
    {
        QByteArray name;
        QByteArray value;
        bool required;
    };
    // mpv draws, reads and answers nothing of its own: no configuration, no resume points, no
    // subtitles, no on-screen display, no keys, no scripts. keep-open holds the last frame at the
    // end, so that the end can be reported and the film played again.
    std::vector<Option> settings = {
        { "config", "no", true },
        { "terminal", "no", true },
        { "idle", "yes", true },
        { "keep-open", "always", true },
        { "resume-playback", "no", true },
        { "save-position-on-quit", "no", true },
        { "sub-auto", "no", true },
        { "sid", "no", true },
        { "osc", "no", true },
        { "osd-level", "0", true },
        { "osd-bar", "no", true },
        { "input-default-bindings", "no", true },
        { "input-vo-keyboard", "no", true },
        { "load-scripts", "no", true },
        { "ytdl", "no", true },
        // Built-in scripts exist only where mpv has Lua.
        { "load-stats-overlay", "no", false },
        { "load-osd-console", "no", false },
        { "load-auto-profiles", "no", false },
    };
    if (mode_ == Mode::Window) {
        settings.push_back({ "vo", "libmpv", true });
        // Frames are handed over when due, so that drawing on the GUI thread never waits.
        settings.push_back({ "video-timing-offset", "0", true });
        // Hardware decoding where the machine has a decoder known to work; mpv falls back to
        // software by itself, so a libmpv without the option or a machine without one just plays.
        settings.push_back({ "hwdec", "auto-safe", false });
    } else {
        settings.push_back({ "vo", "null", true });
        settings.push_back({ "ao", "null", true });
    }
    for (const auto &[name, value] : options_.extraOptions)
        settings.push_back({ name, value, true });

    for (const Option &option : settings) {
        const int error
            = api.setOptionString(mpv, option.name.constData(), option.value.constData());
        if (error >= 0)
            continue;
        if (!option.required && error == MPV_ERROR_OPTION_NOT_FOUND)
            continue;
        initError_ = QStringLiteral("The media engine refused the option %1=%2: %3")
                         .arg(QString::fromUtf8(option.name), QString::fromUtf8(option.value),
                             mpvErrorText(error));
        mpv_.reset();
        return;
    }

    api.requestLogMessages(mpv, options_.logLevel.constData());
    api.observeProperty(mpv, ObservedTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    api.observeProperty(mpv, ObservedDuration, "duration", MPV_FORMAT_DOUBLE);
    api.observeProperty(mpv, ObservedEofReached, "eof-reached", MPV_FORMAT_FLAG);
    api.observeProperty(mpv, ObservedSpeed, "speed", MPV_FORMAT_DOUBLE);
    api.observeProperty(mpv, ObservedVolume, "volume", MPV_FORMAT_DOUBLE);
    api.observeProperty(mpv, ObservedHwdec, "hwdec-current", MPV_FORMAT_STRING);
    api.observeProperty(mpv, ObservedContainerFps, "container-fps", MPV_FORMAT_DOUBLE);
    api.setWakeupCallback(mpv, &MpvMediaControl::onWakeup, this);

    const int error = api.initialize(mpv);
    if (error < 0) {
        initError_ = QStringLiteral("The media engine did not start: %1").arg(mpvErrorText(error));
        api.setWakeupCallback(mpv, nullptr, nullptr);
        mpv_.reset();
    }
}

MpvVideoWidget *MpvMediaControl::videoWidget() const
{
    return videoWidget_.data();
}

bool MpvMediaControl::pictureWaitsForScreen() const
{
    return videoWidget_ && !videoWidget_->hasRenderContext();
}

QString MpvMediaControl::engineProblem() const
{
    if (!started_)
        return QStringLiteral("The media engine has not started.");
    if (!mpv_ || !initError_.isEmpty())
        return initError_.isEmpty() ? QStringLiteral("The media engine is not running.")
                                    : initError_;
    return QString();
}

bool MpvMediaControl::isAvailable() const
{
    return engineProblem().isEmpty();
}

MediaResult MpvMediaControl::requireHandle() const
{
    const QString problem = engineProblem();
    return problem.isEmpty() ? MediaResult::done() : MediaResult::refused(problem);
}

MediaResult MpvMediaControl::report(const MediaResult &result)
{
    if (!result.ok)
        emit errorOccurred(result.reason);
    return result;
}

// ---- events ----------------------------------------------------------------------------------

void MpvMediaControl::onWakeup(void *self)
{
    // On an mpv thread: no mpv call allowed here, only a coalesced hop to the GUI thread.
    auto *control = static_cast<MpvMediaControl *>(self);
    if (!control->wakeupQueued_.exchange(true))
        QMetaObject::invokeMethod(control, &MpvMediaControl::drainEvents, Qt::QueuedConnection);
}

void MpvMediaControl::drainEvents()
{
    wakeupQueued_.store(false);
    try {
        while (mpv_) {
            const mpv_event *event = api_->waitEvent(mpv_.get(), 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            handleEvent(*event);
        }
    } catch (...) {
        // A slot threw out of one of the signals: what is left in mpv's queue must still be read.
        QMetaObject::invokeMethod(this, &MpvMediaControl::drainEvents, Qt::QueuedConnection);
        throw;
    }
}

// Each case copies what it needs from the event before it emits anything: a slot may run a
// nested event loop, whose drain reuses mpv's event memory.
void MpvMediaControl::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto &property = *static_cast<const mpv_event_property *>(event.data);
        const bool isDouble = property.format == MPV_FORMAT_DOUBLE;
        const double number = isDouble ? *static_cast<const double *>(property.data) : 0.0;
        switch (event.reply_userdata) {
        case ObservedTimePos:
            if (isDouble && isOpen() && !seekPending_)
                positionSeconds_ = std::max(0.0, number);
            break;
        case ObservedDuration:
            if (isDouble && isOpen())
                durationSeconds_ = std::max(0.0, number);
            break;
        case ObservedSpeed:
            if (isDouble)
                speed_ = number;
            break;
        case ObservedVolume:
            if (isDouble)
                volume_ = number;
            break;
        case ObservedHwdec:
            // Which decoder a film got, for diagnosis: QT_LOGGING_RULES="tevoro.mpv.debug=true".
            if (property.format == MPV_FORMAT_STRING) {
                const QString hwdec = QString::fromUtf8(*static_cast<char *const *>(property.data));
                if (hwdec.isEmpty() || hwdec == QLatin1String("no"))
                    qCDebug(lcMpv) << "decoding in software";
                else
                    qCDebug(lcMpv).noquote() << "decoding in hardware:" << hwdec;
            }
            break;
        case ObservedContainerFps:
            // The property is unavailable (no format) between files and for films without
            // video.
            framesPerSecond_ = isDouble && std::isfinite(number) && number > 0 ? number : 0.0;
            break;
        case ObservedEofReached:
            eofReached_ = property.format == MPV_FORMAT_FLAG
                && *static_cast<const int *>(property.data) != 0;
            if (eofReached_)
                handleEofReached();
            break;
        default:
            break;
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY: {
        const auto *command = static_cast<const mpv_event_command *>(event.data);
        const std::optional<std::int64_t> entryId
            = command ? playlistEntryId(command->result) : std::nullopt;
        handleCommandReply(event.reply_userdata, event.error, entryId);
        break;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        std::optional<double> seconds;
        if (event.error >= 0 && property && property->format == MPV_FORMAT_DOUBLE)
            seconds = *static_cast<const double *>(property->data);
        handleDuration(event.reply_userdata, seconds);
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.error < 0)
            qCWarning(lcMpv) << "a property change was refused:" << mpvErrorText(event.error);
        break;
    case MPV_EVENT_START_FILE:
        startedEntryId_ = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (phase_ == Phase::Opening && entryId_
            && (*entryId_ == anyEntry || *entryId_ == startedEntryId_)) {
            // The duration is asked now rather than waited for as a change: a film as long as
            // the one before would bring no change at all.
            phase_ = Phase::AwaitingDuration;
            api_->getPropertyAsync(
                mpv_.get(), replyTag(ReplyDuration, generation_), "duration", MPV_FORMAT_DOUBLE);
        }
        break;
    case MPV_EVENT_END_FILE: {
        const auto &end = *static_cast<const mpv_event_end_file *>(event.data);
        handleEndFile(end.playlist_entry_id, end.reason, end.error, end.playlist_insert_id);
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        if (seekPending_ && seekAccepted_)
            seekPending_ = false;
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto &message = *static_cast<const mpv_event_log_message *>(event.data);
        const QString text = QString::fromUtf8(message.text).trimmed();
        // Hardware decoders that this machine lacks fail while auto-safe looks for one; that
        // is the silent fallback to software, not a fault worth a warning.
        const bool hwdecProbe = text.startsWith(QLatin1String("AVHWDeviceContext"));
        if (hwdecProbe)
            qCDebug(lcMpv).noquote() << message.prefix << text;
        else if (message.log_level <= MPV_LOG_LEVEL_WARN)
            qCWarning(lcMpv).noquote() << message.prefix << text;
        else
            qCInfo(lcMpv).noquote() << message.prefix << text;
        break;
    }
    case MPV_EVENT_SHUTDOWN:
        // Nothing asks mpv to quit, so this is mpv giving up: every later call fails.
        initError_ = QStringLiteral("The media engine has stopped.");
        phase_ = Phase::Idle;
        setOpenState(OpenUndefined);
        setPlayState(Stopped);
        break;
    default:
        break;
    }
}

void MpvMediaControl::handleCommandReply(
    std::uint64_t tag, int error, std::optional<std::int64_t> entryId)
{
    switch (replyKind(tag)) {
    case ReplyLoad:
        if (replySerial(tag) != generation_ || phase_ != Phase::Opening)
            return;
        if (error < 0)
            failOpening(mpvErrorText(error));
        else
            entryId_ = entryId.value_or(anyEntry);
        break;
    case ReplySeek:
        if (replySerial(tag) != seekSerial_)
            return;
        seekAccepted_ = true;
        if (error < 0)
            seekPending_ = false;
        break;
    default:
        if (error < 0)
            qCWarning(lcMpv) << "a command was refused:" << mpvErrorText(error);
        break;
    }
}

void MpvMediaControl::handleEndFile(
    std::int64_t entryId, int reason, int error, std::int64_t insertedEntryId)
{
    if (phase_ == Phase::Idle || !entryId_ || (*entryId_ != anyEntry && *entryId_ != entryId))
        return;
    switch (reason) {
    case MPV_END_FILE_REASON_REDIRECT:
        // A playlist file: its entries take its place, the first of them is the film.
        entryId_ = insertedEntryId > 0 ? insertedEntryId : anyEntry;
        return;
    case MPV_END_FILE_REASON_ERROR:
    case MPV_END_FILE_REASON_EOF:
        break;
    default:
        return; // stopped by close() or replaced by the next setURL()
    }
    const QString why = reason == MPV_END_FILE_REASON_ERROR
        ? mpvErrorText(error)
        : QStringLiteral("it holds nothing that can be played");
    if (phase_ != Phase::Open) {
        failOpening(why);
        return;
    }
    // The film went away while open (keep-open holds files that end normally).
    phase_ = Phase::Idle;
    scanning_ = false;
    positionSeconds_ = durationSeconds_ = 0;
    lastError_ = reason == MPV_END_FILE_REASON_ERROR
        ? QStringLiteral("Playing %1 failed: %2").arg(QDir::toNativeSeparators(url_), why)
        : QString();
    setPlayState(MediaEnded);
    setPlayState(Stopped);
    setOpenState(OpenUndefined);
    if (!lastError_.isEmpty())
        emit mediaError(url_, why);
}

void MpvMediaControl::handleDuration(std::uint64_t tag, std::optional<double> seconds)
{
    if (replyKind(tag) != ReplyDuration || replySerial(tag) != generation_
        || phase_ != Phase::AwaitingDuration)
        return;
    durationSeconds_ = seconds && std::isfinite(*seconds) ? std::max(0.0, *seconds) : 0.0;
    phase_ = Phase::Open;
    setOpenState(MediaOpen);
    if (!isOpen())
        return; // a slot closed it or opened another file
    setPlayState(wantPaused_ ? Paused : Playing);
    // A very short film may have ended before it counted as open.
    if (isOpen() && eofReached_)
        handleEofReached();
}

void MpvMediaControl::handleEofReached()
{
    if (!isOpen())
        return;
    // Everything mpv must do is sent first: a slot of the signals below may open another film.
    wantPaused_ = true;
    MediaResult sent = setScanning(false);
    if (sent)
        sent = sendProperty("pause", "yes");
    if (sent)
        sent = sendSeek(0);
    report(sent);
    setPlayState(MediaEnded);
    setPlayState(Stopped);
}

void MpvMediaControl::renderContextReady()
{
    if (!loadPending_)
        return;
    loadPending_ = false;
    if (const MediaResult loaded = sendLoad(); !loaded)
        failOpening(loaded.reason);
}

void MpvMediaControl::failOpening(const QString &reason)
{
    phase_ = Phase::Idle;
    loadPending_ = false;
    entryId_.reset();
    scanning_ = false;
    positionSeconds_ = durationSeconds_ = 0;
    lastError_ = QStringLiteral("Cannot play %1: %2").arg(QDir::toNativeSeparators(url_), reason);
    setOpenState(OpenUndefined);
    setPlayState(Stopped);
    emit mediaError(url_, reason);
}

void MpvMediaControl::setOpenState(int state)
{
    if (openState_ == state)
        return;
    openState_ = state;
    emit openStateChange(state);
}

void MpvMediaControl::setPlayState(int state)
{
    if (playState_ == state)
        return;
    playState_ = state;
    emit playStateChange(state);
}

// ---- requests --------------------------------------------------------------------------------

MediaResult MpvMediaControl::sendCommand(
    std::initializer_list<const char *> args, std::uint64_t tag)
{
    if (MediaResult running = requireHandle(); !running)
        return running;
    std::vector<const char *> argv(args);
    argv.push_back(nullptr);
    const int error = api_->commandAsync(mpv_.get(), tag, argv.data());
    if (error < 0)
        return MediaResult::refused(QStringLiteral("The media engine refused the command %1: %2")
                                        .arg(QString::fromUtf8(argv.front()), mpvErrorText(error)));
    return MediaResult::done();
}

MediaResult MpvMediaControl::sendProperty(const char *name, const QByteArray &value)
{
    if (MediaResult running = requireHandle(); !running)
        return running;
    const char *text = value.constData();
    const int error
        = api_->setPropertyAsync(mpv_.get(), ReplyIgnored, name, MPV_FORMAT_STRING, &text);
    if (error < 0)
        return MediaResult::refused(
            QStringLiteral("The media engine refused %1=%2: %3")
                .arg(QString::fromUtf8(name), QString::fromUtf8(value), mpvErrorText(error)));
    return MediaResult::done();
}

MediaResult MpvMediaControl::sendSeek(double seconds)
{
    ++seekSerial_;
    const MediaResult sent
        = sendCommand({ "seek", QByteArray::number(seconds, 'f', 3).constData(), "absolute+exact" },
            replyTag(ReplySeek, seekSerial_));
    if (!sent)
        return sent;
    positionSeconds_ = seconds;
    seekPending_ = true;
    seekAccepted_ = false;
    return sent;
}

MediaResult MpvMediaControl::sendLoad()
{
    const QByteArray file = mpvFileArgument(url_);
    MediaResult sent = sendCommand(
        { "loadfile", file.constData(), "replace" }, replyTag(ReplyLoad, generation_));
    if (sent)
        sent = sendProperty("pause", wantPaused_ ? "yes" : "no");
    if (sent)
        sent = sendProperty("speed", "1");
    if (sent)
        sent = sendProperty("mute", "no");
    return sent;
}

MediaResult MpvMediaControl::setScanning(bool scanning)
{
    if (scanning_ == scanning)
        return MediaResult::done();
    // Sound at five times the speed is noise: a scan is silent, as people know it.
    MediaResult sent
        = sendProperty("speed", scanning ? QByteArray::number(scanSpeed) : QByteArray("1"));
    if (sent)
        sent = sendProperty("mute", scanning ? "yes" : "no");
    if (sent)
        scanning_ = scanning;
    return sent;
}

// ---- the control's members -------------------------------------------------------------------

int MpvMediaControl::openState() const
{
    return openState_;
}

int MpvMediaControl::playState() const
{
    return playState_;
}

MediaResult MpvMediaControl::setURL(const QString &path)
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (path.isEmpty())
        return report(MediaResult::refused(QStringLiteral("No file to open was given.")));
    url_ = path;
    ++generation_;
    entryId_.reset();
    lastError_.clear();
    wantPaused_ = false;
    scanning_ = false;
    seekPending_ = false;
    positionSeconds_ = durationSeconds_ = 0;
    // The picture's render context must exist before mpv opens its video output.
    const bool waitForPicture
        = mode_ == Mode::Window && videoWidget_ && !videoWidget_->hasRenderContext();
    if (waitForPicture) {
        loadPending_ = true;
    } else {
        loadPending_ = false;
        if (const MediaResult loaded = sendLoad(); !loaded) {
            phase_ = Phase::Idle;
            return report(loaded);
        }
    }
    phase_ = Phase::Opening;
    setOpenState(MediaOpening);
    setPlayState(Transitioning);
    return MediaResult::done();
}

QString MpvMediaControl::URL() const
{
    return url_;
}

MediaResult MpvMediaControl::setStretchToFit(bool stretch)
{
    // Without stretching a picture keeps its own size, made smaller only if it does not fit.
    return report(sendProperty("video-unscaled", stretch ? "no" : "downscale-big"));
}

MediaResult MpvMediaControl::setVisible(bool visible)
{
    if (videoWidget_)
        videoWidget_->setVisible(visible);
    else
        visibleWithoutWidget_ = visible;
    return MediaResult::done();
}

bool MpvMediaControl::isVisible() const
{
    return videoWidget_ ? !videoWidget_->isHidden() : visibleWithoutWidget_;
}

MediaResult MpvMediaControl::play()
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (phase_ == Phase::Idle)
        return MediaResult::done();
    wantPaused_ = false;
    MediaResult sent = setScanning(false);
    if (sent)
        sent = sendProperty("pause", "no");
    if (!sent)
        return report(sent);
    if (isOpen())
        setPlayState(Playing);
    return sent;
}

MediaResult MpvMediaControl::pause()
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (phase_ == Phase::Idle || (isOpen() && playState_ == Stopped))
        return MediaResult::done(); // a stopped film stays stopped
    wantPaused_ = true;
    MediaResult sent = setScanning(false);
    if (sent)
        sent = sendProperty("pause", "yes");
    if (!sent)
        return report(sent);
    if (isOpen())
        setPlayState(Paused);
    return sent;
}

MediaResult MpvMediaControl::stop()
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (!isOpen())
        return MediaResult::done();
    wantPaused_ = true;
    MediaResult sent = setScanning(false);
    if (sent)
        sent = sendProperty("pause", "yes");
    if (sent)
        sent = sendSeek(0);
    if (!sent)
        return report(sent);
    setPlayState(Stopped);
    return sent;
}

MediaResult MpvMediaControl::fastForward()
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (!isOpen())
        return MediaResult::done();
    wantPaused_ = false;
    MediaResult sent = setScanning(true);
    if (sent)
        sent = sendProperty("pause", "no");
    if (!sent)
        return report(sent);
    setPlayState(ScanForward);
    return sent;
}

MediaResult MpvMediaControl::fastReverse()
{
    // mpv cannot play backwards at a useful cost; the caller steps back by hand instead.
    return report(requireHandle());
}

double MpvMediaControl::currentPosition() const
{
    return isOpen() ? positionSeconds_ : 0.0;
}

MediaResult MpvMediaControl::setCurrentPosition(double seconds)
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    if (!std::isfinite(seconds))
        return report(
            MediaResult::refused(QStringLiteral("A position must be a number of seconds.")));
    if (!isOpen())
        return MediaResult::done();
    // mpv counts a negative absolute position from the end: keep every target inside the film.
    double target = std::max(0.0, seconds);
    if (durationSeconds_ > 0)
        target = std::min(target, durationSeconds_);
    return report(sendSeek(target));
}

QString MpvMediaControl::currentPositionString() const
{
    return isOpen() ? formatTimeString(positionSeconds_) : QString();
}

double MpvMediaControl::duration() const
{
    return isOpen() ? durationSeconds_ : 0.0;
}

std::optional<double> MpvMediaControl::framesPerSecond() const
{
    if (!isOpen() || framesPerSecond_ <= 0)
        return std::nullopt;
    return framesPerSecond_;
}

QString MpvMediaControl::durationString() const
{
    if (!isOpen() || durationSeconds_ <= 0)
        return QString();
    return formatTimeString(std::round(durationSeconds_));
}

MediaResult MpvMediaControl::setVolume(int volume)
{
    return report(sendProperty("volume", QByteArray::number(std::clamp(volume, 0, 100))));
}

int MpvMediaControl::volume() const
{
    return int(std::lround(volume_));
}

MediaResult MpvMediaControl::close()
{
    if (MediaResult running = requireHandle(); !running)
        return report(running);
    loadPending_ = false;
    MediaResult sent = MediaResult::done();
    if (phase_ != Phase::Idle) {
        ++generation_; // answers still on their way belong to the closed file
        sent = setScanning(false);
        if (sent)
            sent = sendCommand({ "stop" });
        if (!sent)
            return report(sent);
        phase_ = Phase::Idle;
        entryId_.reset();
    }
    seekPending_ = false;
    positionSeconds_ = durationSeconds_ = 0;
    setOpenState(OpenUndefined);
    setPlayState(Stopped);
    return sent;
}

double MpvMediaControl::playbackSpeed() const
{
    return speed_;
}

QString MpvMediaControl::lastError() const
{
    return lastError_;
}

QString MpvMediaControl::formatTimeString(double seconds)
{
    // Far beyond any film, but keeps the conversion to an integer defined.
    constexpr double longest = 1e12;
    const qint64 whole = std::isfinite(seconds) && seconds > 0
        ? qint64(std::floor(std::min(seconds, longest)))
        : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    const QChar zero(u'0');
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, zero)
        .arg(minutes, 2, 10, zero)
        .arg(secs, 2, 10, zero);
}
