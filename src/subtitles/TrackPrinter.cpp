/*
 * Loads the subtitles belonging to a named file and prints them as tab-separated rows.
 * printSubtitleTrack finds the file, loads it and turns a failure into a message and an exit code;
 * writeSubtitleRows then prints the track and can be used alone on a track that is already loaded.
 */
#include "subtitles/TrackPrinter.h"

#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QDir>
#include <QIODevice>

int printSubtitleTrack(const QString &file, QIODevice &out, QIODevice &errors, int fallbackCodePage,
    double framesPerSecond)
{
    const std::optional<SidecarFile> subtitles = subtitlesNamedBy(file);
    if (!subtitles)
        return 0;

    SubtitleLines lines;
    SubtitleTrack track;
    QString reason;
    SubtitleLoadOptions options;
    options.fallbackCodePage = fallbackCodePage;
    options.filmFramesPerSecond = framesPerSecond;
    switch (loadSubtitleTrack(subtitles->path, subtitles->format, lines, track, options, &reason)) {
    case SubtitleLoadResult::Loaded:
        break;
    case SubtitleLoadResult::Unreadable:
        errors.write(QStringLiteral("TevoroPlayer: cannot read subtitle file %1: %2\n")
                         .arg(QDir::toNativeSeparators(subtitles->path), reason)
                         .toUtf8());
        return 2;
    case SubtitleLoadResult::NotSubtitles:
        errors.write(QStringLiteral("TevoroPlayer: %1: %2\n")
                         .arg(QDir::toNativeSeparators(subtitles->path), reason)
                         .toUtf8());
        return 2;
    }

    writeSubtitleRows(track, out);
    return 0;
}

void writeSubtitleRows(const SubtitleTrack &track, QIODevice &out)
{
    // Written in pieces of a fixed size: one text of the whole track would be copied each time
    // it grows and again when encoded, and at a million rows that costs more than the load.
    constexpr qsizetype PieceChars = 64 * 1024;
    QString text;
    // The extra room lets an ordinary last row pass the limit without growing the buffer.
    text.reserve(PieceChars + 4096);
    const auto flush = [&] {
        out.write(text.toUtf8());
        // Unlike clear(), this keeps the reserved memory for the next piece.
        text.resize(0);
    };
    for (int i = 0; i < track.count(); ++i) {
        const int cells = track.cellCount(i);
        for (int column = 0; column < cells; ++column) {
            if (column > 0)
                text.append(u'\t');
            // A cell without a value prints nothing, but its tab is already written, so later
            // cells keep their columns.
            if (const std::optional<QString> cell = track.cell(i, column))
                text.append(*cell);
        }
        text.append(u'\n');
        // Tested only after a complete row, so a piece may be longer than PieceChars but never
        // ends within a row.
        if (text.size() >= PieceChars)
            flush();
    }
    flush();
}
