/*
 * Carries out the command line's requests on a film's embedded tracks: decides whether they apply,
 * prints the list, or loads one track. Results go to the output device or the caller's track,
 * messages go to the errors device, and the return value is the process exit code. Without a track
 * number, loading first lists the tracks to choose one, then opens the film again to read it.
 */
#include "subtitles/embedded/av/FilmTrackCommands.h"

#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/EmbeddedTrackChoice.h"
#include "subtitles/embedded/av/EmbeddedSubtitles.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

namespace {

void say(QIODevice &errors, const QString &film, const QString &what)
{
    errors.write(QStringLiteral("TevoroPlayer: %1: %2\n")
                     .arg(QDir::toNativeSeparators(film), what)
                     .toUtf8());
}

} // namespace

bool commandReadsEmbeddedTrack(const QString &file, int trackNumber)
{
    // A number above 0 decides at once, without a search for subtitle files: track 2 reads the
    // film even when a sidecar lies beside it.
    return trackNumber > 0 || !subtitlesNamedBy(file);
}

int printEmbeddedTrackList(const QString &film, QIODevice &out, QIODevice &errors)
{
    const EmbeddedTrackList list = listEmbeddedTracks(film);
    if (!list.errorText.isEmpty()) {
        say(errors, film, list.errorText);
        return 2;
    }
    QByteArray text;
    for (const EmbeddedTrack &track : list.tracks) {
        QStringList flags;
        if (track.isDefault)
            flags << QStringLiteral("default");
        if (track.isForced)
            flags << QStringLiteral("forced");
        // Empty fields keep their tabs, so columns stay in place: a default track without language
        // or title ends in three tabs and "default".
        const QStringList fields { QString::number(track.number), track.codec,
            track.bitmap         ? QStringLiteral("bitmap")
                : track.isText() ? QStringLiteral("text")
                                 : QStringLiteral("unknown"),
            track.language, track.title, flags.join(u',') };
        text += fields.join(u'\t').toUtf8() + '\n';
    }
    out.write(text);
    return 0;
}

int loadCommandLineFilmTrack(
    const QString &film, int trackNumber, SubtitleTrack &track, QIODevice &errors)
{
    // A film that is not there has no subtitles, as before there were embedded tracks.
    if (trackNumber == 0 && !QFileInfo::exists(film))
        return 0;
    // A number given by the user skips the listing; a wrong one is caught by the load below.
    int number = trackNumber;
    if (number == 0) {
        const EmbeddedTrackList list = listEmbeddedTracks(film);
        if (!list.errorText.isEmpty()) {
            say(errors, film, list.errorText);
            return 2;
        }
        const std::optional<EmbeddedTrack> chosen = chooseEmbeddedTrack(list.tracks);
        if (!chosen) {
            // Tracks that are all unsuitable get a message, while a film with no tracks stays
            // silent; both exit with 0.
            if (!list.tracks.isEmpty())
                say(errors, film, QStringLiteral("its subtitle tracks hold pictures, not text"));
            return 0;
        }
        number = chosen->number;
    }
    const EmbeddedLoad load = loadEmbeddedTrack(film, number, track);
    switch (load.problem) {
    case EmbeddedReadProblem::None:
        return 0;
    case EmbeddedReadProblem::Truncated:
    case EmbeddedReadProblem::Damaged:
        say(errors, film, load.detail);
        return 0;
    case EmbeddedReadProblem::Unsupported:
        say(errors, film, load.detail);
        // Rows decide here: some rows make it a success with a warning, none a failure. Rows
        // already in track before the call count too.
        return track.count() > 0 ? 0 : 2;
    case EmbeddedReadProblem::CannotOpen:
    case EmbeddedReadProblem::NoSuchTrack:
    case EmbeddedReadProblem::NotText:
    case EmbeddedReadProblem::Cancelled:
        break;
    }
    say(errors, film, load.detail);
    return 2;
}
