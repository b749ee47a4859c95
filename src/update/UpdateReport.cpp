/*
 * Turns the raw text of a finished version check into what the user is told about it.
 * SplitResultLines cuts the text into lines, and MakeUpdateReport reads the first two of them. It
 * tests for a failure first, then for the program's own version, and treats what is left as an
 * update. Nothing is kept between calls: the outcome is a returned UpdateReport that starts out
 * hidden and empty.
 */
#include "update/UpdateReport.h"

#include "translation/Translate.h"

namespace {

// Trims spaces and control characters (codes 0 to 32) from both ends.
QString trimmedText(const QString &text)
{
    // The range is half open. For " 1.2" followed by a CR, begin moves to 1 and end from 5 to 4,
    // so three characters are kept. A text of blanks only brings begin up to end, and the result
    // is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString downloadLink(const QString &makerServer)
{
    return QStringLiteral("  -  <A href=\"") + makerServer
        + QStringLiteral("/download.html#tevoro\">") + makerServer
        + QStringLiteral("/download</A>    <BR><BR>");
}

QString privilegedLink(const QString &makerServer)
{
    return QStringLiteral("  -  <A href=\"") + makerServer + QStringLiteral("/privileged.html\">")
        + makerServer + QStringLiteral("/p</A>");
}

// "%s" in a translated text stands for one value; only the first one is filled.
QString fillPlaceholder(const QString &pattern, const QString &value)
{
    QString text = pattern;
    // A translation without the placeholder comes back unchanged, without the value.
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

} // namespace

QStringList SplitResultLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        // An empty line between two breaks is kept: "1.2", CR LF, CR LF, "3" gives "1.2", "" and
        // "3". The position of a line therefore keeps its meaning.
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        // CR LF counts as one break; without this step the LF would add an empty line.
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

UpdateReport MakeUpdateReport(const QStringList &updateResult, bool silentCheck,
    const QString &makerServer, const QString &ownVersion)
{
    UpdateReport report;
    if (updateResult.isEmpty())
        return report;
    const QString line1 = updateResult.at(0);
    // A missing second line and an empty one are treated alike below.
    const QString line2 = updateResult.size() > 1 ? updateResult.at(1) : QString();

    if (line1.startsWith(QStringLiteral("ERR:"))) {
        report.kind = UpdateReport::ErrorKind;
        report.showDialog = !silentCheck;
        if (report.showDialog && line1.startsWith(QLatin1String(HostNotFoundResult)))
            report.html = Translate(
                QStringLiteral("The update server could not be reached: its name was not found."));
        else if (report.showDialog)
            report.html = Translate(QStringLiteral("Unable to connect to QVX server."))
                + QStringLiteral("<BR><BR>")
                + Translate(QStringLiteral("Please, check Internet connection."));
        return report;
    }

    // This tests for equality, not order: with own version 2.1, a server line of 2.0 is offered as
    // an update too.
    if (trimmedText(line1) == trimmedText(ownVersion)) {
        report.showDialog = !silentCheck;
        if (report.showDialog)
            report.html = Translate(QStringLiteral("No update available."));
        return report;
    }

    // Whoever answers for the server must not be able to put links or markup in front of the
    // user: its lines are shown as text.
    const QString version = line1.toHtmlEscaped();
    QString parts;
    // The second line selects the layout: "2.1" and "2.2" give a standard entry for 2.1 and a
    // privileged one for 2.2, while "2.1" alone gives a single version with one link.
    if (!line2.isEmpty()) {
        parts = Translate(QStringLiteral("Standard Version:  ")) + version
            + downloadLink(makerServer) + Translate(QStringLiteral("Privileged Version: "))
            + line2.toHtmlEscaped() + privilegedLink(makerServer);
    } else {
        parts = fillPlaceholder(Translate(QStringLiteral("Version: %s")), version)
            + downloadLink(makerServer);
    }
    report.showDialog = true;
    report.html
        = Translate(QStringLiteral("Update available:")) + QStringLiteral("<BR><BR>") + parts;
    return report;
}
