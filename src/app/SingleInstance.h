#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps one running copy of the player per executable file and user.
//
// The first copy listens on a local socket in the user's private runtime folder
// ($XDG_RUNTIME_DIR, or a 0700 folder of the user's own in the temporary folder when that is
// unset); its name derives from the executable's full path, so copies started from different
// folders run side by side. A later copy connects, hands over its command line — the
// executable path and each parameter, as bytes — and waits for the running copy's receipt,
// which comes at once, before the running copy opens anything; then it ends. A lock file in
// the same folder, taken with a time limit, orders copies that start at the same instant, so
// exactly one of them listens. Both sides check that the process at the other end belongs to
// the same user (SO_PEERCRED); nothing is handed to, or taken from, anybody else.
//
// The running copy serves a few hand-overs at a time, each within a time and size limit, so
// that slow or endless connections cannot pile up memory or block later starts.
//
// Used by main() before any window exists (ActivatePrevious) and by the main window, which
// receives handOverReceived on the GUI thread.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &executablePath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is to end now: another copy took the command line
    // (handOverAnswered()), did not answer within waitMs (it is hung), or something that is not
    // the user's own is in the way (blockedReason() says what). False when this copy runs (it
    // now listens for later copies). parameters are the command-line arguments as bytes, the
    // way the system gave them, so that no file name is changed on the way.
    bool ActivatePrevious(const QByteArrayList &parameters, int waitMs = DefaultWaitMs);
    bool handOverAnswered() const { return m_answered; }
    // Why this copy did not start, for the user, when the folder, the lock or the socket is not
    // the user's own; empty otherwise.
    QString blockedReason() const { return m_blockedReason; }
    // How long a start waits for a copy that holds the start lock; LockWaitMs unless set.
    int lockWaitMs() const { return m_lockWaitMs; }
    void setLockWaitMs(int waitMs) { m_lockWaitMs = waitMs; }

    static constexpr int DefaultWaitMs = 5000;
    static constexpr int LockWaitMs = 10000;
    // Hand-overs served at the same time; further connections are closed at once.
    static constexpr int MaxConnections = 4;
    // Time a connection has to deliver its whole hand-over.
    static constexpr int ConnectionTimeLimitMs = 5000;
    // Beyond any command line the system accepts (2 MiB by default).
    static constexpr qint64 MaxHandOverBytes = 4 * 1024 * 1024;

    // Full path of the socket; empty when no private folder could be had.
    QString serverName() const { return m_serverName; }

    // The private folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an absolute
    // path to a folder of the user's own that nobody else may enter, else
    // <temporary folder>/TevoroPlayer-<uid>, created with mode 0700 when missing. When that
    // one is a link, belongs to another user or is open to others, there is none: reason says
    // why.
    static std::optional<QString> runtimeFolder(QString *reason = nullptr);
    // The socket's file name (without folder) for an executable path.
    static QString serverNameFor(const QString &executablePath);

    // The hand-over as it travels: a 32-bit big-endian length of what follows, the number of
    // arguments, then each argument (the executable path first) as a 32-bit length and its
    // bytes. Every byte value, CR, LF and NUL included, passes unchanged.
    static QByteArray encodeHandOver(const QByteArrayList &arguments);
    // The arguments of one whole hand-over body (what follows the leading length), or nothing
    // when the lengths do not add up to it exactly.
    static std::optional<QByteArrayList> decodeHandOver(const QByteArray &body);

signals:
    // Emitted on the GUI thread for every later start, after its receipt has been sent: the
    // executable path of the later start and its parameters, as bytes.
    void handOverReceived(const QByteArrayList &arguments);

private:
    void onNewConnection();
    void serve(QLocalSocket *socket);
    bool handOver(const QByteArrayList &parameters, int waitMs);

    QString m_executablePath;
    QString m_serverName;
    QString m_blockedReason;
    std::unique_ptr<QLockFile> m_startLock;
    QLocalServer *m_server = nullptr;
    int m_connections = 0;
    int m_lockWaitMs = LockWaitMs;
    bool m_answered = false;
};
