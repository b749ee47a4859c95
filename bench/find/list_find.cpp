// Measures what one keystroke in the list window's search field costs (SubtitleFilterModel)
// over a track of 200,000 rows of two lines each, in French, German and Russian words with and
// without their accents. Every keystroke must refilter the rows in under 50 ms.
//
// Scenarios, each the median of 7 runs:
//   type     "e", "ec", "eco", "ecol", "ecole" typed one by one (the first searches every row,
//            the next ones only the rows of the previous matches);
//   delete   "ecole" back to "ecol" (a shorter query searches every row again);
//   rare     a query found in a few rows only, typed after a common one was cleared;
//   clear    the query emptied: every row is shown again.
// Also prints the one-off cost of folding the track's text, once per loaded track: the list
// window pays it when the search field takes the keyboard, before the first keystroke.
//
// bench_list_find [rows]   (200,000 by default) exits 1 when a keystroke is over the target.

#include "listwindow/SubtitleFilterModel.h"
#include "subtitles/SubtitleTrack.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double TargetMs = 50.0;

QString srtTime(long long ms)
{
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void fillTrack(SubtitleTrack &track, int rows)
{
    const QStringList words = {
        "École",
        "ecole",
        "élève",
        "maison",
        "château",
        "über",
        "Straße",
        "Mädchen",
        "schön",
        "Привет",
        "ёлка",
        "дом",
        "the",
        "and",
        "with",
        "nothing",
        "garçon",
        "déjà",
        "voilà",
        "where",
        "Zürich",
        "naïve",
        "crème",
        "brûlée",
        "people",
        "together",
        "always",
        "tomorrow",
        "quelque",
        "chose",
        "weiß",
        "Frühling",
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(0, int(words.size()) - 1);
    std::uniform_int_distribution<int> length(2, 7);
    const auto line = [&] {
        QStringList picked;
        for (int n = length(random); n > 0; --n)
            picked << words[word(random)];
        return picked.join(u' ');
    };
    QList<SubtitleRow> made;
    made.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const long long start = 1000LL * i;
        made.append(SubtitleRow { { QString::number(i + 1), srtTime(start), srtTime(start + 900),
            line(), line(), QString() } });
    }
    // One row with a word found nowhere else.
    made[rows / 2].cells[3] = QStringLiteral("the xylophone");
    track.appendRows(std::move(made));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char usage[] = "usage: bench_list_find [ROWS]\n"
                         "  ROWS    rows in the track (a whole number above 0; 200000 by default)\n"
                         "  --help  show this text and exit\n"
                         "Exits 1 when a keystroke takes 50 ms or more.\n";
    int rows = 200000;
    if (argc > 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (argc == 2) {
        const QString argument = QString::fromLocal8Bit(argv[1]);
        if (argument == QLatin1String("--help")) {
            std::fputs(usage, stdout);
            return 0;
        }
        bool number = false;
        rows = argument.toInt(&number);
        if (!number || rows < 1) {
            std::fprintf(stderr, "bench_list_find: not a row count: %s\n%s", argv[1], usage);
            return 2;
        }
    }
    SubtitleTrack track;
    fillTrack(track, rows);
    std::printf("list find over %d rows (target: a keystroke under %.0f ms)\n", rows, TargetMs);

    struct Step
    {
        const char *name;
        QString query;
    };
    const std::vector<Step> steps = {
        { "type", "e" },
        { "type", "ec" },
        { "type", "eco" },
        { "type", "ecol" },
        { "type", "ecole" },
        { "delete", "ecol" },
        { "clear", "" },
        { "rare", "xy" },
        { "rare", "xylo" },
        { "clear", "" },
    };
    constexpr int Runs = 7;
    std::vector<std::vector<double>> times(steps.size());
    std::vector<int> matches(steps.size());
    std::vector<double> folding;
    for (int run = 0; run < Runs; ++run) {
        // A fresh filter per run: its first search folds the track's text.
        SubtitleFilterModel filter;
        filter.setSourceModel(&track);
        QElapsedTimer clock;
        clock.start();
        filter.prepareSearch();
        folding.push_back(clock.nsecsElapsed() / 1e6);
        for (size_t i = 0; i < steps.size(); ++i) {
            clock.restart();
            filter.setQuery(steps[i].query);
            times[i].push_back(clock.nsecsElapsed() / 1e6);
            matches[i] = filter.rowCount();
        }
    }

    std::printf("  fold the track's text once (when the field takes the keyboard): %.1f ms\n",
        median(folding));
    double worst = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const double ms = median(times[i]);
        worst = std::max(worst, ms);
        std::printf("  %-7s %-8s %8.2f ms  %7d rows shown\n", steps[i].name,
            ('"' + steps[i].query.toStdString() + '"').c_str(), ms, matches[i]);
    }
    const bool ok = worst <= TargetMs;
    std::printf(
        "slowest keystroke: %.2f ms: %s\n", worst, ok ? "within the target" : "OVER THE TARGET");
    return ok ? 0 : 1;
}
