/*
 * Lists a film's subtitle tracks and loads one of them, trying the Matroska reader first and
 * libavformat when that gives no answer. Both functions open the file as a byte source before
 * anything else, so a file that cannot be opened is reported with its own error and not as an
 * unknown format. Loading then picks a reader, collects the events, turns them into subtitle file
 * text and parses that text into rows, so embedded tracks pass through the same parser as sidecar
 * files.
 */
#include "subtitles/embedded/av/EmbeddedSubtitles.h"

#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/FileByteSource.h"
#include "subtitles/embedded/MatroskaFile.h"
#include "subtitles/embedded/av/AvFormatFilm.h"

EmbeddedTrackList listEmbeddedTracks(const QString &filmPath)
{
    EmbeddedTrackList list;
    FileByteSource source(filmPath);
    if (!source.isOpen()) {
        list.errorText = source.errorText();
        return list;
    }
    MatroskaFile matroska(source);
    if (matroska.open()) {
        list.tracks = matroska.subtitleTracks();
        return list;
    }
    AvFormatFilm film(filmPath);
    if (!film.open()) {
        list.errorText = QStringLiteral("not a film it can read (%1)").arg(film.errorText());
        return list;
    }
    list.tracks = film.subtitleTracks();
    return list;
}

EmbeddedLoad loadEmbeddedTrack(
    const QString &filmPath, int number, SubtitleTrack &track, const EmbeddedLoadOptions &options)
{
    EmbeddedLoad load;
    EmbeddedTrackRead read;
    FileByteSource source(filmPath);
    if (!source.isOpen()) {
        load.problem = EmbeddedReadProblem::CannotOpen;
        load.detail = source.errorText();
        return load;
    }

    MatroskaFile matroska(source);
    const bool isMatroska = matroska.open();
    bool haveTrack = false;
    if (isMatroska) {
        if (number < 1 || number > matroska.subtitleTracks().size()) {
            load.problem = EmbeddedReadProblem::NoSuchTrack;
            load.detail = QStringLiteral("the film has no subtitle track %1").arg(number);
            return load;
        }
        load.track = matroska.subtitleTracks().at(number - 1);
        haveTrack = true;
        // A track that is not text goes to the Matroska reader even without an index, which spares
        // a scan of the whole film for events that would give no rows.
        if (matroska.hasIndexFor(number) || !load.track.isText()) {
            read = matroska.readTrack(number, options.cancel);
            load.throughIndex = true;
        }
    }
    if (!load.throughIndex) {
        AvFormatFilm film(filmPath, options.cancel);
        if (!film.open()) {
            // A cancel also makes open() fail, so the flag is what tells it from an unreadable
            // film.
            const bool cancelled = options.cancel && options.cancel->load();
            load.problem
                = cancelled ? EmbeddedReadProblem::Cancelled : EmbeddedReadProblem::CannotOpen;
            load.detail = cancelled
                ? QString()
                : QStringLiteral("not a film it can read (%1)").arg(film.errorText());
            return load;
        }
        // A number out of range leaves load.track at its default; scan() still gets the number,
        // and its problem is passed on.
        if (!haveTrack && number >= 1 && number <= film.subtitleTracks().size())
            load.track = film.subtitleTracks().at(number - 1);
        read = film.scan(number, options.progress);
        // libavformat reads a cut-off Matroska film to its end without a word; the segment's
        // size tells.
        if (isMatroska && matroska.isTruncated() && read.problem == EmbeddedReadProblem::None) {
            // Only a read without a problem is marked, so a cancel or an earlier fault keeps its
            // own report.
            read.problem = EmbeddedReadProblem::Truncated;
            read.detail = QStringLiteral(
                "the film's file ends early: the subtitles after its end are missing");
        }
    }
    load.problem = read.problem;
    load.detail = read.detail;
    // Other problems go on to the conversion, which keeps the rows read so far; a cancelled load
    // leaves the caller's track untouched.
    if (read.problem == EmbeddedReadProblem::Cancelled || !load.track.isText())
        return load;

    load.text = sidecarTextOf(load.track.format, read);
    QByteArray encoding;
    readSidecarText(load.text, track, options.fallbackCodePage, &encoding);
    SubtitleSource origin;
    // Known only after the parse above, so the source is set last.
    origin.encoding = encoding;
    origin.fallbackCodePage = options.fallbackCodePage;
    origin.filmPath = filmPath;
    track.setSource(origin);
    return load;
}
