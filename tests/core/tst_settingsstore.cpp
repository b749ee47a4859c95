/*
 * Tests how the player's JSON settings file is found, read, written, kept aside when damaged and
 * left whole when a save fails. Most tests build a file in their own temporary folder, run
 * SettingsPersistence over a JsonSettingsStore and a fake window, then compare the file and the
 * loaded settings. Tests that need a dying process, a full disk or an unprivileged user start this
 * same executable again. For the first two, an environment variable names the settings file and
 * initTestCase() does the child's work and exits before any test runs; for the third, the child
 * runs a single data row as an ordinary test.
 */
#include "FakeMainWindowPlacement.h"

#include "core/JsonSettingsStore.h"
#include "core/Settings.h"
#include "core/SettingsPersistence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Set for a copy of this test started by survivesKillDuringSave(): the settings file to save.
const char saveChildVariable[] = "TEVORO_SETTINGS_SAVE_CHILD";
// Printed by the child once its save has reached beforeCommit(). The parent searches the collected
// output for it, so whatever the test framework prints earlier does not matter.
const QByteArray childReady = "settings-save-child: ready";

// A file that cannot be opened and a file with no content both give an empty array. A caller that
// must tell them apart has to check for the file itself, as writeKeepsOtherValues() does with
// QFile::exists().
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly creates the file or cuts an existing one to nothing. The result also
// serves as a probe: unwritableFolder() learns from it whether the folder's permissions hold for
// this user.
bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Invalid JSON gives an empty object, and so does valid JSON whose top level is an array. A check
// on size or on a value therefore fails for a broken file without a separate error path.
QJsonObject parseObject(const QByteArray &content)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

// Stops between writing the new content and putting it in place, until told to go on.
class PausingStore : public JsonSettingsStore
{
public:
    using JsonSettingsStore::JsonSettingsStore;

protected:
    // The flush done by std::endl is needed because standard output is a pipe here: a line left in
    // the buffer would keep the parent waiting while this process waits for the parent.
    // std::getline() returns on a full line or on end of input, so closing the pipe also lets the
    // save go on.
    void beforeCommit() override
    {
        std::cout << childReady.constData() << std::endl;
        std::string line;
        std::getline(std::cin, line);
    }
};

// Set for a copy of this test started by fullDiskKeepsTheGoodFile(): the settings file to
// load and save again, with far less room to write than the save needs.
const char fullDiskChildVariable[] = "TEVORO_SETTINGS_FULL_DISK_CHILD";
// Bytes any file of that copy may hold: too few for any settings file.
constexpr rlim_t fullDiskBytes = 64;

// The names cross the process border as text in runFullDiskChild() and make a failed comparison
// readable in problemsAreReported(). The switch has no default, so compilers that warn about
// unhandled enumerators can point here when a kind is added.
const char *kindName(SettingsProblem::Kind kind)
{
    switch (kind) {
    case SettingsProblem::Kind::None:
        return "None";
    case SettingsProblem::Kind::KeptAside:
        return "KeptAside";
    case SettingsProblem::Kind::TooLarge:
        return "TooLarge";
    case SettingsProblem::Kind::Unreadable:
        return "Unreadable";
    case SettingsProblem::Kind::ReadOnly:
        return "ReadOnly";
    case SettingsProblem::Kind::NotSaved:
        return "NotSaved";
    }
    return "?";
}

// Loads the settings, changes one and saves them, as a run of the player does; prints the
// problems found at the start and at the end.
int runFullDiskChild(const QString &path)
{
    JsonSettingsStore store(path);
    Settings settings;
    FakeMainWindowPlacement window;
    SettingsPersistence persistence(settings, store, window, QStringLiteral("/opt/tevoro/"));
    persistence.startUp();
    // Taken before the save, so that the second takeProblem() shows what the save itself reported.
    // Reading is not bound by the size limit, which is why the parent expects None here.
    const SettingsProblem atStart = store.takeProblem();
    settings.Volume = 80;
    persistence.SaveSettings();
    const SettingsProblem atEnd = store.takeProblem();
    std::cout << "start " << kindName(atStart.kind) << "\nend " << kindName(atEnd.kind) << ": "
              << atEnd.reason.toStdString() << std::endl;
    // The code is 0 even when the save failed, because a failed save is what the parent expects.
    // It judges the result from the printed lines, and another exit code means that the child
    // never got this far.
    return 0;
}

