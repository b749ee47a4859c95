#pragma once

#include <QString>
#include <QStringList>

// What the update report shows for a finished check: whether the message dialog appears, its
// HTML text and its picture kind. Made by MakeUpdateReport, shown by UpdateChecker.
struct UpdateReport
{
    static constexpr int ErrorKind = 1;
    static constexpr int InformationKind = 2;

    bool showDialog = false;
    QString html;
    int kind = InformationKind;
};

// How a check's result begins when the server's name could not be resolved: the maker's server
// is unknown to the name service, which no Internet connection of the user's can mend.
inline constexpr char HostNotFoundResult[] = "ERR: Host not found";

// Splits a result text into lines at CR LF, LF or CR; a line break at the very end starts no
// further line, and an empty text has no lines.
QStringList SplitResultLines(const QString &text);

// The report for the lines a check delivered (UpdateResult). A first line beginning with "ERR:"
// is a failed check (one that begins with HostNotFoundResult says that the server could not be
// reached), a first line equal to ownVersion (both trimmed) means no update, anything
// else is offered as an update with links to the download pages on makerServer. A silent check
// shows only an update. The server's lines are escaped, so they can only ever show as text.
// The fixed texts are in the current language (Translate), which is asked only for texts that
// are shown. GUI thread (the program's message table).
UpdateReport MakeUpdateReport(const QStringList &updateResult, bool silentCheck,
    const QString &makerServer, const QString &ownVersion);
