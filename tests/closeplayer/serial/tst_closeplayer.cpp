// Runs the built closeplayer against real processes. Every process this test starts is a copy
// of a small waiting program, renamed; all are reaped before the test ends.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

extern char **environ;

namespace {

// A process to start: its executable file is named fileName; when linkName is set it is started
// through a symbolic link of that name; removeFile deletes the executable once it runs.
struct VictimPlan
{
    QString fileName;
    QString linkName;
    bool removeFile = false;
    bool killed = false;
};

// A started process that is killed and reaped when the test lets go of it.
class Victim
{
public:
    explicit Victim(const VictimPlan &plan)
        : m_plan(plan)
    {
        QVERIFY(m_folder.isValid());
        const QString file = m_folder.filePath(plan.fileName);
        QVERIFY(QFile::copy(QStringLiteral(SLEEPER_PATH), file));
        QVERIFY(QFile::setPermissions(file,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                | QFile::ExeOther));
        QString launch = file;
        if (!plan.linkName.isEmpty()) {
            launch = m_folder.filePath(plan.linkName);
            QVERIFY(QFile::link(file, launch));
        }
        const QByteArray path = QFile::encodeName(launch);
        char *argv[] = { const_cast<char *>(path.constData()), nullptr };
        // posix_spawn returns once the new program runs, so /proc shows its executable.
        QCOMPARE(posix_spawn(&m_pid, path.constData(), nullptr, nullptr, argv, environ), 0);
        if (plan.removeFile)
            QVERIFY(QFile::remove(file));
    }
    ~Victim()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }

    const VictimPlan &plan() const { return m_plan; }

    // Waits up to timeoutMs for the process to end; true and its wait status when it did.
    bool waitForEnd(int timeoutMs, int &status)
    {
        const QDeadlineTimer deadline(timeoutMs);
        do {
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_reaped = true;
                return true;
            }
            QThread::msleep(5);
        } while (!deadline.hasExpired());
        return false;
    }

private:
    VictimPlan m_plan;
    QTemporaryDir m_folder;
    pid_t m_pid = 0;
    bool m_reaped = false;
};

struct CloserRun
{
    bool normalExit = false;
    int exitCode = -1;
    QByteArray output;
};

CloserRun runCloser(
    const QString &program, const QStringList &arguments = {}, bool asNobody = false)
{
    // The build folder may lie in a private folder (a fresh clone in a 0700 temporary folder)
    // that the user nobody cannot enter: that user runs a copy in a folder open to all.
    QTemporaryDir readable(QStringLiteral("/tmp/tevoro-closeplayer-XXXXXX"));
    QString launched = program;
    if (asNobody) {
        if (!readable.isValid())
            return {};
        launched = readable.filePath(QFileInfo(program).fileName());
        const QFile::Permissions everybody = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (!QFile::setPermissions(readable.path(), everybody) || !QFile::copy(program, launched)
            || !QFile::setPermissions(launched, everybody))
            return {};
    }
    QProcess closer;
    closer.setProcessChannelMode(QProcess::MergedChannels);
    if (asNobody) {
        closer.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(120);
        });
    }
    closer.start(launched, arguments);
    CloserRun run;
    if (!closer.waitForFinished(30000)) {
        closer.kill();
        closer.waitForFinished();
        return run;
    }
    run.normalExit = closer.exitStatus() == QProcess::NormalExit;
    run.exitCode = closer.exitCode();
    run.output = closer.readAll();
    return run;
}

} // namespace

Q_DECLARE_METATYPE(QList<VictimPlan>)

