/*
 * Answers Translate from the one program-wide message table; a text without a filled slot is
 * returned as it came and appended to Missing.log in the language folder. Setting the program
 * folder also resets the language folder, so setLanguageFolder must be called after
 * setProgramFolder to last.
 */
#include "translation/Translate.h"

#include <QFile>

namespace {

struct TranslationFolders
{
    QString program;
    QString language;
};

TranslationFolders &folders()
{
    static TranslationFolders instance;
    return instance;
}

QString withTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// The file is opened anew for each miss and nothing is remembered, so a text missed twice is
// logged twice. Failure to open it is ignored.
void appendMissing(const QString &text)
{
    // Without a language folder the name alone would land in whatever the current directory is.
    if (LanguageFolder().isEmpty())
        return;
    QFile log(LanguageFolder() + QStringLiteral("Missing.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(text.toUtf8() + "\r\n");
}

} // namespace

QString ProgramFolder()
{
    return folders().program;
}

QString LanguageFolder()
{
    return folders().language;
}

void setProgramFolder(const QString &folder)
{
    folders().program = withTrailingSlash(folder);
    folders().language = folders().program.isEmpty()
        ? QString()
        : folders().program + QStringLiteral("TevoroPlayer.lng/");
}

void setLanguageFolder(const QString &folder)
{
    folders().language = withTrailingSlash(folder);
}

MessageTable &programMessageTable()
{
    static MessageTable table;
    return table;
}

QString Translate(const QString &text)
{
    if (const std::optional<QString> translation = programMessageTable().lookup(text))
        return *translation;
    appendMissing(text);
    return text;
}
