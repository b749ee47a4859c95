/*
 * Tests the study-card code against real files, real ffmpeg output and a local HTTP server.
 * initTestCase makes two short films once; the clip tests cut sound from them. card() builds the
 * sample card that the card-file and AnkiConnect tests write out and compare with literal texts,
 * so changing its fields changes those expectations too. Scratch files share one temporary
 * directory under separate names. FakeAnkiConnect runs on the test's own thread, so its tests wait
 * with QTRY macros, which keep the event loop turning.
 */
#include "lookup/AnkiConnectClient.h"
#include "lookup/AudioClipMaker.h"
#include "lookup/CardFile.h"

#include "FakeAnkiConnect.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Study cards: the card file as Anki's text import reads it, the audio clip cut from a film
// that ffmpeg makes here (its length read back by ffprobe), and AnkiConnect's JSON, received by
// a fake AnkiConnect on 127.0.0.1.
class TestCards : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void escaped_data();
    void escaped();
    void cardFileParsesBack();
    void sameCardTwiceIsOneCard();
    void foreignFileIsLeftAlone();
    void clip_data();
    void clip();
    void clipOfTheRightMoment();
    void clipFailures_data();
    void clipFailures();
    void clipInTheBackground();
    void ankiConnectAddsNoteWithMedia();
    void ankiConnectReportsItsError();
    void ankiConnectAbsent();

private:
    StudyCard card() const;
    QString run(const QString &program, const QStringList &arguments, bool *ok);
    double duration(const QString &path);
    double loudestDb(const QString &path);

    QTemporaryDir m_dir;
    // The film's name contains a space, which the card file's name keeps and media names turn into
    // an underscore.
    QString m_film;
    // Has no audio stream at all, unlike a film whose sound track is silent.
    QString m_silentFilm;
};

// Waits for the program to end and returns its standard output followed by its standard error.
// Both are needed: ffprobe prints the duration on the first, ffmpeg its volume report on the
// second. *ok is true just for a normal exit with code 0 within 60 s; a program that cannot be
// started gives false.
QString TestCards::run(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Qt Test calls this once before the other tests and skips them if it fails, so a machine without
// ffmpeg stops here.
void TestCards::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 8 s of film; the sound is a tone from 2.0 s to 3.5 s only, silence elsewhere.
    m_film = m_dir.filePath(QStringLiteral("Mein Film.mp4"));
    bool ok = false;
    // between(t,2,3.5) is 1 inside the range and 0 outside, which switches the 440 Hz tone on and
    // off. The commas are escaped because a filter description would otherwise end at them. An
    // amplitude of 0.8 peaks near -1.9 dB (20 * log10(0.8)), the level clipOfTheRightMoment relies
    // on.
    const QString out = run(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            "aevalsrc=0.8*sin(2*PI*440*t)*between(t\\,2\\,3.5):s=48000:d=8", "-f", "lavfi", "-i",
            "color=c=blue:size=64x48:rate=10:d=8", "-c:v", "mpeg4", "-c:a", "aac", "-shortest",
            m_film },
        &ok);
    QVERIFY2(ok, qPrintable(out));
    m_silentFilm = m_dir.filePath(QStringLiteral("silent.mp4"));
    run(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=64x48:rate=10:d=2", "-c:v",
            "mpeg4", m_silentFilm },
        &ok);
    QVERIFY(ok);
}

// The texts hold what the writers have to convert: markup characters, a tab, a line break. The
// media paths are names alone; a test that needs the files creates them.
StudyCard TestCards::card() const
{
    StudyCard card;
    card.sentence = QStringLiteral("Tom & \"Jerry\" <sagen>: Hör auf!");
    // The position counts characters of the raw sentence: the word starts at 23, though after
    // escaping it starts at 43, so the bold marks have to be placed by the raw position.
    card.wordStart = card.sentence.indexOf(u"Hör");
    card.wordLength = 3;
    card.secondLines = { QStringLiteral("Tom & Jerry say: stop!"), QStringLiteral("A\ttab") };
    card.meaning = QStringLiteral("hören auf\nto stop");
    card.audioPath = m_dir.filePath(QStringLiteral("cards/Mein_Film-0-00-01-750.mp3"));
    card.stillPath = m_dir.filePath(QStringLiteral("cards/Mein_Film-0-00-01-750.jpg"));
    card.filmPath = m_film;
    card.startSeconds = 2.0;
    card.endSeconds = 3.5;
    return card;
}

