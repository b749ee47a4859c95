/*
 * Builds one fixed table of Debian dictionary packages and answers look-ups over it by language or
 * by index file name. The package names come from the list of pairs, their languages from
 * LanguageCodes, and the few known sizes are filled in last. The first call to all() builds the
 * table, and the other functions scan it from there. suggestion() is the head of the ordered list
 * that from() makes, so a change to that order also changes what is suggested.
 */
#include "lookup/DictionaryPackages.h"

#include "lookup/LanguageCodes.h"

#include <QStringList>

#include <algorithm>
#include <tuple>

namespace {

// Debian 12's FreeDict packages by their ISO 639-3 pairs (apt-cache search dict-freedict).
constexpr const char *FreeDictPairs
    = "afr-deu afr-eng ara-eng bre-fra ces-eng ckb-kmr cym-eng dan-eng deu-bul deu-ell deu-eng "
      "deu-fin deu-fra deu-ind deu-ita deu-kur deu-nld deu-pol deu-por deu-rus deu-spa deu-swe "
      "deu-tur ell-bul ell-eng ell-fin ell-fra ell-ind ell-ita ell-jpn ell-lat ell-lit ell-nld "
      "ell-nor ell-pol ell-por ell-rus ell-spa ell-swe eng-afr eng-ara eng-bul eng-ces eng-cym "
      "eng-dan eng-deu eng-ell eng-fin eng-fra eng-gle eng-hin eng-hrv eng-hun eng-ind eng-ita "
      "eng-jpn eng-lat eng-lit eng-nld eng-nor eng-pol eng-por eng-rom eng-rus eng-spa eng-srp "
      "eng-swe eng-swh eng-tur epo-eng fin-bul fin-deu fin-ell fin-eng fin-fra fin-ind fin-ita "
      "fin-jpn fin-lat fin-lit fin-nld fin-nor fin-pol fin-por fin-swe fra-bre fra-bul fra-deu "
      "fra-ell fra-eng fra-fin fra-ita fra-jpn fra-lat fra-lit fra-nld fra-pol fra-por fra-rus "
      "fra-spa fra-swe fra-tur gla-deu gle-eng gle-pol hrv-eng hun-eng isl-eng ita-bul ita-deu "
      "ita-ell ita-eng ita-fin ita-ind ita-jpn ita-lit ita-nor ita-pol ita-por ita-rus ita-spa "
      "ita-swe ita-tur jpn-deu jpn-eng jpn-fra jpn-rus kha-deu kha-eng kur-deu kur-eng kur-tur "
      "lat-deu lat-eng lit-eng mkd-bul nld-bul nld-deu nld-ell nld-eng nld-fin nld-fra nld-ind "
      "nld-ita nld-lat nld-lit nld-pol nld-por nld-rus nld-spa nld-swe nno-nob oci-cat pol-bul "
      "pol-deu pol-ell pol-eng pol-fin pol-fra pol-gle pol-ind pol-ita pol-jpn pol-nld pol-nor "
      "pol-por pol-rus pol-spa pol-swe pol-tur por-deu por-eng por-fra por-spa san-deu slk-eng "
      "slv-eng spa-ast spa-deu spa-eng spa-por srp-eng swe-bul swe-deu swe-ell swe-eng swe-fin "
      "swe-fra swe-ita swe-jpn swe-lat swe-nld swe-nor swe-pol swe-por swe-rus swe-spa swe-tur "
      "swh-eng swh-pol tur-deu tur-eng wol-fra";

// Headword counts where they were counted in the dictionaries themselves (German–English from
// its information entry; French and Spanish by reading their indexes).
struct Size
{
    const char *package;
    int headwords;
};
constexpr Size Sizes[] = {
    { "dict-freedict-deu-eng", 517534 },
    { "dict-freedict-fra-eng", 8500 },
    { "dict-freedict-spa-eng", 4500 },
};

// The package name keeps the three-letter codes while the language fields hold canonical ones:
// "deu-eng" becomes dict-freedict-deu-eng from "de" to "en".
QList<DictionaryPackage> buildTable()
{
    QList<DictionaryPackage> table;
    for (const QString &pair : QString::fromLatin1(FreeDictPairs).split(u' ', Qt::SkipEmptyParts)) {
        DictionaryPackage package;
        package.package = QStringLiteral("dict-freedict-") + pair;
        package.fromLanguage = LanguageCodes::canonical(pair.section(u'-', 0, 0));
        package.toLanguage = LanguageCodes::canonical(pair.section(u'-', 1, 1));
        table.append(package);
    }
    table.append({ QStringLiteral("dict-de-en"), QStringLiteral("de"), QStringLiteral("en"), 0 });
    // Sizes are matched by the full package name after every row is in place. A row without a
    // match, dict-de-en among them, keeps 0 headwords.
    for (DictionaryPackage &package : table) {
        for (const Size &size : Sizes) {
            if (package.package == QLatin1String(size.package))
                package.headwords = size.headwords;
        }
    }
    return table;
}

} // namespace

namespace DictionaryPackages {

QList<DictionaryPackage> all()
{
    // A local static is initialised once, even when several threads make the first call together.
    static const QList<DictionaryPackage> table = buildTable();
    return table;
}

QList<DictionaryPackage> from(const QString &fromLanguage, const QString &into)
{
    QList<DictionaryPackage> found;
    for (const DictionaryPackage &package : all()) {
        // The comparison is exact, so the caller must pass a canonical code: "de" finds the German
        // rows, "deu" finds none.
        if (package.fromLanguage == fromLanguage)
            found.append(package);
    }
    // For German into "fr", deu-fra ranks 0, deu-eng and dict-de-en rank 1, and the rest rank 2.
    // With `into` empty nothing ranks 0, so English leads.
    const auto rank = [&](const DictionaryPackage &p) {
        return !into.isEmpty() && p.toLanguage == into ? 0 : (p.toLanguage == u"en" ? 1 : 2);
    };
    std::stable_sort(
        found.begin(), found.end(), [&](const DictionaryPackage &a, const DictionaryPackage &b) {
            // Negating the count puts larger dictionaries first and unknown sizes last within a
            // rank: -517534 for deu-eng sorts before 0 for dict-de-en. Equal counts fall back to
            // the package name.
            return std::tuple(rank(a), -a.headwords, a.package)
                < std::tuple(rank(b), -b.headwords, b.package);
        });
    return found;
}

std::optional<DictionaryPackage> suggestion(const QString &fromLanguage, const QString &into)
{
    const QList<DictionaryPackage> found = from(fromLanguage, into);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<DictionaryPackage> ofIndex(const QString &indexPath)
{
    const QString file = indexPath.section(u'/', -1);
    // sizeof counts the closing zero of ".index", hence the - 1: six characters are cut, and
    // "freedict-fra-eng.index" becomes "dict-freedict-fra-eng".
    const QString name
        = QStringLiteral("dict-") + file.left(file.size() - int(sizeof(".index") - 1));
    for (const DictionaryPackage &package : all()) {
        if (package.package == name)
            return package;
    }
    return std::nullopt;
}

} // namespace DictionaryPackages
