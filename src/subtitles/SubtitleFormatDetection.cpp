#include "subtitles/SubtitleFormatDetection.h"

#include "subtitles/FrameLineReaders.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubViewerReader.h"
#include "subtitles/TextSplitting.h"
#include "subtitles/WebVttReader.h"

#include <QList>

namespace {

// How many non-blank lines are looked at: enough for a long SSA/ASS or SubViewer header.
constexpr int MeaningfulLines = 100;

// A header that only one format writes; it decides whatever the extension says.
std::optional<SubtitleFormat> formatOfHeader(const QString &line, bool firstLine)
{
    const QStringView trimmed = trimControlCharacters(line);
    if (firstLine && trimmed.startsWith(u"WEBVTT"))
        return SubtitleFormat::WebVtt;
    if (trimmed.compare(u"[Script Info]", Qt::CaseInsensitive) == 0
        || trimmed.compare(u"[Events]", Qt::CaseInsensitive) == 0)
        return SubtitleFormat::SsaAss;
    if (trimmed.compare(u"[INFORMATION]", Qt::CaseInsensitive) == 0
        || trimmed.compare(u"[SUBTITLE]", Qt::CaseInsensitive) == 0)
        return SubtitleFormat::SubViewer;
    return std::nullopt;
}

// The formats whose reader takes the line as a subtitle or time line, asked of the readers
// themselves so that what they read is what is detected; a line can fit more than one (a SubRip
// time line also reads as WebVTT).
QList<SubtitleFormat> formatsOfLine(const QString &line)
{
    if (isMicroDvdLine(line))
        return { SubtitleFormat::MicroDvd };
    if (isMpl2Line(line))
        return { SubtitleFormat::Mpl2 };
    QList<SubtitleFormat> formats;
    if (isSubRipTimeLine(line))
        formats << SubtitleFormat::SubRip;
    if (isWebVttTimeLine(line))
        formats << SubtitleFormat::WebVtt;
    if (isSubViewerTimeLine(line))
        formats << SubtitleFormat::SubViewer;
    return formats;
}

} // namespace

std::optional<SubtitleFormat> detectSubtitleFormat(
    const SubtitleLines &lines, SubtitleFormat byExtension)
{
    std::optional<SubtitleFormat> firstShown;
    int looked = 0;
    for (const QString &line : lines) {
        if (isBlankLine(line))
            continue;
        if (const std::optional<SubtitleFormat> header = formatOfHeader(line, looked == 0))
            return header;
        const QList<SubtitleFormat> shown = formatsOfLine(line);
        if (shown.contains(byExtension))
            return byExtension;
        if (!firstShown && !shown.isEmpty())
            firstShown = shown.front();
        if (++looked >= MeaningfulLines)
            break;
    }
    if (looked == 0)
        return byExtension;
    return firstShown;
}
