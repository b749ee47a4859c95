/*
 * Turns a study card into a chain of asynchronous HTTP posts and reports the outcome by signals.
 * Every request goes through send(), which wraps an action in a JSON object and calls one of two
 * callbacks when the reply finishes. addCard() builds the whole note first, then storeThenAdd()
 * uploads one file per round trip and calls itself from the success callback until no file is
 * left. A chain's state lives in the lambdas' captures, not in members, so several cards can be
 * under way at once. The first failure ends its chain, and files stored before it are not removed.
 */
#include "lookup/AnkiConnectClient.h"

#include "lookup/CardFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int InterfaceVersion = 6;
// Anki's media are small; a file beyond this is no card's sound or picture.
constexpr qint64 MaxMediaBytes = 32 * 1024 * 1024;

} // namespace

AnkiConnectClient::AnkiConnectClient(QUrl address, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_network(new QNetworkAccessManager(this))
{
}

AnkiConnectClient::FieldMap AnkiConnectClient::basicFields()
{
    // The column names must match CardFile::columns() letter for letter, because addCard() looks
    // them up by text.
    return {
        { QStringLiteral("Front"),
            { QStringLiteral("Sentence"), QStringLiteral("Audio"), QStringLiteral("Picture") } },
        { QStringLiteral("Back"),
            { QStringLiteral("Word"), QStringLiteral("Meaning"), QStringLiteral("Translation"),
                QStringLiteral("Source") } }
    };
}

void AnkiConnectClient::send(const QString &action, const QJsonObject &params,
    std::function<void(const QJsonValue &)> done, std::function<void(const QString &)> failed)
{
    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(TimeoutMs);
    QJsonObject body { { QStringLiteral("action"), action },
        { QStringLiteral("version"), InterfaceVersion } };
    if (!params.isEmpty())
        body.insert(QStringLiteral("params"), params);
    QNetworkReply *reply
        = m_network->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // With `this` as the context object, neither callback runs once the client is destroyed.
    connect(reply, &QNetworkReply::finished, this, [reply, done, failed] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            failed(reply->errorString());
            return;
        }
        QJsonParseError parseError {};
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !answer.isObject()) {
            failed(QStringLiteral("AnkiConnect's answer is not JSON"));
            return;
        }
        // A refusal comes as an "error" text inside a normal answer, so a reply without a network
        // error is not yet a success.
        const QJsonValue error = answer.object().value(QStringLiteral("error"));
        if (!error.isNull() && !error.isUndefined()) {
            failed(error.toString(QStringLiteral("AnkiConnect refused the request")));
            return;
        }
        done(answer.object().value(QStringLiteral("result")));
    });
}

void AnkiConnectClient::probe()
{
    // A timeout, a closed port and an unreadable answer all end as "not available" with version 0.
    send(
        QStringLiteral("version"), {},
        [this](const QJsonValue &result) { emit probed(true, result.toInt()); },
        [this](const QString &) { emit probed(false, 0); });
}

void AnkiConnectClient::addCard(
    const StudyCard &card, const QString &deck, const QString &noteType, const FieldMap &fields)
{
    QStringList media;
    for (const QString &path : { card.audioPath, card.stillPath }) {
        if (!path.isEmpty())
            media.append(path);
    }
    QJsonObject noteFields;
    const QStringList columns = CardFile::columns();
    const QStringList values = CardFile::fields(card);
    for (const auto &[field, from] : fields) {
        QStringList parts;
        for (const QString &column : from) {
            // An unknown column gives index -1, for which value() returns an empty string, so it
            // is skipped like an empty column and leaves no stray <br>.
            const QString value = values.value(columns.indexOf(column));
            if (!value.isEmpty())
                parts.append(value);
        }
        noteFields.insert(field, parts.join(QStringLiteral("<br>")));
    }
    const QJsonObject note { { QStringLiteral("deckName"), deck },
        { QStringLiteral("modelName"), noteType }, { QStringLiteral("fields"), noteFields },
        { QStringLiteral("tags"), QJsonArray { QStringLiteral("TevoroPlayer") } },
        { QStringLiteral("options"),
            QJsonObject { { QStringLiteral("allowDuplicate"), false },
                { QStringLiteral("duplicateScope"), QStringLiteral("deck") } } } };

    storeThenAdd(media, note);
}

void AnkiConnectClient::storeThenAdd(QStringList media, const QJsonObject &note)
{
    const auto fail = [this](const QString &reason) { emit failed(reason); };
    // The media one after another, then the note: a note must not name media Anki lacks.
    if (media.isEmpty()) {
        send(
            QStringLiteral("addNote"), { { QStringLiteral("note"), note } },
            [this](const QJsonValue &result) { emit cardAdded(qint64(result.toDouble())); }, fail);
        return;
    }
    const QString path = media.takeFirst();
    QFile file(path);
    if (file.size() > MaxMediaBytes || !file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        return;
    }
    // The bare file name must equal the one CardFile::fields() puts into the sound and picture
    // tags, or the note would not find its media.
    const QJsonObject params { { QStringLiteral("filename"), QFileInfo(path).fileName() },
        { QStringLiteral("data"), QString::fromLatin1(file.readAll().toBase64()) } };
    // The captured list is already one path shorter, so the recursion ends.
    send(
        QStringLiteral("storeMediaFile"), params,
        [this, media, note](const QJsonValue &) { storeThenAdd(media, note); }, fail);
}
