#include "playback/ui/MediaErrorReport.h"

#include "dialogs/ui/DialogForm.h"
#include "playback/MediaControl.h"
#include "translation/Translate.h"

#include <QDir>
#include <QTimer>

MediaErrorReport::MediaErrorReport(MediaControl &mp, QObject *parent)
    : QObject(parent)
{
    connect(&mp, &MediaControl::mediaError, this, &MediaErrorReport::report);
}

QString MediaErrorReport::messageHtml(const QString &file, const QString &reason)
{
    return QStringLiteral("<b>%1</b><br>%2<br>%3 %4")
        .arg(Translate(QStringLiteral("Cannot play the media file:")).toHtmlEscaped(),
            QDir::toNativeSeparators(file).toHtmlEscaped(),
            Translate(QStringLiteral("Reason:")).toHtmlEscaped(), reason.toHtmlEscaped());
}

void MediaErrorReport::report(const QString &file, const QString &reason)
{
    emit stopRequested();
    m_pendingHtml = messageHtml(file, reason);
    if (m_dialogPending)
        return; // the dialog on its way shows the latest failure
    m_dialogPending = true;
    // The control reports from its own event handling; the modal dialog waits for the loop.
    QTimer::singleShot(0, this, [this] {
        m_dialogPending = false;
        emit dialogRequested(m_pendingHtml, DialogForm::ErrorKind);
    });
}
