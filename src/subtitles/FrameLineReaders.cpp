/*
 * Reads MicroDVD and MPL2 subtitles, one line to a row. Both readers pass each line through
 * readBracketedTimes, which gives the two numbers and the place where the text begins, then
 * convert the numbers to milliseconds and let addRow cut the text into line cells. MicroDVD has
 * two extra steps: its first subtitle may set the frame rate, and style codes are taken out before
 * the cut. The format tests use the same bracket parser as the readers, so the two agree on what a
 * subtitle line is.
 */
#include "subtitles/FrameLineReaders.h"

#include "subtitles/CueReading.h"
#include "subtitles/SubtitleTrack.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace {

// The two bracketed numbers at the start of a line and where the text after them begins.
struct BracketedTimes
{
    qint64 start = 0;
    qint64 end = 0;
    qsizetype textStart = 0;
};

// Reads "<open>digits<close>" at the given place; returns the place after it, or -1.
qsizetype readBracketedNumber(
    QStringView line, qsizetype at, QChar open, QChar close, qint64 &value)
{
    // Twelve digits keep the value, and its product with 100 in readMpl2, well inside qint64. A
    // thirteenth digit stops the loop and then fails the test for the closing bracket.
    constexpr qsizetype MaxDigits = 12;
    if (at >= line.size() || line[at] != open)
        return -1;
    ++at;
    const qsizetype first = at;
    value = 0;
    while (at < line.size() && line[at] >= u'0' && line[at] <= u'9' && at - first < MaxDigits) {
        value = value * 10 + (line[at].unicode() - u'0');
        ++at;
    }
    // Refuses empty brackets such as "{}" as well as a number cut off by the end of the line.
    if (at == first || at >= line.size() || line[at] != close)
        return -1;
    return at + 1;
}

std::optional<BracketedTimes> readBracketedTimes(QStringView line, QChar open, QChar close)
{
    qsizetype at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
        ++at;
    BracketedTimes times;
    at = readBracketedNumber(line, at, open, close, times.start);
    if (at < 0)
        return std::nullopt;
    // The second bracket must follow the first directly; blanks are accepted only in front of the
    // pair.
    at = readBracketedNumber(line, at, open, close, times.end);
    if (at < 0)
        return std::nullopt;
    times.textStart = at;
    return times;
}

// A MicroDVD style code: "{", a letter, ":", anything but braces, "}". Returns its length or 0.
qsizetype styleCodeLength(QStringView text, qsizetype at)
{
    // At least one character must follow the colon, if only the closing brace. "{y:i}" gives a
    // length of 5.
    if (at + 3 >= text.size() || text[at] != u'{' || !text[at + 1].isLetter()
        || text[at + 2] != u':')
        return 0;
    for (qsizetype i = at + 3; i < text.size(); ++i) {
        if (text[i] == u'}')
            return i + 1 - at;
        // Another opening brace means that the first one starts no code; it is kept as text, and
        // the search goes on behind it.
        if (text[i] == u'{')
            return 0;
    }
    return 0;
}

QString withoutStyleCodes(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype code = styleCodeLength(text, i)) {
            i += code;
            continue;
        }
        result.append(text[i++]);
    }
    return result;
}

// Lets readMicroDvd avoid a copy for lines without codes, whose pieces can then lie in the loaded
// line itself.
bool hasStyleCode(QStringView text)
{
    for (qsizetype i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1)) {
        if (styleCodeLength(text, i))
            return true;
    }
    return false;
}

