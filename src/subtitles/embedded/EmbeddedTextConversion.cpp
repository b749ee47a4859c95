/*
 * Rewrites the packets of an embedded track as the text of a subtitle file, so that the ordinary
 * file readers can load it. sidecarTextOf picks the SubRip, WebVTT or ASS writer, and each of
 * these takes its events from eventsOf, which settles order and end times. readSidecarText is the
 * second half: it decodes the finished bytes and runs the reader that matches the format recorded
 * with them.
 */
#include "subtitles/embedded/EmbeddedTextConversion.h"

#include "subtitles/SsaAssReader.h"
#include "subtitles/SubRipReader.h"
#include "subtitles/SubtitleLineLoader.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/WebVttReader.h"

#include <QByteArrayList>
#include <QList>

#include <algorithm>
#include <cstdio>

namespace {

// An event whose container gives no end lasts until the next one starts; the last such event
// keeps this long, as a reader of a subtitle file without end times would show it.
constexpr qint64 OpenEndMs = 5000;

// Used when a header names no event columns; eventColumns both writes this line and parses it, so
// the two cannot differ.
const QByteArray AssDefaultFormat
    = "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text";

// packet points into the caller's packet list, which must stay alive and unchanged while the
// events are used.
struct Event
{
    qint64 startMs;
    qint64 endMs;
    const EmbeddedPacket *packet;
};

// The events in file order, each with its end.
QList<Event> eventsOf(const QList<EmbeddedPacket> &packets)
{
    QList<const EmbeddedPacket *> ordered;
    ordered.reserve(packets.size());
    for (const EmbeddedPacket &packet : packets)
        ordered.append(&packet);
    // Stable, so that packets with the same file position keep their order in the list.
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const EmbeddedPacket *a, const EmbeddedPacket *b) {
            return a->filePosition < b->filePosition;
        });
    QList<qint64> starts;
    for (const EmbeddedPacket *packet : std::as_const(ordered))
        starts.append(packet->startMs);
    // The start times need their own sorted list because file order need not be time order, and
    // the search below relies on sorting.
    std::sort(starts.begin(), starts.end());

    QList<Event> events;
    events.reserve(ordered.size());
    for (const EmbeddedPacket *packet : std::as_const(ordered)) {
        qint64 end = packet->startMs + packet->durationMs;
        if (packet->durationMs < 0) {
            // upper_bound passes over events that start at the same moment, which would otherwise
            // end at once. With open-ended starts at 1000, 1000 and 4000, the first two end at
            // 4000 and the last at 9000.
            const auto next = std::upper_bound(starts.cbegin(), starts.cend(), packet->startMs);
            end = next != starts.cend() ? *next : packet->startMs + OpenEndMs;
        }
        events.append({ packet->startMs, end, packet });
    }
    return events;
}

// hh:mm:ss,mmm (SubRip) or hh:mm:ss.mmm (WebVTT); hours take more digits past 99.
QByteArray clockTime(qint64 ms, char fractionMark)
{
    // A negative time would print minus signs within the fields, so it becomes zero.
    ms = std::max<qint64>(ms, 0);
    char text[40];
    // 3723004 ms gives 01:02:03 and the fraction 004.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%c%03lld", ms / 3600000, ms / 60000 % 60,
        ms / 1000 % 60, fractionMark, ms % 1000);
    return QByteArray(text);
}

// h:mm:ss.cc, to the nearest centisecond.
QByteArray assTime(qint64 ms)
{
    // Rounding comes before the split into fields, so that it carries: 1995 ms becomes 200
    // centiseconds and prints as 0:00:02.00.
    const qint64 cs = (std::max<qint64>(ms, 0) + 5) / 10;
    char text[40];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", cs / 360000, cs / 6000 % 60,
        cs / 100 % 60, cs % 100);
    return QByteArray(text);
}

// A packet's text without the line ends and zero bytes a muxer may leave after it.
QByteArray trimmedText(QByteArrayView data)
{
    // Only the end is trimmed; leading spaces and line breaks belong to the text.
    qsizetype end = data.size();
    while (end > 0 && (data[end - 1] == '\n' || data[end - 1] == '\r' || data[end - 1] == '\0'))
        --end;
    return data.first(end).toByteArray();
}

