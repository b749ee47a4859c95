#pragma once

#include <QString>
#include <QStringView>

// Small text routines shared by the subtitle readers: trimming, removal of SSA/ASS override
// blocks, and cutting a subtitle text into the three display lines of a row. Pure functions,
// any thread.

// The first count characters of text, where a character is a Unicode code point: a surrogate
// pair counts once and is never cut.
QStringView firstCodePoints(QStringView text, qsizetype count);
// Where the code point of the given index begins in text (text.size() when text is shorter).
qsizetype codePointOffset(QStringView text, qsizetype index);

// True for a line that is empty or holds only spaces and control characters: the line that
// separates two subtitles.
bool isBlankLine(QStringView line);

// The text without characters of code 0 to 32 at either end.
QStringView trimControlCharacters(QStringView text);

// Removes brace blocks: while the first "{" comes before the first "}", everything from that
// "{" to that "}" is deleted. A "}" before the first "{" ends the removal, so later blocks stay;
// nested braces are not paired. Runs in one pass, so a long line full of blocks stays cheap.
QString removeBraceBlocks(const QString &text);
// The same, written to out (room for text.size() characters); returns the length written.
qsizetype removeBraceBlocks(QStringView text, QChar *out);

// The three text cells of a row.
struct DisplayLines
{
    QString line1;
    QString line2;
    QString line3;
};

// Splits a subtitle text at a break mark ("\N" for SSA/ASS, "[br]" for SubViewer): Line 1 is
// the text before the first mark (the whole text without a mark); of the at most 255 characters
// (code points) after it, Line 2 is the part before the next mark (or all of them) and Line 3
// the rest, where any further marks stay as written.
// Without a mark, Line 1 shares the text's storage.
DisplayLines splitDisplayLines(const QString &text, QStringView breakMark);
DisplayLines splitDisplayLines(QStringView text, QStringView breakMark);

// The same split as pieces of the text, for the readers, which store places instead of copies.
struct DisplayLineViews
{
    QStringView line1;
    QStringView line2;
    QStringView line3;
};
DisplayLineViews splitDisplayLineViews(QStringView text, QStringView breakMark);
