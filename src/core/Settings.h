#pragma once

#include <QString>

#include <cstdint>

// The persisted options of the player, held by the main window for the whole run. The window
// placement (height, width, top, left, full screen) is not here: it belongs to the main window
// and is read from and written to it when the settings are loaded and saved.
//
// The member initialisers are the defaults that SetDefaultSettings() puts back (LastDir's,
// the program's folder, is known only at run time); SettingsPersistence's table names the
// stored value of each field.
//
// Language and CharPage are the program-wide language selection that the translator reads
// and writes. Colours are Windows colour values 0x00BBGGRR. GUI thread only.
struct Settings
{
    QString Language;
    std::uint8_t CharPage = 1;
    bool LoopMode = false;
    bool ShowHints = true;
    bool CheckAtStartup = true;
    int SubsWindowHeight = 50;
    QString SubsFont = QStringLiteral("Comic Sans MS");
    std::uint32_t FontColor = 16777215;
    std::uint32_t BackColor = 0;
    int Volume = 33;
    QString LastDir;
    // Study: the film pauses at the end of every subtitle.
    bool PauseAtSubtitleEnd = false;
    // The second subtitle language: shown under the first in the pane and as extra list
    // columns (when a second file is loaded), and its colour, a soft yellow.
    bool SecondLanguageShown = true;
    std::uint32_t SecondLanguageColor = 0x8CE6FF;
};
