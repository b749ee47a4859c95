/*
 * Fills the second track from a file read on a worker thread. start() gives each load a generation
 * number and a shared job; the worker fills the job and queues finish() back to the object's own
 * thread, which alone touches the track. A result counts only while its generation is still the
 * current one, so starting, removing or changing film voids older loads without stopping their
 * threads. Threads stay in a map until finish() or the destructor joins them.
 */
#include "playback/SecondSubtitles.h"

#include "core/Settings.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleLoading.h"

// One load, from the GUI thread to the loading thread and back; the GUI thread reads the
// results only after the loading thread has handed the job back.
struct SecondSubtitles::Job
{
    quint64 generation = 0;
    QString path;
    SubtitleFormat format = SubtitleFormat::SubRip;
    SubtitleLoadOptions options;
    std::unique_ptr<SubtitleTrack> rows = std::make_unique<SubtitleTrack>();
    SubtitleLoadResult result = SubtitleLoadResult::Unreadable;
    QString errorText;
    SubtitleReadError error = SubtitleReadError::None;
};

// The track is declared before the pane, so it is built first and destroyed last; the pane
// connects to it and disconnects from it.
SecondSubtitles::SecondSubtitles(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pane(m_track, settings)
{
}

SecondSubtitles::~SecondSubtitles()
{
    cancel();
    // The threads use this as the target of their queued call, so the object must stay until all
    // have ended; calls still queued then are discarded by Qt with the object.
    for (auto &[generation, worker] : m_workers)
        worker.join();
}

void SecondSubtitles::cancel()
{
    ++m_generation;
    m_loading = false;
}

void SecondSubtitles::filmOpened(
    const QString &filmPath, const QString &firstPath, const QString &language)
{
    if (filmPath == m_filmPath)
        return;
    m_filmPath = filmPath;
    const bool had = !m_path.isEmpty();
    cancel();
    m_path.clear();
    // The old film's rows go at once, before the search, so they never show under the new film.
    m_track.clear();
    if (had)
        emit removed();
    if (const std::optional<SidecarFile> second = findSecondSidecar(filmPath, firstPath, language))
        start(second->path, second->format);
}

void SecondSubtitles::loadFile(const QString &path)
{
    if (path.isEmpty())
        return;
    start(path, formatForSubtitleFile(path).value_or(SubtitleFormat::SubRip));
}

void SecondSubtitles::remove()
{
    cancel();
    const bool had = !m_path.isEmpty();
    m_path.clear();
    m_track.clear();
    if (had)
        emit removed();
}

void SecondSubtitles::start(const QString &path, SubtitleFormat format)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->generation = m_generation;
    job->path = path;
    job->format = format;
    job->options.fallbackCodePage = m_fallbackCodePage;
    m_loading = true;
    m_workers.emplace(job->generation, std::thread([this, job]() mutable {
        {
            // The inner block frees these working lines on the loading thread, before the job is
            // handed over.
            SubtitleLines lines;
            job->result = loadSubtitleTrack(job->path, job->format, lines, *job->rows, job->options,
                &job->errorText, &job->error);
        }
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job)] { finish(job); }, Qt::QueuedConnection);
    }));
}

void SecondSubtitles::finish(const std::shared_ptr<Job> &job)
{
    // Joining comes before the generation test, so that a void load also leaves the map. The wait
    // is short, as queueing this call is the thread's last step.
    if (const auto worker = m_workers.find(job->generation); worker != m_workers.end()) {
        worker->second.join();
        m_workers.erase(worker);
    }
    if (job->generation != m_generation || !m_loading)
        return;
    m_loading = false;
    // A file that cannot be read takes nothing away: the second language shown until now stays.
    if (job->result != SubtitleLoadResult::Loaded) {
        emit failed(job->path, job->errorText, job->error != SubtitleReadError::CannotRead);
        return;
    }
    m_track.clear();
    m_track.takeRowsFrom(*job->rows);
    m_path = job->path;
    emit loaded(job->path);
}