void TestCards::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "Hallo"
                           << "Hallo";
    QTest::newRow("markup characters") << "a < b & c > \"d\""
                                       << "a &lt; b &amp; c &gt; &quot;d&quot;";
    // A \r\n pair counts as one line break, so three lines give two breaks.
    QTest::newRow("line breaks") << "one\ntwo\r\nthree"
                                 << "one<br>two<br>three";
    QTest::newRow("tab") << "a\tb"
                         << "a b";
    QTest::newRow("accents kept") << "École, Ёлка"
                                  << "École, Ёлка";
}

void TestCards::escaped()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CardFile::escaped(text), field);
}

// Reads the written file by lines and then by tabs, as an importer would. A tab or line break that
// slipped through the escaping would change the counts checked before the field contents.
void TestCards::cardFileParsesBack()
{
    const QString path = CardFile::pathFor(m_dir.filePath(QStringLiteral("cards")), m_film);
    QCOMPARE(path, m_dir.filePath(QStringLiteral("cards/Mein Film.txt")));
    // The tab in the deck name has to come out as a space in the header.
    CardFile file(path, QStringLiteral("TevoroPlayer::Mein\tFilm"));
    QString error;
    QVERIFY2(file.append({ card() }, &error), qPrintable(error));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.mid(0, 4),
        QStringList({ "#separator:tab", "#html:true", "#notetype:Basic",
            "#deck:TevoroPlayer::Mein Film" }));
    QCOMPARE(lines.at(4), QStringLiteral("#columns:") + CardFile::columns().join(u'\t'));
    QCOMPARE(lines.at(5), QStringLiteral("#guid column:8"));
    QCOMPARE(lines.at(6), QStringLiteral("#tags:TevoroPlayer"));

    const QStringList fields = lines.at(7).split(u'\t');
    QCOMPARE(fields.size(), CardFile::columns().size());
    QCOMPARE(
        fields.at(0), QStringLiteral("Tom &amp; &quot;Jerry&quot; &lt;sagen&gt;: <b>Hör</b> auf!"));
    QCOMPARE(fields.at(1), QStringLiteral("Tom &amp; Jerry say: stop!<br>A tab"));
    QCOMPARE(fields.at(2), QStringLiteral("Hör"));
    QCOMPARE(fields.at(3), QStringLiteral("hören auf<br>to stop"));
    QCOMPARE(fields.at(4), QStringLiteral("[sound:Mein_Film-0-00-01-750.mp3]"));
    QCOMPARE(fields.at(5), QStringLiteral("<img src=\"Mein_Film-0-00-01-750.jpg\">"));
    // This column shows the line's own times, whereas the media names carry the clip's start, a
    // quarter second earlier.
    QCOMPARE(fields.at(6), QStringLiteral("Mein Film.mp4 0:00:02.000–0:00:03.500"));
    QVERIFY(fields.at(7).startsWith(QStringLiteral("tevoro-")));
    QCOMPARE(CardFile::mediaBaseName(m_film, 1.75), QStringLiteral("Mein_Film-0-00-01-750"));
}

