#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

// Keeps one running copy of the player per executable file and user.
//
// The first copy listens on a local socket whose name derives from the executable's full path
// (so copies started from different folders run side by side) and from the user (only the same
// user can connect). A later copy connects, hands over its command line — the executable path,
// then CR and each parameter — and waits until the running copy has handled it; then it ends.
// A lock file orders copies that start at the same instant, so exactly one of them listens.
//
// Used by main() before any window exists (ActivatePrevious) and by the main window, which
// receives handOverReceived on the GUI thread. The hand-over text has no length limit.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &executablePath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another copy is running: the process is to end now, whether the running copy
    // took the command line (handOverAnswered()) or did not answer within waitMs (it is hung).
    // False when this copy runs (it now listens for later copies).
    bool ActivatePrevious(const QStringList &parameters, int waitMs = DefaultWaitMs);
    bool handOverAnswered() const { return m_answered; }

    static constexpr int DefaultWaitMs = 5000;

    QString serverName() const { return m_serverName; }

    // The hand-over text of a start: the executable path, then CR and each parameter.
    static QString handOverText(const QString &executablePath, const QStringList &parameters);
    // The local socket name for an executable path and the current user.
    static QString serverNameFor(const QString &executablePath);

signals:
    // Emitted on the GUI thread for every later start; the sender waits until the connected
    // slots have returned.
    void handOverReceived(const QString &text);

private:
    void onNewConnection();
    bool handOver(const QStringList &parameters, int waitMs);

    QString m_executablePath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_startLock;
    QLocalServer *m_server = nullptr;
    bool m_answered = false;
};
