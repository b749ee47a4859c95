/*
 * Checks which subtitle file is chosen as the second one beside a film when the first is given.
 * Each row lists the names to create; find makes them in a temporary folder, calls
 * findSecondSidecar with the film's path, the first file's path and the user's language, and
 * compares the name it gets. Together the rows fix the order: a file in another language than the
 * first, the user's language before English, English before the rest, and the rest by tag.
 */
#include "subtitles/SidecarFinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates each name in dir: a name ending in "/" as a folder, any other as a small file.
bool createEntries(const QDir &dir, const QStringList &names)
{
    // Stops at the first name that cannot be made, so callers must check the result before they
    // search the folder. The content is one byte because these tests look at names and do not read
    // the files.
    for (const QString &name : names) {
        if (name.endsWith(u'/')) {
            if (!dir.mkpath(name))
                return false;
            continue;
        }
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            return false;
    }
    return true;
}

} // namespace

class TestSecondSidecar : public QObject
{
    Q_OBJECT

private slots:
    // The folder holds entries and the film Film.mkv; the first subtitle file is first; the
    // second is expected ("" for none), for a user whose program speaks language.
    void find_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");

        QTest::newRow("the other tag")
            << QStringList { "Film.en.srt", "Film.it.srt" } << "Film.en.srt"
            << ""
            << "Film.it.srt";
        // The user speaks Italian, but the first file already is Italian, so the choice moves on
        // to English.
        QTest::newRow("the user's language first, the film's second")
            << QStringList { "Film.en.srt", "Film.it.srt" } << "Film.it.srt"
            << "Italiano"
            << "Film.en.srt";
        QTest::newRow("only one file") << QStringList { "Film.en.srt" } << "Film.en.srt"
                                       << ""
                                       << "";
        QTest::newRow("same tag twice")
            << QStringList { "Film.en.srt", "Film.en.ass" } << "Film.en.srt"
            << ""
            << "";
        // A two-letter code, a three-letter code, a full name, other case and a region all mean
        // English here, so no file is left for a second language.
        QTest::newRow("tags of one language") << QStringList { "Film.en.srt", "Film.eng.srt",
            "Film.English.ass", "Film.EN.vtt", "Film.en-GB.srt" }
                                              << "Film.en.srt"
                                              << ""
                                              << "";
        QTest::newRow("case of tag and extension")
            << QStringList { "Film.EN.srt", "Film.IT.SRT" } << "Film.EN.srt"
            << ""
            << "Film.IT.SRT";
        // Without a tag the first file's language is not known, so no tagged file is ruled out as
        // being the same.
        QTest::newRow("untagged first: any tagged file")
            << QStringList { "Film.srt", "Film.de.srt" } << "Film.srt"
            << ""
            << "Film.de.srt";
        QTest::newRow("untagged first alone")
            << QStringList { "Film.srt", "Film.SRT" } << "Film.srt"
            << ""
            << "";
        QTest::newRow("current language before English")
            << QStringList { "Film.fr.srt", "Film.en.srt", "Film.it.srt", "Film.de.srt" }
            << "Film.fr.srt"
            << "Italiano"
            << "Film.it.srt";
        // The language Deutsch puts Film.de.srt ahead of Film.en.srt.
        QTest::newRow("English before the rest")
            << QStringList { "Film.ru.srt", "Film.fr.srt", "Film.en.srt", "Film.de.srt" }
            << "Film.ru.srt"
            << "Deutsch"
            << "Film.de.srt";
        QTest::newRow("then English")
            << QStringList { "Film.ru.srt", "Film.fr.srt", "Film.en.srt" } << "Film.ru.srt"
            << ""
            << "Film.en.srt";
        // English is taken by the first file, which leaves de, fr and ru; de comes first by
        // alphabet, not by its place in the list.
        QTest::newRow("then the tags alphabetically")
            << QStringList { "Film.ru.srt", "Film.fr.srt", "Film.en.srt", "Film.de.srt" }
            << "Film.en.srt"
            << ""
            << "Film.de.srt";
        QTest::newRow("a tag it does not know is another language")
            << QStringList { "Film.en.srt", "Film.xx.srt" } << "Film.en.srt"
            << ""
            << "Film.xx.srt";
        // The tag it sorts before pl, so the folder would win if names alone were compared.
        QTest::newRow("a folder is skipped")
            << QStringList { "Film.en.srt", "Film.it.srt/", "Film.pl.ass" } << "Film.en.srt"
            << ""
            << "Film.pl.ass";
        QTest::newRow("other films and other extensions do not count")
            << QStringList { "Film.en.srt", "Other.it.srt", "Film2.it.srt", "Film.it.txt",
                   "Film.it.mkv" }
            << "Film.en.srt"
            << ""
            << "";
    }
    void find()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, first);
        QFETCH(QString, language);
        QFETCH(QString, expected);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(createEntries(QDir(dir.path()), entries));
        // Film.mkv is not written to disk; its path alone gives the folder and the name to look
        // for.
        const std::optional<SidecarFile> found
            = findSecondSidecar(dir.filePath("Film.mkv"), dir.filePath(first), language);
        QCOMPARE(found ? QFileInfo(found->path).fileName() : QString(), expected);
        if (found)
            QCOMPARE(
                QFileInfo(found->path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }

    void formatFollowsTheExtension()
    {
        QTemporaryDir dir;
        QVERIFY(createEntries(QDir(dir.path()), { "Film.en.srt", "Film.it.ass" }));
        // The first file is SubRip and the second SSA/ASS, so the format must come from the second
        // file's own name.
        const std::optional<SidecarFile> found
            = findSecondSidecar(dir.filePath("Film.mkv"), dir.filePath("Film.en.srt"));
        QVERIFY(found);
        QCOMPARE(found->format, SubtitleFormat::SsaAss);
    }
};

QTEST_GUILESS_MAIN(TestSecondSidecar)
#include "tst_secondsidecar.moc"
