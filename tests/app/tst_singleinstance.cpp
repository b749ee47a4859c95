/*
 * Runs the one-copy check in real processes and judges it by what they print and how they exit.
 * The test binary plays several parts: main() looks at the first argument and becomes a peer that
 * acts like the player, a listener or client of another user, or the test run itself. A test
 * usually copies the binary into a folder of its own, because the socket name follows from the
 * program's path, then launches peers and waits for lines such as RUNNING or HANDED_OVER on their
 * output. The peers meet in one private runtime folder, and cleanup() ends those still alive after
 * each test. The encoding tests need no process and call the encoder and decoder directly.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <memory>

#include <linux/securebits.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The expected messages in the tests below spell this user out as "uid 65534", so the number and
// those texts must change together.
constexpr uid_t nobody = 65534;

// How the peer shows a hand-over: every argument percent-encoded, so that bytes of any value
// can be compared.
QString shown(const QByteArrayList &arguments)
{
    // Encoding also keeps a hand-over on one line and its arguments apart: { "/p", "a b" } becomes
    // "GOT %2Fp a%20b", and a line break becomes %0A. The peer and the tests both build the line
    // here, so they can be compared as text.
    QStringList parts;
    for (const QByteArray &argument : arguments)
        parts << QString::fromLatin1(argument.toPercentEncoding());
    return QStringLiteral("GOT ") + parts.join(u' ');
}

// Becomes user nobody for the credentials a socket records, while keeping root's right to
// reach the files of the test's private folder.
void becomeNobodyKeepingAccess()
{
    // The order matters: without the secure bit, leaving uid 0 would clear root's effective
    // capabilities, and the 0700 runtime folder could no longer be entered. Exit code 120 marks a
    // failure here, and the caller's expected line then never appears.
    if (prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP) != 0 || seteuid(nobody) != 0)
        _exit(120);
}

sockaddr_un socketAddress(const char *path)
{
    // The zeroed structure and the copy of at most size - 1 bytes leave a final zero in sun_path.
    // A path that does not fit is cut short without an error.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

// Another user's program that listens where the player's socket belongs and prints how many
// bytes the first connection gave it.
int runForeignListener(const char *path)
{
    // The kernel records a listener's credentials at listen() and a client's at connect(), not at
    // socket(). So the change of user may come after this line but must come before bind() and
    // listen(), which also makes the socket file belong to nobody.
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddress(path);
    becomeNobodyKeepingAccess();
    if (bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || listen(server, 4) != 0)
        return 121;
    std::printf("LISTENING\n");
    // Output to a pipe is buffered in full, and accept() blocks next. Without the flush the test
    // would wait for LISTENING while this program waits for a connection.
    std::fflush(stdout);
    const int client = accept(server, nullptr, nullptr);
    long total = 0;
    char buffer[4096];
    // Reads until the other side closes or an error occurs, so the total is printed after the
    // connection has ended and "STOLE 0" means that it closed without sending a byte.
    for (ssize_t got; (got = read(client, buffer, sizeof buffer)) > 0;)
        total += got;
    std::printf("STOLE %ld\n", total);
    return 0;
}

// Another user's program that hands a file name to the player's socket and says whether a
// receipt came back.
int runForeignClient(const char *path)
{
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddress(path);
    becomeNobodyKeepingAccess();
    if (::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return 122;
    // A well-formed hand-over, as a real start would send it, so that a refusal cannot be put down
    // to a malformed message.
    const QByteArray message = SingleInstance::encodeHandOver(
        { QByteArray("/x/peer"), QByteArray("/films/foreign.avi") });
    // The copy may close first: that must not end this program before it says so.
    (void)send(client, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
    char answer = 0;
    // read() blocks until a byte arrives or the connection ends. One byte counts as the receipt;
    // end of file and an error both count as CLOSED.
    std::printf(read(client, &answer, 1) == 1 ? "RECEIPT\n" : "CLOSED\n");
    return 0;
}

// The test binary doubles as the peer program: started with --peer it runs the one-copy check
// like the player does, prints "RUNNING" and then every hand-over it receives, or prints
// "HANDED_OVER" and ends when another copy took its command line. PEER_SLOW_MS makes it busy
// for that long after each hand-over, PEER_LOCK_WAIT_MS shortens its wait for the start lock.
int runPeer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The raw argv bytes are used instead of Qt's decoded arguments, since a name that is not
    // UTF-8 would not survive the way through QString. Index 0 is the program and index 1 is
    // "--peer", so the parameters begin at 2.
    QByteArrayList parameters;
    for (int i = 2; i < argc; ++i)
        parameters << QByteArray(argv[i]);
    // The identity is the path of the running binary, so copies of it in different folders count
    // as different programs.
    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (qEnvironmentVariableIsSet("PEER_LOCK_WAIT_MS"))
        instance.setLockWaitMs(qEnvironmentVariableIntValue("PEER_LOCK_WAIT_MS"));
    QTextStream out(stdout);
    // A true result means that this start must end, for one of three reasons: it was blocked
    // (BLOCKED, exit code 1), the other copy confirmed the text (HANDED_OVER, 0), or no
    // confirmation came (NO_ANSWER, 1). The blocked case is tested first because it has a reason
    // to print on standard error.
    if (instance.ActivatePrevious(parameters, 3000)) {
        if (!instance.blockedReason().isEmpty()) {
            QTextStream(stderr) << instance.blockedReason() << Qt::endl;
            out << "BLOCKED" << Qt::endl;
            return 1;
        }
        out << (instance.handOverAnswered() ? "HANDED_OVER" : "NO_ANSWER") << Qt::endl;
        return instance.handOverAnswered() ? 0 : 1;
    }
    // An unset variable reads as 0, which makes the sleep below no delay at all.
    const int slowMs = qEnvironmentVariableIntValue("PEER_SLOW_MS");
    // Connected before RUNNING is printed and before the event loop starts, so a test that has
    // seen RUNNING can count on its hand-overs being shown.
    QObject::connect(&instance, &SingleInstance::handOverReceived, &app,
        [&out, slowMs](const QByteArrayList &arguments) {
            // Printed and flushed before the sleep, so the test sees the name at once. The sleep
            // then blocks the event loop, and the peer serves no socket for that time.
            out << shown(arguments) << Qt::endl;
            // Like a window that takes its time to open a film.
            QThread::msleep(ulong(slowMs));
        });
    out << "RUNNING" << Qt::endl;
    return app.exec();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder given to the peers as XDG_RUNTIME_DIR unless a test overrides it. socketPathFor()
    // relies on the peers using it.
    QString m_runtime;
    // Holds every launched process together with the test's own pointer, so cleanup() can still
    // end it when a failed check has left the test early.
    QList<std::shared_ptr<QProcess>> m_running;

    // Starts a program without waiting for it; a failed start shows up later, in the wait for its
    // output or its end. The environment takes "NAME=value" pairs.
    std::shared_ptr<QProcess> launch(
        const QString &program, const QStringList &arguments, const QStringList &environment = {})
    {
        auto process = std::make_shared<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        // Applied after XDG_RUNTIME_DIR so that a pair can replace it. The value is all that
        // follows the first "=", so it may hold further ones: "PEER_SLOW_MS=8000" gives
        // PEER_SLOW_MS the value 8000.
        for (const QString &pair : environment)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        process->setProcessEnvironment(env);
        process->setProgram(program);
        process->setArguments(arguments);
        process->start();
        m_running.append(process);
        return process;
    }

    std::shared_ptr<QProcess> start(
        const QString &program, const QStringList &parameters, const QStringList &environment = {})
    {
        // "--peer" has to come first, because main() looks for it in argv[1] alone.
        return launch(program, QStringList { QStringLiteral("--peer") } + parameters, environment);
    }

    // Reads and drops lines until the wanted one appears, so a test must ask for lines in the
    // order they are printed. Lines after the match stay buffered for the next call.
    static bool waitForLine(QProcess &process, const QString &line, int timeoutMs = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        QString seen;
        while (timer.elapsed() < timeoutMs) {
            // Lines already buffered are taken before waiting for new data. The wait runs in
            // slices of 200 ms so that the time limit and the process state are looked at again.
            if (process.canReadLine() || process.waitForReadyRead(200)) {
                while (process.canReadLine()) {
                    const QString got = QString::fromUtf8(process.readLine()).trimmed();
                    if (got == line)
                        return true;
                    seen += got + u'\n';
                }
            }
            // An ended process can print nothing more, so once its complete lines are used up the
            // wait stops early instead of running to the time limit.
            if (process.state() == QProcess::NotRunning && !process.canReadLine())
                break;
        }
        qWarning() << "waited for" << line << "saw" << seen;
        return false;
    }

    // Gives a test a program path, and with it a socket name, of its own. Asking again for the
    // same folder returns the copy already there; QFile::copy() carries the permissions over, so
    // the copy can be run.
    QString copyOfSelf(const QString &folder)
    {
        QDir().mkpath(m_dir.filePath(folder));
        const QString target = m_dir.filePath(folder + QStringLiteral("/peer"));
        if (!QFile::exists(target))
            QFile::copy(QCoreApplication::applicationFilePath(), target);
        return target;
    }

    QString socketPathFor(const QString &program) const
    {
        // Valid for peers that use m_runtime; a test that sends them to another folder has to
        // build the path itself.
        return m_runtime + u'/' + SingleInstance::serverNameFor(program);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_runtime = m_dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(m_runtime));
        // mkpath() leaves the mode to the umask. A runtime folder open to others is passed over by
        // the program, and the peers would then put their sockets somewhere other than where
        // socketPathFor() looks.
        QVERIFY(::chmod(QFile::encodeName(m_runtime).constData(), 0700) == 0);
    }

    // Runs after every test function and every data row, also after a failed one, so that no peer
    // lives on into the next.
    void cleanup()
    {
        for (auto &process : m_running) {
            ::kill(pid_t(process->processId()), SIGCONT);
            process->kill();
            // Waiting lets the process really end before its QProcess is destroyed, which may
            // happen as soon as the list below is cleared.
            process->waitForFinished(5000);
        }
        m_running.clear();
    }

    void handOverKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::newRow("path only") << QByteArrayList { "/opt/tp/TevoroPlayer" };
        QTest::newRow("two") << QByteArrayList { "/opt/tp/TevoroPlayer", "/films/A Film.mkv", "b" };
        QTest::newRow("line breaks in a name")
            << QByteArrayList { "/opt/tp/TevoroPlayer", "/films/one\ntwo\r\nthree\r.mkv" };
        QTest::newRow("bytes that are not UTF-8")
            << QByteArrayList { "/opt/tp/TevoroPlayer", "/films/caf\xe9\xff.avi" };
        // The explicit length 3 is needed because a plain literal would end at the NUL. The empty
        // argument must come back as an argument and not vanish.
        QTest::newRow("empty and NUL")
            << QByteArrayList { "/opt/tp/TevoroPlayer", "", QByteArray("a\0b", 3) };
    }
    void handOverKeepsEveryByte()
    {
        QFETCH(QByteArrayList, arguments);
        const QByteArray message = SingleInstance::encodeHandOver(arguments);
        QVERIFY(message.size() >= 4);
        // The message starts with a big-endian 32-bit count of the bytes that follow, itself not
        // included. The decoder takes the body without this header, hence mid(4).
        QCOMPARE(qFromBigEndian<quint32>(message.constData()), quint32(message.size() - 4));
        const std::optional<QByteArrayList> decoded
            = SingleInstance::decodeHandOver(message.mid(4));
        QVERIFY(decoded);
        QCOMPARE(*decoded, arguments);
    }

    void malformedHandOverIsRefused_data()
    {
        // A valid body without its size header, from which the rows below make near misses of one
        // byte.
        const QByteArray good = SingleInstance::encodeHandOver({ "/p", "/films/a.avi" }).mid(4);
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.left(good.size() - 1);
        QTest::newRow("a byte too many") << good + 'x';
        // The body is a count of arguments followed by a length and the bytes of each. Here the
        // count says 5, but a single argument of length 1, "x", follows.
        QTest::newRow("more arguments than sent") << QByteArray("\0\0\0\x05\0\0\0\x01x", 9);
        // One argument claims 4294967295 bytes while a single byte is left. Adding such a length
        // to an offset in 32 bits would wrap round, so the bounds check has to cope with it.
        QTest::newRow("length beyond the end") << QByteArray("\0\0\0\x01\xff\xff\xff\xffx", 9);
    }
    void malformedHandOverIsRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!SingleInstance::decodeHandOver(body));
    }

    void serverNameDependsOnPath()
    {
        QVERIFY(SingleInstance::serverNameFor("/a/TevoroPlayer")
            != SingleInstance::serverNameFor("/b/TevoroPlayer"));
        // The name must also be the same on each call, or a later start could not find the running
        // copy.
        QCOMPARE(SingleInstance::serverNameFor("/a/TevoroPlayer"),
            SingleInstance::serverNameFor("/a/TevoroPlayer"));
    }

    void secondStartHandsOverAndEnds()
    {
        const QString program = copyOfSelf(QStringLiteral("one"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        QVERIFY(QFileInfo(socketPathFor(program)).exists());

        // A long name: nothing limits the hand-over text to 255 characters.
        const QByteArray longName = "/films/My Holiday FILM " + QByteArray(400, 'x') + ".MKV";
        // The name is 427 characters long. The second parameter is handed over like the first, as
        // the expected line below shows.
        auto second = start(program, { QString::fromLatin1(longName), QStringLiteral("ignored") });
        QVERIFY(waitForLine(*second, QStringLiteral("HANDED_OVER")));
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        // The peer passes on just its parameters, yet the program path arrives as the first
        // argument: the one-copy check puts it in front.
        QVERIFY(waitForLine(*first, shown({ QFile::encodeName(program), longName, "ignored" })));

        // A name with a line break and bytes that are not UTF-8, as a shell passes it.
        auto third = launch(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" --peer \"$(printf '/films/caf\\351\\nx.mkv')\""),
                program });
        // A QString argument could not carry the lone byte 0xE9, so the shell's printf makes it
        // from the octal 351. Its exec puts the peer in the shell's place, so the peer's output
        // and exit code reach this QProcess.
        QVERIFY(waitForLine(*third, QStringLiteral("HANDED_OVER")));
        QVERIFY(
            waitForLine(*first, shown({ QFile::encodeName(program), "/films/caf\xe9\nx.mkv" })));

        // A start without a file still hands over, and the running copy then gets the program path
        // alone.
        auto fourth = start(program, {});
        QVERIFY(waitForLine(*fourth, QStringLiteral("HANDED_OVER")));
        QVERIFY(waitForLine(*first, shown({ QFile::encodeName(program) })));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // The later start ends as soon as the running copy has the name, however long that copy
    // then takes to open it.
    void receiptComesBeforeOpening()
    {
        const QString program = copyOfSelf(QStringLiteral("busy"));
        // 8000 ms is well above the 3000 ms a peer allows for the answer. If the receipt came
        // after the opening, the second start would print NO_ANSWER.
        auto first = start(program, {}, { QStringLiteral("PEER_SLOW_MS=8000") });
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        auto second = start(program, { QStringLiteral("/films/a.avi") });
        QVERIFY(waitForLine(*second, QStringLiteral("HANDED_OVER"), 20000));
        QVERIFY(waitForLine(*first, shown({ QFile::encodeName(program), "/films/a.avi" })));
        QVERIFY(second->waitForFinished(5000));
        QCOMPARE(second->exitCode(), 0);
    }

    void copiesInDifferentFoldersRunSideBySide()
    {
        // Both share one runtime folder, so it is the path in the socket name that keeps them
        // apart.
        auto a = start(copyOfSelf(QStringLiteral("left")), {});
        auto b = start(copyOfSelf(QStringLiteral("right")), {});
        QVERIFY(waitForLine(*a, QStringLiteral("RUNNING")));
        QVERIFY(waitForLine(*b, QStringLiteral("RUNNING")));
    }

    void simultaneousStartsLeaveOneRunning()
    {
        const QString program = copyOfSelf(QStringLiteral("race"));
        QList<std::shared_ptr<QProcess>> copies;
        // Started without waiting in between, so that the copies compete for the start lock and
        // the socket.
        for (int i = 0; i < 5; ++i)
            copies.append(start(program, { QString::number(i) }));
        int running = 0;
        int handedOver = 0;
        for (auto &copy : copies) {
            QVERIFY(copy->waitForReadyRead(15000));
            // The first line alone decides what a copy became; the one that stays prints its GOT
            // lines after RUNNING.
            const QString line = QString::fromUtf8(copy->readLine()).trimmed();
            if (line == QStringLiteral("RUNNING"))
                ++running;
            else if (line == QStringLiteral("HANDED_OVER"))
                ++handedOver;
        }
        QCOMPARE(running, 1);
        // Five starts less the one that runs. A copy that printed NO_ANSWER or BLOCKED is in
        // neither count and makes this check fail.
        QCOMPARE(handedOver, 4);
    }

    void hungCopyIsGivenUpOn()
    {
        const QString program = copyOfSelf(QStringLiteral("hung"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        ::kill(pid_t(first->processId()), SIGSTOP);
        // The kernel still accepts connections for a stopped process, so the text can be sent but
        // no receipt comes, and the start gives up after its 3000 ms.
        auto second = start(program, { QStringLiteral("/films/a.avi") });
        QVERIFY(waitForLine(*second, QStringLiteral("NO_ANSWER"), 20000));
        QVERIFY(second->waitForFinished(5000));
        QCOMPARE(second->exitCode(), 1);
        ::kill(pid_t(first->processId()), SIGCONT);
        // The hung copy, once it runs again, still finds the text waiting.
        QVERIFY(waitForLine(*first, shown({ QFile::encodeName(program), "/films/a.avi" })));
    }

    void socketLeftByAKilledCopyIsTakenOver()
    {
        const QString program = copyOfSelf(QStringLiteral("stale"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        // SIGKILL gives the copy no chance to remove its socket file, so the next start finds a
        // file with nobody listening behind it.
        first->kill();
        // The copy must be gone before the next start, which could otherwise still reach it.
        first->waitForFinished(5000);
        auto next = start(program, {});
        QVERIFY(waitForLine(*next, QStringLiteral("RUNNING")));
    }

    // A start lock that is never released stops the start after a while, with the reason.
    void heldLockEndsTheStartWithItsReason()
    {
        const QString program = copyOfSelf(QStringLiteral("locked"));
        // Takes the very lock file the peer needs, under the socket's path with ".lock" added.
        // QLockFile writes this test's process id into it, which is why the reason is expected to
        // name that id.
        QLockFile held(socketPathFor(program) + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        // The wait for the lock is cut to 1000 ms, far below the 15000 ms allowed for the process
        // to end.
        auto second = start(program, { QStringLiteral("/films/a.avi") },
            { QStringLiteral("PEER_LOCK_WAIT_MS=1000") });
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 1);
        const QString reason = QString::fromLocal8Bit(second->readAllStandardError());
        QVERIFY2(reason.contains(QStringLiteral("start lock"))
                && reason.contains(QString::number(QCoreApplication::applicationPid())),
            qPrintable(reason));
    }

    // The folder in the shared temporary folder, used when the session has no runtime folder
    // of the user's own, must be the user's and closed to others; else the start ends and
    // says why.
    void foreignFolderEndsTheStart_data()
    {
        QTest::addColumn<QString>("runtime"); // "": unset; "foreign": a folder open to others
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("reason"); // "": the copy runs
        QTest::newRow("own private folder") << "" << 0700 << false << false << "";
        // The runtime folder gets mode 0777 here, so the peer is expected to fall back to the
        // private folder and run there.
        QTest::newRow("runtime folder open to others passed over")
            << "foreign" << 0700 << false << false << "";
        QTest::newRow("open to others")
            << "" << 0755 << false << false << "open to other users (mode 755)";
        QTest::newRow("another user's")
            << "" << 0700 << true << false << "belongs to another user (uid 65534)";
        // The link leads to a folder that is the user's own and has mode 0700, so it is the link
        // itself that has to be refused.
        QTest::newRow("a link") << "" << 0700 << false << true << "is not a folder";
    }
    void foreignFolderEndsTheStart()
    {
        QFETCH(QString, runtime);
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, link);
        QFETCH(QString, reason);
        if (otherOwner && geteuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QTemporaryDir temporary;
        // The name carries the effective user id, for example "TevoroPlayer-1000" for uid 1000,
        // and has to match the one the program forms.
        const QString folder = temporary.filePath(QStringLiteral("TevoroPlayer-%1").arg(geteuid()));
        // For a link, the settings below go to the folder it leads to, and the expected name
        // becomes the link. Otherwise both are the same folder.
        const QString real = link ? temporary.filePath(QStringLiteral("elsewhere")) : folder;
        QVERIFY(QDir().mkpath(real));
        // Set explicitly because the umask would otherwise influence the mode that mkpath()
        // leaves.
        QVERIFY(::chmod(QFile::encodeName(real).constData(), mode_t(mode)) == 0);
        if (otherOwner)
            QVERIFY(::chown(QFile::encodeName(real).constData(), nobody, nobody) == 0);
        if (link)
            QVERIFY(QFile::link(real, folder));
        QString runtimeFolder;
        if (runtime == QStringLiteral("foreign")) {
            runtimeFolder = temporary.filePath(QStringLiteral("run"));
            QVERIFY(QDir().mkpath(runtimeFolder));
            QVERIFY(::chmod(QFile::encodeName(runtimeFolder).constData(), 0777) == 0);
        }

        const QString program = copyOfSelf(QStringLiteral("foreignfolder"));
        // These pairs replace the runtime folder that launch() sets. In most rows its value is
        // empty, which sends the peer to the temporary folder, and TMPDIR points that to the one
        // prepared here.
        auto peer = start(program, { QStringLiteral("/films/a.avi") },
            { QStringLiteral("XDG_RUNTIME_DIR=") + runtimeFolder,
                QStringLiteral("TMPDIR=") + temporary.path() });
        if (reason.isEmpty()) {
            QVERIFY(waitForLine(*peer, QStringLiteral("RUNNING")));
            // The socket must be in the private folder, and a passed-over runtime folder must have
            // been left untouched.
            QVERIFY(QFileInfo::exists(folder + u'/' + SingleInstance::serverNameFor(program)));
            if (!runtimeFolder.isEmpty())
                QVERIFY(QDir(runtimeFolder).isEmpty());
            return;
        }
        QVERIFY(peer->waitForFinished(15000));
        QCOMPARE(peer->exitCode(), 1);
        const QString said = QString::fromLocal8Bit(peer->readAllStandardError());
        QVERIFY2(said.contains(reason) && said.contains(folder), qPrintable(said));
        // A refused folder must stay empty: neither a socket nor a lock file may be left in it,
        // nor behind the link.
        QVERIFY(QDir(real).isEmpty());
    }

    // Another user listening where the player's socket belongs gets no file name, and the
    // start says why it ends.
    void foreignListenerGetsNothing()
    {
        if (geteuid() != 0)
            QSKIP("needs root to act as another user");
        const QString program = copyOfSelf(QStringLiteral("foreignlistener"));
        // The listener runs from the test binary itself, but takes the socket path of the copy
        // that the peer is started from.
        auto listener = launch(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--foreign-listener"), socketPathFor(program) });
        // The peer may start only now. Earlier it could find no listener and become the running
        // copy itself.
        QVERIFY(waitForLine(*listener, QStringLiteral("LISTENING")));
        auto peer = start(program, { QStringLiteral("/films/secret.avi") });
        QVERIFY(peer->waitForFinished(15000));
        QCOMPARE(peer->exitCode(), 1);
        const QString said = QString::fromLocal8Bit(peer->readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("another user (uid 65534)")), qPrintable(said));
        // The peer did connect, but it must have closed after checking who listens and before
        // sending the name.
        QVERIFY(waitForLine(*listener, QStringLiteral("STOLE 0")));
    }

    // The running copy takes nothing from another user's program.
    void foreignClientIsTurnedAway()
    {
        if (geteuid() != 0)
            QSKIP("needs root to act as another user");
        const QString program = copyOfSelf(QStringLiteral("foreignclient"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        auto client = launch(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--foreign-client"), socketPathFor(program) });
        // Neither the valid message nor root's access to the folder helps: the connection must end
        // without the receipt byte.
        QVERIFY(waitForLine(*client, QStringLiteral("CLOSED")));
        // The next start of the same user is served, and it is the only one the copy saw.
        auto second = start(program, { QStringLiteral("/films/own.avi") });
        QVERIFY(waitForLine(*second, QStringLiteral("HANDED_OVER")));
        QVERIFY(waitForLine(*first, shown({ QFile::encodeName(program), "/films/own.avi" })));
    }

    // Idle connections are few and short-lived; an announced size beyond the limit is
    // refused before anything is read.
    void connectionsAreLimited()
    {
        const QString program = copyOfSelf(QStringLiteral("limits"));
        auto first = start(program, {});
        QVERIFY(waitForLine(*first, QStringLiteral("RUNNING")));
        const QString path = socketPathFor(program);

        std::vector<std::unique_ptr<QLocalSocket>> idle;
        // Takes up every connection the running copy allows, each confirmed before the next, and
        // sends nothing on them.
        for (int i = 0; i < SingleInstance::MaxConnections; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(path);
            QVERIFY(idle.back()->waitForConnected(2000));
        }
        QLocalSocket extra;
        extra.connectToServer(path);
        // Connecting succeeds even beyond the limit, because the kernel completes it before the
        // copy has a say. The refusal shows as a disconnect afterwards.
        QVERIFY(extra.waitForConnected(2000));
        QTRY_COMPARE_WITH_TIMEOUT(extra.state(), QLocalSocket::UnconnectedState, 3000);
        // The oldest connection is still open, so the extra one was dropped for the limit and not
        // for its age.
        QCOMPARE(idle.front()->state(), QLocalSocket::ConnectedState);

        // Each idle one is dropped once its time is up, and starts are served again.
        for (auto &socket : idle)
            QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QLocalSocket::UnconnectedState,
                SingleInstance::ConnectionTimeLimitMs + 3000);
        // The name gets through only if the dropped connections gave their places back.
        auto second = start(program, { QStringLiteral("/films/a.avi") });
        QVERIFY(waitForLine(*second, QStringLiteral("HANDED_OVER")));

        QLocalSocket huge;
        huge.connectToServer(path);
        QVERIFY(huge.waitForConnected(2000));
        char header[4];
        // One byte over the limit is announced and no body follows, so the copy has to refuse on
        // these four bytes alone.
        qToBigEndian(quint32(SingleInstance::MaxHandOverBytes + 1), header);
        huge.write(header, 4);
        huge.flush();
        QTRY_COMPARE_WITH_TIMEOUT(huge.state(), QLocalSocket::UnconnectedState, 2000);
    }
};

// Replaces the usual QTEST_MAIN so that the binary can play the other parts before any test
// starts. The peer branch must return before the application object below is made, since runPeer()
// makes its own and a process may have just one.
int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--peer") == 0)
        return runPeer(argc, argv);
    // The two foreign parts need the socket path as a second argument, hence the higher count.
    if (argc > 2 && std::strcmp(argv[1], "--foreign-listener") == 0)
        return runForeignListener(argv[2]);
    if (argc > 2 && std::strcmp(argv[1], "--foreign-client") == 0)
        return runForeignClient(argv[2]);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
