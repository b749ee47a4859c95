#pragma once

#include <QString>

// Where the player's data lies: beside the executable when it runs from its build folder (or a
// copied folder, as on Windows), else in the installed data folder that `cmake --install` fills
// (share/tevoroplayer, found relative to the executable so that any install prefix works).
// main() asks once at start-up, before the player is created. Any thread.
namespace InstalledFolders {

// The language folder (ending with "/"): programFolder/TevoroPlayer.lng/ when it exists, else
// programFolder/relativeDataFolder/TevoroPlayer.lng/ when that exists; empty when neither does
// (the player then keeps its default, beside the executable).
QString languageFolder(const QString &programFolder, const QString &relativeDataFolder);

} // namespace InstalledFolders
