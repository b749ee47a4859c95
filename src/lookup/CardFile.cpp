/*
 * Builds the rows of a tab-separated text file for Anki's import and merges new cards into an
 * existing one. fields() turns a card into HTML values in the order of columns(), and append()
 * joins them with tabs. guid() supplies the last value, which append() uses as the key to find a
 * card's earlier row. append() reads the whole file, changes its lines in memory and writes
 * everything back through QSaveFile, so a failed write leaves the former file in place.
 */
#include "lookup/CardFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Must stay the position of "GUID" in columns(), and that column must stay last, because append()
// matches the ends of lines.
constexpr int GuidColumn = 8; // 1-based, as Anki counts

// Deck and note type names go into header lines: one line, no tab.
QString headerValue(const QString &text)
{
    QString value = text;
    for (QChar &c : value) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return value.trimmed();
}

QString clock(double seconds, QChar separator)
{
    // Rounding to whole milliseconds comes before the split, so 59.9996 s becomes 0:01:00.000 and
    // never shows 60 seconds. Negative times count as 0.
    const qint64 ms = qint64(std::max(0.0, seconds) * 1000.0 + 0.5);
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QChar(u'0'))
        .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
        .arg(separator)
        .arg(ms % 1000, 3, 10, QChar(u'0'));
}

} // namespace

CardFile::CardFile(QString path, QString deck, QString notetype)
    : m_path(std::move(path))
    , m_deck(std::move(deck))
    , m_notetype(std::move(notetype))
{
}

QString CardFile::pathFor(const QString &folder, const QString &filmPath)
{
    // Only the last extension is cut: "Film.part1.mkv" gives "Film.part1.txt".
    return QDir(folder).filePath(QFileInfo(filmPath).completeBaseName() + QStringLiteral(".txt"));
}

QString CardFile::mediaBaseName(const QString &filmPath, double startSeconds)
{
    QString name;
    for (const QChar c : QFileInfo(filmPath).completeBaseName()) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        name.append(plain ? c : QChar(u'_'));
    }
    if (name.isEmpty())
        name = QStringLiteral("film");
    QString time = clock(startSeconds, u'-');
    time.replace(u':', u'-');
    return name.left(80) + u'-' + time;
}

QStringList CardFile::columns()
{
    return { QStringLiteral("Sentence"), QStringLiteral("Translation"), QStringLiteral("Word"),
        QStringLiteral("Meaning"), QStringLiteral("Audio"), QStringLiteral("Picture"),
        QStringLiteral("Source"), QStringLiteral("GUID") };
}

QString CardFile::escaped(const QString &text)
{
    // Escaping comes first, or the <br> tags added next would be escaped too. "\r\n" is replaced
    // before the single characters so that it gives one break, and a tab would start a new column.
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(u'\n', QStringLiteral("<br>"));
    out.replace(u'\r', QStringLiteral("<br>"));
    out.replace(u'\t', u' ');
    return out;
}

// The identity is the film's file name without its folder, the start in milliseconds and the word.
// Moving the film or changing the translation therefore keeps the id, while another word of the
// same line gets its own.
QString CardFile::guid(const StudyCard &card)
{
    const QByteArray identity = QFileInfo(card.filmPath).fileName().toUtf8() + '\n'
        + QByteArray::number(qint64(card.startSeconds * 1000.0 + 0.5)) + '\n'
        + card.word().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1);
    return QStringLiteral("tevoro-")
        + QString::fromLatin1(
            hash.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(16));
}

QStringList CardFile::fields(const StudyCard &card)
{
    QString sentence;
    if (card.wordStart >= 0 && card.wordStart + card.wordLength <= card.sentence.size()) {
        sentence = escaped(card.sentence.left(card.wordStart)) + QStringLiteral("<b>")
            + escaped(card.word()) + QStringLiteral("</b>")
            + escaped(card.sentence.mid(card.wordStart + card.wordLength));
    } else {
        sentence = escaped(card.sentence);
    }
    QStringList second;
    for (const QString &line : card.secondLines)
        second.append(escaped(line));
    const QString audio = card.audioPath.isEmpty()
        ? QString()
        : QStringLiteral("[sound:%1]").arg(escaped(QFileInfo(card.audioPath).fileName()));
    const QString picture = card.stillPath.isEmpty()
        ? QString()
        : QStringLiteral("<img src=\"%1\">").arg(escaped(QFileInfo(card.stillPath).fileName()));
    const QString source
        = escaped(QStringLiteral("%1 %2–%3")
                      .arg(QFileInfo(card.filmPath).fileName(), clock(card.startSeconds, u'.'),
                          clock(card.endSeconds, u'.')));
    // The order must match columns(), as both append() and AnkiConnectClient pair values with
    // columns by position.
    return { sentence, second.join(QStringLiteral("<br>")), escaped(card.word()),
        escaped(card.meaning), audio, picture, source, guid(card) };
}

QString CardFile::header() const
{
    return QStringLiteral("#separator:tab\n#html:true\n#notetype:%1\n#deck:%2\n#columns:%3\n"
                          "#guid column:%4\n#tags:TevoroPlayer\n")
        .arg(headerValue(m_notetype), headerValue(m_deck), columns().join(u'\t'))
        .arg(GuidColumn);
}

bool CardFile::append(const QList<StudyCard> &cards, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QStringList head;
    QStringList lines;
    QFile old(m_path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fail(old.errorString());
        const QString text = QString::fromUtf8(old.readAll());
        old.close();
        // This also refuses an existing file that is empty.
        if (!text.startsWith(QLatin1String("#separator:tab")))
            return fail(QStringLiteral("%1 is not a card file; it is left as it is").arg(m_path));
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            QString clean = line;
            // A carriage return left at the end of a line would keep its GUID from matching below.
            if (clean.endsWith(u'\r'))
                clean.chop(1);
            (clean.startsWith(u'#') && lines.isEmpty() ? head : lines).append(clean);
        }
    } else {
        // Only a new file gets this header; an existing one keeps its own lines, including its
        // deck and note type.
        head = header().split(u'\n', Qt::SkipEmptyParts);
    }
    for (const StudyCard &card : cards) {
        const QStringList values = fields(card);
        const QString line = values.join(u'\t');
        // The leading tab makes the match cover the whole last column. Rows added in this call are
        // searched as well, so of two cards with the same id the later one wins.
        const QString id = u'\t' + values.last();
        bool replaced = false;
        for (QString &existing : lines) {
            if (existing.endsWith(id)) {
                existing = line;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            lines.append(line);
    }

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return fail(
            QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(m_path).absolutePath()));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write((head + lines).join(u'\n').toUtf8() + '\n');
    // commit() also fails when an earlier write failed, so the result of write() needs no check of
    // its own.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
