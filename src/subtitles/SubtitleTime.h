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

// A time in milliseconds written as hh:mm:ss,mmm. Negative times become 0 and times past
// 99:59:59,999 stay there, so that every written time converts.
SubtitleTime subtitleTimeFromMilliseconds(qint64 milliseconds);
constexpr qint64 MaxSubtitleTimeMilliseconds = ((99 * 60 + 59) * 60 + 59) * 1000 + 999;

// How a clock time may be written in a subtitle format: whether the hours may be left out
// (WebVTT writes mm:ss.ttt) and which characters may stand before the fraction of a second.
struct ClockTimeForm
{
    bool hoursOptional = false;
    QStringView fractionMarks = u",.:";
};

// A clock time read from the start of a text, and how many characters it took.
struct ClockTime
{
    qint64 milliseconds = 0;
    qsizetype length = 0;
};

// Reads h:m:s at the start of text: hours of one or more digits (or none, when the form allows),
// minutes and seconds of one or two digits, then optionally a fraction mark and one to three
// digits read as a fraction of a second (",5" is 500 ms; further digits are passed over).
// std::nullopt when the text does not start with such a time.
std::optional<ClockTime> readClockTime(QStringView text, const ClockTimeForm &form = {});

// The first position from at on that is not a space or a tab (the text's size at the end): time
// lines put either between their parts.
qsizetype skipSpaces(QStringView text, qsizetype at);
