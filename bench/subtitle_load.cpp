// Measures how long the player takes to load a subtitle file into a track (read, split, decode,
// read rows) and how much memory that takes, for generated SubRip, ASS, SubViewer, MicroDVD and
// WebVTT files of 1,000, 10,000, 100,000 and 1,000,000 entries, and for SubRip files of Western
// and Cyrillic text in UTF-8 and in their legacy code pages (Windows-1252, Windows-1251).
//
//   bench_subtitle_load                  generate the files in a temporary folder and measure each
//   bench_subtitle_load --generate DIR   write the files to DIR, print their paths
//   bench_subtitle_load --load FILE      load FILE once and exit (for timing whole processes)
//   bench_subtitle_load --measure FILE   load FILE in this fresh process, then again into memory
//                                        that is already mapped; print the milliseconds of both,
//                                        the peak resident set before and after the first in KiB
//                                        and the rows
//   bench_subtitle_load --freeze FILE [--build-on-tick]
//                                        open FILE's film (FILE with ".avi") through the open flow
//                                        with the synchroniser and a list view on the offscreen
//                                        platform; print the longest time in ms that the event
//                                        loop waited from the open to the first subtitle shown,
//                                        that whole time, and the rows. --build-on-tick: the
//                                        first tick builds the time index instead of the loader

#include "core/Settings.h"
#include "playback/MediaOpener.h"
#include "playback/SubtitleSyncState.h"
#include "playback/SubtitleSynchronizer.h"
#include "playback/SubtitleTimeIndex.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleLoading.h"
#include "subtitles/SubtitleTrack.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "FakeSubtitlePaneHost.h"
#include "ScriptedMediaControl.h"

#include <iconv.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int EntryCounts[] = { 1000, 10000, 100000, 1000000 };

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Entries start every 0.3 seconds and last 0.25 seconds, so that even 100,000 of them end before
// ten hours: the SubViewer form has no room for hours from 10 on.
constexpr qint64 EntryStepCentiseconds = 30;
constexpr qint64 EntryLengthCentiseconds = 25;

QString srtTime(qint64 centiseconds)
{
    const qint64 ms = centiseconds * 10;
    return QString::asprintf(
        "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

QString centisecondTime(qint64 centiseconds, bool twoDigitHours)
{
    return QString::asprintf(
        twoDigitHours ? "%02lld:%02lld:%02lld.%02lld" : "%lld:%02lld:%02lld.%02lld",
        centiseconds / 360000, centiseconds / 6000 % 60, centiseconds / 100 % 60,
        centiseconds % 100);
}

// Texts of the kind films have, some with accented letters, some on two lines.
QString firstLine(int i)
{
    static const char *const texts[] = { "Where were you last night?",
        "I told you, I was at the caf\u00e9 with Ren\u00e9e.",
        "We have to leave before it gets dark.", "\u00c7a va, mon ami? On y va!",
        "Don't look back, whatever you hear.", "Stra\u00dfe, Gr\u00fc\u00dfe und Sch\u00f6nes." };
    return QString::fromUtf8(texts[i % 6]);
}

QString secondLine(int i)
{
    return i % 3 == 0 ? QStringLiteral("- And then what happened?") : QString();
}

// Russian texts of about the same length; in UTF-8 each letter takes two bytes.
QString cyrillicLine(int i)
{
    static const char *const texts[] = { "Где ты был вчера?", "Я же сказал, я был в кафе.",
        "Надо уйти до темноты.", "Не оглядывайся!", "Ёлки зелёные, опять дождь." };
    return QString::fromUtf8(texts[i % 5]);
}

// Text in a legacy code page through glibc's iconv, as an editor of that code page saves it.
QByteArray encodeLegacy(const QString &text, const char *codePage)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray result(utf8.size(), Qt::Uninitialized);
    iconv_t cd = iconv_open(codePage, "UTF-8");
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    char *outPtr = result.data();
    size_t outLeft = size_t(result.size());
    if (cd == reinterpret_cast<iconv_t>(-1)
        || iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
        std::fprintf(stderr, "cannot encode in %s\n", codePage);
        std::exit(1);
    }
    iconv_close(cd);
    result.truncate(result.size() - qsizetype(outLeft));
    return result;
}

QString subRipText(int entries, QString (*line1)(int))
{
    QString text;
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        text += QString::number(i + 1) + "\r\n" + srtTime(start) + " --> "
            + srtTime(start + EntryLengthCentiseconds) + "\r\n"
            + (i % 5 == 0 ? "<i>" + line1(i) + "</i>" : line1(i)) + "\r\n";
        if (!secondLine(i).isEmpty())
            text += secondLine(i) + "\r\n";
        text += "\r\n";
    }
    return text;
}

