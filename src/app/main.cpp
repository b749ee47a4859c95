/*
 * Turns a command line into one of several runs: printing help, the version, a track list, a track
 * or its schedule, or starting the player. The arguments are first sorted into option values,
 * flags and files, and a line that cannot be used ends with exit code 2 before any application
 * object exists. The printing runs work on a core application and write to the standard streams.
 * The player run first offers its files to a copy that is already running, and builds the player
 * only when this process is the one that listens.
 */
#include "app/SingleInstance.h"
#include "app/ui/Player.h"
#include "core/JsonSettingsStore.h"
#include "core/ProgramVersion.h"
#include "core/ui/TevoroApplication.h"
#include "desktop/DesktopIdentity.h"
#include "desktop/InstalledFolders.h"
#include "desktop/ui/ProgramIcon.h"
#include "playback/SubtitleSchedule.h"
#include "subtitles/SidecarFinder.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/TrackPrinter.h"
#include "subtitles/embedded/av/FilmTrackCommands.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// The command-line options. Every option is listed here, so that --help shows it and anything
// else that starts with '-' is refused instead of being taken for a file to open.
struct CommandLineOption
{
    const char *name;
    const char *valueName; // nullptr for an option without a value
    const char *help;
};

// One table drives both the parser and the help text. An entry with a valueName takes the next
// argument and lands in CommandLine::values, one without it lands in CommandLine::flags, so main()
// must look a new option up in the matching container.
constexpr CommandLineOption options[] = {
    { "--print-track", "FILE",
        "print the subtitle track the player reads for FILE, one row a\n"
        "                      line, cells separated by tabs, and exit. FILE is a\n"
        "                      subtitle file, or a film: its sidecar, else its own text\n"
        "                      track (the program's language, then English, then the rest)" },
    { "--print-schedule", "FILE",
        "play that track on a simulated clock (a tick every 100 ms)\n"
        "                      and print each change of the subtitle pane: milliseconds, a\n"
        "                      tab, the pane's text lines separated by tabs; then exit" },
    { "--track", "N",
        "with --print-track or --print-schedule and a film: read the\n"
        "                      film's subtitle track N (as --list-tracks numbers them)\n"
        "                      instead of the one the player chooses" },
    { "--list-tracks", "FILM",
        "list the subtitle tracks inside FILM, one a line: number,\n"
        "                      codec, text or bitmap, language, title, flags; and exit" },
    { "--fps", "N",
        "with --print-track: the film's frame rate (a number above 0)\n"
        "                      for MicroDVD files that do not name one (default 23.976)" },
    { "--help", nullptr, "show this text and exit" },
    { "--version", nullptr, "show the version and exit" },
};

// Compares whole names, so neither "--fp" nor "--fps=25" matches "--fps"; both come back as
// nullptr and are refused by the parser.
const CommandLineOption *findOption(const char *argument)
{
    for (const CommandLineOption &option : options) {
        if (std::strcmp(argument, option.name) == 0)
            return &option;
    }
    return nullptr;
}

void printUsage(QTextStream &out)
{
    out << "Usage: TevoroPlayer [--] [FILE]\n"
           "       TevoroPlayer --print-track FILE [--track N] [--fps N]\n"
           "       TevoroPlayer --print-schedule FILE [--track N]\n"
           "       TevoroPlayer --list-tracks FILM\n"
           "\n"
           "Plays FILE with the subtitles found beside it (.srt, .ass, .ssa, .sub, .vtt)\n"
           "or inside it (the text tracks of MKV, WebM and MP4 films).\n"
           "\n";
    for (const CommandLineOption &option : options) {
        QString left = QString::fromLatin1(option.name);
        if (option.valueName)
            left += u' ' + QString::fromLatin1(option.valueName);
        // Two spaces, 19 padded characters and one more space put the help at column 22, which is
        // the indent of the continuation lines in the table. leftJustified() does not cut a longer
        // left part: "--print-schedule FILE" has 21 characters and pushes its first help line two
        // columns to the right.
        out << "  " << left.leftJustified(19) << ' ' << option.help << '\n';
    }
    out << "  --                  end of the options: what follows is a FILE, even when it\n"
           "                      starts with '-'\n";
}

// What the command line asks for: an option's value by its name, and the files.
struct CommandLine
{
    // Keyed by the full option name, dashes included. A repeated option replaces the earlier
    // value, so "--fps 24 --fps 25" leaves 25. Values stay raw bytes until main() decodes them as
    // a path or a number.
    QHash<QByteArray, QByteArray> values;
    QSet<QByteArray> flags;
    QList<QByteArray> files;
};

