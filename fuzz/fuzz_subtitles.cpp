// Subtitle files as they come: any bytes through the decoder and every reader.
#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTrack.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The fallback code page is what the current language would give; vary it with the input.
    const int fallback = size % 2 ? 1251 : 1252;
    SubtitleLines lines = decodeSubtitleBytes(bytes, fallback);

    SubtitleTrack subRip;
    readSubRip(lines, subRip);
    SubtitleTrack subViewer;
    readSubViewer(lines, subViewer);
    SubtitleTrack ssa;
    readSsaAss(lines, ssa);

    // Every row the readers made must read back within the model's bounds.
    for (const SubtitleTrack *track : {&subRip, &subViewer, &ssa}) {
        for (int row = 0; row < track->count(); ++row) {
            for (int column = 0; column <= track->cellCount(row); ++column)
                (void)track->cell(row, column);
        }
    }
    return 0;
}