// One row: the times and the text cut at "|" into the line cells.
void addRow(SubtitleRowBatch &rows, qint64 fromMilliseconds, qint64 toMilliseconds,
    QStringView text, const QString &source)
{
    rows.addRow(SubtitleTrack::ColumnCount);
    rows.setRowNumberCell(SubtitleTrack::Number);
    rows.setTimeCell(SubtitleTrack::From, fromMilliseconds);
    rows.setTimeCell(SubtitleTrack::To, toMilliseconds);
    QVarLengthArray<LinePiece, 4> pieces;
    qsizetype begin = 0;
    // Empty text still gives one empty piece, and "a||b" gives "a", "" and "b", so an empty
    // display line keeps its place.
    while (true) {
        const qsizetype bar = text.indexOf(u'|', begin);
        const qsizetype end = bar < 0 ? text.size() : bar;
        pieces.append(LinePiece { text.sliced(begin, end - begin), &source });
        if (bar < 0)
            break;
        begin = bar + 1;
    }
    setTextLines(rows, pieces.constData(), pieces.size());
}

// The frame rate a first subtitle names, such as "23.976" or "25".
std::optional<double> frameRateText(QStringView text)
{
    // A decimal comma is accepted too: "23,976" is read as 23.976.
    const QByteArray bytes = text.trimmed().toLatin1().replace(',', '.');
    double value = 0;
    const char *last = bytes.constData() + bytes.size();
    const auto [end, error] = std::from_chars(bytes.constData(), last, value);
    // The number must fill the whole text, so "25 fps" stays an ordinary subtitle. The negated
    // range test also refuses NaN, which from_chars can read.
    if (error != std::errc() || end != last || !(value > 0 && value < 1000))
        return std::nullopt;
    return value;
}

} // namespace

void readMicroDvd(const SubtitleLines &lines, SubtitleTrack &track, double filmFramesPerSecond)
{
    SubtitleRowBatch rows(lines.size() + 1);
    double framesPerSecond
        = filmFramesPerSecond > 0 ? filmFramesPerSecond : DefaultMicroDvdFramesPerSecond;
    bool first = true;
    for (const QString &line : lines) {
        const std::optional<BracketedTimes> times = readBracketedTimes(line, u'{', u'}');
        if (!times)
            continue;
        const QStringView text = QStringView(line).sliced(times->textStart);
        if (first) {
            // Cleared by the first line with valid brackets, whatever its text, so a later
            // "{1}{1}25" is an ordinary row.
            first = false;
            if (times->start <= 1 && times->end <= 1) {
                if (const std::optional<double> rate = frameRateText(text)) {
                    framesPerSecond = *rate;
                    continue;
                }
            }
        }
        // Captures the rate by value, so it is made after the first subtitle has had its chance to
        // change it. Frame 240 at 24 frames per second gives 240 * 1000 / 24 = 10000 ms.
        const auto milliseconds = [framesPerSecond](qint64 frame) {
            return qint64(std::llround(double(frame) * 1000.0 / framesPerSecond));
        };
        if (hasStyleCode(text)) {
            const QString cleaned = withoutStyleCodes(text);
            // The pieces point into cleaned, so cleaned and not line has to be given as their
            // source.
            addRow(rows, milliseconds(times->start), milliseconds(times->end), cleaned, cleaned);
        } else {
            addRow(rows, milliseconds(times->start), milliseconds(times->end), text, line);
        }
    }
    track.appendRows(std::move(rows));
}

bool isMicroDvdLine(const QString &line)
{
    return readBracketedTimes(line, u'{', u'}').has_value();
}

bool isMpl2Line(const QString &line)
{
    return readBracketedTimes(line, u'[', u']').has_value();
}

void readMpl2(const SubtitleLines &lines, SubtitleTrack &track)
{
    constexpr qint64 MillisecondsPerTenth = 100;
    SubtitleRowBatch rows(lines.size() + 1);
    for (const QString &line : lines) {
        const std::optional<BracketedTimes> times = readBracketedTimes(line, u'[', u']');
        if (!times)
            continue;
        // "[15][32]" gives 1500 ms and 3200 ms.
        addRow(rows, times->start * MillisecondsPerTenth, times->end * MillisecondsPerTenth,
            QStringView(line).sliced(times->textStart), line);
    }
    track.appendRows(std::move(rows));
}