// Returns the exit code of a command line that cannot be used (with the reason and the usage
// on stderr), or nothing.
std::optional<int> parseCommandLine(int argc, char *argv[], CommandLine &line)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        // An empty argument starts with the terminating NUL, not with '-', so it counts as a file.
        // A lone "-" falls through to the option lookup and is refused as unknown.
        if (optionsEnded || argument[0] != '-') {
            line.files << QByteArray(argument);
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        const CommandLineOption *option = findOption(argument);
        QTextStream errors(stderr);
        if (!option) {
            errors << "TevoroPlayer: unknown option " << QString::fromLocal8Bit(argument) << "\n\n";
            printUsage(errors);
            return 2;
        }
        if (!option->valueName) {
            line.flags.insert(option->name);
            continue;
        }
        // argc is the first index past the arguments, so an option in last place has no value to
        // take.
        if (i + 1 >= argc) {
            errors << "TevoroPlayer: " << option->name << " needs a " << option->valueName
                   << "\n\n";
            printUsage(errors);
            return 2;
        }
        // Moves i past the value, so the loop does not see it again. The value is taken whatever
        // it looks like: "--print-track -a.srt" reads the file "-a.srt", and a "--" in this place
        // is a value too, not the end of the options.
        line.values.insert(option->name, QByteArray(argv[++i]));
    }
    return std::nullopt;
}

int usageError(const QString &message)
{
    QTextStream errors(stderr);
    errors << "TevoroPlayer: " << message << "\n\n";
    printUsage(errors);
    return 2;
}

// Runs --print-track or --print-schedule without any window: only a core application, so it
// works without a display.
int runPrinter(int argc, char *argv[], const std::function<int(QIODevice &, QIODevice &)> &print)
{
    // The application keeps a reference to argc, not a copy. Here that is this function's own
    // parameter, which outlives app.
    QCoreApplication app(argc, argv);
    QFile out;
    QFile errors;
    // Opening a QFile on an existing C stream does not hand over ownership: stdout and stderr stay
    // open when these objects are destroyed.
    out.open(stdout, QIODevice::WriteOnly);
    errors.open(stderr, QIODevice::WriteOnly);
    return print(out, errors);
}

