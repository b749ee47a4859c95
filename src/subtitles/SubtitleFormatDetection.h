#pragma once

#include "subtitles/SubtitleFormat.h"
#include "subtitles/SubtitleLines.h"

#include <optional>

// Which reader a subtitle file needs, told by its content: files are often saved under another
// format's extension (MicroDVD or SubRip text as .sub, MPL2 as .srt). Pure; any thread.
//
// The first meaningful lines decide: a SubRip time line, "[Script Info]" or "[Events]", a
// SubViewer header or time line, MicroDVD "{n}{n}", MPL2 "[n][n]", or "WEBVTT" at the start.
// The format that the extension names wins whenever those lines show it too, and decides alone
// when the file holds no text at all. A file with text that shows none of these (an HTML page,
// binary data) is not a subtitle file: std::nullopt.
std::optional<SubtitleFormat> detectSubtitleFormat(const SubtitleLines &lines,
                                                   SubtitleFormat byExtension);
