#pragma once

#include "subtitles/SubtitleLines.h"

#include <QByteArrayView>
#include <QString>

// Turns a subtitle file into SubtitleLines. Called by the subtitle loading flow on the GUI
// thread (and by --print-track); pure apart from reading the file, so any thread may use it.
//
// Splitting: a zero byte (a zero unit in UTF-16) ends the text; a line ends at CR, LF or CR LF;
// LF CR therefore gives an empty line between; a last line without a break counts, a break at
// the very end adds no empty line.
//
// Decoding keeps every character: a file with a UTF-16 byte-order mark is read as UTF-16; else
// a leading UTF-8 byte-order mark is dropped, each well-formed UTF-8 line is read as UTF-8, and
// any other line in the file's legacy code page. That code page is asked of uchardet once per
// file; when it names no legacy code page that iconv knows, fallbackCodePage (the Windows code
// page of the current language) is used.

SubtitleLines decodeSubtitleBytes(QByteArrayView bytes, int fallbackCodePage = 1252);

// Replaces lines with the decoded lines of the file. When the file cannot be read, returns false,
// leaves lines untouched and, if errorText is given, puts the reason there.
bool loadSubtitleLines(const QString &path, SubtitleLines &lines, int fallbackCodePage = 1252,
                       QString *errorText = nullptr);