// The player itself: one running copy per executable, then the windows.
int runPlayer(int argc, char *argv[], const QList<QByteArray> &files)
{
    // A name given relative to where the program was started means that folder, also when the
    // name is handed to a copy that runs elsewhere. The running copy gets the names as the
    // system gave them, made absolute byte by byte, so that a name which is not valid text
    // reaches it unchanged.
    QStringList parameters;
    // The same files as in parameters, in the same order. This list goes to a running copy, while
    // the decoded one is for this process when it becomes the player.
    QByteArrayList handOverParameters;
    const QByteArray currentFolder = QFile::encodeName(QDir::currentPath());
    for (const QByteArray &bytes : files) {
        const QString parameter = QString::fromLocal8Bit(bytes);
        parameters << (parameter.isEmpty() ? parameter
                                           : QDir::current().absoluteFilePath(parameter));
        // In /home/a, "film.mkv" becomes "/home/a/film.mkv", while "/b.mkv" stays as it is. An
        // empty name stays empty in both lists; prefixing it would turn it into the current
        // folder.
        handOverParameters << (bytes.isEmpty() || bytes.startsWith('/')
                ? bytes
                : currentFolder + '/' + bytes);
    }

    TevoroApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TevoroPlayer"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TevoroPlayer"));
    // The desktop ties the window to its menu entry and icon by this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopIdentity::ApplicationId));
    QGuiApplication::setWindowIcon(ProgramIcon::icon());

    // applicationFilePath() needs the application object, so this comes after app. It stands
    // before player because locals are destroyed in reverse order: the player goes first, while
    // the instance that signals it still exists.
    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.ActivatePrevious(handOverParameters)) {
        // The order of the checks tells the three outcomes apart: a receipt means success, a
        // blocked reason means nothing was handed over, and what remains is a copy that took the
        // connection but sent no valid receipt in time.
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
    options.languageFolder = InstalledFolders::languageFolder(
        options.programFolder, QStringLiteral(TEVORO_RELATIVE_DATA_DIR));
    options.paneLogPath = qEnvironmentVariable("TEVORO_PANE_LOG");
    Player player(options);
    // Connected before start() and the event loop, because a signal emitted with no receiver is
    // lost. This process already listens at this point, and a later start that connects meanwhile
    // waits in the server's queue until events are processed.
    QObject::connect(&instance, &SingleInstance::handOverReceived, &player, &Player::HandOver);
    player.start(parameters);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    CommandLine line;
    // Parsing covers the whole line first, so "--help --bogus" is refused with code 2 instead of
    // showing the help. Once the line parses, --help wins over --version, and both win over the
    // value checks below.
    if (const std::optional<int> refused = parseCommandLine(argc, argv, line))
        return *refused;
    QTextStream out(stdout);
    if (line.flags.contains("--help")) {
        printUsage(out);
        return 0;
    }
    if (line.flags.contains("--version")) {
        out << "TevoroPlayer " << ProgramVersion(0) << '\n';
        return 0;
    }
    // Stays 0 when --fps is absent. The check below refuses 0, so it cannot be mistaken for a rate
    // the user gave.
    double framesPerSecond = 0;
    if (line.values.contains("--fps")) {
        if (!line.values.contains("--print-track"))
            return usageError(QStringLiteral("--fps goes with --print-track"));
        bool ok = false;
        framesPerSecond = QString::fromLocal8Bit(line.values.value("--fps")).toDouble(&ok);
        if (!ok || !(framesPerSecond > 0) || framesPerSecond >= 1000)
            return usageError(
                QStringLiteral("--fps needs a frame rate above 0, such as 25 or 23.976"));
    }
    // 0 stands for no track asked for, which is free because accepted numbers start at 1.
    int trackNumber = 0;
    if (line.values.contains("--track")) {
        const bool printing
            = line.values.contains("--print-track") || line.values.contains("--print-schedule");
        if (!printing)
            return usageError(
                QStringLiteral("--track goes with --print-track or --print-schedule"));
        bool ok = false;
        trackNumber = QString::fromLocal8Bit(line.values.value("--track")).toInt(&ok);
        // ok is also false for a number too large for int, so such a value is refused rather than
        // wrapped.
        if (!ok || trackNumber < 1)
            return usageError(QStringLiteral("--track needs a track number from 1 on"));
    }
    if (line.values.contains("--list-tracks")) {
        const QString film = QFile::decodeName(line.values.value("--list-tracks"));
        // Capturing by reference is fine because runPrinter() calls the function before it
        // returns. The out parameter here is the device on stdout and hides the text stream of the
        // same name.
        return runPrinter(argc, argv, [&](QIODevice &out, QIODevice &errors) {
            return printEmbeddedTrackList(film, out, errors);
        });
    }
    // The first option present returns from main(), so with both given --print-track wins,
    // whatever their order on the command line.
    for (const char *option : { "--print-track", "--print-schedule" }) {
        if (!line.values.contains(option))
            continue;
        const QString file = QFile::decodeName(line.values.value(option));
        if (trackNumber > 0 && formatForSubtitleFile(file))
            return usageError(QStringLiteral("--track goes with a film, not a subtitle file"));
        const bool schedule = std::strcmp(option, "--print-schedule") == 0;
        return runPrinter(argc, argv, [&](QIODevice &out, QIODevice &errors) {
            // The two printers take the file name and do their own reading. Otherwise the track is
            // loaded here first, and the schedule or the rows are made from it.
            if (!commandReadsEmbeddedTrack(file, trackNumber)) {
                return schedule ? printSubtitleSchedule(file, out, errors, 1252)
                                : printSubtitleTrack(file, out, errors, 1252, framesPerSecond);
            }
            SubtitleTrack track;
            // A code other than 0 becomes the exit code and nothing is written to out. The loader
            // is given the error device for its messages.
            if (const int code = loadCommandLineFilmTrack(file, trackNumber, track, errors))
                return code;
            if (schedule) {
                for (const QString &change : subtitleSchedule(track))
                    out.write((change + u'\n').toUtf8());
            } else {
                writeSubtitleRows(track, out);
            }
            return 0;
        });
    }

    // Qt's own options are not offered: the application sees the program's name only.
    int qtArgc = 1;
    // Passing a count of 1 also keeps a file given after "--", such as "-style", from being read
    // as one of Qt's options; the files travel in line.files instead.
    return runPlayer(qtArgc, argv, line.files);
}
