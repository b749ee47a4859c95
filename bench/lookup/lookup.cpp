// Measures the dictionary look-up with Debian's German–English FreeDict dictionary
// (dict-freedict-deu-eng, 519,423 index lines): how long its index takes to load, and how long
// a click on a word takes to answer, with hunspell's German word list (hunspell-de-de).
//
//   load      Dictionary::load of the index and the dictzip header, 3 times, each afresh;
//   prepare   the look-up engine's first preparation of German (the index and hunspell);
//   click     LookupEngine::lookUp for every word of a German film dialogue, clicked in its
//             line (phrases, particle verbs, the word, its stems), 5 rounds;
//   typed     a typed look-up of 2,000 headwords drawn at random from the index;
//   service   LookupService::lookUp to answered() on the event loop, 200 clicks.
// Each prints p50, p95 and the slowest; the target is p95 ≤ 50 ms. Then what colouring the
// known words costs: KnownWords::status for every word of the dialogue against a list of
// 20,000 known words, per word.
//
// bench_lookup [--index FILE.index]   exits 1 when a p95 is over the target, 2 on bad options.

#include "lookup/Dictionary.h"
#include "lookup/DictionaryFinder.h"
#include "lookup/KnownWords.h"
#include "lookup/LookupEngine.h"
#include "lookup/LookupService.h"
#include "lookup/WordStemmer.h"
#include "lookup/WordTokenizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr double TargetMs = 50.0;

struct Click
{
    QString line;
    qsizetype position;
};

QList<Click> dialogueClicks()
{
    QFile file(QStringLiteral(TEVORO_GERMAN_TEXT));
    QList<Click> clicks;
    if (!file.open(QIODevice::ReadOnly))
        return clicks;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        for (const WordSpan &word : WordTokenizer::split(line, u"de"))
            clicks.append({ line, word.start });
    }
    return clicks;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

bool report(const char *what, const std::vector<double> &ms)
{
    const double p95 = percentile(ms, 0.95);
    std::printf("%-8s %6zu look-ups  p50 %7.3f ms  p95 %7.3f ms  slowest %7.3f ms  %s\n", what,
        ms.size(), percentile(ms, 0.5), p95, percentile(ms, 1.0),
        p95 <= TargetMs ? "(target met)" : "(OVER THE TARGET)");
    return p95 <= TargetMs;
}

int usage(FILE *to)
{
    std::fprintf(to,
        "usage: bench_lookup [--index FILE.index]\n"
        "  --index FILE  a dictd index (default /usr/share/dictd/freedict-deu-eng.index)\n"
        "  --help        this text\n");
    return to == stdout ? 0 : 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString indexPath = QStringLiteral("/usr/share/dictd/freedict-deu-eng.index");
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--help")
            return usage(stdout);
        if (arguments.at(i) == u"--index" && i + 1 < arguments.size())
            indexPath = arguments.at(++i);
        else
            return usage(stderr);
    }
    if (!QFileInfo::exists(indexPath)) {
        std::fprintf(stderr,
            "bench_lookup: %s is missing; install it with: apt-get install dict-freedict-deu-eng\n",
            qPrintable(indexPath));
        return 1;
    }
    const DictionaryInfo info = DictionaryFinder::describe(indexPath);
    std::printf("dictionary: %s (%s → %s), index %.1f MiB\n", qPrintable(info.name),
        qPrintable(info.fromLanguage), qPrintable(info.toLanguage),
        double(info.indexBytes) / (1024.0 * 1024.0));

    QElapsedTimer timer;
    for (int run = 1; run <= 3; ++run) {
        timer.start();
        QString error;
        const std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error);
        if (!dictionary) {
            std::fprintf(stderr, "bench_lookup: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("load %d: %lld ms, %lld entries\n", run, timer.elapsed(),
            static_cast<long long>(dictionary->entryCount()));
    }

    const LookupEngine::Folders folders { { QFileInfo(indexPath).absolutePath() },
        WordStemmer::standardFolders() };
    LookupEngine engine(folders);
    timer.start();
    const QList<LookupAnswer::Problem> problems = engine.prepare(QStringLiteral("de"));
    std::printf("prepare German (index and hunspell): %lld ms%s\n", timer.elapsed(),
        problems.isEmpty() ? "" : " (with problems: is hunspell-de-de installed?)");

    const QList<Click> clicks = dialogueClicks();
    if (clicks.isEmpty()) {
        std::fprintf(stderr, "bench_lookup: %s cannot be read\n", TEVORO_GERMAN_TEXT);
        return 1;
    }
    bool met = true;
    std::vector<double> ms;
    int answered = 0;
    for (int round = 0; round < 5; ++round) {
        for (const Click &click : clicks) {
            timer.start();
            const LookupAnswer answer
                = engine.lookUp({ click.line, click.position, QStringLiteral("de") });
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            answered += answer.entries.isEmpty() ? 0 : 1;
        }
    }
    met = report("click", ms) && met;
    std::printf("         %d of %zu clicks found an entry\n", answered, ms.size());

    // Typed look-ups of headwords from all over the index.
    {
        QString error;
        const std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error);
        std::mt19937 random(25);
        std::uniform_int_distribution<qsizetype> pick(0, dictionary->entryCount() - 1);
        ms.clear();
        for (int i = 0; i < 2000; ++i) {
            const QString headword = dictionary->index().headword(pick(random));
            timer.start();
            engine.lookUp({ headword, -1, QStringLiteral("de") });
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        met = report("typed", ms) && met;
    }

    // Through the service, as the player asks: the answer arrives on the event loop.
    {
        LookupService service(folders);
        QEventLoop loop;
        QObject::connect(&service, &LookupService::prepared, &loop, &QEventLoop::quit);
        service.prepare(QStringLiteral("de"));
        loop.exec();
        QObject::connect(&service, &LookupService::answered, &loop, &QEventLoop::quit);
        ms.clear();
        for (qsizetype i = 0; i < clicks.size() && i < 200; ++i) {
            timer.start();
            service.lookUp({ clicks.at(i).line, clicks.at(i).position, QStringLiteral("de") });
            loop.exec();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        met = report("service", ms) && met;
    }

    // Colouring: every word of every line shown asks whether it is known.
    {
        QString error;
        const std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error);
        KnownWords known(QString {});
        for (qsizetype i = 0; i < 20000; ++i)
            known.setStatus(QStringLiteral("de"), dictionary->index().headword(i * 25),
                KnownWords::Status::Known);
        QStringList words;
        for (const Click &click : clicks)
            words.append(WordTokenizer::wordAt(click.line, click.position, u"de")->text);
        int hits = 0;
        timer.start();
        for (int round = 0; round < 100; ++round) {
            for (const QString &word : std::as_const(words))
                hits += known.isKnown(QStringLiteral("de"), word) ? 1 : 0;
        }
        const double perWord = double(timer.nsecsElapsed()) / 1e3 / (100.0 * double(words.size()));
        std::printf("known    %.3f µs a word (%d of %lld words known)\n", perWord, hits,
            100LL * words.size());
    }
    return met ? 0 : 1;
}
