#include "desktop/InstalledFolders.h"

#include <QDir>
#include <QFileInfo>

namespace InstalledFolders {

QString languageFolder(const QString &programFolder, const QString &relativeDataFolder)
{
    const QString name = QStringLiteral("TevoroPlayer.lng");
    const QDir program(programFolder);
    // The folder beside the executable wins, so that a build or a copied folder uses its own.
    const QString beside = program.filePath(name);
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside) + u'/';
    if (relativeDataFolder.isEmpty())
        return {};
    const QString installed = QDir(program.filePath(relativeDataFolder)).filePath(name);
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed) + u'/';
    return {};
}

} // namespace InstalledFolders