// The parent sends one line at most, so this path may reach beforeCommit() only once. A second
// commit would wait for input that does not come, and the parent's 20 second wait would run out.
int runSaveChild(const QString &path)
{
    PausingStore store(path);
    Settings settings;
    FakeMainWindowPlacement window;
    SettingsPersistence persistence(settings, store, window, QStringLiteral("/opt/tevoro/"));
    persistence.SetDefaultSettings();
    // Differs from the default English in the file the parent prepared, so the parent can tell the
    // new content from the old.
    settings.Language = QStringLiteral("New");
    persistence.SaveSettings();
    return 0;
}

// What a first run of the player leaves in the file, and whether it is the new default file.
bool holdsFreshDefaults(const QString &path)
{
    const QJsonObject values = parseObject(readAll(path));
    // The exact count catches values that are missing as well as values too many, so it has to
    // change when a setting is added to or removed from the file. A file that is missing or broken
    // parses to an empty object, has size 0 and fails here.
    return values.size() == 19
        && values.value(QStringLiteral("Language")) == QStringLiteral("English")
        && values.value(QStringLiteral("Volume")) == 33;
}

// Runs one start of the player on the given file and tells whether the settings in memory are the
// defaults. It says nothing about the file: that is checked with holdsFreshDefaults(), since the
// defaults are also used where nothing can be saved.
bool startUp(const QString &path, bool *firstRun = nullptr)
{
    JsonSettingsStore store(path);
    Settings settings;
    FakeMainWindowPlacement window;
    SettingsPersistence persistence(settings, store, window, QStringLiteral("/opt/tevoro/"));
    const bool first = persistence.startUp();
    if (firstRun)
        *firstRun = first;
    return settings.Language == QStringLiteral("English") && settings.Volume == 33
        && settings.SubsFont == QStringLiteral("Comic Sans MS");
}

// Root writes into any folder: the current row then runs in a copy of this test as the
// user nobody, for whom the folder's permissions count.
void runRowAsNobody()
{
    // Only root can change to another user. The check also ends the chain: the copy runs with user
    // id 65534, so if it came here it would skip the row instead of starting a further copy.
    if (geteuid() != 0)
        QSKIP("folder permissions are not enforced for this user");
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec. The order matters: groups and group id go first,
    // because after setuid() the process no longer has the right to change them. If a step fails
    // the child ends with code 120, which the exit code check below turns into a failure.
    child.setChildProcessModifier([] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(120);
    });
    // The argument has the form function:row, for example unwritableFolder:read-only folder, so
    // the copy runs just the row that called this function.
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
            QString::fromLatin1(QTest::currentDataTag())) });
    if (!child.waitForStarted())
        QSKIP("this test cannot be started as the user nobody");
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QVERIFY2(
        child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("PASS   : "), output.constData());
}

} // namespace

