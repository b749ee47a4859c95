#include "playback/ui/MediaErrorReport.h"

#include "dialogs/ui/DialogForm.h"
#include "playback/MediaControl.h"

#include <QDir>
#include <QTimer>

MediaErrorReport::MediaErrorReport(MediaControl &mp, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    connect(&mp, &MediaControl::mediaError, this, &MediaErrorReport::report);
}

QString MediaErrorReport::messageHtml(const QString &file, const QString &reason,
    const std::function<QString(const QString &)> &translate)
{
    const auto tr
        = [&translate](const QString &text) { return translate ? translate(text) : text; };
    return QStringLiteral("<b>%1</b><br>%2<br>%3 %4")
        .arg(tr(QStringLiteral("Cannot play the media file:")).toHtmlEscaped(),
            QDir::toNativeSeparators(file).toHtmlEscaped(),
            tr(QStringLiteral("Reason:")).toHtmlEscaped(), reason.toHtmlEscaped());
}

void MediaErrorReport::report(const QString &file, const QString &reason)
{
    if (m_hooks.resetStopped)
        m_hooks.resetStopped();
    m_pendingHtml = messageHtml(file, reason, m_hooks.Translate);
    if (m_dialogPending)
        return; // the dialog on its way shows the latest failure
    m_dialogPending = true;
    // The control reports from its own event handling; the modal dialog waits for the loop.
    QTimer::singleShot(0, this, [this] {
        m_dialogPending = false;
        if (m_hooks.showDialog)
            m_hooks.showDialog(m_pendingHtml, DialogForm::ErrorKind);
    });
}
