/*
 * Runs a subtitle load as a chain: the file becomes decoded lines, the lines settle the format,
 * and one reader turns them into track rows. Each step can end the load early, so the track is
 * touched only once a format is known. The shorter entry point wraps the same chain and folds its
 * three results into a bool.
 */
#include "subtitles/SubtitleLoading.h"

#include "subtitles/FrameLineReaders.h"
#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/SubtitleFormatDetection.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/WebVttReader.h"

SubtitleLoadResult loadSubtitleTrack(const QString &path, SubtitleFormat byExtension,
    SubtitleLines &lines, SubtitleTrack &track, const SubtitleLoadOptions &options,
    QString *errorText, SubtitleReadError *error)
{
    SubtitleDecoding decoding;
    decoding.fallbackCodePage = options.fallbackCodePage;
    decoding.forcedEncoding = options.forcedEncoding;
    QByteArray encoding;
    if (!loadSubtitleLines(path, lines, decoding, &encoding, errorText, error))
        return SubtitleLoadResult::Unreadable;
    const std::optional<SubtitleFormat> format = detectSubtitleFormat(lines, byExtension);
    if (!format) {
        // Here lines already holds the new file's text, and error stays unwritten, since the read
        // itself succeeded.
        if (errorText)
            *errorText = QString::fromUtf16(NotSubtitleFileText);
        return SubtitleLoadResult::NotSubtitles;
    }
    switch (*format) {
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
        readWebVtt(lines, track);
        break;
    case SubtitleFormat::MicroDvd:
        // MicroDVD counts in frames, so this reader alone needs a rate to get times.
        readMicroDvd(lines, track, options.filmFramesPerSecond);
        break;
    case SubtitleFormat::Mpl2:
        readMpl2(lines, track);
        break;
    }
    // An empty forcedEncoding beside encoding records that the bytes, not the user, decided.
    track.setSource(SubtitleSource {
        path, encoding, options.forcedEncoding, options.fallbackCodePage, options.filmPath });
    return SubtitleLoadResult::Loaded;
}

bool loadSubtitleFile(const QString &path, SubtitleFormat format, SubtitleLines &lines,
    SubtitleTrack &track, int fallbackCodePage, QString *errorText, SubtitleReadError *error)
{
    // The frame rate stays 0 (unknown) and filmPath empty.
    SubtitleLoadOptions options;
    options.fallbackCodePage = fallbackCodePage;
    // NotSubtitles also gives true, with errorText filled.
    return loadSubtitleTrack(path, format, lines, track, options, errorText, error)
        != SubtitleLoadResult::Unreadable;
}
