#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

// The worker of one update check. Created and started on the GUI thread by UpdateChecker; its
// run() makes one HTTP GET after another on its own thread, with a network manager and event
// loop of its own, following redirects by the program's rule (RedirectRule.h) for at most
// MaxRequests requests. At the end it emits resultReady once with the outcome of the last
// request: the body as 8-bit text, or a text beginning with "ERR:" for any failure
// (HostNotFoundResult of UpdateReport.h when the server's name is unknown).
//
// Stopping: requestInterruption() followed by quit() ends run() promptly from any thread (the
// pending request is aborted) and suppresses resultReady. UpdateChecker does this when it is
// destroyed, so a check still running at exit neither holds the program up nor reports to a
// window that is gone.
class TInternetThread : public QThread
{
    Q_OBJECT

public:
    // The first request and up to nine redirects.
    static constexpr int MaxRequests = 10;

    // Time limits and the size cap of one request. Tests shorten the times.
    struct Limits
    {
        int connectTimeoutMs = 15000;
        // Longest silence while waiting for and reading the answer.
        int readTimeoutMs = 15000;
        // The whole check, redirects included: a server that sends a byte now and then is
        // never silent long enough for the other limits.
        int overallTimeoutMs = 20000;
        // Also the most that is read ahead of the cap: Qt would otherwise buffer whatever the
        // server sends before the answer is looked at.
        qint64 maxBodyBytes = 64 * 1024;
    };

    explicit TInternetThread(const QString &url, const Limits &limits, QObject *parent = nullptr);
    explicit TInternetThread(const QString &url, QObject *parent = nullptr);
    // Stops a thread that is still running (interrupting it) before it goes.
    ~TInternetThread() override;

signals:
    // Emitted on the worker thread, once, unless the thread was interrupted.
    void resultReady(const QString &result);
    // Emitted on the worker thread before each request, with the address about to be fetched.
    void requestStarted(const QString &url);

protected:
    void run() override;

private:
    void Fetch(const QDeadlineTimer &deadline);

    const Limits m_limits;
    // The address to fetch next.
    QString URL;
    // Target of a redirect announced by the last answer; empty when none.
    QString NextURL;
    // Outcome of the last request.
    QString Result;
    // Scheme and host of the current address with a trailing "/".
    QString Root;
    // The current address up to and including its last "/".
    QString Dir;
};