QByteArray subRipText(const QList<EmbeddedPacket> &packets, bool dropEmpty)
{
    QByteArray text;
    int number = 0;
    for (const Event &event : eventsOf(packets)) {
        const QByteArray body = trimmedText(event.packet->data);
        if (dropEmpty && body.isEmpty())
            continue;
        // The number is raised only for events that are written, so dropped ones leave no gap. The
        // blank line after the body ends the cue.
        text += QByteArray::number(++number) + "\r\n" + clockTime(event.startMs, ',') + " --> "
            + clockTime(event.endMs, ',') + "\r\n" + body + "\r\n\r\n";
    }
    return text;
}

QByteArray webVttText(
    const QByteArray &header, const QList<EmbeddedPacket> &packets, bool cueDataFirst)
{
    QByteArray text = trimmedText(header);
    // A header without the signature is replaced, not completed, because a WebVTT file has to
    // begin with it.
    if (!text.startsWith("WEBVTT"))
        text = "WEBVTT";
    text += "\n\n";
    for (const Event &event : eventsOf(packets)) {
        QByteArray identifier;
        QByteArray settings;
        QByteArray payload;
        if (cueDataFirst) {
            // WebM: "identifier\nsettings\n" before the cue's text.
            const QByteArray &data = event.packet->data;
            const qsizetype first = data.indexOf('\n');
            // Both line breaks must be present. "7\nline:0\nHello" gives identifier "7", settings
            // "line:0" and text "Hello"; with fewer breaks the whole packet is taken as text.
            const qsizetype second = first < 0 ? -1 : data.indexOf('\n', first + 1);
            if (second >= 0) {
                identifier = data.first(first);
                settings = data.sliced(first + 1, second - first - 1);
                payload = data.sliced(second + 1);
            } else {
                payload = data;
            }
        } else {
            // Matroska: the text alone; "settings\nidentifier\n" in the block addition.
            payload = event.packet->data;
            const QByteArrayList parts = event.packet->additional.split('\n');
            // value() gives an empty array for a part that is not there, so a packet without a
            // block addition has neither settings nor identifier.
            settings = parts.value(0);
            identifier = parts.value(1);
        }
        // Trimming also removes a CR left by splitting at LF, which would otherwise end up inside
        // the cue's lines.
        identifier = identifier.trimmed();
        settings = settings.trimmed();
        if (!identifier.isEmpty())
            text += identifier + '\n';
        text += clockTime(event.startMs, '.') + " --> " + clockTime(event.endMs, '.');
        if (!settings.isEmpty())
            text += ' ' + settings;
        text += '\n' + trimmedText(payload) + "\n\n";
    }
    return text;
}

// The names of the [Events] section's Format line in the header, trimmed; the default ASS
// columns when the header has none (then the line is added).
QByteArrayList eventColumns(QByteArray &header, const QByteArray &lineEnd)
{
    // The search for columns starts here, so that the Format line of an earlier styles section is
    // not taken for the events' one.
    const qsizetype events = header.indexOf("[Events]");
    if (events < 0) {
        if (!header.isEmpty())
            header += lineEnd;
        header += "[Events]" + lineEnd;
    }
    QByteArrayList columns;
    const QByteArrayList lines = header.sliced(std::max<qsizetype>(events, 0)).split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("Format:")) {
            // A later Format line replaces the columns of an earlier one.
            columns.clear();
            for (const QByteArray &name : trimmed.sliced(7).split(','))
                columns.append(name.trimmed());
        }
    }
    // Without an [Events] section, anything collected came from other sections and is discarded.
    // The default line goes to the end of the header, where the dialogue lines will follow it.
    if (events < 0 || columns.isEmpty()) {
        header += AssDefaultFormat + lineEnd;
        columns.clear();
        for (const QByteArray &name : AssDefaultFormat.sliced(7).split(','))
            columns.append(name.trimmed());
    }
    return columns;
}

