// The Matroska reader over a film held in memory: header, track list, index, every subtitle
// track's blocks through the index, and the conversion of the text tracks into rows.
#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/EmbeddedTextConversion.h"
#include "subtitles/embedded/MatroskaFile.h"
#include "subtitles/embedded/MemoryByteSource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemoryByteSource source(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    MatroskaFile film(source);
    if (!film.open())
        return 0;
    for (const EmbeddedTrack &track : film.subtitleTracks()) {
        film.hasIndexFor(track.number);
        const EmbeddedTrackRead read = film.readTrack(track.number);
        if (!track.isText())
            continue;
        SubtitleTrack rows;
        readSidecarText(sidecarTextOf(track.format, read), rows);
    }
    return 0;
}
