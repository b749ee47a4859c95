#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// Stands in for Anki's AnkiConnect add-on in tests: an HTTP server on 127.0.0.1 (an ephemeral
// port) that reads each POSTed JSON request whole (by its Content-Length), keeps it, and answers
// {"result": ..., "error": ...} by the request's action. Runs on the test's thread and event
// loop; header-only, without Q_OBJECT.
class FakeAnkiConnect
{
public:
    FakeAnkiConnect()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }

    // The answer's "result" for an action; an action without one answers null.
    void setResult(const QString &action, const QJsonValue &result)
    {
        m_results.insert(action, result);
    }
    // Makes an action fail with AnkiConnect's error text.
    void setError(const QString &action, const QString &error) { m_errors.insert(action, error); }

    const QList<QJsonObject> &requests() const { return m_requests; }
    QStringList actions() const
    {
        QStringList names;
        for (const QJsonObject &request : m_requests)
            names.append(request.value(QStringLiteral("action")).toString());
        return names;
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QJsonObject request
            = QJsonDocument::fromJson(buffer.mid(headerEnd + 4, length)).object();
        m_buffers.remove(socket);
        m_requests.append(request);
        const QString action = request.value(QStringLiteral("action")).toString();
        QJsonObject answer { { QStringLiteral("result"), m_results.value(action) },
            { QStringLiteral("error"), QJsonValue() } };
        if (m_errors.contains(action)) {
            answer.insert(QStringLiteral("result"), QJsonValue());
            answer.insert(QStringLiteral("error"), m_errors.value(action));
        }
        const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                      "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, QJsonValue> m_results;
    QHash<QString, QString> m_errors;
    QList<QJsonObject> m_requests;
};
