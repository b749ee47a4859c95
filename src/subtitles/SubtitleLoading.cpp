#include "subtitles/SubtitleLoading.h"

#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleLineLoader.h"

bool loadSubtitleFile(const QString &path, SubtitleFormat format, SubtitleLines &lines,
                      SubtitleTrack &track, int fallbackCodePage, QString *errorText,
                      SubtitleReadError *error)
{
    if (!loadSubtitleLines(path, lines, fallbackCodePage, errorText, error))
        return false;
    switch (format) {
    case SubtitleFormat::SubRip:
        readSubRip(lines, track);
        break;
    case SubtitleFormat::SsaAss:
        readSsaAss(lines, track);
        break;
    case SubtitleFormat::SubViewer:
        readSubViewer(lines, track);
        break;
    case SubtitleFormat::WebVtt:
        // No reader of its own yet: its lines are read, and it gives no rows.
        break;
    }
    return true;
}
