#include "update/TInternetThread.h"

#include "update/RedirectRule.h"
#include "update/UpdateReport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

TInternetThread::TInternetThread(const QString &url, const Limits &limits, QObject *parent)
    : QThread(parent)
    , m_limits(limits)
    , URL(url)
{
}

TInternetThread::TInternetThread(const QString &url, QObject *parent)
    : TInternetThread(url, Limits(), parent)
{
}

TInternetThread::~TInternetThread()
{
    // Destroying a running QThread aborts the process; end the work first.
    if (isRunning()) {
        requestInterruption();
        quit();
        wait();
    }
}

void TInternetThread::run()
{
    const QDeadlineTimer deadline(m_limits.overallTimeoutMs);
    int count = 0;
    while (!isInterruptionRequested()) {
        NextURL.clear();
        ++count;
        Root = RedirectRoot(URL);
        Dir = RedirectDir(URL, Root);
        Fetch(deadline);
        if (isInterruptionRequested())
            return;
        URL = deadline.hasExpired() ? QString() : NextURL;
        if (URL.isEmpty() || count == MaxRequests) {
            emit resultReady(Result);
            return;
        }
    }
}

void TInternetThread::Fetch(const QDeadlineTimer &deadline)
{
    emit requestStarted(URL);

    // One client per request, freed with it.
    QNetworkAccessManager manager;
    QNetworkRequest request { QUrl(URL) };
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("NULL"));
    // Redirects go through the program's own rule, so the client must report them, not follow.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_limits.readTimeoutMs);

    // Everything the reply's handlers touch is declared before the reply, so it outlives it.
    QByteArray body;
    QString failure;
    QTimer connectGuard;
    QTimer overallGuard;
    QEventLoop loop;
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Read no further ahead than the cap; the answer is cut when it passes the cap.
    reply->setReadBufferSize(m_limits.maxBodyBytes + 1);
    const auto silenceReply = qScopeGuard([&] { reply->disconnect(); });
    const auto fail = [&](const QString &message) {
        if (failure.isEmpty())
            failure = message;
        reply->abort();
    };
    const auto tooLarge = [&] {
        fail(QStringLiteral("The answer is larger than %1 bytes").arg(m_limits.maxBodyBytes));
    };

    connectGuard.setSingleShot(true);
    QObject::connect(&connectGuard, &QTimer::timeout, reply.get(),
        [&] { fail(QStringLiteral("Connection timed out")); });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectGuard, &QTimer::stop);
    overallGuard.setSingleShot(true);
    QObject::connect(&overallGuard, &QTimer::timeout, reply.get(),
        [&] { fail(QStringLiteral("The update server took too long to answer")); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&] {
        connectGuard.stop();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
            tooLarge();
    });
    // Read as it comes, so that an endless answer is cut at the cap rather than buffered.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        body += reply->readAll();
        if (body.size() > m_limits.maxBodyBytes)
            tooLarge();
    });

    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectGuard.start(m_limits.connectTimeoutMs);
    overallGuard.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) {
        // quit() from outside: the reply is aborted as it goes out of scope.
        Result = QStringLiteral("ERR: Stopped");
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!failure.isEmpty()) {
        Result = QStringLiteral("ERR: ") + failure;
    } else if (status >= 300 && status < 400) {
        // A redirect is a failed request of its own; its target is the next one.
        const QString reason
            = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        Result = QStringLiteral("ERR: HTTP %1 %2").arg(status).arg(reason);
        const QByteArray location = reply->rawHeader("Location");
        if (!location.isEmpty())
            NextURL = ResolveRedirect(QString::fromLatin1(location), Root, Dir);
    } else if (reply->error() == QNetworkReply::HostNotFoundError) {
        Result = QLatin1String(HostNotFoundResult) + QStringLiteral(": ") + reply->url().host();
    } else if (reply->error() != QNetworkReply::NoError) {
        Result = QStringLiteral("ERR: ") + reply->errorString();
    } else {
        body += reply->readAll();
        if (body.size() > m_limits.maxBodyBytes)
            Result = QStringLiteral("ERR: The answer is larger than %1 bytes")
                         .arg(m_limits.maxBodyBytes);
        else
            Result = QString::fromLatin1(body);
    }
    if (Result.isEmpty())
        Result = QStringLiteral("ERR: (Null)");
}
