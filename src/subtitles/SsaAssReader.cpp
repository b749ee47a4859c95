#include "subtitles/SsaAssReader.h"

#include "subtitles/SubtitleTime.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TextSplitting.h"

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
template <typename OnField>
void forEachField(QStringView line, qsizetype keywordLength, OnField &&onField)
{
    qsizetype from = keywordLength;
    for (int number = 1;; ++number) {
        const qsizetype comma = line.indexOf(u',', from);
        const qsizetype to = comma < 0 ? line.size() : comma;
        if (!onField(number, from, line.sliced(from, to - from)) || comma < 0)
            return;
        from = comma + 1;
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

void readDialogueLine(const QString &line, const Columns &columns, QStringList &cells)
{
    static constexpr qsizetype KeywordLength = 9; // "Dialogue:"
    const QStringView view(line);
    forEachField(view, KeywordLength, [&](int number, qsizetype fieldStart, QStringView field) {
        if (number == columns.start) {
            cells[SubtitleTrack::From] = rewriteCentisecondTime(trimControlCharacters(field));
        } else if (number == columns.end) {
            cells[SubtitleTrack::To] = rewriteCentisecondTime(trimControlCharacters(field));
        } else if (number == columns.text) {
            // The text runs to the end of the line, so commas in it stay.
            const QStringView text =
                trimControlCharacters(view.sliced(fieldStart).left(MaxTextLength));
            DisplayLines split = splitDisplayLines(text, u"\\N");
            cells[SubtitleTrack::Line1] = std::move(split.line1);
            cells[SubtitleTrack::Line2] = std::move(split.line2);
            cells[SubtitleTrack::Line3] = std::move(split.line3);
            return false;
        }
        return true;
    });
}

} // namespace

void readSsaAss(SubtitleLines &lines, SubtitleTrack &track)
{
    const qsizetype header = lines.indexOf(QStringLiteral("[Events]"));
    if (header < 0)
        return;

    QList<SubtitleRow> rows;
    rows.reserve(lines.size() - header);
    const int firstNumber = track.count() + 1;
    Columns columns;
    for (qsizetype index = header + 1; index < lines.size(); ++index) {
        if (lines.at(index).startsWith(u"Format:")) {
            columns = readFormatLine(lines.at(index));
            continue;
        }
        if (!lines.at(index).startsWith(u"Dialogue:") || !columns.complete())
            continue;

        lines[index] = removeBraceBlocks(lines.at(index));
        QStringList &cells = rows.emplace_back().cells;
        cells.reserve(SubtitleTrack::ColumnCount);
        cells.append(QString::number(firstNumber + rows.size() - 1));
        cells.resize(SubtitleTrack::ColumnCount);
        readDialogueLine(lines.at(index), columns, cells);
    }
    track.appendRows(std::move(rows));
}
