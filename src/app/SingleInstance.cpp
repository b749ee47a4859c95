#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace {

// A hand-over is a 32-bit length and that many bytes of UTF-8; the answer is one byte.
constexpr char Handled = 'K';
constexpr qint64 MaxHandOverBytes = 16 * 1024 * 1024;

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

} // namespace

SingleInstance::SingleInstance(const QString &executablePath, QObject *parent)
    : QObject(parent)
    , m_executablePath(executablePath)
    , m_serverName(serverNameFor(executablePath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString &executablePath)
{
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(executablePath).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(20);
    return QStringLiteral("TevoroPlayer-%1-%2").arg(QString::number(getuid()), QString::fromLatin1(hash));
}

QString SingleInstance::handOverText(const QString &executablePath, const QStringList &parameters)
{
    QString text = executablePath;
    for (const QString &parameter : parameters)
        text += u'\r' + parameter;
    return text;
}

bool SingleInstance::ActivatePrevious(const QStringList &parameters, int waitMs)
{
    // Two copies started at the same instant queue here: the first listens before the second
    // looks, so the second always finds it.
    m_startLock = std::make_unique<QLockFile>(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
    m_startLock->setStaleLockTime(0);
    if (!m_startLock->lock()) {
        // No lock can be had (temporary folder not writable): run alone rather than not at all.
        m_startLock.reset();
    }

    if (handOver(parameters, waitMs)) {
        if (m_startLock)
            m_startLock->unlock();
        return true;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket file left behind by a copy that was killed: nobody answered on it above.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_startLock)
        m_startLock->unlock();
    return false;
}

bool SingleInstance::handOver(const QStringList &parameters, int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(2000))
        return false;

    const QByteArray text = handOverText(m_executablePath, parameters).toUtf8();
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << quint32(text.size());
    message += text;
    // A running copy that does not take the text in time is hung: this copy ends all the same,
    // and starts nothing beside it.
    QByteArray answer;
    m_answered = writeAll(socket, message, waitMs) && readExactly(socket, answer, 1, waitMs)
                 && answer.at(0) == Handled;
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *raw = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> socket(raw);
        connect(raw, &QLocalSocket::disconnected, raw, &QObject::deleteLater);
        connect(raw, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket || socket->property("handled").toBool())
                return;
            if (socket->bytesAvailable() < 4)
                return;
            QByteArray header = socket->peek(4);
            quint32 size = 0;
            QDataStream(header) >> size;
            if (qint64(size) > MaxHandOverBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < 4 + qint64(size))
                return;
            socket->read(4);
            const QString text = QString::fromUtf8(socket->read(size));
            socket->setProperty("handled", true);
            emit handOverReceived(text);
            if (socket) {
                socket->write(&Handled, 1);
                socket->flush();
                socket->disconnectFromServer();
            }
        });
    }
}
