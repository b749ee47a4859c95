#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// Cuts the sound of one subtitle line out of the film into a small audio file for a study card,
// with libavformat, libavcodec and libswresample: the film's best audio track from the line's
// start − 250 ms to its end + 250 ms, as MP3 (libmp3lame, which every Anki plays) at 44.1 kHz,
// mono or stereo as the film has it; where Debian's libavcodec has no MP3 encoder, Opus in Ogg.
// The file is written under a temporary name and renamed when whole, so a card never names a
// half-written clip. A line takes a fraction of a second (a seek and a few seconds of audio).
//
// make() works on the calling thread; start() runs it on Qt's global thread pool and reports
// through finished() on the thread that owns the maker, so the player never waits for it.
// Created and used on the GUI thread by the player's card wiring.
class AudioClipMaker : public QObject
{
    Q_OBJECT

public:
    static constexpr double PaddingSeconds = 0.25;
    // A clip is the sound of a line or a few; longer ranges are refused.
    static constexpr double MaxSeconds = 60.0;

    struct Request
    {
        QString filmPath;
        // Film time, as the player's position gives it.
        double fromSeconds = 0.0;
        double toSeconds = 0.0;
        QString folder;
        // The file name without extension; make() adds ".mp3" or ".ogg".
        QString baseName;
    };

    explicit AudioClipMaker(QObject *parent = nullptr);
    ~AudioClipMaker() override;

    // The request for a line shown from lineStart to lineEnd (film times, after the subtitles'
    // delay and fit): padded by PaddingSeconds on both sides, never before the film's start.
    static Request forLine(const QString &filmPath, double lineStartSeconds, double lineEndSeconds,
        const QString &folder, const QString &baseName);

    // The clip's path, or nullopt and a reason.
    static std::optional<QString> make(
        const Request &request, QString *error, const std::atomic_bool *cancelled = nullptr);

    // Returns the job's number, which finished() carries.
    quint64 start(const Request &request);

signals:
    // path is empty when the clip could not be made; error says why.
    void finished(quint64 job, const QString &path, const QString &error);

private:
    // What the jobs on the pool share with the maker: whether it still exists, and where.
    struct Link;

    quint64 m_nextJob = 1;
    std::shared_ptr<Link> m_link;
};