QByteArray assText(const QByteArray &trackHeader, const QList<EmbeddedPacket> &packets)
{
    QByteArray header = trimmedText(trackHeader);
    const QByteArray lineEnd = header.contains("\r\n") ? "\r\n" : "\n";
    // trimmedText took the last line end away; it is put back so that whatever is appended begins
    // on its own line.
    if (!header.isEmpty())
        header += lineEnd;
    const QByteArrayList columns = eventColumns(header, lineEnd);
    // The ten default columns give 10 - 2 + 1 = 9 fields: ReadOrder, Layer, Style, Name, three
    // margins, Effect and Text.
    const qsizetype fieldCount = columns.size() - 2 + 1; // no Start and End; ReadOrder first

    struct Dialogue
    {
        qint64 readOrder;
        qsizetype fileOrder;
        QByteArray line;
    };
    QList<Dialogue> dialogues;
    for (const Event &event : eventsOf(packets)) {
        // ReadOrder, then the Format columns without Start and End; the last takes the rest.
        const QByteArray data = trimmedText(event.packet->data);
        QByteArrayList fields;
        qsizetype from = 0;
        // Stops one field early so that commas in the text survive: "3,0,Default,,0,0,0,,Hello,
        // world" yields eight fields here and "Hello, world" as the ninth. A packet with too few
        // commas simply yields fewer fields.
        while (fields.size() + 1 < fieldCount) {
            const qsizetype comma = data.indexOf(',', from);
            if (comma < 0)
                break;
            fields.append(data.sliced(from, comma - from));
            from = comma + 1;
        }
        fields.append(data.sliced(std::min(from, data.size())));
        bool numbered = false;
        const qint64 readOrder = fields.value(0).trimmed().toLongLong(&numbered);

        QByteArray line = "Dialogue: ";
        // Field 0 is ReadOrder, which orders the lines but is not written to them.
        qsizetype next = 1;
        for (qsizetype column = 0; column < columns.size(); ++column) {
            if (column > 0)
                line += ',';
            if (columns[column].compare("Start", Qt::CaseInsensitive) == 0)
                line += assTime(event.startMs);
            else if (columns[column].compare("End", Qt::CaseInsensitive) == 0)
                line += assTime(event.endMs);
            else
                line += fields.value(next++);
        }
        // A packet whose first field is not a number sorts after the numbered ones;
        // dialogues.size() is its place in file order.
        dialogues.append(
            { numbered ? readOrder : std::numeric_limits<qint64>::max(), dialogues.size(), line });
    }
    // The lines in the order of the original file.
    std::stable_sort(dialogues.begin(), dialogues.end(), [](const Dialogue &a, const Dialogue &b) {
        // Equal ReadOrder values fall back to file order.
        return std::tie(a.readOrder, a.fileOrder) < std::tie(b.readOrder, b.fileOrder);
    });
    QByteArray text = header;
    for (const Dialogue &dialogue : std::as_const(dialogues))
        text += dialogue.line + lineEnd;
    return text;
}

} // namespace

EmbeddedSidecarText sidecarTextOf(EmbeddedTextFormat format, const EmbeddedTrackRead &read)
{
    EmbeddedSidecarText result;
    switch (format) {
    case EmbeddedTextFormat::Ass:
        result.text = assText(read.header, read.packets);
        result.format = SubtitleFormat::SsaAss;
        result.extension = QStringLiteral(".ass");
        break;
    case EmbeddedTextFormat::WebVtt:
    case EmbeddedTextFormat::WebmVtt:
        // The flag tells the writer where the cue's identifier and settings are: ahead of the text
        // in the packet for WebmVtt, in the block addition otherwise.
        result.text = webVttText(read.header, read.packets, format == EmbeddedTextFormat::WebmVtt);
        result.format = SubtitleFormat::WebVtt;
        result.extension = QStringLiteral(".vtt");
        break;
    // These formats have no track header to carry over, so read.header is ignored. Outside MovText
    // an empty packet still becomes a numbered cue.
    case EmbeddedTextFormat::SubRip:
    case EmbeddedTextFormat::Plain:
    case EmbeddedTextFormat::MovText:
    case EmbeddedTextFormat::None:
        // mov_text fills the gaps between subtitles with empty samples.
        result.text = subRipText(read.packets, format == EmbeddedTextFormat::MovText);
        result.format = SubtitleFormat::SubRip;
        result.extension = QStringLiteral(".srt");
        break;
    }
    return result;
}

void readSidecarText(const EmbeddedSidecarText &text, SubtitleTrack &track, int fallbackCodePage,
    QByteArray *encodingUsed)
{
    SubtitleDecoding decoding;
    decoding.fallbackCodePage = fallbackCodePage;
    // The writers copied header and packet bytes without decoding them, so the encoding is settled
    // here, once for the whole text.
    SubtitleLines lines = decodeSubtitleBytes(text.text, decoding, encodingUsed);
    switch (text.format) {
    case SubtitleFormat::SsaAss:
        readSsaAss(lines, track);
        break;
    case SubtitleFormat::WebVtt:
        readWebVtt(lines, track);
        break;
    // SubRip is the format sidecarTextOf gives to everything that is neither ASS nor WebVTT.
    default:
        readSubRip(lines, track);
        break;
    }
}
