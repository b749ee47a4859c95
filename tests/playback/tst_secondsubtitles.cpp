/*
 * Exercises the background loading of a second subtitle track with real files in a temporary
 * folder. Qt Test calls init before each test function and data row, so the same five files are
 * written afresh, and each test builds its own Settings and SecondSubtitles. A test starts a load
 * with filmOpened or loadFile, waits on a QSignalSpy while the event loop runs, then reads track()
 * and path(). A spy records only what is emitted after its construction, so it has to exist before
 * the call it observes.
 */
#include "core/Settings.h"
#include "playback/SecondSubtitles.h"
#include "subtitles/SubtitleLoading.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// True only if every byte was accepted. WriteOnly truncates, so init can write the same names
// again, and the local QFile closes and flushes on return, before a loader opens the path.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Builds one cue per text, each lasting 900 ms: for "Hello", "Bye" the second cue is number 2,
// from 00:00:02,000 to 00:00:02,900. The seconds are a fixed "0" followed by the number, so the
// times stay well formed for at most nine texts.
QByteArray subRip(const QStringList &texts)
{
    QByteArray out;
    for (int i = 0; i < texts.size(); ++i) {
        out += QByteArray::number(i + 1) + "\r\n00:00:0" + QByteArray::number(i + 1)
            + ",000 --> 00:00:0" + QByteArray::number(i + 1) + ",900\r\n" + texts[i].toUtf8()
            + "\r\n\r\n";
    }
    return out;
}

// A cell without a value reads as an empty string, so a comparison fails with a readable message
// instead of using an empty optional.
QString line1(const SubtitleTrack &track, int row)
{
    return track.cell(row, SubtitleTrack::Line1).value_or(QString());
}

} // namespace

// The second track's loading on its own thread, from real files.
class TestSecondSubtitles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(m_dir.filePath("Film.en.srt"), subRip({ "Hello", "Bye" })));
        QVERIFY(writeFile(m_dir.filePath("Film.it.srt"), subRip({ "Ciao", "Arrivederci" })));
        QVERIFY(writeFile(m_dir.filePath("Other.en.srt"), subRip({ "Alone" })));
        QVERIFY(writeFile(m_dir.filePath("Film.de.srt"), subRip({ "Hallo" })));
        QVERIFY(
            writeFile(m_dir.filePath("notes.srt"), "this is no subtitle file\r\njust words\r\n"));
    }

    void theSidecarOfAnotherLanguageIsRead()
    {
        Settings settings;
        SecondSubtitles second(settings);
        QSignalSpy loaded(&second, &SecondSubtitles::loaded);
        // Film.en.srt is the first track's own file and is passed over; of the remaining de and it
        // files, the language name decides for it.
        second.filmOpened(m_dir.filePath("Film.mkv"), m_dir.filePath("Film.en.srt"), "Italiano");
        QVERIFY(second.isLoading());
        QVERIFY(loaded.wait(10000));
        QCOMPARE(loaded.first().first().toString(), m_dir.filePath("Film.it.srt"));
        QVERIFY(!second.isLoading());
        QCOMPARE(second.track().count(), 2);
        QCOMPARE(line1(second.track(), 1), QStringLiteral("Arrivederci"));

        // The same film again keeps its second track; another film without one empties it.
        second.filmOpened(m_dir.filePath("Film.mkv"), m_dir.filePath("Film.en.srt"), "Italiano");
        // Checked without waiting: keeping the track is settled inside filmOpened, and no new load
        // starts.
        QVERIFY(!second.isLoading());
        QCOMPARE(second.track().count(), 2);
        QSignalSpy removed(&second, &SecondSubtitles::removed);
        second.filmOpened(m_dir.filePath("Other.mp4"), m_dir.filePath("Other.en.srt"), "Italiano");
        // The signal is already counted when filmOpened returns, so emptying the track needs no
        // turn of the event loop.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(second.track().count(), 0);
        QVERIFY(second.path().isEmpty());
        QVERIFY(!second.isLoading());
    }

    void aChosenFileReplacesTheSidecarAndCanBeRemoved()
    {
        Settings settings;
        SecondSubtitles second(settings);
        QSignalSpy loaded(&second, &SecondSubtitles::loaded);
        second.filmOpened(m_dir.filePath("Film.mkv"), m_dir.filePath("Film.en.srt"), "");
        QVERIFY(loaded.wait(10000));
        QCOMPARE(line1(second.track(), 0), QStringLiteral("Hallo")); // "de" before "it"

        second.loadFile(m_dir.filePath("Film.it.srt"));
        // The spy still holds the first load's signal; wait() answers only to an emission that
        // arrives during the wait.
        QVERIFY(loaded.wait(10000));
        QCOMPARE(second.path(), m_dir.filePath("Film.it.srt"));
        QCOMPARE(line1(second.track(), 0), QStringLiteral("Ciao"));

        QSignalSpy removed(&second, &SecondSubtitles::removed);
        second.remove();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(second.track().count(), 0);
        QVERIFY(second.path().isEmpty());
    }

    void aNewerLoadVoidsTheOlder()
    {
        Settings settings;
        SecondSubtitles second(settings);
        QSignalSpy loaded(&second, &SecondSubtitles::loaded);
        second.loadFile(m_dir.filePath("Film.de.srt"));
        // Follows the first call without a turn of the event loop, so two loads are under way
        // together.
        second.loadFile(m_dir.filePath("Film.it.srt"));
        QVERIFY(loaded.wait(10000));
        // The older thread's result comes back too, and is dropped.
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toString(), m_dir.filePath("Film.it.srt"));
        QCOMPARE(second.track().count(), 2);

        // A removal voids a load under way.
        second.loadFile(m_dir.filePath("Film.de.srt"));
        // Called while the load is still pending; the wait after it gives the thread time to
        // finish, and the count must stay at the 1 from above.
        second.remove();
        QTest::qWait(300);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(second.track().count(), 0);
    }

    // programText says whether the reason is a fixed text of the program. Only then is it compared
    // word for word; for the missing file it need only be non-empty.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("programText");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << "gone.srt" << false << "";
        QTest::newRow("no subtitle file")
            << "notes.srt" << true << QString::fromUtf16(NotSubtitleFileText);
        QTest::newRow("a folder") << "." << true << "Subtitles not read: not a regular file";
    }
    void failuresSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(bool, programText);
        QFETCH(QString, reason);
        Settings settings;
        SecondSubtitles second(settings);
        QSignalSpy loaded(&second, &SecondSubtitles::loaded);
        QSignalSpy failed(&second, &SecondSubtitles::failed);
        // A good track is loaded first, so that the failure has something it must leave untouched.
        second.loadFile(m_dir.filePath("Film.it.srt"));
        QVERIFY(loaded.wait(10000));
        second.loadFile(m_dir.filePath(name));
        // The path still names the old file while the new load runs: it changes on success, not on
        // request.
        QCOMPARE(second.path(), m_dir.filePath("Film.it.srt"));
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), m_dir.filePath(name));
        QCOMPARE(failed.first().at(2).toBool(), programText);
        if (programText)
            QCOMPARE(failed.first().at(1).toString(), reason);
        else
            QVERIFY(!failed.first().at(1).toString().isEmpty());
        // The second language there was stays.
        QCOMPARE(second.track().count(), 2);
        QCOMPARE(second.path(), m_dir.filePath("Film.it.srt"));
    }

private:
    // One folder for the whole run, deleted together with the test object.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSecondSubtitles)
#include "tst_secondsubtitles.moc"
