#include "lookup/LanguageCodes.h"

#include <QStringList>

namespace {

// Each row: the canonical code, then the ISO 639-3 code, then other codes and names that mean the
// same language, separated by '|'. The English name is the first entry that is longer than
// three letters. The languages are those of FreeDict's dictionaries and of the subtitle files
// people tag.
constexpr const char16_t *Languages[] = {
    u"af|afr|afrikaans",
    u"ar|ara|arabic|العربية",
    u"ast|ast|asturian|asturianu",
    u"br|bre|breton|brezhoneg",
    u"bg|bul|bulgarian|български",
    u"ca|cat|catalan|català",
    u"cs|ces|cze|czech|čeština",
    u"ckb|ckb|central kurdish|sorani",
    u"cy|cym|wel|welsh|cymraeg",
    u"da|dan|danish|dansk",
    u"de|deu|ger|german|deutsch",
    u"el|ell|gre|greek|modern greek|ελληνικά",
    u"en|eng|english",
    u"eo|epo|esperanto",
    u"es|spa|spanish|castilian|español",
    u"et|est|estonian|eesti",
    u"fa|fas|per|persian|farsi",
    u"fi|fin|finnish|suomi",
    u"fr|fra|fre|french|français",
    u"ga|gle|irish|gaeilge",
    u"gd|gla|scottish gaelic|gaelic|gàidhlig",
    u"he|heb|hebrew|עברית",
    u"hi|hin|hindi|हिन्दी",
    u"hr|hrv|croatian|hrvatski",
    u"hu|hun|hungarian|magyar",
    u"id|ind|indonesian|bahasa indonesia",
    u"is|isl|ice|icelandic|íslenska",
    u"it|ita|italian|italiano",
    u"ja|jpn|japanese|日本語",
    u"kha|kha|khasi",
    u"kmr|kmr|northern kurdish|kurmanji",
    u"ko|kor|korean|한국어",
    u"ku|kur|kurdish|kurdî",
    u"la|lat|latin|latina",
    u"lt|lit|lithuanian|lietuvių",
    u"lv|lav|latvian|latviešu",
    u"mk|mkd|mac|macedonian|македонски",
    u"nb|nob|norwegian bokmål|bokmål|bokmal",
    u"nl|nld|dut|dutch|flemish|nederlands",
    u"nn|nno|norwegian nynorsk|nynorsk",
    u"no|nor|norwegian|norsk",
    u"oc|oci|occitan",
    u"pl|pol|polish|polski",
    u"pt|por|portuguese|português",
    // FreeDict's "eng-rom" is English–Romanian, named before the code "ron" settled.
    u"ro|ron|rum|rom|romanian|română",
    u"ru|rus|russian|русский",
    u"sa|san|sanskrit",
    u"sk|slk|slo|slovak|slovenčina",
    u"sl|slv|slovenian|slovene|slovenščina",
    u"sq|sqi|alb|albanian|shqip",
    u"sr|srp|serbian|српски|srpski",
    u"sv|swe|swedish|svenska",
    u"sw|swa|swh|swahili|kiswahili",
    u"th|tha|thai",
    u"tr|tur|turkish|türkçe",
    u"uk|ukr|ukrainian|українська",
    u"vi|vie|vietnamese|tiếng việt",
    u"wo|wol|wolof",
    u"zh|zho|chi|chinese|中文",
};

// The row's names, or an empty list when no row has the name.
QStringList rowOf(const QString &wanted)
{
    for (const char16_t *row : Languages) {
        const QStringList names = QString::fromUtf16(row).split(u'|');
        if (names.contains(wanted))
            return names;
    }
    return {};
}

} // namespace

namespace LanguageCodes {

QString canonical(QStringView tag)
{
    QString wanted = tag.trimmed().toString().toLower();
    // A locale or a tag with a region ("de_DE", "pt-BR", "sr-Latn") names its first part.
    for (qsizetype i = 1; i < wanted.size() && i <= 3; ++i) {
        const QChar c = wanted.at(i);
        if (c == u'-' || c == u'_' || c == u'.' || c == u'@') {
            wanted.truncate(i);
            break;
        }
    }
    if (wanted.isEmpty())
        return {};
    const QStringList names = rowOf(wanted);
    return names.isEmpty() ? QString() : names.first();
}

QString englishName(QStringView code)
{
    const QStringList names = rowOf(code.toString().toLower());
    for (qsizetype i = 2; i < names.size(); ++i) {
        if (names.at(i).size() > 3) {
            QString name = names.at(i);
            name[0] = name[0].toUpper();
            return name;
        }
    }
    return code.toString();
}

QString threeLetterCode(QStringView code)
{
    const QStringList names = rowOf(code.toString().toLower());
    return names.size() > 1 ? names.at(1) : QString();
}

} // namespace LanguageCodes
