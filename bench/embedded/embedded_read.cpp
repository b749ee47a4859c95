// bench_embedded_read FILM N: reads the film's subtitle track N as the player does (the
// Matroska index where it lists the track, else the scan) and prints the time from the open
// to the rows inside this process, without the process's own start: what a running player
// waits. Driven by run-embedded-bench, which times whole processes beside it.
#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/av/EmbeddedSubtitles.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int number = arguments.value(2).toInt(&ok);
    if (arguments.size() != 3 || !ok || number < 1) {
        std::fprintf(stderr, "usage: bench_embedded_read FILM N\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    SubtitleTrack track;
    const EmbeddedLoad load = loadEmbeddedTrack(arguments.at(1), number, track);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (load.problem != EmbeddedReadProblem::None) {
        std::fprintf(stderr, "bench_embedded_read: %s\n", qPrintable(load.detail));
        return 1;
    }
    std::printf(
        "rows %d path %s ms %.1f\n", track.count(), load.throughIndex ? "index" : "scan", ms);
    return 0;
}
