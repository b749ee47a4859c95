/*
 * Reads, writes and sets aside whole JSON files. read() hands a file that is too large or does not
 * parse to keepAside(), which callers also use for content they reject, and the returned status
 * tells the outcome.
 */
#include "core/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace JsonFile {

Read keepAside(const QString &path, const QString &reason)
{
    Read result;
    result.reason = reason;
    const QString aside = path + QStringLiteral(".corrupt");
    // QFile::rename() refuses to replace an existing file, so an older copy has to go first.
    QFile::remove(aside);
    if (QFile::rename(path, aside)) {
        result.status = Read::Status::KeptAside;
        result.keptAs = aside;
    } else {
        result.status = Read::Status::Unreadable;
    }
    return result;
}

Read read(const QString &path, qint64 maxBytes)
{
    Read result;
    QFile file(path);
    if (!file.exists())
        return result;
    // Checked before opening, so that an oversized file is not loaded into memory.
    if (file.size() > maxBytes)
        return keepAside(path, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Read::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    QJsonParseError error {};
    result.document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError)
        return keepAside(path, error.errorString());
    result.status = Read::Status::Read;
    return result;
}

bool write(const QString &path, const QJsonDocument &document, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(document.toJson(QJsonDocument::Indented));
    // QSaveFile remembers a failed write and then refuses to commit, so this check covers the
    // write above as well.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace JsonFile
