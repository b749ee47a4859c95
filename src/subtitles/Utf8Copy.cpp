/*
 * Produces a UTF-8 version of a subtitle file in three separate steps: targetPath names the copy,
 * utf8Text reads and decodes the source, and writeFile stores the bytes. The steps share no state,
 * so the caller passes the results on and can stop after a failed step before the target is
 * touched.
 */
#include "subtitles/Utf8Copy.h"

#include "subtitles/SubtitleLineLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Utf8Copy {

QString targetPath(const SubtitleSource &source)
{
    if (source.path.isEmpty())
        return QString();
    const QFileInfo subtitles(source.path);
    const QString folder = source.filmPath.isEmpty() ? subtitles.absolutePath()
                                                     : QFileInfo(source.filmPath).absolutePath();
    const QString suffix = subtitles.suffix();
    QString name = subtitles.completeBaseName() + QStringLiteral(".utf8");
    // A name that ends in a dot has an empty suffix but keeps its dot: "Film." gives "Film.utf8.",
    // while "Film" gives "Film.utf8".
    if (!suffix.isEmpty() || subtitles.fileName().endsWith(u'.'))
        name += u'.' + suffix;
    return QDir(folder).filePath(name);
}

namespace {

// The line break of the file's first line, as the file writes it in its own encoding: the
// bytes CR LF in an 8-bit or UTF-8 text, the units in a wide one.
QByteArray lineBreakOf(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // In UTF-16 or UTF-32 the LF follows after the CR's zero bytes.
            for (qsizetype j = i + 1; j < bytes.size() && j <= i + 4; ++j) {
                // In little-endian UTF-32 the bytes are 0D 00 00 00 0A, so the LF is at i + 4, the
                // furthest place searched. UTF-16 has it at i + 2.
                if (bytes[j] == '\n')
                    return QByteArrayLiteral("\r\n");
                if (bytes[j] != 0)
                    break;
            }
            // A CR with no LF after it is answered with LF, as is a text without a line break.
            return QByteArrayLiteral("\n");
        }
        if (bytes[i] == '\n')
            return QByteArrayLiteral("\n");
    }
    return QByteArrayLiteral("\n");
}

} // namespace

std::optional<QByteArray> utf8Text(const SubtitleSource &source, QString *errorText)
{
    QFile file(source.path);
    const QFileInfo info(source.path);
    if (!info.isFile()) {
        if (errorText)
            *errorText = info.exists() ? subtitleReadErrorText(SubtitleReadError::NotRegularFile)
                                       : QStringLiteral("No such file or directory");
        return std::nullopt;
    }
    // Tested before reading, so that an oversized file is never brought into memory.
    if (info.size() > MaxSubtitleFileBytes) {
        if (errorText)
            *errorText = subtitleReadErrorText(SubtitleReadError::TooLarge);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this test a partly read file
    // would pass as complete.
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }

    SubtitleDecoding decoding;
    decoding.fallbackCodePage = source.fallbackCodePage;
    decoding.forcedEncoding = source.forcedEncoding;
    const SubtitleLines lines = decodeSubtitleBytes(bytes, decoding);
    const QByteArray lineBreak = lineBreakOf(bytes);
    QByteArray text;
    // Half as much again, because non-ASCII characters of an 8-bit code page take two or three
    // bytes in UTF-8.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const QString &line : lines) {
        text += line.toUtf8();
        text += lineBreak;
    }
    return text;
}

bool writeFile(const QString &target, const QByteArray &bytes, QString *errorText)
{
    QSaveFile file(target);
    // The order matters: commit runs only after every byte was accepted, and only commit replaces
    // the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace Utf8Copy
