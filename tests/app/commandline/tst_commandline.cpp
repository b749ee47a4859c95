// The program's command line as a user types it: the real executable in a process of its own.
// A line it cannot use ends it with exit code 2 and the usage on stderr before any window or
// running copy is looked for, so these runs need no display.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString errors;
};

Run runPlayer(const QStringList &arguments, const QString &folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TEVORO_PLAYER), arguments);
    Run run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpListsEveryOption()
    {
        const Run run = runPlayer({ QStringLiteral("--help") });
        QCOMPARE(run.exitCode, 0);
        for (const char *option : { "--print-track FILE", "--help", "--version", "--  " })
            QVERIFY2(run.out.contains(QLatin1String(option)), option);
        QVERIFY(run.errors.isEmpty());
    }

    // Anything that starts with '-' and is not an option is refused, wherever it stands, and
    // nothing is opened.
    void unknownOptionIsAnError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("alone") << QStringList { "--fullscreen" } << "--fullscreen";
        QTest::newRow("short") << QStringList { "-x" } << "-x";
        QTest::newRow("Qt's own") << QStringList { "-platform", "offscreen" } << "-platform";
        QTest::newRow("after a file") << QStringList { "film.mp4", "--loud" } << "--loud";
        QTest::newRow("before --help") << QStringList { "--nope", "--help" } << "--nope";
        QTest::newRow("a lone dash") << QStringList { "-" } << "-";
    }
    void unknownOptionIsAnError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const Run run = runPlayer(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(
            run.errors.contains(QStringLiteral("unknown option ") + named), qPrintable(run.errors));
        QVERIFY(run.errors.contains(QLatin1String("Usage: TevoroPlayer")));
        QVERIFY(run.out.isEmpty());
    }

    void optionWithoutItsValue()
    {
        const Run run = runPlayer({ QStringLiteral("--print-track") });
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.contains(QLatin1String("--print-track needs a FILE")));
        QVERIFY(run.errors.contains(QLatin1String("Usage: TevoroPlayer")));
    }

    // After "--" a name that starts with '-' is a file, not an option to refuse.
    void doubleDashEndsTheOptions()
    {
        const Run run = runPlayer(
            { QStringLiteral("--version"), QStringLiteral("--"), QStringLiteral("--nope") });
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QLatin1String("TevoroPlayer 1.")));
    }

    // An option's value is taken as it is, also when it starts with '-'; a relative name means
    // the folder the program was started in.
    void valueThatLooksLikeAnOption()
    {
        QTemporaryDir dir;
        QFile srt(dir.filePath(QStringLiteral("-odd.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n");
        srt.close();

        const Run run = runPlayer(
            { QStringLiteral("--print-track"), QStringLiteral("-odd.srt") }, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QLatin1String("Hello")), qPrintable(run.out + run.errors));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
