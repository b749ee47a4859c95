#include "app/JsonSettingsStore.h"
#include "app/ProgramVersion.h"
#include "app/SingleInstance.h"
#include "app/ui/Player.h"
#include "app/ui/TevoroApplication.h"
#include "playback/SubtitleSchedule.h"
#include "subtitles/TrackPrinter.h"

#include <QByteArrayList>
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
           "       TevoroPlayer --print-track FILE\n"
           "       TevoroPlayer --print-schedule FILE\n"
           "\n"
           "Plays FILE with the subtitles found beside it (.srt, .ass, .ssa, .sub).\n"
           "\n"
           "  --print-track FILE  print the subtitle track the player reads for FILE, one row a\n"
           "                      line, cells separated by tabs, and exit\n"
           "  --print-schedule FILE\n"
           "                      play that track on a simulated clock (a tick every 100 ms)\n"
           "                      and print each change of the subtitle pane: milliseconds, a\n"
           "                      tab, the pane's text lines separated by tabs; then exit\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n";
}

// Runs --print-track or --print-schedule without any window: only a core application, so it
// works without a display.
int runPrinter(int argc, char *argv[], int fileArgument,
               int (*print)(const QString &, QIODevice &, QIODevice &, int))
{
    QCoreApplication app(argc, argv);
    QFile out;
    QFile errors;
    out.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly);
    return print(QCoreApplication::arguments().at(fileArgument), out, errors, 1252);
}

// The player itself: one running copy per executable, then the windows.
int runPlayer(int argc, char *argv[])
{
    // A name given relative to where the program was started means that folder, also when the
    // name is handed to a copy that runs elsewhere. The running copy gets the names as the
    // system gave them, made absolute byte by byte, so that a name which is not valid text
    // reaches it unchanged.
    QStringList parameters;
    QByteArrayList handOverParameters;
    const QByteArray currentFolder = QFile::encodeName(QDir::currentPath());
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString parameter = QString::fromLocal8Bit(bytes);
        parameters << (parameter.isEmpty() ? parameter : QDir::current().absoluteFilePath(parameter));
        handOverParameters << (bytes.isEmpty() || bytes.startsWith('/') ? bytes : currentFolder + '/' + bytes);
    }

    TevoroApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TevoroPlayer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TevoroPlayer"));

    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.ActivatePrevious(handOverParameters)) {
        if (instance.handOverAnswered())
            return 0;
        if (!instance.blockedReason().isEmpty()) {
            QTextStream(stderr) << instance.blockedReason() << '\n';
            return 1;
        }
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
    for (const char *option : {"--print-track", "--print-schedule"}) {
        if (argc < 2 || std::strcmp(argv[1], option) != 0)
            continue;
        if (argc < 3) {
            QTextStream errors(stderr);
            errors << "TevoroPlayer: " << option << " needs a FILE\n\n";
            printUsage(errors);
            return 2;
        }
        return runPrinter(argc, argv, 2,
                          std::strcmp(option, "--print-track") == 0 ? printSubtitleTrack
                                                                    : printSubtitleSchedule);
    }

    return runPlayer(argc, argv);
}
