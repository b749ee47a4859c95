/*
 * Keeps the event loop running when a Qt event handler throws. notify() wraps each delivery and
 * passes what it catches to reportError(), which writes to Qt's warning output, then to the log
 * file, and last opens a dialog. The log folder and the two dialog flags are file-wide variables
 * without a lock, shared by the static methods.
 */
#include "core/ui/TevoroApplication.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace {

QString g_crashLogFolder;
bool g_showErrorDialogs = true;
bool g_showingError = false;

} // namespace

TevoroApplication::TevoroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void TevoroApplication::setCrashLogFolder(const QString &folder)
{
    g_crashLogFolder = folder;
}

QString TevoroApplication::crashLogPath()
{
    // QDir treats an empty path as the current directory, so without this check crash.log would
    // land wherever the program was started.
    if (g_crashLogFolder.isEmpty())
        return QString();
    return QDir(g_crashLogFolder).filePath(QStringLiteral("crash.log"));
}

void TevoroApplication::setShowErrorDialogs(bool show)
{
    g_showErrorDialogs = show;
}

void TevoroApplication::reportError(const QString &where, const QString &what)
{
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + where
        + QStringLiteral(": ") + what;
    qWarning("%s", qUtf8Printable(line));

    const QString path = crashLogPath();
    if (!path.isEmpty()) {
        // Append mode creates the file but not its folder. If either step fails, the qWarning
        // output above is the only record.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile log(path);
        if (log.open(QIODevice::Append | QIODevice::Text))
            log.write(line.toUtf8() + '\n');
    }

    // One dialog at a time: an error raised by a timer while the dialog is open is logged only.
    if (!g_showErrorDialogs || g_showingError || !qApp)
        return;
    g_showingError = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("TevoroPlayer"),
        QStringLiteral("An operation failed and was stopped; the player goes on."),
        QMessageBox::Ok);
    box.setInformativeText(what);
    if (!path.isEmpty())
        box.setDetailedText(QStringLiteral("The error is also recorded in %1").arg(path));
    // exec() runs a nested event loop, so notify() can catch another exception and enter
    // reportError() again before this call returns.
    box.exec();
    g_showingError = false;
}

bool TevoroApplication::notify(QObject *receiver, QEvent *event)
{
    // The receiver may be destroyed by the handler that throws: keep only its name.
    const QString name = receiver ? receiver->objectName() : QString();
    const QString className
        = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        // A QPushButton named "play" is reported as "QPushButton play", one without a name as
        // "QPushButton".
        reportError(className + (name.isEmpty() ? QString() : u' ' + name),
            QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(className + (name.isEmpty() ? QString() : u' ' + name),
            QStringLiteral("unknown error"));
    }
    return false;
}
