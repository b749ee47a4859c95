#include "app/JsonSettingsStore.h"
#include "app/ProgramVersion.h"
#include "app/SingleInstance.h"
#include "app/ui/Player.h"
#include "app/ui/TevoroApplication.h"
#include "subtitles/TrackPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

void printUsage(QTextStream &out)
{
    out << "Usage: TevoroPlayer [FILE]\n"
           "       TevoroPlayer --print-track FILE [--fps N]\n"
           "\n"
           "Plays FILE with the subtitles found beside it (.srt, .ass, .ssa, .sub).\n"
           "\n"
           "  --print-track FILE  print the subtitle track the player reads for FILE, one row a\n"
           "                      line, cells separated by tabs, and exit\n"
           "  --fps N             with --print-track: the film's frame rate (a number above 0)\n"
           "                      for MicroDVD files that do not name one (default 23.976)\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n";
}

int usageError(const char *message)
{
    QTextStream errors(stderr);
    errors << "TevoroPlayer: " << message << "\n\n";
    printUsage(errors);
    return 2;
}

// Runs --print-track FILE [--fps N] without any window: only a core application, so it works
// without a display.
int runPrintTrack(int argc, char *argv[])
{
    if (argc < 3)
        return usageError("--print-track needs a FILE");
    if (argc == 4 && std::strcmp(argv[3], "--fps") == 0)
        return usageError("--fps needs a frame rate above 0, such as 25 or 23.976");
    if (argc != 3 && argc != 5)
        return usageError("unknown arguments after --print-track FILE");
    double framesPerSecond = 0;
    if (argc == 5) {
        if (std::strcmp(argv[3], "--fps") != 0)
            return usageError("unknown arguments after --print-track FILE");
        bool ok = false;
        framesPerSecond = QString::fromLocal8Bit(argv[4]).toDouble(&ok);
        if (!ok || !(framesPerSecond > 0) || framesPerSecond >= 1000)
            return usageError("--fps needs a frame rate above 0, such as 25 or 23.976");
    }
    QCoreApplication app(argc, argv);
    QFile out;
    QFile errors;
    out.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly);
    return printSubtitleTrack(QCoreApplication::arguments().at(2), out, errors, 1252,
                              framesPerSecond);
}

// The player itself: one running copy per executable, then the windows.
int runPlayer(int argc, char *argv[])
{
    // A name given relative to where the program was started means that folder, also when the
    // name is handed to a copy that runs elsewhere.
    QStringList parameters;
    for (int i = 1; i < argc; ++i) {
        const QString parameter = QString::fromLocal8Bit(argv[i]);
        parameters << (parameter.isEmpty() ? parameter : QDir::current().absoluteFilePath(parameter));
    }

    TevoroApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TevoroPlayer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TevoroPlayer"));

    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.ActivatePrevious(parameters)) {
        if (instance.handOverAnswered())
            return 0;
        QTextStream(stderr) << "TevoroPlayer: a running copy of the player does not answer, so no "
                               "second copy is started.\n";
        return 1;
    }

    // The default subtitle face of the Windows program, drawn with its look-alike here.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    TevoroApplication::setCrashLogFolder(JsonSettingsStore::defaultFolder());

    Player::Options options;
    options.programFolder = QCoreApplication::applicationDirPath() + u'/';
    options.paneLogPath = qEnvironmentVariable("TEVORO_PANE_LOG");
    Player player(options);
    QObject::connect(&instance, &SingleInstance::handOverReceived, &player, &Player::HandOver);
    player.start(parameters);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(out);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "TevoroPlayer " << ProgramVersion(0) << '\n';
            return 0;
        }
    }
    if (argc >= 2 && std::strcmp(argv[1], "--print-track") == 0)
        return runPrintTrack(argc, argv);

    return runPlayer(argc, argv);
}
