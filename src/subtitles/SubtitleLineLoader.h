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
// Decoding keeps every character: a file with a UTF-32 or UTF-16 byte-order mark is read as
// such, and so is a file whose first bytes have the zero bytes of UTF-16 text without a mark;
// else a leading UTF-8 byte-order mark is dropped, each well-formed UTF-8 line is read as UTF-8,
// and any other line in the file's legacy code page. That code page is asked of uchardet once
// per file, about the first 64 KiB of the lines that are not UTF-8; when it names no legacy code
// page that iconv knows, fallbackCodePage (the Windows code page of the current language) is
// used.

SubtitleLines decodeSubtitleBytes(QByteArrayView bytes, int fallbackCodePage = 1252);

// How the text of a subtitle file is decoded: as the rules above tell from its bytes, or in one
// encoding that the user chose ("Read as" in the list window).
struct SubtitleDecoding
{
    int fallbackCodePage = 1252;
    // The iconv name of the chosen encoding ("UTF-8", "UTF-16", "CP1251", "SHIFT_JIS"); empty
    // to tell it from the bytes. Chosen, every line is read in it, a UTF-8 line too; "UTF-16"
    // takes the byte order of the file's mark, else of its zero bytes, else little-endian.
    QByteArray forcedEncoding;
};

// The same under a decoding choice. encodingUsed, if given, receives the iconv name of what the
// text was read in: "UTF-8" for a text of UTF-8 lines only (plain ASCII too), "UTF-16LE",
// "UTF-16BE", "UTF-32LE" or "UTF-32BE" for wide text, else the legacy code page of its other
// lines (as uchardet named it, or the fallback's), or the chosen encoding.
SubtitleLines decodeSubtitleBytes(
    QByteArrayView bytes, const SubtitleDecoding &decoding, QByteArray *encodingUsed = nullptr);

// Why a subtitle file was not read.
enum class SubtitleReadError {
    None,
    CannotRead, // the system's reason says why
    NotRegularFile, // a folder, a FIFO, a device: it could block or never end
    TooLarge, // over MaxSubtitleFileBytes: no subtitle file is that big
};

// A film's subtitles take well under 1 MiB; a file of a million entries, 60 to 100 MiB.
constexpr qint64 MaxSubtitleFileBytes = 128 * 1024 * 1024;

// The program's own text for a refusal, untranslated (callers that show it translate it); empty
// for None and CannotRead.
QString subtitleReadErrorText(SubtitleReadError error);

// Replaces lines with the decoded lines of the file. A file that is not a regular file is
// refused before it is opened for reading, so a FIFO without a writer returns at once; so is a
// file over MaxSubtitleFileBytes. When the file is refused or cannot be read, returns false,
// leaves lines untouched and, if given, puts the reason in errorText and its kind in error.
bool loadSubtitleLines(const QString &path, SubtitleLines &lines, int fallbackCodePage = 1252,
    QString *errorText = nullptr, SubtitleReadError *error = nullptr);
// The same under a decoding choice; encodingUsed as for decodeSubtitleBytes.
bool loadSubtitleLines(const QString &path, SubtitleLines &lines, const SubtitleDecoding &decoding,
    QByteArray *encodingUsed, QString *errorText = nullptr, SubtitleReadError *error = nullptr);