// Appends one card, a second one, then the first again with another meaning. Two cards have to
// remain: the repeated one replaces its line in place, so the changed meaning is found at position
// 0.
void TestCards::sameCardTwiceIsOneCard()
{
    const QString path = m_dir.filePath(QStringLiteral("twice/cards.txt"));
    CardFile file(path, QStringLiteral("Deck"));
    StudyCard other = card();
    other.startSeconds = 5.0;
    other.sentence = QStringLiteral("Ein anderer Satz");
    other.wordStart = 4;
    other.wordLength = 7;
    QString error;
    QVERIFY2(file.append({ card() }, &error), qPrintable(error));
    QVERIFY2(file.append({ other }, &error), qPrintable(error));
    StudyCard again = card();
    // The meaning alone does not make a new card; the other card, with its own sentence and start
    // time, has to get a different guid.
    again.meaning = QStringLiteral("changed");
    QVERIFY2(file.append({ again }, &error), qPrintable(error));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QStringList cards;
    for (const QString &line :
        QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#'))
            cards.append(line);
    }
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards.at(0).split(u'\t').at(3), QStringLiteral("changed"));
    QCOMPARE(cards.at(1).split(u'\t').at(2), QStringLiteral("anderer"));
    QVERIFY(CardFile::guid(card()) != CardFile::guid(other));
}

void TestCards::foreignFileIsLeftAlone()
{
    const QString path = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile foreign(path);
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("my own notes\n");
    // Closing puts the text on disk before append() looks at the file, and lets the same object be
    // reopened for reading.
    foreign.close();
    CardFile file(path, QStringLiteral("Deck"));
    QString error;
    QVERIFY(!file.append({ card() }, &error));
    QVERIFY2(error.contains(QStringLiteral("not a card file")), qPrintable(error));
    QVERIFY(foreign.open(QIODevice::ReadOnly));
    QCOMPARE(foreign.readAll(), QByteArray("my own notes\n"));
}

// Length in seconds as ffprobe reports it. A failure gives -1.0, which is outside the tolerance of
// the lengths in clip_data.
double TestCards::duration(const QString &path)
{
    bool ok = false;
    const QString out = run(QStringLiteral("ffprobe"),
        { "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path }, &ok);
    return ok ? out.trimmed().toDouble() : -1.0;
}

// Peak level in dB. From "max_volume: -1.9 dB" the 11 characters of the label are skipped; the
// rest starts with a space, so section 1 between spaces is "-1.9".
double TestCards::loudestDb(const QString &path)
{
    bool ok = false;
    // No -v error here: volumedetect reports at info level, which that option would hide. The null
    // format decodes the clip without writing a file.
    const QString out = run(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-nostats", "-i", path, "-af", "volumedetect", "-f", "null", "-" }, &ok);
    const qsizetype at = out.indexOf(QStringLiteral("max_volume:"));
    return at < 0 ? 0.0 : out.mid(at + 11).section(u' ', 1, 1).toDouble();
}

void TestCards::clip_data()
{
    QTest::addColumn<double>("lineStart");
    QTest::addColumn<double>("lineEnd");
    QTest::addColumn<double>("seconds");

    QTest::newRow("a line") << 2.0 << 3.5 << 2.0;
    // The start would be -0.15 s and is held at 0; the clip ends at 1.25 s.
    QTest::newRow("at the film's start") << 0.1 << 1.0 << 1.25;
    // The end would be 8.15 s and is held at 8; the clip starts at 6.75 s.
    QTest::newRow("at the film's end") << 7.0 << 7.9 << 1.25;
}

void TestCards::clip()
{
    QFETCH(double, lineStart);
    QFETCH(double, lineEnd);
    QFETCH(double, seconds);
    const AudioClipMaker::Request request = AudioClipMaker::forLine(m_film, lineStart, lineEnd,
        m_dir.filePath(QStringLiteral("clips")), QStringLiteral("clip-%1").arg(lineStart));
    QString error;
    const std::optional<QString> path = AudioClipMaker::make(request, &error);
    QVERIFY2(path, qPrintable(error));
    QVERIFY(QFile::exists(*path));
    QVERIFY(!QFile::exists(*path + QStringLiteral(".part")));
    // A property of the file, not of the machine's speed: about one MP3 frame of leeway.
    const double measured = duration(*path);
    QVERIFY2(qAbs(measured - seconds) <= 0.05, qPrintable(QString::number(measured)));
}

// A right length does not prove a right position, so this checks loudness: the clip over the tone
// has to be loud, the one from 4.75 to 6.25 s, after the tone has ended, nearly silent.
void TestCards::clipOfTheRightMoment()
{
    QString error;
    const std::optional<QString> tone = AudioClipMaker::make(
        AudioClipMaker::forLine(m_film, 2.0, 3.5, m_dir.path(), QStringLiteral("tone")), &error);
    QVERIFY2(tone, qPrintable(error));
    const std::optional<QString> quiet = AudioClipMaker::make(
        AudioClipMaker::forLine(m_film, 5.0, 6.0, m_dir.path(), QStringLiteral("quiet")), &error);
    QVERIFY2(quiet, qPrintable(error));
    // The tone peaks near -1.9 dB; the limits of -10 and -50 leave room for what AAC and MP3
    // coding change.
    QVERIFY2(loudestDb(*tone) > -10.0, qPrintable(QString::number(loudestDb(*tone))));
    QVERIFY2(loudestDb(*quiet) < -50.0, qPrintable(QString::number(loudestDb(*quiet))));
}

// The reason is a part of the expected error text, so a row has to fail for its own cause.
void TestCards::clipFailures_data()
{
    QTest::addColumn<QString>("film");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QString>("reason");

    QTest::newRow("film without sound") << "silent.mp4" << 0.0 << 1.0 << "no sound";
    QTest::newRow("missing film") << "missing.mp4" << 0.0 << 1.0 << "cannot be opened";
    QTest::newRow("empty range") << "Mein Film.mp4" << 2.0 << 2.0 << "empty";
    QTest::newRow("too long") << "Mein Film.mp4" << 0.0 << 600.0 << "at most";
    QTest::newRow("beyond the end") << "Mein Film.mp4" << 20.0 << 21.0 << "no sound between";
}

// The request is filled in directly, because forLine() would widen the range: 2.0 to 2.0 would
// become half a second and no longer be empty.
void TestCards::clipFailures()
{
    QFETCH(QString, film);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QString, reason);
    QString error;
    const std::optional<QString> path
        = AudioClipMaker::make({ m_dir.filePath(film), from, to,
                                   m_dir.filePath(QStringLiteral("failed")), QStringLiteral("x") },
            &error);
    QVERIFY(!path);
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("failed/x.mp3.part"))));
}

