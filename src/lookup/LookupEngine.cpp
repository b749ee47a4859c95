/*
 * Turns a click in a line of text into dictionary entries. A look-up makes sure the dictionaries
 * have been found, picks those of the language, turns the word and its surroundings into an
 * ordered list of candidate forms, and only then loads the indexes and searches them form by form.
 * Loaded dictionaries, open stemmers and the reasons for failures are cached in members without a
 * lock. Problems travel in a list that the helpers append to, so one failed dictionary or stemmer
 * does not end the look-up.
 */
#include "lookup/LookupEngine.h"

#include "lookup/DictionaryFinder.h"
#include "lookup/LanguageCodes.h"

#include <QSet>

namespace {

// A separable particle is a short word; a longer last word is the clause's object.
constexpr qsizetype MaxParticleLength = 7;

// A null flag means the call cannot be cancelled. Relaxed order is enough, because the flag only
// asks for a stop and publishes no other data.
bool cancelledNow(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// The index of the word that holds position, or -1.
qsizetype wordIndexAt(const QList<WordSpan> &words, qsizetype position)
{
    // A word's end is exclusive: in "Ich höre" position 3, the space, belongs to no word and gives
    // -1, while position 4 gives index 1.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (position >= words.at(i).start && position < words.at(i).end())
            return i;
    }
    return -1;
}

// The last word of the clause that holds words[k]: the clause ends at . ! ? ; : or the line's
// end.
qsizetype clauseEnd(QStringView line, const QList<WordSpan> &words, qsizetype k)
{
    qsizetype end = line.size();
    // The scan starts behind the word itself, and a comma does not stop it. In "Ich höre auf.
    // Danke" with k = 1 the clause ends at 12: "auf" starts at 9 and counts, "Danke" starts at 14
    // and does not, so the result is 2.
    for (qsizetype i = words.at(k).end(); i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'.' || c == u'!' || c == u'?' || c == u';' || c == u':' || c == u'…') {
            end = i;
            break;
        }
    }
    // Stays -1 when no word follows words[k] in the clause; candidates() then tries no particle.
    qsizetype last = -1;
    for (qsizetype i = k + 1; i < words.size() && words.at(i).start < end; ++i)
        last = i;
    return last;
}

} // namespace

LookupEngine::Folders LookupEngine::Folders::standard()
{
    return { DictionaryFinder::standardFolders(), WordStemmer::standardFolders() };
}

LookupEngine::LookupEngine(Folders folders)
    : m_folders(std::move(folders))
{
}

LookupEngine::~LookupEngine() = default;

const QList<DictionaryInfo> &LookupEngine::refresh()
{
    m_dictionaries = DictionaryFinder::find(m_folders.dictionaries);
    // A dictionary that is gone, or whose files changed, is loaded afresh when next needed.
    for (auto it = m_loaded.begin(); it != m_loaded.end();) {
        // Erasing destroys the Dictionary, so a pointer from dictionaryFor() must not be kept
        // across a refresh.
        const bool same = m_dictionaries.contains(it->second->info());
        it = same ? std::next(it) : m_loaded.erase(it);
    }
    // Forgetting the failures lets the next look-up try again, for instance after a word list was
    // installed. Stemmers already open are kept.
    m_unusable.clear();
    m_noStemmer.clear();
    return m_dictionaries;
}

// Filters what the last refresh() found and does not search the folders itself. The order found is
// kept and becomes the order of the entries within one form.
QList<DictionaryInfo> LookupEngine::dictionariesFor(const QString &language) const
{
    QList<DictionaryInfo> found;
    for (const DictionaryInfo &info : m_dictionaries) {
        if (language.isEmpty() || info.fromLanguage.isEmpty() || info.fromLanguage == language)
            found.append(info);
    }
    return found;
}

