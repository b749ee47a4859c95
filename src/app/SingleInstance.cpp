#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The receipt of a hand-over: one byte, sent before the running copy acts on it.
constexpr char Received = 'K';
constexpr int ConnectWaitMs = 2000;
// Longer than a start can hold the lock (connect and hand-over), so only a lock whose holder
// died or hangs is ever taken as stale.
constexpr int StaleLockMs = 30000;

quint32 readLength(const char *at)
{
    return qFromBigEndian<quint32>(at);
}

void appendLength(QByteArray &to, quint32 length)
{
    char bytes[4];
    qToBigEndian(length, bytes);
    to.append(bytes, 4);
}

bool writeAll(QLocalSocket &socket, const QByteArray &bytes, int waitMs)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    return true;
}

bool readExactly(QLocalSocket &socket, QByteArray &into, qint64 size, int waitMs)
{
    while (into.size() < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            return false;
        into += socket.read(size - into.size());
    }
    return true;
}

// The user of the process at the other end of a connected local socket, as the kernel saw it
// when that end connected or listened.
std::optional<uid_t> peerUser(qintptr descriptor)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0
        || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// Empty when path is a real folder (not a link) of this user that nobody else may enter.
QString folderProblem(const QString &path)
{
    struct stat info
    {
    };
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("the folder %1 cannot be examined (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != geteuid())
        return QStringLiteral("the folder %1 belongs to another user (uid %2)")
            .arg(path, QString::number(info.st_uid));
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("the folder %1 is open to other users (mode %2)")
            .arg(path, QString::number(info.st_mode & 0777, 8));
    return {};
}

} // namespace

SingleInstance::SingleInstance(const QString &executablePath, QObject *parent)
    : QObject(parent)
    , m_executablePath(executablePath)
{
}

SingleInstance::~SingleInstance() = default;

