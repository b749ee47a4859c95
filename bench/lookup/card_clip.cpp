// Measures how long the sound of a study card takes to cut (AudioClipMaker::make): a film of
// ten minutes with stereo AAC sound at 48 kHz (made here by ffmpeg, as films are commonly
// encoded), 30 lines of 1.5 to 4 s at random places, each padded by 250 ms on both sides and
// written as MP3. Prints p50, p95 and the slowest; the target is 1 s for a typical line.
//
// bench_card_clip [--film FILE]   exits 1 when p95 is over the target, 2 on bad options.

#include "lookup/AudioClipMaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double TargetMs = 1000.0;

int usage(FILE *to)
{
    std::fprintf(to,
        "usage: bench_card_clip [--film FILE]\n"
        "  --film FILE  a film to cut from (default: ten minutes made with ffmpeg)\n"
        "  --help       this text\n");
    return to == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString film;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--help")
            return usage(stdout);
        if (arguments.at(i) == u"--film" && i + 1 < arguments.size())
            film = arguments.at(++i);
        else
            return usage(stderr);
    }
    QTemporaryDir dir;
    double filmSeconds = 600.0;
    if (film.isEmpty()) {
        film = dir.filePath(QStringLiteral("film.mp4"));
        std::printf("making a film of %.0f s with ffmpeg...\n", filmSeconds);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { "-v", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("sine=frequency=300:sample_rate=48000:duration=%1").arg(filmSeconds),
                "-f", "lavfi", "-i",
                QStringLiteral("testsrc=size=320x180:rate=25:duration=%1").arg(filmSeconds), "-ac",
                "2", "-c:a", "aac", "-c:v", "mpeg4", "-q:v", "10", "-shortest", film });
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "bench_card_clip: ffmpeg failed: %s\n",
                ffmpeg.readAllStandardError().constData());
            return 1;
        }
    }

    std::mt19937 random(25);
    std::uniform_real_distribution<double> place(1.0, filmSeconds - 10.0);
    std::uniform_real_distribution<double> length(1.5, 4.0);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < 30; ++i) {
        const double start = place(random);
        const AudioClipMaker::Request request = AudioClipMaker::forLine(
            film, start, start + length(random), dir.path(), QStringLiteral("clip-%1").arg(i));
        QString error;
        timer.start();
        const std::optional<QString> clip = AudioClipMaker::make(request, &error);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!clip) {
            std::fprintf(stderr, "bench_card_clip: %s\n", qPrintable(error));
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double p) {
        return ms[std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5))];
    };
    std::printf("clip     %zu lines  p50 %6.1f ms  p95 %6.1f ms  slowest %6.1f ms  %s\n", ms.size(),
        at(0.5), at(0.95), ms.back(), at(0.95) <= TargetMs ? "(target met)" : "(OVER THE TARGET)");
    return at(0.95) <= TargetMs ? 0 : 1;
}
