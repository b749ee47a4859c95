#pragma once

#include <QString>
#include <QStringView>

// Reads the markup inside one line of subtitle text as its author meant it, for display.
//
// Subtitle files style their text in two ways, and files of one format often carry the other's:
// SubRip and WebVTT write HTML-like tags (<i>, <b>, <u>, <font color="...">, and WebVTT's
// <c.class>, <v Name>, <00:01.000>), SSA/ASS writes override blocks such as {\i1}, {\an8} or
// {\pos(10,20)}, and the soft break \n and the hard space \h. Text written in drawing mode
// (\p1 ... \p0) is a vector shape, never words.
//
// toPaneHtml gives the line in the small HTML dialect of the subtitle pane (see PlayerHtml):
// italic, bold, underline and colour become <i>, <b>, <u> and <font color="#rrggbb">, every tag
// it opens is closed within the line, the text is escaped, every other tag and override block is
// gone. A closing tag whose opener is on an earlier line (SubRip "<i>one" / "two</i>") styles
// its line from the start. toPlainText gives the same words without any markup, for the list
// window. Neither touches the track: the cells keep the file's text.
//
// One line gives at most MaxLineCharacters characters (code points; a character outside the
// Basic Multilingual Plane is never split), so a line of megabytes cannot hold the window up
// in its text layout. Work is linear in the line's length.
//
// Pure functions; any thread.
class SubtitleMarkup
{
public:
    static constexpr int MaxLineCharacters = 2000;

    static QString toPaneHtml(QStringView line);
    static QString toPlainText(QStringView line);
};
