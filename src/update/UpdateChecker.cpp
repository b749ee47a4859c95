#include "update/UpdateChecker.h"

#include "core/ProgramVersion.h"
#include "update/InternetConnection.h"
#include "update/MakerServer.h"

#include <utility>

UpdateChecker::UpdateChecker(QObject *parent)
    : UpdateChecker(VersionFileUrl(), TInternetThread::Limits(), parent)
{
}

UpdateChecker::UpdateChecker(
    const QString &versionUrl, const TInternetThread::Limits &limits, QObject *parent)
    : QObject(parent)
    , m_versionUrl(versionUrl)
    , m_limits(limits)
{
}

UpdateChecker::~UpdateChecker()
{
    // Running workers are children of the checker. Ask them all to stop before the children
    // are deleted one by one, so that they wind down together; each one's destructor waits
    // for its thread, which takes no longer than aborting a request.
    for (TInternetThread *thread : findChildren<TInternetThread *>(Qt::FindDirectChildrenOnly)) {
        thread->disconnect(this);
        thread->requestInterruption();
        thread->quit();
    }
}

QString UpdateChecker::VersionFileUrl()
{
    return QLatin1String(MakerServer) + QStringLiteral("/version/")
        + QLatin1String(UpdateApplicationName) + QStringLiteral(".txt");
}

void UpdateChecker::setTimerSubs(QTimer *timerSubs)
{
    m_timerSubs = timerSubs;
}

void UpdateChecker::CheckForUpdate()
{
    // A check is running or its report is pending; the button is disabled for that reason,
    // and a second worker would only race the first.
    if (!m_checkEnabled)
        return;
    const bool connected = m_connectedOverride ? *m_connectedOverride : InternetConnected();
    if (!connected) {
        m_silentCheck = false;
        return;
    }
    setCheckEnabled(false);

    // The thread frees itself when it ends; until then it is a child of the checker, which
    // stops it if it goes first.
    auto *thread = new TInternetThread(m_versionUrl, m_limits, this);
    connect(
        thread, &TInternetThread::resultReady, this, &UpdateChecker::deliver, Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void UpdateChecker::deliver(const QString &result)
{
    m_updateResult = SplitResultLines(result);
    emit resultWaiting();
}

void UpdateChecker::ReportUpdateResult()
{
    if (m_updateResult.isEmpty())
        return;
    const QPointer<QTimer> timerSubs = m_timerSubs;
    if (timerSubs && !timerSubs->isActive()) {
        // Someone holds the subtitles still (a cursor move pumping messages, or the exit): a
        // modal report must not open inside that, so it waits for the timer to run again.
        QTimer::singleShot(timerSubs->interval(), this, &UpdateChecker::ReportUpdateResult);
        return;
    }
    if (timerSubs)
        timerSubs->stop();

    // Taken before the dialog opens, so nothing inside its event loop can report it twice.
    const QStringList lines = std::exchange(m_updateResult, QStringList());
    const UpdateReport report
        = MakeUpdateReport(lines, m_silentCheck, QLatin1String(MakerServer), ProgramVersion(0));
    if (report.showDialog) {
        // The program may end while the dialog is open.
        const QPointer<UpdateChecker> alive(this);
        emit dialogRequested(report.html, report.kind);
        if (!alive)
            return;
    }

    m_silentCheck = false;
    if (timerSubs)
        timerSubs->start();
    setCheckEnabled(true);
}

void UpdateChecker::setCheckEnabled(bool enabled)
{
    if (m_checkEnabled == enabled)
        return;
    m_checkEnabled = enabled;
    emit checkEnabledChanged(enabled);
}
