// Subtitle files as they come: any bytes through the decoder and every reader.
#include "subtitles/FrameLineReaders.h"
#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleEncodings.h"
#include "subtitles/SubtitleFormatDetection.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/WebVttReader.h"
#include "text/SearchFolding.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The fallback code page is what the current language would give; vary it with the input.
    const int fallback = size % 2 ? 1251 : 1252;
    SubtitleLines lines = decodeSubtitleBytes(bytes, fallback);

    // The same bytes read in an encoding the user chose ("Read as"), one of the menu's by the
    // input's size, and folded for the list window's search.
    const QList<SubtitleEncodings::Choice> choices = SubtitleEncodings::readAsChoices();
    SubtitleDecoding chosen;
    chosen.forcedEncoding = choices[qsizetype(size % std::size_t(choices.size()))].iconvName;
    QByteArray used;
    for (const QString &line : decodeSubtitleBytes(bytes, chosen, &used))
        (void)SearchFolding::folded(line);

    // The reader the content asks for, and every reader regardless, as a mislabelled file gets.
    (void)detectSubtitleFormat(lines, SubtitleFormat(size % 6));
    SubtitleTrack subRip;
    readSubRip(lines, subRip);
    SubtitleTrack subViewer;
    readSubViewer(lines, subViewer);
    SubtitleTrack microDvd;
    readMicroDvd(lines, microDvd, size % 3 ? 0.0 : 25.0);
    SubtitleTrack mpl2;
    readMpl2(lines, mpl2);
    SubtitleTrack webVtt;
    readWebVtt(lines, webVtt);
    // The SSA/ASS reader writes its joined lines back into the buffer, so it goes last.
    SubtitleTrack ssa;
    readSsaAss(lines, ssa);

    // Every row the readers made must read back within the model's bounds.
    for (const SubtitleTrack *track : { &subRip, &subViewer, &microDvd, &mpl2, &webVtt, &ssa }) {
        for (int row = 0; row < track->count(); ++row) {
            for (int column = 0; column <= track->cellCount(row); ++column)
                (void)track->cell(row, column);
        }
    }
    return 0;
}
