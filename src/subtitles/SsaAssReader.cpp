#include "subtitles/SsaAssReader.h"

#include "subtitles/SharedText.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

#include <optional>

namespace {

constexpr qsizetype MaxTextLength = 255;

struct Columns
{
    int start = -1;
    int end = -1;
    int text = -1;

    bool complete() const { return start != -1 && end != -1 && text != -1; }
};

// Calls onField(number, fieldStart, field) for the comma-separated fields of line after the
// keyword, numbered from 1, until onField returns false or the line ends.
template<typename OnField>
void forEachField(QStringView line, qsizetype keywordLength, OnField &&onField)
{
    // Fields are short: a plain scan finds the next comma sooner than a library search would.
    qsizetype from = keywordLength;
    for (int number = 1;; ++number) {
        qsizetype to = from;
        while (to < line.size() && line[to] != u',')
            ++to;
        if (!onField(number, from, line.sliced(from, to - from)) || to == line.size())
            return;
        from = to + 1;
    }
}

// Column names are matched whatever their case; only ASCII letters make up the names sought.
bool equalsAsciiLower(QStringView text, QLatin1StringView lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(lowerName[i].unicode()))
            return false;
    }
    return true;
}

Columns readFormatLine(QStringView line)
{
    static constexpr qsizetype KeywordLength = 7; // "Format:"
    Columns columns;
    forEachField(line, KeywordLength, [&columns](int number, qsizetype, QStringView field) {
        const QStringView name = trimControlCharacters(field);
        if (equalsAsciiLower(name, QLatin1StringView("text")))
            columns.text = number;
        else if (equalsAsciiLower(name, QLatin1StringView("start")))
            columns.start = number;
        else if (equalsAsciiLower(name, QLatin1StringView("end")))
            columns.end = number;
        return true;
    });
    return columns;
}

void readDialogueLine(const QString &line, const Columns &columns, SubtitleRowBatch &rows)
{
    static constexpr qsizetype KeywordLength = 9; // "Dialogue:"
    const QStringView view(line);
    forEachField(view, KeywordLength, [&](int number, qsizetype fieldStart, QStringView field) {
        // The times are stored as they stand and rewritten when they are read.
        if (number == columns.start) {
            rows.setCell(SubtitleTrack::From, trimControlCharacters(field), line,
                SubtitleCellKind::CentisecondTime);
        } else if (number == columns.end) {
            rows.setCell(SubtitleTrack::To, trimControlCharacters(field), line,
                SubtitleCellKind::CentisecondTime);
        } else if (number == columns.text) {
            // The text runs to the end of the line, so commas in it stay.
            const QStringView text
                = trimControlCharacters(firstCodePoints(view.sliced(fieldStart), MaxTextLength));
            const DisplayLineViews split = splitDisplayLineViews(text, u"\\N");
            rows.setCell(SubtitleTrack::Line1, split.line1, line);
            rows.setCell(SubtitleTrack::Line2, split.line2, line);
            rows.setCell(SubtitleTrack::Line3, split.line3, line);
            return false;
        }
        return true;
    });
}

// The line without its brace blocks, written into the arena so that it too shares a buffer with
// the other lines; std::nullopt when the line has none to lose.
std::optional<QString> cleanedLine(const QString &line, SharedTextArena &arena)
{
    if (!line.contains(u'{'))
        return std::nullopt;
    QChar *const out = arena.reserve(line.size());
    const qsizetype length = removeBraceBlocks(line, out);
    if (length == line.size())
        return std::nullopt;
    return arena.commit(length);
}

} // namespace

void readSsaAss(SubtitleLines &lines, SubtitleTrack &track)
{
    const qsizetype header = lines.indexOf(QStringLiteral("[Events]"));
    if (header < 0)
        return;

    SubtitleRowBatch rows(lines.size() - header);
    // A cleaned line is never longer than the line, so one buffer as big as all the lines after
    // the header holds them all; it is made when the first line is cleaned, and only the part
    // written to is ever touched.
    qsizetype eventChars = 0;
    for (qsizetype index = header + 1; index < lines.size(); ++index)
        eventChars += lines.at(index).size() + 1;
    SharedTextArena cleanedLines(eventChars);
    Columns columns;
    for (qsizetype index = header + 1; index < lines.size(); ++index) {
        if (lines.at(index).startsWith(u"Format:")) {
            columns = readFormatLine(lines.at(index));
            continue;
        }
        if (!lines.at(index).startsWith(u"Dialogue:") || !columns.complete())
            continue;

        if (std::optional<QString> cleaned = cleanedLine(lines.at(index), cleanedLines))
            lines[index] = std::move(*cleaned);
        // The Number is the row's position in the track.
        rows.addRow(SubtitleTrack::ColumnCount);
        rows.setRowNumberCell(SubtitleTrack::Number);
        readDialogueLine(lines.at(index), columns, rows);
    }
    track.appendRows(std::move(rows));
}
