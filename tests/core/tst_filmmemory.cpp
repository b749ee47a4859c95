/*
 * Checks that FilmMemory keeps a list of films with their position and timing across a save and a
 * load, bounds its length, survives damaged files and decides where to resume. A film goes in
 * through remember(), reaches the disk through save(), and is read by a second object on the same
 * path, so that what is compared has gone through the file. Problems are asked for afterwards with
 * takeProblem(). The tests share one temporary folder and keep apart by using different file names
 * in it.
 */
#include "core/FilmMemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Path and size both follow from n, so two calls with the same n mean the same film even when the
// position differs; film(3) is /films/film3.mkv with 1000003 bytes. Scale 1.0 and shift 0.0 are
// the untouched timing.
FilmMemory::Film film(int n, double position = 0.0)
{
    return { QStringLiteral("/films/film%1.mkv").arg(n), 1000000 + n, position, 1.0, 0.0 };
}

} // namespace

class TestFilmMemory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder lives as long as the test object, so a file left by one data row is still there
    // for the next row.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void besideTheSettings()
    {
        QCOMPARE(
            FilmMemory::pathBeside(QStringLiteral("/home/ann/.config/Veltrane/TevoroPlayer.json")),
            QStringLiteral("/home/ann/.config/Veltrane/FilmMemory.json"));
    }

    void roundTrip()
    {
        FilmMemory memory(path("round.json"));
        QVERIFY(memory.load()); // no file yet: empty
        QVERIFY(memory.films().isEmpty());
        memory.remember({ QStringLiteral("/films/Ça va.mkv"), 734003200, 1234.5, 1.0427, -2.3 });
        memory.remember(film(2, 60.0));
        QVERIFY(memory.save());

        FilmMemory again(path("round.json"));
        QVERIFY(again.load());
        QCOMPARE(again.takeProblem(), FilmMemory::Problem::None);
        QCOMPARE(again.films().size(), 2);
        // The one played last comes first.
        QCOMPARE(again.films().first().path, film(2).path);
        const std::optional<FilmMemory::Film> kept
            = again.find(QStringLiteral("/films/Ça va.mkv"), 734003200);
        QVERIFY(kept);
        QCOMPARE(kept->position, 1234.5);
        QCOMPARE(kept->scale, 1.0427);
        QCOMPARE(kept->shift, -2.3);
        // Another file under the same name is another film.
        QVERIFY(!again.find(QStringLiteral("/films/Ça va.mkv"), 734003201));
        // Removes it from the loaded object in memory; no save follows, so the file still lists
        // both films.
        again.forget(QStringLiteral("/films/Ça va.mkv"), 734003200);
        QVERIFY(!again.find(QStringLiteral("/films/Ça va.mkv"), 734003200));
    }

    void keepsTheLastHundred()
    {
        FilmMemory memory(path("cap.json"));
        for (int n = 0; n < FilmMemory::Capacity; ++n)
            memory.remember(film(n));
        // Played again, film 0 is the newest; film 1 is now the oldest and goes first.
        memory.remember(film(0, 42.0));
        // With films 0 to Capacity - 1 held, remembering film 0 again replaced its entry and left
        // the count at Capacity. This one would be entry Capacity + 1, so the oldest must go.
        memory.remember(film(FilmMemory::Capacity));
        QCOMPARE(memory.films().size(), FilmMemory::Capacity);
        QVERIFY(!memory.find(film(1).path, film(1).size));
        QVERIFY(memory.find(film(2).path, film(2).size));
        QCOMPARE(memory.find(film(0).path, film(0).size)->position, 42.0);
        QVERIFY(memory.save());
        FilmMemory again(path("cap.json"));
        QVERIFY(again.load());
        QCOMPARE(again.films().size(), FilmMemory::Capacity);
        QCOMPARE(again.films().first().path, film(FilmMemory::Capacity).path);
    }

    void brokenFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"films\": [ {\"path\": ");
        QTest::newRow("a JSON array") << QByteArray("[1, 2, 3]");
        QTest::newRow("films not a list") << QByteArray("{\"films\": 7}");
        // One byte over the limit, so that the size alone is enough to refuse the file.
        QTest::newRow("too large") << QByteArray(FilmMemory::MaxFileBytes + 1, ' ');
    }
    void brokenFile()
    {
        QFETCH(QByteArray, content);
        const QString file = path("broken.json");
        // The rows share this name, and the previous one left both a saved file and a copy kept
        // aside.
        QFile::remove(file);
        QFile::remove(file + ".corrupt");
        {
            // The inner scope closes the file, which flushes it, before load() reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        FilmMemory memory(file);
        QVERIFY(!memory.load());
        QCOMPARE(memory.takeProblem(), FilmMemory::Problem::KeptAside);
        // Taking a problem clears it, so a second call has nothing to report.
        QCOMPARE(memory.takeProblem(), FilmMemory::Problem::None);
        QVERIFY(memory.films().isEmpty());
        // What the user had is kept, not overwritten by the next save.
        QCOMPARE(memory.keptAs(), file + ".corrupt");
        QFile aside(memory.keptAs());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        memory.remember(film(1, 30.0));
        QVERIFY(memory.save());
        FilmMemory again(file);
        QVERIFY(again.load());
        QCOMPARE(again.films().size(), 1);
    }

    // Entries that are not films are passed over; the rest are read.
    void oddEntriesAreSkipped()
    {
        const QString file = path("odd.json");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Of the five entries two have both a path and a size and are kept. The empty path, the
        // missing path and the bare 17 are dropped, while a bad scale or position costs just that
        // value: "soon" becomes 0.
        out.write(R"({"films": [ {"path": "/a.mkv", "size": 10, "position": 99, "scale": -1},
                                 {"path": "", "size": 10}, {"size": 5}, 17,
                                 {"path": "/b.mkv", "size": 20, "position": "soon"} ]})");
        out.close();
        FilmMemory memory(file);
        QVERIFY(memory.load());
        QCOMPARE(memory.films().size(), 2);
        // A scale that cannot be is no timing at all.
        QCOMPARE(memory.find("/a.mkv", 10)->scale, 1.0);
        QCOMPARE(memory.find("/a.mkv", 10)->position, 99.0);
        QCOMPARE(memory.find("/b.mkv", 20)->position, 0.0);
    }

    void saveFailureIsReported()
    {
        // The folder of the memory is a file: nothing can be written there.
        const QString blocker = path("blocker");
        // A regular file in place of a folder makes the write fail whatever rights the test runs
        // with.
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        FilmMemory memory(blocker + "/FilmMemory.json");
        memory.remember(film(1));
        QVERIFY(!memory.save());
        QCOMPARE(memory.takeProblem(), FilmMemory::Problem::NotSaved);
        QVERIFY(!memory.reason().isEmpty());
    }

    void resume_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("resumed"); // -1: from the beginning
        QTest::newRow("first seconds") << 9.9 << 5400.0 << -1.0;
        QTest::newRow("just past the first seconds") << 10.0 << 5400.0 << 10.0;
        QTest::newRow("middle of a film") << 2700.0 << 5400.0 << 2700.0;
        // The end guard is the larger of 5 % and 30 s. Here 5 % of 5400 is 270, so resuming stops
        // being offered near 5130: 5140 starts over and 5129 is resumed.
        QTest::newRow("last 5 % of a long film") << 5140.0 << 5400.0 << -1.0;
        QTest::newRow("just before the last 5 %") << 5129.0 << 5400.0 << 5129.0;
        // For 100 s, 5 % would be 5 s, so the 30 s apply and the border lies at 70.
        QTest::newRow("last 30 s of a short film") << 75.0 << 100.0 << -1.0;
        QTest::newRow("just before the last 30 s") << 69.0 << 100.0 << 69.0;
        // 12 is past the first 10 seconds, but also past 35 - 30 = 5, so the end guard wins.
        QTest::newRow("a film shorter than the guards") << 12.0 << 35.0 << -1.0;
        // Without a duration the end guard cannot be worked out and just the one for the start
        // applies.
        QTest::newRow("duration not known") << 500.0 << 0.0 << 500.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 5400.0 << -1.0;
    }
    void resume()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, resumed);
        const std::optional<double> at = FilmMemory::resumePosition(position, duration);
        if (resumed < 0)
            QVERIFY(!at);
        else
            QCOMPARE(at, std::make_optional(resumed));
    }
};

QTEST_GUILESS_MAIN(TestFilmMemory)
#include "tst_filmmemory.moc"
