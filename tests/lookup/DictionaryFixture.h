#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

// Makes small dictd dictionaries for the look-up tests with Debian's own dictfmt and dictzip,
// so that the reader meets files as dictd's tools write them. Twenty entries: plain, accented,
// Cyrillic, an apostrophe, a two-word headword, a headword with two entries, and one entry of
// over 150 KB that spans three of dictzip's chunks (58,315 bytes each).
namespace DictionaryFixture {

inline QList<std::pair<QString, QString>> entries()
{
    QString longText;
    for (int line = 1; line <= 2600; ++line)
        longText
            += QStringLiteral("Zeile %1: ein sehr langer Eintrag, der über mehrere Blöcke geht.\n")
                   .arg(line, 5, 10, QChar(u'0'));
    return {
        { QStringLiteral("Haus"), QStringLiteral("house, home") },
        { QStringLiteral("hören"), QStringLiteral("to hear") },
        { QStringLiteral("aufhören"), QStringLiteral("to stop, to cease") },
        { QStringLiteral("hören auf"), QStringLiteral("to listen to, to obey") },
        { QStringLiteral("gehen"), QStringLiteral("to go, to walk") },
        { QStringLiteral("École"), QStringLiteral("school") },
        { QStringLiteral("l'homme"), QStringLiteral("the man") },
        { QStringLiteral("Straße"), QStringLiteral("street") },
        { QStringLiteral("Ärger"), QStringLiteral("trouble, anger") },
        { QStringLiteral("schön"), QStringLiteral("beautiful, nice") },
        { QStringLiteral("Kind"), QStringLiteral("child") },
        { QStringLiteral("Mann"), QStringLiteral("man") },
        { QStringLiteral("Zeit"), QStringLiteral("time") },
        { QStringLiteral("Bank"), QStringLiteral("bench") },
        { QStringLiteral("Bank"), QStringLiteral("bank (money)") },
        { QStringLiteral("Langwort"), longText },
        { QStringLiteral("Wasser"), QStringLiteral("water") },
        { QStringLiteral("Москва"), QStringLiteral("Moscow") },
        { QStringLiteral("kommen"), QStringLiteral("to come") },
        { QStringLiteral("well-known"), QStringLiteral("bekannt") },
    };
}

inline bool run(
    const QString &program, const QStringList &arguments, const QByteArray &input, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        *error = program + QStringLiteral(" cannot be started (scripts/install-deps installs it)");
        return false;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ")
            + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

// Writes <folder>/<baseName>.index, .dict.dz and (keepPlain) .dict; extra are dictfmt options
// such as --allchars. Returns an error text, empty on success.
inline QString make(const QString &folder, const QString &baseName, const QString &shortName,
    const QStringList &extra = {}, bool keepPlain = true,
    const QList<std::pair<QString, QString>> &list = entries())
{
    QByteArray source;
    for (const auto &[headword, text] : list)
        source += "_____\n\n" + headword.toUtf8() + '\n' + text.toUtf8() + '\n';
    const QString base = QDir(folder).filePath(baseName);
    QString error;
    QStringList arguments { QStringLiteral("-c5"), QStringLiteral("--utf8"),
        QStringLiteral("--without-time"), QStringLiteral("--columns"), QStringLiteral("0"),
        QStringLiteral("-s"), shortName };
    arguments += extra;
    arguments.append(base);
    if (!run(QStringLiteral("dictfmt"), arguments, source, &error))
        return error;
    QStringList zip { QStringLiteral("-f") };
    if (keepPlain)
        zip.append(QStringLiteral("-k"));
    zip.append(base + QStringLiteral(".dict"));
    if (!run(QStringLiteral("dictzip"), zip, {}, &error))
        return error;
    return {};
}

} // namespace DictionaryFixture