QByteArray makeWestern1252(int entries)
{
    return encodeLegacy(subRipText(entries, firstLine), "CP1252");
}

QByteArray makeCyrillicUtf8(int entries)
{
    return subRipText(entries, cyrillicLine).toUtf8();
}

QByteArray makeCyrillic1251(int entries)
{
    return encodeLegacy(subRipText(entries, cyrillicLine), "CP1251");
}

QByteArray makeSubRip(int entries)
{
    QString text;
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        text += QString::number(i + 1) + "\r\n" + srtTime(start) + " --> "
            + srtTime(start + EntryLengthCentiseconds) + "\r\n"
            + (i % 5 == 0 ? "<i>" + firstLine(i) + "</i>" : firstLine(i)) + "\r\n";
        if (!secondLine(i).isEmpty())
            text += secondLine(i) + "\r\n";
        text += "\r\n";
    }
    return text.toUtf8();
}

QByteArray makeAss(int entries)
{
    QString text = QStringLiteral(
        "[Script Info]\r\nTitle: Benchmark\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: "
        "720\r\n\r\n"
        "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
        "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
        "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
        "Style: Default,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H64000000,0,0,0,0,100,100,0,0,"
        "1,2,1,2,20,20,30,1\r\n\r\n[Events]\r\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n");
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        QString line = i % 5 == 0 ? "{\\i1}" + firstLine(i) + "{\\i0}" : firstLine(i);
        if (!secondLine(i).isEmpty())
            line += "\\N" + secondLine(i);
        text += "Dialogue: 0," + centisecondTime(start, false) + ','
            + centisecondTime(start + EntryLengthCentiseconds, false) + ",Default,,0,0,0,," + line
            + "\r\n";
    }
    return text.toUtf8();
}

QByteArray makeSubViewer(int entries)
{
    QString text = QStringLiteral(
        "[INFORMATION]\r\n[TITLE]Benchmark\r\n[AUTHOR]\r\n[SOURCE]\r\n[PRG]\r\n[FILEPATH]\r\n"
        "[DELAY]0\r\n[CD TRACK]0\r\n[COMMENT]\r\n[END INFORMATION]\r\n[SUBTITLE]\r\n"
        "[COLF]&HFFFFFF,[STYLE]no,[SIZE]18,[FONT]Arial\r\n");
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        QString line = firstLine(i);
        if (!secondLine(i).isEmpty())
            line += "[br]" + secondLine(i);
        text += centisecondTime(start, true) + ','
            + centisecondTime(start + EntryLengthCentiseconds, true) + "\r\n" + line + "\r\n\r\n";
    }
    return text.toUtf8();
}

// Frames at 25 a second (a frame is 4 centiseconds), named by the first line as MicroDVD files do.
QByteArray makeMicroDvd(int entries)
{
    constexpr qint64 CentisecondsPerFrame = 4;
    QString text = QStringLiteral("{1}{1}25\r\n");
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        QString line = i % 5 == 0 ? "{y:i}" + firstLine(i) : firstLine(i);
        if (!secondLine(i).isEmpty())
            line += '|' + secondLine(i);
        text += QStringLiteral("{%1}{%2}")
                    .arg(start / CentisecondsPerFrame)
                    .arg((start + EntryLengthCentiseconds) / CentisecondsPerFrame)
            + line + "\r\n";
    }
    return text.toUtf8();
}