// Null means that the dictionary cannot be used for this call. The pointer returned stays owned by
// m_loaded.
Dictionary *LookupEngine::dictionaryFor(const DictionaryInfo &info,
    QList<LookupAnswer::Problem> *problems, const std::atomic_bool *cancelled)
{
    const auto loaded = m_loaded.find(info.indexPath);
    if (loaded != m_loaded.end())
        return loaded->second.get();
    const auto unusable = m_unusable.constFind(info.indexPath);
    if (unusable != m_unusable.cend()) {
        problems->append(
            { LookupAnswer::Problem::Kind::DictionaryUnusable, info.indexPath, *unusable });
        return nullptr;
    }
    QString error;
    std::unique_ptr<Dictionary> dictionary = Dictionary::load(info, &error, cancelled);
    if (!dictionary) {
        if (cancelledNow(cancelled))
            return nullptr; // not the dictionary's fault: tried again next time
        m_unusable.insert(info.indexPath, error);
        problems->append(
            { LookupAnswer::Problem::Kind::DictionaryUnusable, info.indexPath, error });
        return nullptr;
    }
    // Taken before the move, which leaves the local pointer null.
    Dictionary *raw = dictionary.get();
    m_loaded.emplace(info.indexPath, std::move(dictionary));
    return raw;
}

// Keeps successes and failures as dictionaryFor() does, but by language. An empty language gives
// null without a problem, and the look-up goes on without stems.
WordStemmer *LookupEngine::stemmerFor(
    const QString &language, QList<LookupAnswer::Problem> *problems)
{
    if (language.isEmpty())
        return nullptr;
    const auto open = m_stemmers.find(language);
    if (open != m_stemmers.end())
        return open->second.get();
    const auto missing = m_noStemmer.constFind(language);
    if (missing != m_noStemmer.cend()) {
        problems->append({ LookupAnswer::Problem::Kind::NoWordForms, QString(), *missing });
        return nullptr;
    }
    QString error;
    std::unique_ptr<WordStemmer> stemmer = WordStemmer::open(language, m_folders.wordLists, &error);
    if (!stemmer) {
        m_noStemmer.insert(language, error);
        problems->append({ LookupAnswer::Problem::Kind::NoWordForms, QString(), error });
        return nullptr;
    }
    WordStemmer *raw = stemmer.get();
    m_stemmers.emplace(language, std::move(stemmer));
    return raw;
}

// Fills the caches that lookUp() reads, so the pointers returned by the helpers are not needed
// here. An empty code loads every dictionary found.
QList<LookupAnswer::Problem> LookupEngine::prepare(
    const QString &language, const std::atomic_bool *cancelled)
{
    if (m_dictionaries.isEmpty())
        refresh();
    const QString code = LanguageCodes::canonical(language);
    QList<LookupAnswer::Problem> problems;
    for (const DictionaryInfo &info : dictionariesFor(code)) {
        if (cancelledNow(cancelled))
            break;
        dictionaryFor(info, &problems, cancelled);
    }
    stemmerFor(code, &problems);
    return problems;
}

