// The share of a German film dialogue's words that Debian's German–English FreeDict dictionary
// (dict-freedict-deu-eng) has an entry for: as written (case-folded), with hunspell's stems
// (hunspell-de-de) when the word as written is missing, and as the player's look-up finds them
// (also two-word phrases and particle verbs). Prints the words found by none of these.
//
// bench_lookup_coverage [--index FILE.index] [--text FILE]   (UTF-8 text, one line a subtitle)

#include "lookup/Dictionary.h"
#include "lookup/DictionaryFinder.h"
#include "lookup/LookupEngine.h"
#include "lookup/WordStemmer.h"
#include "lookup/WordTokenizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage(FILE *to)
{
    // Returns the exit status as well as printing, so main can return the call directly: 0 when
    // help was asked for on stdout, 2 when the text goes to stderr after bad options.
    std::fprintf(to,
        "usage: bench_lookup_coverage [--index FILE.index] [--text FILE]\n"
        "  --index FILE  a dictd index (default /usr/share/dictd/freedict-deu-eng.index)\n"
        "  --text FILE   German text, UTF-8 (default: the film dialogue beside this program's "
        "source)\n"
        "  --help        this text\n");
    return to == stdout ? 0 : 2;
}

double share(int part, int whole)
{
    // A text without words gives 0 instead of a division by zero. The 100.0 comes first so that
    // the arithmetic is floating point: 3 of 8 gives 37.5.
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString indexPath = QStringLiteral("/usr/share/dictd/freedict-deu-eng.index");
    QString textPath = QStringLiteral(TEVORO_GERMAN_TEXT);
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--help")
            return usage(stdout);
        // An option that stands last, with no value after it, fails the bounds check and ends in
        // the usage text; otherwise ++i consumes the value so that the loop doesn't read it as an
        // option.
        if (arguments.at(i) == u"--index" && i + 1 < arguments.size())
            indexPath = arguments.at(++i);
        else if (arguments.at(i) == u"--text" && i + 1 < arguments.size())
            textPath = arguments.at(++i);
        else
            return usage(stderr);
    }
    if (!QFileInfo::exists(indexPath)) {
        std::fprintf(stderr,
            "bench_lookup_coverage: %s is missing; install it with: apt-get install "
            "dict-freedict-deu-eng\n",
            qPrintable(indexPath));
        return 1;
    }
    QFile text(textPath);
    if (!text.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_lookup_coverage: %s: %s\n", qPrintable(textPath),
            qPrintable(text.errorString()));
        return 1;
    }
    QString error;
    const DictionaryInfo info = DictionaryFinder::describe(indexPath);
    const std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error);
    std::unique_ptr<WordStemmer> stemmer
        = WordStemmer::open(QStringLiteral("de"), WordStemmer::standardFolders(), &error);
    // The loop below dereferences both pointers for each word, so either one missing ends the run
    // here.
    if (!dictionary || !stemmer) {
        std::fprintf(stderr, "bench_lookup_coverage: %s\n", qPrintable(error));
        return 1;
    }
    LookupEngine engine(
        { { QFileInfo(indexPath).absolutePath() }, WordStemmer::standardFolders() });

    // These count occurrences, not distinct words: a word said five times adds five. Each word
    // raises written only if it also raises withStems, so written <= withStems <= words; byLookUp
    // is counted separately.
    int words = 0;
    int written = 0;
    int withStems = 0;
    int byLookUp = 0;
    QStringList missing;
    for (const QString &line : QString::fromUtf8(text.readAll()).split(u'\n')) {
        for (const WordSpan &word : WordTokenizer::split(line, u"de")) {
            ++words;
            bool found = !dictionary->find(word.text).isEmpty();
            written += found ? 1 : 0;
            // Stems can only turn a miss into a hit. A word absent as written whose second stem
            // has an entry adds 0 to written and 1 to withStems, and later stems are no longer
            // searched.
            for (const QString &stem : stemmer->stems(word.text)) {
                if (!found)
                    found = !dictionary->find(stem).isEmpty();
            }
            withStems += found ? 1 : 0;
            // The engine gets the whole line and the word's start, not the word alone, since
            // phrases and particle verbs depend on the neighbouring words.
            const bool looked
                = !engine.lookUp({ line, word.start, QStringLiteral("de") }).entries.isEmpty();
            byLookUp += looked ? 1 : 0;
            // The look-up alone decides what is listed, and a word missed twice appears twice.
            if (!looked)
                missing.append(word.text);
        }
    }
    std::printf("%s: %d words (tokens)\n", qPrintable(QFileInfo(textPath).fileName()), words);
    std::printf("as written (case-folded):     %5d  %5.1f %%\n", written, share(written, words));
    std::printf(
        "as written or a hunspell stem: %5d  %5.1f %%\n", withStems, share(withStems, words));
    std::printf("by the look-up (also phrases): %5d  %5.1f %%\n", byLookUp, share(byLookUp, words));
    std::printf("not found: %s\n", qPrintable(missing.join(QStringLiteral(", "))));
    return 0;
}
