#pragma once

#include "lookup/StudyCard.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

class QNetworkAccessManager;

// Adds study cards straight to Anki when Anki runs with the AnkiConnect add-on, which answers
// JSON requests on 127.0.0.1:8765 (version 6 of its interface): first the card's sound and
// picture with "storeMediaFile" (the file's bytes in base64, under its own name), then the note
// with "addNote" into the deck and note type given, its fields filled from the card's columns
// (CardFile::fields) by a mapping. The player still writes the card file, so a card is never
// lost when Anki is closed.
//
// Each request gives up after TimeoutMs; an error of AnkiConnect ("cannot create note because
// it is a duplicate") is reported as it says it. Requests run on Qt's network stack without
// blocking; the client lives on the GUI thread of the player's card wiring.
class AnkiConnectClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimeoutMs = 5000;

    // A note field and the card columns (CardFile::columns) that fill it, joined by <br>.
    using FieldMap = QList<std::pair<QString, QStringList>>;

    explicit AnkiConnectClient(
        QUrl address = QUrl(QStringLiteral("http://127.0.0.1:8765")), QObject *parent = nullptr);

    // Anki's "Basic" note type: the sentence with its sound and picture on the front, the word,
    // its meaning, the translation and the source on the back.
    static FieldMap basicFields();

    // Asks whether AnkiConnect answers; probed() tells.
    void probe();
    // Stores the card's media and adds its note; cardAdded() or failed() tells.
    void addCard(const StudyCard &card, const QString &deck,
        const QString &noteType = QStringLiteral("Basic"), const FieldMap &fields = basicFields());

signals:
    void probed(bool available, int version);
    void cardAdded(qint64 noteId);
    void failed(const QString &reason);

private:
    // Sends one action; `done` gets AnkiConnect's result, or the call fails with the reason.
    void send(const QString &action, const QJsonObject &params,
        std::function<void(const QJsonValue &)> done, std::function<void(const QString &)> failed);

    void storeThenAdd(QStringList media, const QJsonObject &note);

    QUrl m_address;
    QNetworkAccessManager *m_network;
};
