#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleLines.h"

#include <optional>

// Which reader a subtitle file needs, told by its content: files are often saved under another
// format's extension (MicroDVD or SubRip text as .sub, MPL2 as .srt). Pure; any thread.
//
// The first meaningful lines decide. A header that one format alone writes ("WEBVTT" at the
// start, "[Script Info]" or "[Events]", SubViewer's "[INFORMATION]" or "[SUBTITLE]") decides at
// once. Otherwise the lines that a reader takes as subtitles (a SubRip or WebVTT time line, a
// SubViewer time line, MicroDVD "{n}{n}", MPL2 "[n][n]") decide: the format that the extension
// names wins whenever they fit it, else the first that fits; the extension also decides alone
// when the file holds no text at all. A file with text that shows none of these (an HTML page,
// binary data) is not a subtitle file: std::nullopt.
std::optional<SubtitleFormat> detectSubtitleFormat(
    const SubtitleLines &lines, SubtitleFormat byExtension);
