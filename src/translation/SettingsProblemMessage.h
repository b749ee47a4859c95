#pragma once

#include "core/JsonSettingsStore.h"

#include <QString>

// The message dialog's text (HTML) that tells the user what went wrong with the settings
// file: what happened, where the file is or where it was kept, and what that means for the
// settings, in the current language (Translate); the file names and the system's reason are
// put in unchanged. Empty for a problem of kind None.
//
// Called by the main window once at start-up and once after the final save, on the GUI thread.
QString settingsProblemMessage(const SettingsProblem &problem);