void TestCards::clipInTheBackground()
{
    AudioClipMaker maker;
    QSignalSpy finished(&maker, &AudioClipMaker::finished);
    // The spy is connected before this call, so the signal cannot be missed.
    const quint64 job = maker.start(AudioClipMaker::forLine(
        m_film, 2.0, 3.5, m_dir.filePath(QStringLiteral("background")), QStringLiteral("clip")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.first().at(0).value<quint64>(), job);
    QVERIFY2(QFile::exists(finished.first().at(1).toString()),
        qPrintable(finished.first().at(2).toString()));
}

// The whole exchange for a card with sound and picture: both media files are stored first, then
// the note that refers to them by name is added.
void TestCards::ankiConnectAddsNoteWithMedia()
{
    FakeAnkiConnect anki;
    QVERIFY(anki.listen());
    anki.setResult(QStringLiteral("storeMediaFile"), QStringLiteral("stored"));
    // JSON numbers are doubles here; this id needs more than 32 bits but is below 2^53, so it
    // comes back exactly.
    anki.setResult(QStringLiteral("addNote"), 1496198395707.0);
    StudyCard card = this->card();
    QDir().mkpath(m_dir.filePath(QStringLiteral("cards")));
    for (const QString &path : { card.audioPath, card.stillPath }) {
        QFile media(path);
        QVERIFY(media.open(QIODevice::WriteOnly));
        media.write("media of " + path.toUtf8());
    }

    AnkiConnectClient client { QUrl(anki.address()) };
    QSignalSpy added(&client, &AnkiConnectClient::cardAdded);
    QSignalSpy failed(&client, &AnkiConnectClient::failed);
    client.addCard(card, QStringLiteral("TevoroPlayer::Mein Film"));
    // Waiting for either signal ends the wait as soon as the client reports a failure, which the
    // next check then shows.
    QTRY_COMPARE_WITH_TIMEOUT(added.size() + failed.size(), 1, 10000);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(added.first().first().toLongLong(), 1496198395707LL);

    QCOMPARE(anki.actions(), QStringList({ "storeMediaFile", "storeMediaFile", "addNote" }));
    for (const QJsonObject &request : anki.requests())
        QCOMPARE(request.value(QStringLiteral("version")).toInt(), 6);
    const QJsonObject audio = anki.requests().at(0).value(QStringLiteral("params")).toObject();
    QCOMPARE(audio.value(QStringLiteral("filename")).toString(),
        QStringLiteral("Mein_Film-0-00-01-750.mp3"));
    QCOMPARE(QByteArray::fromBase64(audio.value(QStringLiteral("data")).toString().toLatin1()),
        "media of " + card.audioPath.toUtf8());
    const QJsonObject note = anki.requests()
                                 .at(2)
                                 .value(QStringLiteral("params"))
                                 .toObject()
                                 .value(QStringLiteral("note"))
                                 .toObject();
    QCOMPARE(note.value(QStringLiteral("deckName")).toString(),
        QStringLiteral("TevoroPlayer::Mein Film"));
    QCOMPARE(note.value(QStringLiteral("modelName")).toString(), QStringLiteral("Basic"));
    const QJsonObject fields = note.value(QStringLiteral("fields")).toObject();
    QCOMPARE(fields.value(QStringLiteral("Front")).toString(),
        QStringLiteral(
            "Tom &amp; &quot;Jerry&quot; &lt;sagen&gt;: <b>Hör</b> auf!<br>"
            "[sound:Mein_Film-0-00-01-750.mp3]<br><img src=\"Mein_Film-0-00-01-750.jpg\">"));
    QVERIFY(fields.value(QStringLiteral("Back"))
                .toString()
                .startsWith(QStringLiteral("Hör<br>hören auf<br>to stop")));
    QCOMPARE(
        note.value(QStringLiteral("options")).toObject().value(QStringLiteral("allowDuplicate")),
        QJsonValue(false));
    QCOMPARE(note.value(QStringLiteral("tags")).toArray().first().toString(),
        QStringLiteral("TevoroPlayer"));
}

void TestCards::ankiConnectReportsItsError()
{
    FakeAnkiConnect anki;
    QVERIFY(anki.listen());
    anki.setError(
        QStringLiteral("addNote"), QStringLiteral("cannot create note because it is a duplicate"));
    StudyCard card = this->card();
    // Without media paths there is nothing to store, so addNote is the one request expected.
    card.audioPath.clear();
    card.stillPath.clear();
    AnkiConnectClient client { QUrl(anki.address()) };
    QSignalSpy failed(&client, &AnkiConnectClient::failed);
    client.addCard(card, QStringLiteral("Deck"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(failed.first().first().toString(),
        QStringLiteral("cannot create note because it is a duplicate"));
    QCOMPARE(anki.actions(), QStringList({ "addNote" }));
}

void TestCards::ankiConnectAbsent()
{
    // A port that was just free: nothing answers there.
    quint16 port = 0;
    {
        // Destroyed at the end of the block, which closes the port before the client tries it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    AnkiConnectClient client { QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)) };
    QSignalSpy probed(&client, &AnkiConnectClient::probed);
    client.probe();
    QTRY_COMPARE_WITH_TIMEOUT(probed.size(), 1, 10000);
    QCOMPARE(probed.first().at(0).toBool(), false);

    FakeAnkiConnect anki;
    QVERIFY(anki.listen());
    anki.setResult(QStringLiteral("version"), 6);
    AnkiConnectClient present { QUrl(anki.address()) };
    QSignalSpy answered(&present, &AnkiConnectClient::probed);
    present.probe();
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 10000);
    QCOMPARE(answered.first().at(0).toBool(), true);
    QCOMPARE(answered.first().at(1).toInt(), 6);
}

// Runs under QCoreApplication, which supplies the event loop without needing a display.
QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