// An empty list means that the click hit no word; word is then left untouched. For a click on
// "höre" in "Ich höre jetzt auf", with "hören" as its stem, the list is "Ich höre", "höre jetzt",
// "hören jetzt", "aufhöre", "aufhören", "höre", "hören".
QList<LookupEngine::Candidate> LookupEngine::candidates(
    const LookupRequest &request, const QString &language, WordSpan *word, WordStemmer *stemmer)
{
    QList<Candidate> forms;
    const auto stemsOf
        = [stemmer](const QString &text) { return stemmer ? stemmer->stems(text) : QStringList(); };
    // The span covers the line as given, while the text has its white space tidied. No neighbour,
    // particle or hyphen part is tried here.
    if (request.position < 0) {
        const QString whole = request.line.simplified();
        *word = { 0, request.line.size(), whole };
        forms.append({ whole, LookupEntry::Form::Written });
        for (const QString &stem : stemsOf(whole))
            forms.append({ stem, LookupEntry::Form::Stem });
        return forms;
    }

    const QList<WordSpan> words = WordTokenizer::split(request.line, language);
    const qsizetype k = wordIndexAt(words, request.position);
    if (k < 0)
        return forms;
    *word = words.at(k);
    const QString &written = word->text;
    const QStringList stems = stemsOf(written);
    const QString previous = k > 0 ? words.at(k - 1).text : QString();
    const QString next = k + 1 < words.size() ? words.at(k + 1).text : QString();

    if (!previous.isEmpty())
        forms.append({ previous + u' ' + written, LookupEntry::Form::Phrase });
    if (!next.isEmpty()) {
        forms.append({ written + u' ' + next, LookupEntry::Form::Phrase });
        // Stems are joined as well, so that "hörst auf" can reach the headword "hören auf".
        for (const QString &stem : stems)
            forms.append({ stem + u' ' + next, LookupEntry::Form::Phrase });
    }
    if (language == u"de") {
        const qsizetype last = clauseEnd(request.line, words, k);
        const QString particle = last >= 0 ? words.at(last).text : QString();
        // A capital marks a German noun: in "Ich höre Musik" the last word is passed over,
        // although its five letters are within the limit.
        if (!particle.isEmpty() && particle.size() <= MaxParticleLength
            && particle.at(0).isLower()) {
            // Lower case matters for a verb that opens the sentence: "Höre jetzt auf" gives
            // "aufhöre", not "aufHöre".
            forms.append({ particle + written.toLower(), LookupEntry::Form::Particle });
            for (const QString &stem : stems)
                forms.append({ particle + stem.toLower(), LookupEntry::Form::Particle });
        }
    }
    forms.append({ written, LookupEntry::Form::Written });
    const QList<WordSpan> parts = WordTokenizer::hyphenParts(*word);
    if (parts.size() > 1) {
        for (const WordSpan &part : parts) {
            // The parts' spans count from the start of the line, as request.position does. A click
            // outside every part adds nothing.
            if (request.position >= part.start && request.position < part.end()) {
                forms.append({ part.text, LookupEntry::Form::Part });
                for (const QString &stem : stemsOf(part.text))
                    forms.append({ stem, LookupEntry::Form::Stem });
            }
        }
    }
    for (const QString &stem : stems)
        forms.append({ stem, LookupEntry::Form::Stem });
    return forms;
}

LookupAnswer LookupEngine::lookUp(const LookupRequest &request, const std::atomic_bool *cancelled)
{
    // The list is also empty when the last search found nothing, so without installed dictionaries
    // each look-up searches the folders again.
    if (m_dictionaries.isEmpty())
        refresh();
    LookupAnswer answer;
    answer.language = LanguageCodes::canonical(request.language);
    const QList<DictionaryInfo> infos = dictionariesFor(answer.language);
    answer.noDictionary = infos.isEmpty();

    WordStemmer *stemmer = stemmerFor(answer.language, &answer.problems);
    const QList<Candidate> forms = candidates(request, answer.language, &answer.word, stemmer);
    // A click on no word ends here, before any index is loaded.
    if (forms.isEmpty())
        return answer;

    QList<Dictionary *> dictionaries;
    for (const DictionaryInfo &info : infos) {
        if (Dictionary *dictionary = dictionaryFor(info, &answer.problems, cancelled))
            dictionaries.append(dictionary);
        // The answer goes back without entries; LookupService drops it once the flag is set.
        if (cancelledNow(cancelled))
            return answer;
    }
    QSet<std::pair<const Dictionary *, qsizetype>> listed;
    // Forms are the outer loop, so a more specific form lists its entries from all dictionaries
    // before the next form is tried. An entry found twice keeps the first form.
    for (const Candidate &candidate : forms) {
        for (Dictionary *dictionary : std::as_const(dictionaries)) {
            for (const Dictionary::Match &match : dictionary->find(candidate.form)) {
                if (listed.contains({ dictionary, match.entry }))
                    continue;
                // Tested after the duplicates, so cut is set only when a further, unlisted entry
                // turns up: exactly 24 entries leave it false.
                if (answer.entries.size() >= MaxEntries) {
                    answer.cut = true;
                    return answer;
                }
                // Noted before the text is read, so an unreadable entry is reported once and not
                // again for each form that finds it.
                listed.insert({ dictionary, match.entry });
                QString error;
                std::optional<QString> text = dictionary->definition(match.entry, &error);
                if (!text) {
                    answer.problems.append({ LookupAnswer::Problem::Kind::DictionaryUnusable,
                        dictionary->info().indexPath, error });
                    continue;
                }
                if (text->size() > MaxDefinitionCharacters)
                    text->truncate(MaxDefinitionCharacters);
                answer.entries.append({ dictionary->info().name, dictionary->info().indexPath,
                    match.headword, candidate.form, candidate.kind, text->trimmed() });
            }
        }
    }
    return answer;
}
