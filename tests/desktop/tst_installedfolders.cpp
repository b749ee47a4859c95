// The language folder of a player run from its build folder and of an installed one.

#include "desktop/InstalledFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestInstalledFolders : public QObject
{
    Q_OBJECT

private slots:
    // Folders and expected result are relative to a temporary root. An empty expectation means
    // that nothing is found.
    void languageFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the executable")
            << QStringList { "bin/TevoroPlayer.lng" } << "bin/TevoroPlayer.lng/";
        QTest::newRow("installed") << QStringList { "share/tevoroplayer/TevoroPlayer.lng" }
                                   << "share/tevoroplayer/TevoroPlayer.lng/";
        QTest::newRow("beside wins over installed") << QStringList { "bin/TevoroPlayer.lng",
            "share/tevoroplayer/TevoroPlayer.lng" } << "bin/TevoroPlayer.lng/";
        // The data folder alone is not enough, the language folder itself has to exist.
        QTest::newRow("neither") << QStringList { "share/tevoroplayer" } << "";
    }

    void languageFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Created in every row, since the relative path to the installed folder starts from it.
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        for (const QString &folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        // The executable's folder is passed with a closing slash, and the result has one too, with
        // the ".." already resolved.
        const QString found = InstalledFolders::languageFolder(
            root.filePath(QStringLiteral("bin")) + u'/', QStringLiteral("../share/tevoroplayer"));
        // filePath() of an empty name would give the root, so the empty case is handled apart.
        QCOMPARE(found, expected.isEmpty() ? QString() : root.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(TestInstalledFolders)
#include "tst_installedfolders.moc"
