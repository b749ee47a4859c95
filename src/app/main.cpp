#include "app/ProgramVersion.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace {

void printUsage(QTextStream &out)
{
    out << "Usage: TevoroPlayer [FILE]\n"
           "       TevoroPlayer --print-track FILE\n"
           "\n"
           "Plays FILE with the subtitles found beside it (.srt, .ass, .ssa, .sub).\n"
           "\n"
           "  --print-track FILE  print the subtitle track the player reads for FILE, one row a\n"
           "                      line, cells separated by tabs, and exit\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n";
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
    QCoreApplication app(argc, argv);
    printUsage(out);
    return 0;
}
