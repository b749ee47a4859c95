#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The encodings that a subtitle file can be read in, by their iconv names, and how the list
// window names them. Pure functions, any thread.
namespace SubtitleEncodings {

struct Choice
{
    QByteArray iconvName; // what the loader is given (SubtitleDecoding::forcedEncoding)
    QString displayName; // what the list window shows
};

// The encodings offered by "Read as", in the order of the menu: UTF-8 and UTF-16, the Windows
// code pages 1250 to 1257, the common ISO-8859 parts, KOI8-R and the East Asian ones. Each is
// one that the line loader can decode.
QList<Choice> readAsChoices();

// The name to show for an encoding the loader reports or is given: "Windows-1251" for "CP1251"
// and "WINDOWS-1251", "Shift-JIS" for "SHIFT_JIS", "Big5" for "BIG5"; others as they are.
QString displayName(const QByteArray &iconvName);

} // namespace SubtitleEncodings