class TestClosePlayer : public QObject
{
    Q_OBJECT

private slots:
    void closesPlayers_data()
    {
        QTest::addColumn<QList<VictimPlan>>("victims");
        QTest::addColumn<bool>("asOtherUser");

        const VictimPlan player { QStringLiteral("TevoroPlayer"), {}, false, true };
        QTest::newRow("two players in two folders, not the lower-case one") << QList<VictimPlan> {
            player, player, { QStringLiteral("tevoroplayer"), {}, false, false }
        } << false;
        QTest::newRow("no player running")
            << QList<VictimPlan> { { QStringLiteral("tevoroplayer"), {}, false, false },
                   { QStringLiteral("TevoroPlayer.exe"), {}, false, false },
                   { QStringLiteral("TevoroPlayer2"), {}, false, false } }
            << false;
        QTest::newRow("player whose file was removed while it runs")
            << QList<VictimPlan> { { QStringLiteral("TevoroPlayer"), {}, true, true } } << false;
        // The executable decides, not the name it was started by.
        QTest::newRow("started through links") << QList<VictimPlan> {
            { QStringLiteral("TevoroPlayer"), QStringLiteral("tevoro"), false, true },
            { QStringLiteral("notaplayer"), QStringLiteral("TevoroPlayer"), false, false }
        } << false;
        QTest::newRow("another user's player stays")
            << QList<VictimPlan> { { player.fileName, {}, false, false } } << true;
    }
    void closesPlayers()
    {
        QFETCH(QList<VictimPlan>, victims);
        QFETCH(bool, asOtherUser);
        if (asOtherUser && geteuid() != 0)
            QSKIP("needs root to run closeplayer as another user than the player's");

        std::vector<std::unique_ptr<Victim>> running;
        for (const VictimPlan &plan : victims) {
            running.push_back(std::make_unique<Victim>(plan));
            if (QTest::currentTestFailed())
                return;
        }

        const CloserRun run = runCloser(QStringLiteral(CLOSEPLAYER_PATH), {}, asOtherUser);
        QVERIFY(run.normalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray());

        // The killed ones first: once they are reaped, every signal sent has landed.
        for (const auto &victim : running) {
            if (!victim->plan().killed)
                continue;
            int status = 0;
            QVERIFY2(victim->waitForEnd(5000, status), qPrintable(victim->plan().fileName));
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGKILL);
        }
        for (const auto &victim : running) {
            if (victim->plan().killed)
                continue;
            int status = 0;
            QVERIFY2(!victim->waitForEnd(200, status), qPrintable(victim->plan().fileName));
        }
    }

    // Without /proc (here: an empty one in a mount namespace of its own) no process can be
    // looked at; the closer still ends normally and quietly.
    void withoutProcFileSystem()
    {
#ifdef CLOSEPLAYER_SANITIZED
        QSKIP("the sanitizer runtime in closeplayer cannot run without /proc");
#endif
        Victim player({ QStringLiteral("TevoroPlayer"), {}, false, false });
        if (QTest::currentTestFailed())
            return;
        const CloserRun run = runCloser(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs none /proc && echo hidden && exec \"$0\""),
                QStringLiteral(CLOSEPLAYER_PATH) });
        if (!run.output.startsWith("hidden\n"))
            QSKIP("cannot hide /proc here (needs root and mount namespaces)");
        QVERIFY(run.normalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("hidden\n"));
        int status = 0;
        QVERIFY(!player.waitForEnd(200, status));
    }

    // A copy of closeplayer named like the player, started by a shell also named like the
    // player, ends normally and leaves that shell running.
    void sparesItselfAndItsParent()
    {
        QTemporaryDir closerFolder;
        QTemporaryDir shellFolder;
        QVERIFY(closerFolder.isValid() && shellFolder.isValid());
        const QString closer = closerFolder.filePath(QStringLiteral("TevoroPlayer"));
        const QString shell = shellFolder.filePath(QStringLiteral("TevoroPlayer"));
        QVERIFY(QFile::copy(QStringLiteral(CLOSEPLAYER_PATH), closer));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sh"), shell));
        for (const QString &file : { closer, shell })
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner));

        // The echo after the closer keeps the shell from replacing itself with it.
        const CloserRun run = runCloser(shell,
            { QStringLiteral("-c"), QStringLiteral("'%1'; echo \"closer $?\"").arg(closer) });
        QVERIFY(run.normalExit);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output, QByteArray("closer 0\n"));
    }
};

namespace {

constexpr int noNamespaceExit = 125;

int exitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return noNamespaceExit;
    }
    return exitCodeOf(status);
}

// closeplayer ends every process named TevoroPlayer that it can see. Run in a PID namespace
// of its own, with its own /proc, the test shows it only the processes the test started, so
// that players of anything else running on the machine (other tests included) are spared.
// The namespace is made by a child, so that this process and its sanitizer stay outside it;
// the grandchild inside runs the test. Returns the test's exit code to end with, or nothing
// when the caller is to run the test itself: inside the namespace, or when no namespace can
// be had (it needs root), in which case the test must run alone.
std::optional<int> runInOwnPidNamespace()
{
    const pid_t maker = fork();
    if (maker < 0)
        return std::nullopt;
    if (maker == 0) {
        // Each generation ends with the one that waits for it (on a timeout of the runner).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
            _exit(noNamespaceExit);
        const pid_t test = fork();
        if (test < 0)
            _exit(noNamespaceExit);
        if (test > 0)
            _exit(waitFor(test));
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            _exit(noNamespaceExit);
        std::fprintf(stderr, "running in a PID namespace of its own\n");
        return std::nullopt;
    }
    const int code = waitFor(maker);
    if (code == noNamespaceExit)
        return std::nullopt;
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = runInOwnPidNamespace())
        return *code;
    QCoreApplication app(argc, argv);
    TestClosePlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closeplayer.moc"
