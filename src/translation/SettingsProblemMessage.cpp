/*
 * Turns a settings problem into one HTML message. The kind picks a sentence, Translate puts it
 * into the current language, and only then are the file name and the reason or the kept copy's
 * name filled in. The sentences must equal entries 25 to 29 of the message table character for
 * character, or their translations are not found.
 */
#include "translation/SettingsProblemMessage.h"

#include "translation/Translate.h"

QString settingsProblemMessage(const SettingsProblem &problem)
{
    // Escaped because the message is HTML: an & or < in a path would otherwise be read as markup.
    const QString file = problem.filePath.toHtmlEscaped();
    const QString keptAs = problem.keptAs.toHtmlEscaped();
    const QString reason = problem.reason.toHtmlEscaped();
    switch (problem.kind) {
    case SettingsProblem::Kind::None:
        break;
    case SettingsProblem::Kind::KeptAside:
        // Both values go into one arg call, so a "%2" inside the file name is not taken for a
        // placeholder.
        return Translate(QStringLiteral("The settings file %1 could not be read and was kept as "
                                        "%2. The player starts with its default settings."))
            .arg(file, keptAs);
    case SettingsProblem::Kind::TooLarge:
        return Translate(QStringLiteral("The settings file %1 is too large to hold settings and "
                                        "was kept as %2. The player starts with its default "
                                        "settings."))
            .arg(file, keptAs);
    case SettingsProblem::Kind::Unreadable:
        return Translate(QStringLiteral("The settings file %1 cannot be read (%2). It is left as "
                                        "it is; the player starts with its default settings and "
                                        "keeps no changes."))
            .arg(file, reason);
    case SettingsProblem::Kind::ReadOnly:
        return Translate(QStringLiteral("The settings file %1 cannot be written (%2). Changes "
                                        "made now will not be kept."))
            .arg(file, reason);
    case SettingsProblem::Kind::NotSaved:
        return Translate(QStringLiteral("The settings could not be saved to %1 (%2). The file "
                                        "keeps the settings it had."))
            .arg(file, reason);
    }
    return {};
}
