/*
 * Reduces a word to its dictionary forms with a hunspell list found on disk. open() picks the list
 * through affixFileFor(), loads it and, unless it is in UTF-8, fills two tables that map its byte
 * values to characters and back. stems() sends a word through encode(), hunspell and decode(), so
 * the tables must be complete first; on failure open() returns nullptr and drops the unfinished
 * object. LookupKey::folded decides which forms count as the same.
 */
#include "lookup/WordStemmer.h"

#include "lookup/LookupKey.h"
#include "subtitles/CodePageDecoder.h"

#include <QDir>
#include <QFileInfo>

#include <hunspell/hunspell.hxx>

namespace {

// hunspell refuses longer words anyway (its limit is 100 bytes of UTF-8).
constexpr qsizetype MaxWordLength = 64;

} // namespace

// Defined here because the header only forward-declares Hunspell, and the unique_ptr needs the
// complete type to delete it.
WordStemmer::~WordStemmer() = default;

QStringList WordStemmer::standardFolders()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules have a relative path ignored, so it falls back to the default like an unset
    // variable.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return { QStringLiteral("/usr/share/hunspell"),
        base + QStringLiteral("/tevoroplayer/hunspell") };
}

QString WordStemmer::affixFileFor(const QString &language, const QStringList &folders)
{
    if (language.isEmpty())
        return {};
    // "de" gives "de_DE". "sv" gives "sv_SV", which the Swedish list "sv_SE" does not match; that
    // one is found by its prefix below.
    const QString own = language + u'_' + language.toUpper();
    QString plain;
    QString other;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        const QStringList names
            = dir.entryList({ QStringLiteral("*.aff") }, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            const QString locale = name.chopped(4);
            // hunspell needs both files, and open() derives the .dic name from the .aff name, so a
            // lone .aff is passed over.
            if (!QFileInfo::exists(dir.filePath(locale + QStringLiteral(".dic"))))
                continue;
            // Only this match ends the search early. The weaker ones wait until all folders are
            // read, so "de_DE" in the last folder still beats "de" in the first.
            if (locale == own)
                return dir.filePath(name);
            if (locale == language && plain.isEmpty())
                plain = dir.filePath(name);
            // "de_AT" and "de-AT" both give "de". The first hit stays, so folder order decides
            // before name order.
            const QString prefix = locale.section(u'_', 0, 0).section(u'-', 0, 0);
            if (prefix == language && other.isEmpty())
                other = dir.filePath(name);
        }
    }
    return plain.isEmpty() ? other : plain;
}

std::unique_ptr<WordStemmer> WordStemmer::open(
    const QString &language, const QStringList &folders, QString *error)
{
    const QString affix = affixFileFor(language, folders);
    if (affix.isEmpty()) {
        if (error)
            *error = QStringLiteral("no hunspell word list for \"%1\"").arg(language);
        return nullptr;
    }
    const QString words = affix.chopped(4) + QStringLiteral(".dic");
    std::unique_ptr<WordStemmer> stemmer(new WordStemmer);
    stemmer->m_language = language;
    stemmer->m_affixPath = affix;
    stemmer->m_hunspell = std::make_unique<Hunspell>(
        QFile::encodeName(affix).constData(), QFile::encodeName(words).constData());
    const QByteArray encoding = QByteArray(stemmer->m_hunspell->get_dic_encoding()).toUpper();
    stemmer->m_utf8 = encoding == "UTF-8" || encoding == "UTF8";
    if (!stemmer->m_utf8) {
        if (!CodePageDecoder::isKnownEncoding(encoding)) {
            if (error)
                *error = QStringLiteral("%1 is in the encoding %2, which cannot be read")
                             .arg(affix, QString::fromLatin1(encoding));
            return nullptr;
        }
        CodePageDecoder decoder(encoding);
        QByteArray bytes(256, '\0');
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        // Decoding all 256 byte values at once makes the position in the result the byte value. A
        // size other than 256 shows that bytes and characters do not pair up one to one.
        stemmer->m_byteToChar = decoder.decode(bytes);
        if (stemmer->m_byteToChar.size() != 256) {
            if (error)
                *error = QStringLiteral("%1 is in the encoding %2, which is not single-byte")
                             .arg(affix, QString::fromLatin1(encoding));
            return nullptr;
        }
        // insert() replaces an earlier entry, so counting down lets the lowest byte win when
        // several decode to the same character.
        for (int i = 255; i >= 0; --i)
            stemmer->m_charToByte.insert(stemmer->m_byteToChar.at(i).unicode(), char(i));
    }
    return stemmer;
}

std::string WordStemmer::encode(QStringView word, bool *ok) const
{
    *ok = true;
    if (m_utf8)
        return word.toString().toStdString();
    std::string out;
    out.reserve(size_t(word.size()));
    for (const QChar c : word) {
        const auto byte = m_charToByte.constFind(c.unicode());
        // One character the list cannot write fails the whole word; dropping it would look up a
        // different word.
        if (byte == m_charToByte.cend()) {
            *ok = false;
            return {};
        }
        out.push_back(*byte);
    }
    return out;
}

QString WordStemmer::decode(const std::string &bytes) const
{
    if (m_utf8)
        return QString::fromStdString(bytes);
    QString out;
    out.reserve(qsizetype(bytes.size()));
    // Where char is signed, a byte from 0x80 up would be a negative index without the cast.
    for (const char byte : bytes)
        out.append(m_byteToChar.at(static_cast<unsigned char>(byte)));
    return out;
}

QStringList WordStemmer::stems(QStringView word)
{
    if (word.isEmpty() || word.size() > MaxWordLength)
        return {};
    // The word lists write apostrophes as "'".
    QString plain = word.toString();
    for (QChar &c : plain) {
        if (LookupKey::isApostrophe(c.unicode()))
            c = u'\'';
    }
    bool ok = false;
    const std::string encoded = encode(plain, &ok);
    if (!ok)
        return {};
    QStringList found;
    QStringList keys;
    const QString wordKey = LookupKey::folded(plain);
    const bool capital = plain.at(0).isUpper();
    for (const std::string &stem : m_hunspell->stem(encoded)) {
        const QString text = decode(stem);
        const QString key = LookupKey::folded(text);
        // Compared by folded key, so a stem that differs from the word only in case is left out
        // too.
        if (text.isEmpty() || key == wordKey)
            continue;
        // keys and found grow together, so an index in one is valid in the other. Replacing a text
        // in place keeps hunspell's order.
        const qsizetype known = keys.indexOf(key);
        if (known < 0) {
            keys.append(key);
            found.append(text);
        } else if (text.at(0).isUpper() == capital) {
            // hunspell gives "haus" and "Haus" for "Häuser": the one cased like the word reads
            // best in the panel.
            found[known] = text;
        }
    }
    return found;
}
