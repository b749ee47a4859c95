#pragma once

#include "app/ui/Player.h"

#include "ScriptedMediaControl.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// What the tests of the whole player share: a program folder with the shipped language files
// beside it, as installed, and a player whose media control is scripted. Test thread only.
namespace PlayerFixture {

// Copies the shipped language files into programFolder's TevoroPlayer.lng/; false when one
// cannot be copied.
inline bool installShippedLanguages(const QString &programFolder)
{
    const QString languages = QDir(programFolder).filePath(QStringLiteral("TevoroPlayer.lng/"));
    QDir().mkpath(languages);
    QDirIterator it(QStringLiteral(TEVORO_SOURCE_DIR "/TevoroPlayer.lng"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (!QFile::copy(it.filePath(), languages + it.fileName()))
            return false;
    }
    return true;
}

// A player on the settings file and program folder given, whose media control is scripted;
// `media` points at the control once the player made it, after `prepare` has run on it.
inline std::unique_ptr<Player> makeScriptedPlayer(const QString &settingsPath,
    const QString &programFolder, ScriptedMediaControl *&media,
    std::function<void(ScriptedMediaControl &)> prepare = {})
{
    Player::Options options;
    options.settingsPath = settingsPath;
    options.programFolder = programFolder;
    options.makeMediaControl = [&media, prepare] {
        auto control = std::make_unique<ScriptedMediaControl>();
        if (prepare)
            prepare(*control);
        media = control.get();
        return control;
    };
    return std::make_unique<Player>(options);
}

} // namespace PlayerFixture
