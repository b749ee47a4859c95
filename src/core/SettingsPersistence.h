#pragma once

#include <QString>

class MainWindowPlacement;
class SettingsStore;
struct Settings;

// Loads the player's settings at start-up and saves them at the normal end: the Settings
// record, the main window's placement and its full-screen state, over a SettingsStore.
//
// The main window owns one and calls, while it is being created, SetDefaultSettings(),
// LoadSettings() and firstRunStep() (or startUp() for the three), and SaveSettings() while it
// is being destroyed. Nothing here shows a message; a store that cannot be read or written
// leaves the values as they are. GUI thread only.
//
// Each stored value is one row of a table (name, place, bounds) in the source; defaults, load,
// bounds and save are loops over it, so a new setting is a new field and a new row.
class SettingsPersistence
{
public:
    // programFolder is the folder of the running executable, the default LastDir.
    SettingsPersistence(Settings &settings, SettingsStore &store, MainWindowPlacement &window,
        QString programFolder);

    // Every field and the window placement to its default.
    void SetDefaultSettings();
    // Reads the stored values over the current ones, each number put within its sane range
    // (window bounds, pane height, volume 0-100, 24-bit colours). An empty "Language" stops
    // the reading: then nothing else is read.
    void LoadSettings();
    // Writes every value. The placement is written only while the window is in its normal
    // state, so a full-screen or minimised end keeps the last normal placement.
    void SaveSettings();
    // Runs right after LoadSettings(): with no stored language, stores the defaults with
    // "English" and reads them back. Returns the FirstRun flag: true when that happened.
    bool firstRunStep();
    // SetDefaultSettings(), LoadSettings() and firstRunStep(); returns the FirstRun flag.
    bool startUp();

    // Centres the window on the primary screen when its top or left edge lies within 32
    // pixels of the bottom or right screen edge, or beyond. Part of LoadSettings(); the main
    // window runs it again whenever it paints.
    void applyOffScreenGuard();

private:
    void centreWindow();

    Settings &m_settings;
    SettingsStore &m_store;
    MainWindowPlacement &m_window;
    QString m_programFolder;
};