QString vttTime(qint64 centiseconds)
{
    const qint64 ms = centiseconds * 10;
    return QString::asprintf(
        "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

QByteArray makeWebVtt(int entries)
{
    QString text = QStringLiteral("WEBVTT\n\n");
    for (int i = 0; i < entries; ++i) {
        const qint64 start = qint64(i) * EntryStepCentiseconds;
        text += vttTime(start) + " --> " + vttTime(start + EntryLengthCentiseconds) + "\n"
            + (i % 5 == 0 ? "<i>" + firstLine(i) + "</i>" : firstLine(i)) + "\n";
        if (!secondLine(i).isEmpty())
            text += secondLine(i) + "\n";
        text += "\n";
    }
    return text.toUtf8();
}

struct GeneratedFile
{
    QString path;
    QString format;
    int entries;
};

QList<GeneratedFile> generate(const QString &folder)
{
    QList<GeneratedFile> files;
    for (const int entries : EntryCounts) {
        const struct
        {
            const char *format;
            const char *name; // the extension; MicroDVD and SubViewer share ".sub"
            QByteArray (*make)(int);
            const char *suffix;
        } kinds[] = { { "SubRip", "srt", makeSubRip, "" }, { "ASS", "ass", makeAss, "" },
            { "SubViewer", "sub", makeSubViewer, "" }, { "MicroDVD", "sub", makeMicroDvd, "-mdvd" },
            { "WebVTT", "vtt", makeWebVtt, "" },
            { "SRT cp1252", "srt", makeWestern1252, "-cp1252" },
            { "SRT ru UTF8", "srt", makeCyrillicUtf8, "-ru" },
            { "SRT cp1251", "srt", makeCyrillic1251, "-cp1251" } };
        for (const auto &kind : kinds) {
            const QString path = QDir(folder).filePath(
                QStringLiteral("bench%1%2.%3").arg(entries).arg(kind.suffix, kind.name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(kind.make(entries)) < 0) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                std::exit(1);
            }
            files.append({ path, QString::fromLatin1(kind.format), entries });
        }
    }
    return files;
}

// The peak resident set of this process image. getrusage() would not do: its maximum survives
// exec(), so a child started from a big parent would report the parent's peak.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Loads the file into the given lines and track; returns the milliseconds it took, or a
// negative number when the file cannot be read.
double loadInto(const QString &path, SubtitleLines &lines, SubtitleTrack &track)
{
    // The content chooses the reader; the extension only breaks ties.
    const SubtitleFormat format = formatForSubtitleFile(path).value_or(SubtitleFormat::SubRip);
    QElapsedTimer timer;
    timer.start();
    if (loadSubtitleTrack(path, format, lines, track, SubtitleLoadOptions())
        != SubtitleLoadResult::Loaded)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// One load in this fresh process, as the player makes it when a film is opened: nothing has been
// loaded or tuned before it, so it pays for every fresh page it touches. Then the loader's own
// work without the kernel's page faults: freed memory is kept mapped, one load maps it and the
// next is timed. Prints the milliseconds of the first and of the timed load, the peak resident
// set before and after the first in KiB, and the number of rows.
int measure(const QString &path)
{
    const long before = peakResidentKiB();
    double firstMs = 0;
    long after = 0;
    int rows = 0;
    {
        SubtitleLines lines;
        SubtitleTrack track;
        firstMs = loadInto(path, lines, track);
        after = peakResidentKiB();
        rows = track.count();
    }
    // Only now: the first load ran with the allocator as the player has it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    double againMs = 0;
    for (int round = 0; round < 2; ++round) {
        SubtitleLines lines;
        SubtitleTrack track;
        againMs = loadInto(path, lines, track);
    }
    if (firstMs < 0 || againMs < 0)
        return 1;
    out() << firstMs << ' ' << againMs << ' ' << before << ' ' << after << ' ' << rows << '\n';
    return 0;
}

// The open flow as the window runs it, on the offscreen platform: the opener, the synchroniser's
// ticks and a list view over the track, made as the list window makes its list (fixed row
// heights, no per-row sizing). While the subtitle file loads, a timer of 1 ms measures how long
// the event loop (the window's thread) is kept from its work, through the handover of the rows,
// the views' reaction to them and the first tick that shows a subtitle. With buildOnTick the
// loading thread's index is not handed over, so the first tick builds it (the old way).
int measureFreeze(const QString &subtitlePath, bool buildOnTick)
{
    ScriptedMediaControl media;
    SubtitleTrack track;
    SubtitleSyncState sync;
    Settings settings;
    QTimer timerSubs;
    const QString pending = replaceExtension(subtitlePath, u".avi");

    QTableView list;
    list.setModel(&track);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setWordWrap(false);
    list.verticalHeader()->hide();
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list.verticalHeader()->setDefaultSectionSize(17);
    for (int column = 0; column < SubtitleTrack::ColumnCount; ++column)
        list.horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
    list.horizontalHeader()->setSectionResizeMode(SubtitleTrack::Line1, QHeaderView::Stretch);
    list.resize(600, 400);
    list.show();

    FakeSubtitlePaneHost host(&sync);
    host.onSelect = [&list](int row) {
        list.selectRow(row);
        list.scrollTo(list.model()->index(row, 0));
    };
    SubtitleSynchronizer synchronizer(sync, track, host, settings, &media);
    MediaOpener opener(media, track, synchronizer, settings);
    opener.setPendingFile(pending);

    QElapsedTimer whole;
    QElapsedTimer sinceTick;
    qint64 longestNs = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    bool loaded = false;
    QObject::connect(&opener, &MediaOpener::subtitlesLoaded, [&] {
        loaded = true;
        // This loop steps the clock itself, on its own timer.
        synchronizer.stopTicks();
        timerSubs.start(100);
        if (buildOnTick)
            synchronizer.forgetTimeIndex();
    });
    // The film plays on: every subtitle tick after the load is at a new place in the track.
    QObject::connect(&timerSubs, &QTimer::timeout, [&] {
        sync.CurrentPosition = 3600.0 + double(whole.elapsed()) / 1000.0;
        synchronizer.RefreshSubtitle();
        if (!loaded || sync.CurrentSubIndex <= 0)
            return;
        // The turn of the loop that ends here counts too; then the list has drawn once more.
        QTimer::singleShot(50, [&] {
            longestNs = std::max(longestNs, sinceTick.nsecsElapsed());
            QCoreApplication::exit(0);
        });
        timerSubs.stop();
    });
    QTimer::singleShot(0, [&] {
        whole.start();
        sinceTick.start();
        tick.start();
        opener.B_OpenClick();
    });
    QCoreApplication::exec();
    out() << double(longestNs) / 1e6 << ' ' << double(whole.nsecsElapsed()) / 1e6 << ' '
          << track.count() << '\n';
    return track.count() > 0 ? 0 : 1;
}

template<typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int measureAll(const QString &program)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    out() << "Each figure is the median of 11 fresh processes (5 at 1,000,000 entries). first:\n"
             "the one load the player makes when a film is opened, the first in its process;\n"
             "again: a later load into memory that is already mapped (the loader's own work,\n"
             "without the kernel's page faults).\n\n"
             "format        entries   file KiB   first ms   us/entry   again ms   us/entry     rows"
             "   peak RSS MiB (load)\n";
    for (const GeneratedFile &file : generate(dir.path())) {
        QList<double> cold;
        QList<double> warm;
        QList<double> peaks;
        QList<double> growths;
        QString rows;
        const int runs = file.entries >= 1000000 ? 5 : 11;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            child.start(program, { "--measure", file.path });
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::fprintf(stderr, "measuring %s failed\n", qPrintable(file.path));
                return 1;
            }
            const QStringList fields
                = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' ');
            cold.append(fields.value(0).toDouble());
            warm.append(fields.value(1).toDouble());
            peaks.append(fields.value(3).toDouble() / 1024);
            growths.append((fields.value(3).toDouble() - fields.value(2).toDouble()) / 1024);
            rows = fields.value(4);
        }
        const double coldMs = median(cold);
        const double warmMs = median(warm);
        out() << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 (+%10)\n")
                     .arg(file.format, -11)
                     .arg(file.entries, 9)
                     .arg(QFileInfo(file.path).size() / 1024, 10)
                     .arg(coldMs, 10, 'f', 2)
                     .arg(coldMs * 1000 / file.entries, 10, 'f', 3)
                     .arg(warmMs, 10, 'f', 2)
                     .arg(warmMs * 1000 / file.entries, 10, 'f', 3)
                     .arg(rows, 8)
                     .arg(median(peaks), 8, 'f', 1)
                     .arg(median(growths), 0, 'f', 1);
        out().flush();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool freeze = argc >= 2 && std::strcmp(argv[1], "--freeze") == 0;
    // The list view needs widgets, but no display.
    if (freeze && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app(
        freeze ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == "--generate") {
        if (!QDir().mkpath(args.at(2)))
            return 1;
        for (const GeneratedFile &file : generate(args.at(2)))
            out() << file.format << ' ' << file.entries << ' ' << file.path << '\n';
        return 0;
    }
    if (args.size() == 3 && args.at(1) == "--load") {
        // The player keeps what it loaded, so the process ends without tearing it down.
        auto *lines = new SubtitleLines;
        auto *track = new SubtitleTrack;
        const int code = loadInto(args.at(2), *lines, *track) < 0 ? 1 : 0;
        std::fflush(stdout);
        std::_Exit(code);
    }
    if (args.size() == 3 && args.at(1) == "--measure")
        return measure(args.at(2));
    if (freeze && args.size() == 3)
        return measureFreeze(args.at(2), false);
    if (freeze && args.size() == 4 && args.at(3) == "--build-on-tick")
        return measureFreeze(args.at(2), true);
    if (args.size() == 1)
        return measureAll(QCoreApplication::applicationFilePath());
    std::fprintf(stderr,
        "usage: bench_subtitle_load [--generate DIR | --load FILE | --measure FILE | --freeze FILE "
        "[--build-on-tick]]\n");
    return 2;
}
