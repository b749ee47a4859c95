#pragma once

#include <QList>

class MainForm;
class QWidget;
class SetupForm;
struct Settings;

// The main window's side of the setup dialog: ApplySettings puts the subtitle colours and the
// help-hint switch on the player's windows, B_SetupClick shows the dialog and applies the
// settings after it. The wiring calls them from B_Setup, from a click on the flag Img_Lang, at
// a first run and at the main window's first showing. GUI thread only.

// The windows ApplySettings reaches besides the main window.
struct ApplySettingsTargets
{
    MainForm *mainForm = nullptr;
    // The subtitle list window, the about window and the setup dialog (never the message
    // dialog); a window that does not exist yet may be left out or given as null.
    QList<QWidget *> hintWindows;
    // Told when the settings have been applied (SetupForm::settingsApplied), which has the
    // subtitle pane start again from the first subtitle, drawn with SubsFont next tick.
    SetupForm *setupForm = nullptr;
};

// The subtitle pane of the main window takes BackColor and FontColor; the main window, each of
// its labels, picture buttons and bars, and each of the hint windows show their hints as
// ShowHints says; then the setup dialog is told, for the subtitle cursor's reset.
void ApplySettings(const Settings &settings, const ApplySettingsTargets &targets);

// Shows the setup dialog modally and, when it has closed, whichever way, runs ApplySettings.
// Does nothing while the dialog is already open.
void B_SetupClick(
    SetupForm &setupForm, const Settings &settings, const ApplySettingsTargets &targets);