// The test framework runs each private slot as a test, once for each row of the slot with the same
// name and the suffix _data. Tests that touch files make their own QTemporaryDir, so they do not
// depend on each other's order; defaultPath() changes the environment of the process and therefore
// puts it back.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // The framework calls this before the first test, which lets a child leave before any test can
    // start. The variables are put only into the child's environment, so the parent and the copy
    // started by runRowAsNobody() pass through to the tests.
    void initTestCase()
    {
        // As the child of survivesKillDuringSave() this process does nothing but that save.
        if (const QString path = qEnvironmentVariable(saveChildVariable); !path.isEmpty()) {
            const int code = runSaveChild(path);
            // std::_Exit() runs no destructors or exit handlers and need not write out buffered
            // output, so the streams are flushed first. Returning instead would run the whole test
            // again inside the child.
            std::fflush(nullptr);
            std::_Exit(code);
        }
        if (const QString path = qEnvironmentVariable(fullDiskChildVariable); !path.isEmpty()) {
            const int code = runFullDiskChild(path);
            std::fflush(nullptr);
            std::_Exit(code);
        }
    }

    // Only an absolute XDG_CONFIG_HOME counts; an empty or relative one gives the same path as
    // none. The column "set" is needed because an empty text alone could not tell the rows "unset"
    // and "empty" apart.
    void defaultPath_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("expected"); // "~" is the home folder

        QTest::newRow("set") << true << "/srv/cfg"
                             << "/srv/cfg/Veltrane/TevoroPlayer.json";
        QTest::newRow("unset") << false << ""
                               << "~/.config/Veltrane/TevoroPlayer.json";
        QTest::newRow("empty") << true << ""
                               << "~/.config/Veltrane/TevoroPlayer.json";
        QTest::newRow("relative") << true << "cfg"
                                  << "~/.config/Veltrane/TevoroPlayer.json";
    }
    void defaultPath()
    {
        QFETCH(bool, set);
        QFETCH(QString, configHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so
        // whether it was set is remembered separately in order to restore the right state.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        if (set)
            qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
        else
            qunsetenv("XDG_CONFIG_HOME");

        const QString path = JsonSettingsStore::defaultPath();

        // Restored before the comparison: QCOMPARE returns from the function when it fails, and
        // the changed variable would then stay in place for the tests that follow.
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(path, QString(expected).replace(QLatin1Char('~'), QDir::homePath()));
    }

    // The rows fix the rule for types: text is read only from a JSON string and a number only from
    // a whole JSON number, with no conversion between them. A value of the wrong type, even null,
    // still counts as present.
    void valueTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("text"); // invalid: reads as missing
        QTest::addColumn<QVariant>("number"); // invalid: reads as missing
        QTest::addColumn<bool>("present");

        const QVariant none;
        QTest::newRow("string") << QByteArray("\"Comic Sans MS\"") << QVariant("Comic Sans MS")
                                << none << true;
        QTest::newRow("empty string") << QByteArray("\"\"") << QVariant("") << none << true;
        QTest::newRow("integer") << QByteArray("600") << none << QVariant(600u) << true;
        // Negative numbers are read as their 32-bit two's complement: -300 + 4294967296 =
        // 4294966996. Whole numbers from -2147483648 to 4294967295 are accepted, and the rows
        // "beyond 32 bits" and "below 32 bits" lie one step outside each end.
        QTest::newRow("negative") << QByteArray("-300") << none << QVariant(4294966996u) << true;
        QTest::newRow("lowest") << QByteArray("-2147483648") << none << QVariant(2147483648u)
                                << true;
        QTest::newRow("unsigned form")
            << QByteArray("4294967295") << none << QVariant(4294967295u) << true;
        QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << none << none << true;
        QTest::newRow("below 32 bits") << QByteArray("-2147483649") << none << none << true;
        QTest::newRow("fraction") << QByteArray("1.5") << none << none << true;
        QTest::newRow("boolean") << QByteArray("true") << none << none << true;
        QTest::newRow("null") << QByteArray("null") << none << none << true;
        QTest::newRow("array") << QByteArray("[1]") << none << none << true;
        QTest::newRow("number as text") << QByteArray("\"33\"") << QVariant("33") << none << true;
    }
    void valueTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, text);
        QFETCH(QVariant, number);
        QFETCH(bool, present);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));
        // The row's text goes into the file as it is, without quoting, so a string row has to
        // bring its own quotation marks.
        QVERIFY(writeAll(path, "{\"v\": " + json + "}"));
        JsonSettingsStore store(path);

        QVERIFY(store.open(false));
        QCOMPARE(store.contains(QStringLiteral("v")), present);
        const std::optional<QString> readText = store.readText(QStringLiteral("v"));
        const std::optional<quint32> readNumber = store.readNumber(QStringLiteral("v"));
        QCOMPARE(readText.has_value(), text.isValid());
        QCOMPARE(readNumber.has_value(), number.isValid());
        if (readText)
            QCOMPARE(*readText, text.toString());
        if (readNumber)
            QCOMPARE(*readNumber, number.toUInt());
        QVERIFY(!store.contains(QStringLiteral("missing")));
        QVERIFY(store.close());
    }

    // Written numbers are kept in their signed form, readable by a person, and values that
    // are not written again keep what they held.
    void writeKeepsOtherValues()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Veltrane/TevoroPlayer.json"));
        JsonSettingsStore store(path);
        QVERIFY(!store.open(false)); // a missing key is not created by reading
        QVERIFY(!QFile::exists(path));

        // Opening for writing accepts the missing file, and the folder Veltrane does not exist yet
        // either. Both must be there after close().
        QVERIFY(store.open(true));
        QVERIFY(store.writeText(QStringLiteral("LastDir"), QStringLiteral("/films/ä/")));
        QVERIFY(store.writeNumber(QStringLiteral("Left"), quint32(-300)));
        QVERIFY(store.writeNumber(QStringLiteral("Top"), 100));
        QVERIFY(store.close());
        // The second round writes Top alone. Left and LastDir must come through from the file, so
        // a store that saved only the values written since open() would fail the comparison below.
        QVERIFY(store.open(true));
        QVERIFY(store.writeNumber(QStringLiteral("Top"), 5));
        QVERIFY(store.close());

        // quint32(-300) went in as 4294966996 and must stand in the file as -300; the read below
        // has to give 4294966996 again.
        QCOMPARE(parseObject(readAll(path)),
            QJsonObject({ { "LastDir", "/films/ä/" }, { "Left", -300 }, { "Top", 5 } }));
        QVERIFY(store.open(false));
        QCOMPARE(store.readNumber(QStringLiteral("Left")), std::optional<quint32>(4294966996u));
        QCOMPARE(store.readText(QStringLiteral("LastDir")), std::optional<QString>("/films/ä/"));
        QVERIFY(!store.writeNumber(QStringLiteral("Top"), 1)); // opened for reading
        QVERIFY(store.close());
    }

    // A file that is no JSON object counts as a missing key: the first run starts over and the
    // old file is kept aside, beside any copy kept before.
    void corruptFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("olderCopies");
        QTest::addColumn<QString>("keptAs");

        QTest::newRow("cut off") << QByteArray("{\"Language\": \"Itali") << 0 << ".corrupt";
        QTest::newRow("empty") << QByteArray() << 0 << ".corrupt";
        QTest::newRow("array") << QByteArray("[\"Language\"]") << 0 << ".corrupt";
        // The length is given because the content holds a zero byte, at which a plain C string
        // would end after two bytes.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00{", 4) << 0 << ".corrupt";
        QTest::newRow("second corrupt file") << QByteArray("{,}") << 1 << ".corrupt.2";
        QTest::newRow("third corrupt file") << QByteArray("nul") << 2 << ".corrupt.3";
    }
    void corruptFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, olderCopies);
        QFETCH(QString, keptAs);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));
        QVERIFY(writeAll(path, content));
        // Builds the copies of earlier runs by the store's naming: the first is .corrupt and later
        // ones carry a number from 2 up. With olderCopies 2 there are .corrupt and .corrupt.2, so
        // the new one must become .corrupt.3.
        QStringList older;
        for (int copy = 1; copy <= olderCopies; ++copy) {
            older << path
                    + (copy == 1 ? QStringLiteral(".corrupt")
                                 : QStringLiteral(".corrupt.%1").arg(copy));
            QVERIFY(writeAll(older.last(), "older " + QByteArray::number(copy)));
        }

        bool firstRun = false;
        QVERIFY(startUp(path, &firstRun));

        QVERIFY(firstRun);
        QCOMPARE(readAll(path + keptAs), content);
        QVERIFY(holdsFreshDefaults(path));
        for (int copy = 1; copy <= olderCopies; ++copy)
            QCOMPARE(readAll(older.at(copy - 1)), "older " + QByteArray::number(copy));
    }

    // Nothing is saved, nothing thrown, nothing left behind; the defaults are used.
    void unwritableFolder_data()
    {
        QTest::addColumn<bool>("parentIsFile");
        QTest::addColumn<QByteArray>("existing"); // the settings file already there, if any

        QTest::newRow("folder is a file") << true << QByteArray();
        QTest::newRow("read-only folder") << false << QByteArray();
        QTest::newRow("read-only folder with a corrupt file") << false << QByteArray("{oops");
    }
    void unwritableFolder()
    {
        QFETCH(bool, parentIsFile);
        QFETCH(QByteArray, existing);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Veltrane"));
        const QString path = folder + QStringLiteral("/TevoroPlayer.json");
        if (parentIsFile) {
            QVERIFY(writeAll(folder, "a file"));
        } else {
            QVERIFY(QDir().mkdir(folder));
            if (!existing.isEmpty())
                QVERIFY(writeAll(path, existing));
            // Without write permission on the folder no entry can be created, renamed or removed
            // in it. That blocks a new settings file as well as moving a corrupt one aside.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // If the probe can be written, the permissions do not hold for this user, as with
            // root, and the row would prove nothing here. The folder is made writable again so
            // that QTemporaryDir can remove it, and the row is handed to a copy running as nobody.
            if (writeAll(folder + QStringLiteral("/probe"), "x")) {
                QFile::setPermissions(
                    folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                runRowAsNobody();
                return;
            }
        }
        const QStringList before = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden);

        bool firstRun = false;
        const bool defaults = startUp(path, &firstRun);

        // Comes before the checks, since a failing check returns at once and QTemporaryDir could
        // then not empty the folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(defaults);
        QVERIFY(firstRun);
        // The root's list shows anything left beside the folder, and the list of the folder below
        // shows anything left inside it, hidden files included.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
        if (parentIsFile)
            QCOMPARE(readAll(folder), QByteArray("a file"));
        else
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                existing.isEmpty() ? QStringList() : QStringList { "TevoroPlayer.json" });
        if (!existing.isEmpty())
            QCOMPARE(readAll(path), existing);
    }

    // A save that runs out of room (here: a file size limit, which fails the write as a full
    // disk does) leaves the good file whole, leaves no temporary file and says so.
    void fullDiskKeepsTheGoodFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));
        QVERIFY(startUp(path));
        const QByteArray good = readAll(path);
        // A precondition of the test: a settings file of 64 bytes or less could be saved within
        // the limit, and the save would not fail.
        QVERIFY(good.size() > qsizetype(fullDiskBytes));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(fullDiskChildVariable), path);
        child.setProcessEnvironment(environment);
        // Limits and ignored signals survive exec, so what is set here between fork and exec holds
        // for the copy of the test. Its printed lines still reach the parent because the size
        // limit applies to files and not to the pipe.
        child.setChildProcessModifier([] {
            const rlimit limit { fullDiskBytes, fullDiskBytes };
            // A write beyond the limit then fails with EFBIG instead of ending the process.
            if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(120);
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        const QByteArray output = child.readAllStandardOutput();
        QCOMPARE(child.exitCode(), 0);

        QCOMPARE(readAll(path), good);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("TevoroPlayer.json") });
        // "File too large" is the system's text for EFBIG, so this shows that the save failed on
        // the limit and that the cause reached the reported problem.
        QVERIFY2(output.contains("start None\nend NotSaved: File too large"), output.constData());
    }

    // Each thing that can be wrong with the settings file is reported once, with where the
    // file is or was kept; what the user had is never overwritten.
    void problemsAreReported_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keptAs");
        QTest::addColumn<QString>("reason");

        const QByteArray good = "{\"Language\": \"Deutsch\", \"Volume\": 70}";
        // The padding alone is as long as the limit, so the text around it takes the file over.
        // The content is valid JSON and names Deutsch, which shows that size is the only ground
        // for refusing it.
        const QByteArray large = "{\"Language\": \"Deutsch\", \"Pad\": \""
            + QByteArray(int(JsonSettingsStore::MaxFileBytes), 'x') + "\"}";
        QTest::newRow("good file") << "file" << good << "None"
                                   << ""
                                   << "";
        QTest::newRow("corrupt file") << "file" << QByteArray("{oops") << "KeptAside"
                                      << ".corrupt"
                                      << "";
        QTest::newRow("file over 1 MiB") << "file" << large << "TooLarge"
                                         << ".corrupt"
                                         << "";
        QTest::newRow("a folder") << "folder" << QByteArray() << "Unreadable"
                                  << ""
                                  << "it is a folder";
        QTest::newRow("folder is a file") << "folder is a file" << QByteArray() << "NotSaved"
                                          << ""
                                          << "cannot be made";
        // The folder is writable in this row, so a new file could still be renamed over the old
        // one. The store must respect the file's own permission and report ReadOnly.
        QTest::newRow("read-only file") << "read-only file" << good << "ReadOnly"
                                        << ""
                                        << "Permission denied";
        QTest::newRow("read-only folder") << "read-only folder" << good << "ReadOnly"
                                          << ""
                                          << "Permission denied";
    }
    void problemsAreReported()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(QString, keptAs);
        QFETCH(QString, reason);
        // Root would pass through both kinds of read-only fixture. The copy is started before
        // anything is created, so it builds the fixture itself and nobody owns the files.
        if (fixture.startsWith(QStringLiteral("read-only")) && geteuid() == 0) {
            runRowAsNobody();
            return;
        }
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Veltrane"));
        const QString path = folder + QStringLiteral("/TevoroPlayer.json");
        // In the fixture "folder" a directory is created at the settings path itself; in "folder
        // is a file" a plain file takes the place of the parent folder. Contents are written
        // before permissions are taken away, as the write would fail afterwards.
        if (fixture == QStringLiteral("folder is a file"))
            QVERIFY(writeAll(folder, "a file"));
        else
            QVERIFY(QDir().mkpath(fixture == QStringLiteral("folder") ? path : folder));
        if (fixture != QStringLiteral("folder") && fixture != QStringLiteral("folder is a file"))
            QVERIFY(writeAll(path, content));
        if (fixture == QStringLiteral("read-only file"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        if (fixture == QStringLiteral("read-only folder"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        JsonSettingsStore store(path);
        Settings settings;
        FakeMainWindowPlacement window;
        SettingsPersistence persistence(settings, store, window, QStringLiteral("/opt/tevoro/"));
        persistence.startUp();
        const SettingsProblem atStart = store.takeProblem();
        persistence.SaveSettings();
        const SettingsProblem atEnd = store.takeProblem();
        // Needed before the first check for the clean-up of the temporary folder. The read-only
        // file can stay as it is, because removing it depends on the folder's permission.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(QString::fromLatin1(kindName(atStart.kind)), kind);
        QCOMPARE(atStart.keptAs, keptAs.isEmpty() ? QString() : path + keptAs);
        // Every text contains the empty one, so a row without a reason accepts whatever the store
        // gives.
        QVERIFY2(atStart.reason.contains(reason), qPrintable(atStart.reason));
        // Told once: settings that are not kept are not reported again when the save fails.
        QCOMPARE(QString::fromLatin1(kindName(atEnd.kind)), QStringLiteral("None"));
        if (atStart.kind != SettingsProblem::Kind::None)
            QCOMPARE(atStart.filePath, path);
        if (!keptAs.isEmpty())
            QCOMPARE(readAll(path + keptAs), content);
        else if (fixture == QStringLiteral("folder is a file"))
            QCOMPARE(readAll(folder), QByteArray("a file"));
        else if (fixture != QStringLiteral("folder"))
            QCOMPARE(readAll(path).isEmpty(), content.isEmpty());
        if (fixture.startsWith(QStringLiteral("read-only")))
            QCOMPARE(readAll(path), content);
        if (fixture == QStringLiteral("folder"))
            QVERIFY(QFileInfo(path).isDir());
        // Read-only rows still load their values and give Deutsch. The file over the limit also
        // contains Deutsch but must not be loaded, so English is expected there, as for the
        // corrupt file.
        if (kind != QStringLiteral("Unreadable"))
            QCOMPARE(settings.Language,
                content.contains("Deutsch") && kind != QStringLiteral("TooLarge")
                    ? QStringLiteral("Deutsch")
                    : QStringLiteral("English"));
    }

    // A save that is ended between writing the new content and putting it in place leaves
    // the old file whole; a save that is let through leaves the new one.
    void survivesKillDuringSave_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("killed before the rename") << true;
        QTest::newRow("let through") << false;
    }
    void survivesKillDuringSave()
    {
        QFETCH(bool, killed);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("TevoroPlayer.json"));
        QVERIFY(startUp(path));
        const QByteArray old = readAll(path);
        QVERIFY(holdsFreshDefaults(path));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(saveChildVariable), path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        // The marker may arrive in pieces or after other output, so everything is collected until
        // it is complete. The loop also ends when the child exits or is silent for 20 seconds, and
        // the check below then fails with the output so far.
        while (!output.contains(childReady) && child.waitForReadyRead(20000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains(childReady), output.constData());
        QCOMPARE(readAll(path), old); // the new content waits in a temporary file

        if (killed) {
            // SIGKILL cannot be caught, so the child gets no chance to finish or undo its save.
            // QProcess reports an end by signal as CrashExit, which confirms that the child was
            // still waiting and had not ended by itself.
            QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
            QVERIFY(child.waitForFinished(20000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QCOMPARE(readAll(path), old);
            QVERIFY(holdsFreshDefaults(path));
        } else {
            // The newline is what ends std::getline() in beforeCommit(); without it the child
            // would go on waiting.
            child.write("go\n");
            QVERIFY(child.waitForFinished(20000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            QCOMPARE(parseObject(readAll(path)).value(QStringLiteral("Language")),
                QStringLiteral("New"));
        }
    }
};

// Creates a QCoreApplication and no GUI, so the test needs no display. The tests that start a copy
// rely on that object for applicationFilePath().
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
