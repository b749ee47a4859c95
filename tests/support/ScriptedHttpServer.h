#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's network code. Each path
// gets a scripted answer (status, headers, body, a delay, or none at all); every request is
// logged with its headers. Unknown paths answer 404. One request per connection, closed after
// the answer. Runs on the thread that creates it, driven by that thread's event loop.
// Header-only and without Q_OBJECT, so any test can include it.
class ScriptedHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        // Accept the request and never answer.
        bool silent = false;
        // Leave out Content-Length; the body then ends with the connection.
        bool withoutLength = false;
        // Send the body one byte at a time, one every trickleMs.
        int trickleMs = 0;
        // Instead of the body: this many bytes in chunked transfer encoding, sent as fast as
        // the client takes them.
        qint64 chunkedBytes = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers;

        // All values of a header, name compared without case.
        QList<QByteArray> values(const QByteArray &name) const
        {
            QList<QByteArray> found;
            for (const auto &[key, value] : headers) {
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    found.append(value);
            }
            return found;
        }
    };

    ScriptedHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    ~ScriptedHttpServer()
    {
        // The sockets go with the server, after the members their handlers use.
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect();
    }

    ScriptedHttpServer(const ScriptedHttpServer &) = delete;
    ScriptedHttpServer &operator=(const ScriptedHttpServer &) = delete;

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    void setAnswer(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }
    static Answer body(const QByteArray &body) { return Answer { 200, body, {}, 0, false, false }; }
    static Answer redirect(const QByteArray &location, int status = 302)
    {
        return Answer { status, QByteArray(), { { "Location", location } }, 0, false, false };
    }

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const
    {
        QList<QByteArray> paths;
        for (const Request &request : m_requests)
            paths.append(request.path);
        return paths;
    }
    // Bytes of chunked answers that have gone out to the clients so far.
    qint64 chunkedBytesSent() const { return m_chunkedSent; }
    // Connections the server holds open right now.
    int openConnections() const { return int(m_buffers.size()); }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, QByteArray());
            QObject::connect(
                socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        if (buffer.contains("\r\n\r\n"))
            return; // answered or answering already
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append(
                    { lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed() });
        }
        m_requests.append(request);

        const auto scripted = m_answers.constFind(request.path);
        const Answer answer = scripted != m_answers.cend()
            ? *scripted
            : Answer { 404, "Not here", {}, 0, false, false };
        if (answer.silent)
            return;
        QTimer::singleShot(
            answer.delayMs, socket, [this, socket, answer] { respond(socket, answer); });
    }

    void respond(QTcpSocket *socket, const Answer &answer)
    {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
            + reason(answer.status) + "\r\nConnection: close\r\n";
        if (answer.chunkedBytes > 0)
            reply += "Transfer-Encoding: chunked\r\n";
        else if (!answer.withoutLength)
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto &[name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        reply += "\r\n";
        if (answer.chunkedBytes > 0) {
            socket->write(reply);
            streamChunks(socket, answer.chunkedBytes);
        } else if (answer.trickleMs > 0) {
            socket->write(reply);
            trickle(socket, answer.body, answer.trickleMs);
        } else {
            socket->write(reply + answer.body);
            socket->disconnectFromHost();
        }
    }

    void trickle(QTcpSocket *socket, const QByteArray &body, int intervalMs)
    {
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(intervalMs);
    }

    // Keeps a little in the socket's buffer, so that what has gone out is what the client read.
    void streamChunks(QTcpSocket *socket, qint64 total)
    {
        auto left = std::make_shared<qint64>(total);
        const auto refill = [socket, left] {
            while (*left > 0 && socket->bytesToWrite() < streamChunkBytes) {
                const qint64 size = std::min(streamChunkBytes, *left);
                socket->write(
                    QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n");
                *left -= size;
                if (*left == 0)
                    socket->write("0\r\n\r\n");
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, refill](qint64 written) {
            m_chunkedSent += written;
            refill();
        });
        refill();
    }

    static QByteArray reason(int status)
    {
        static const QMap<int, QByteArray> reasons { { 200, "OK" }, { 204, "No Content" },
            { 301, "Moved Permanently" }, { 302, "Found" }, { 307, "Temporary Redirect" },
            { 404, "Not Found" }, { 500, "Internal Server Error" } };
        return reasons.value(status, "Status");
    }

    static constexpr qint64 streamChunkBytes = 16 * 1024;

    QTcpServer m_server;
    QMap<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    qint64 m_chunkedSent = 0;
};
