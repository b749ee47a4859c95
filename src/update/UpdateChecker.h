#pragma once

#include "update/TInternetThread.h"
#include "update/UpdateReport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <optional>

// The update check as the main window runs it. The player (the composition root) owns one
// UpdateChecker for the whole run and wires it up once: setTimerSubs (its 100 ms subtitle
// timer), dialogRequested to the message dialog's modal showing, resultWaiting to
// ReportUpdateResult, and checkEnabledChanged to the setup dialog's B_Check. The report's texts
// are in the current language (Translate).
//
// CheckForUpdate (B_Check, or start-up after setSilentCheck(true)) starts a TInternetThread.
// Its outcome arrives as a queued signal, fills UpdateResult and emits resultWaiting, which the
// player connects to ReportUpdateResult: that shows the report and makes the checker idle
// again. One check at a time: B_Check stays disabled from the start of a check until its report.
//
// GUI thread only. Destroying the checker stops a running check at once and nothing is
// delivered afterwards; a result that is already queued is dropped with it.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    explicit UpdateChecker(QObject *parent = nullptr);
    // Fetches versionUrl instead of the maker's version file, within the given limits; for
    // tests, which run their own server.
    UpdateChecker(const QString &versionUrl, const TInternetThread::Limits &limits,
        QObject *parent = nullptr);
    ~UpdateChecker() override;

    // MakerServer + "/version/TevoroPlayer.txt".
    static QString VersionFileUrl();

    // The answer to "is the machine connected?" in place of the system's (InternetConnected());
    // std::nullopt asks the system again. For tests, whose machine may say either.
    void setConnectionOverride(std::optional<bool> connected) { m_connectedOverride = connected; }
    // Stopped while the report's dialog is open and started again after it.
    void setTimerSubs(QTimer *timerSubs);

    // True while the running check was started at start-up: only an update is reported.
    bool SilentCheck() const { return m_silentCheck; }
    void setSilentCheck(bool silent) { m_silentCheck = silent; }

    // The lines of a finished check waiting for ReportUpdateResult; empty when none waits.
    const QStringList &UpdateResult() const { return m_updateResult; }

    // Whether B_Check may start a check: false while one runs or its result waits.
    bool checkEnabled() const { return m_checkEnabled; }

    void CheckForUpdate();
    // Shows the waiting result once; does nothing unless a result waits. While TimerSubs is
    // stopped by someone else the report is put off until it runs again.
    void ReportUpdateResult();

signals:
    // The report's HTML and picture kind for the message dialog; a direct connection returns
    // when the dialog has closed. Without a connection the report is dropped.
    void dialogRequested(const QString &html, int kind);
    void checkEnabledChanged(bool enabled);
    // UpdateResult has just been filled.
    void resultWaiting();

private:
    void deliver(const QString &result);
    void setCheckEnabled(bool enabled);

    const QString m_versionUrl;
    const TInternetThread::Limits m_limits;
    std::optional<bool> m_connectedOverride;
    QPointer<QTimer> m_timerSubs;
    QStringList m_updateResult;
    bool m_silentCheck = false;
    bool m_checkEnabled = true;
};