std::optional<QString> SingleInstance::runtimeFolder(QString *reason)
{
    // The session's own folder, when it is one: a variable carried over from another user's
    // session (sudo, su) names a folder that is not this user's, and is passed over.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        && folderProblem(QDir::cleanPath(runtime)).isEmpty())
        return QDir::cleanPath(runtime);

    const QString folder
        = QDir::tempPath() + QStringLiteral("/TevoroPlayer-") + QString::number(geteuid());
    // mkdir never follows a link nor takes over what is there; what is there is checked below
    // like any folder, so one made by somebody else in the shared folder is refused.
    if (mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        chmod(QFile::encodeName(folder).constData(), 0700);
    const QString problem = folderProblem(folder);
    if (!problem.isEmpty()) {
        if (reason)
            *reason = problem;
        return std::nullopt;
    }
    return folder;
}

QString SingleInstance::serverNameFor(const QString &executablePath)
{
    const QByteArray hash = QCryptographicHash::hash(
        QFile::encodeName(QDir::cleanPath(executablePath)), QCryptographicHash::Sha1)
                                .toHex()
                                .left(20);
    return QStringLiteral("TevoroPlayer-%1.socket").arg(QString::fromLatin1(hash));
}

QByteArray SingleInstance::encodeHandOver(const QByteArrayList &arguments)
{
    QByteArray body;
    appendLength(body, quint32(arguments.size()));
    for (const QByteArray &argument : arguments) {
        appendLength(body, quint32(argument.size()));
        body += argument;
    }
    QByteArray message;
    appendLength(message, quint32(body.size()));
    return message + body;
}

std::optional<QByteArrayList> SingleInstance::decodeHandOver(const QByteArray &body)
{
    qsizetype at = 0;
    if (body.size() < 4)
        return std::nullopt;
    const quint32 count = readLength(body.constData());
    at += 4;
    QByteArrayList arguments;
    for (quint32 i = 0; i < count; ++i) {
        if (body.size() - at < 4)
            return std::nullopt;
        const quint32 length = readLength(body.constData() + at);
        at += 4;
        if (quint64(body.size() - at) < length)
            return std::nullopt;
        arguments << body.mid(at, qsizetype(length));
        at += qsizetype(length);
    }
    if (at != body.size())
        return std::nullopt;
    return arguments;
}

bool SingleInstance::ActivatePrevious(const QByteArrayList &parameters, int waitMs)
{
    QString problem;
    const std::optional<QString> folder = runtimeFolder(&problem);
    if (!folder) {
        m_blockedReason = QStringLiteral(
            "TevoroPlayer: %1, so it cannot hold the player's start lock and socket; the player "
            "does not start.")
                              .arg(problem);
        return true;
    }
    m_serverName = *folder + u'/' + serverNameFor(m_executablePath);

    // Two copies started at the same instant queue here: the first listens before the second
    // looks, so the second always finds it.
    const QString lockPath = m_serverName + QStringLiteral(".lock");
    m_startLock = std::make_unique<QLockFile>(lockPath);
    m_startLock->setStaleLockTime(StaleLockMs);
    if (!m_startLock->tryLock(lockWaitMs())) {
        qint64 holder = 0;
        QString host;
        QString application;
        const bool known = m_startLock->getLockInfo(&holder, &host, &application);
        m_blockedReason
            = QStringLiteral("TevoroPlayer: the start lock %1 %2, so the player does not start.")
                  .arg(lockPath,
                      known ? QStringLiteral("is held by process %1 and was not released within "
                                             "%2 seconds")
                                  .arg(holder)
                                  .arg(lockWaitMs() / 1000)
                            : QStringLiteral("cannot be taken"));
        m_startLock.reset();
        return true;
    }

    const bool handedOver = handOver(parameters, waitMs);
    if (handedOver || !m_blockedReason.isEmpty()) {
        m_startLock->unlock();
        return true;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(MaxConnections);
    if (!m_server->listen(m_serverName)) {
        // A socket file left behind by a copy that was killed: nobody answered on it above.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_startLock->unlock();
    return false;
}

bool SingleInstance::handOver(const QByteArrayList &parameters, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectWaitMs))
        return false;

    const std::optional<uid_t> peer = peerUser(socket.socketDescriptor());
    if (!peer || *peer != geteuid()) {
        socket.abort();
        m_blockedReason = QStringLiteral(
            "TevoroPlayer: the socket %1 is served by %2, not by this user's player; nothing "
            "was handed to it and the player does not start.")
                              .arg(m_serverName,
                                  peer ? QStringLiteral("another user (uid %1)").arg(*peer)
                                       : QStringLiteral("an unknown process"));
        return false;
    }

    const QByteArray message
        = encodeHandOver(QByteArrayList { QFile::encodeName(m_executablePath) } + parameters);
    // A running copy that does not take the text in time is hung: this copy ends all the same,
    // and starts nothing beside it.
    QByteArray answer;
    m_answered = writeAll(socket, message, waitMs) && readExactly(socket, answer, 1, waitMs)
        && answer.at(0) == Received;
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const std::optional<uid_t> peer = peerUser(socket->socketDescriptor());
        if (m_connections >= MaxConnections || !peer || *peer != geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket *socket)
{
    ++m_connections;
    // One read buffer that never outgrows a whole hand-over.
    socket->setReadBufferSize(MaxHandOverBytes + 4);
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    deadline->start(ConnectionTimeLimitMs);

    connect(socket, &QLocalSocket::readyRead, this, [this, socket, deadline] {
        if (!deadline->isActive())
            return;
        if (socket->bytesAvailable() < 4)
            return;
        const quint32 size = readLength(socket->peek(4).constData());
        if (qint64(size) > MaxHandOverBytes) {
            deadline->stop();
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (socket->bytesAvailable() < 4 + qint64(size))
            return;
        deadline->stop();
        socket->read(4);
        const std::optional<QByteArrayList> arguments = decodeHandOver(socket->read(size));
        if (!arguments || arguments->isEmpty()) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // The receipt goes out before the film is opened, which may take the window a while.
        socket->write(&Received, 1);
        socket->flush();
        socket->disconnectFromServer();
        QTimer::singleShot(0, this, [this, arguments] { emit handOverReceived(*arguments); });
    });
}
