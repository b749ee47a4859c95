#pragma once

#include <QJsonDocument>
#include <QString>

// The small JSON files the player keeps beside its settings (the film memory, the known words):
// read whole, with a size limit; a file that is too large or not JSON, or whose content its
// owner finds is not what it keeps, is moved aside to "<name>.corrupt" (an older one there is
// replaced) so that the next save does not overwrite what the user had unread; written whole
// through QSaveFile, so a failed write leaves the old file as it was.
//
// Pure functions over the file system; each owner calls them on its own thread.
namespace JsonFile {

struct Read
{
    enum class Status {
        // No file: a first run.
        Missing,
        Read,
        // Moved aside to keptAs; reason says what was wrong with it.
        KeptAside,
        // It cannot be opened, or cannot be moved aside; reason says why.
        Unreadable,
    };
    Status status = Status::Missing;
    QJsonDocument document;
    QString keptAs;
    QString reason;
};

Read read(const QString &path, qint64 maxBytes);
// For a file read well whose content is not its owner's: moves it aside as read() does.
Read keepAside(const QString &path, const QString &reason);
// false and the system's reason when the file could not be replaced.
bool write(const QString &path, const QJsonDocument &document, QString *error);

} // namespace JsonFile
