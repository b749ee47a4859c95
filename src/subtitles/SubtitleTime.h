#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A time of a subtitle row as text in SubRip form, hh:mm:ss,mmm (12 characters). Rows keep their
// times as text; consumers (synchroniser, navigation) turn them into seconds only where they
// compare them with the media position. Pure functions, any thread.
using SubtitleTime = QString;

// H × 3600 + M × 60 + S, where H is the text at positions 1-2, M at 4-5 and S at 7-12 (as many of
// those characters as exist), each read as a decimal number: spaces around it, an optional sign,
// digits with an optional fraction, an optional exponent; the decimal mark is a comma. An empty
// part or one that is not such a number gives std::nullopt. Positions 3 and 6 are not looked at.
std::optional<double> subtitleTimeToSeconds(QStringView time);

// Rewrites a centisecond time of the SSA/ASS and SubViewer formats into SubtitleTime form:
// h:mm:ss.cc (10 characters, "." at position 8) and hh:mm:ss.cc (11 characters, "." at
// position 9) become hh:mm:ss,cc0; any other text comes back unchanged.
SubtitleTime rewriteCentisecondTime(QStringView time);
