#pragma once

#include <functional>

class QPixmap;

// What the setup dialog calls outside itself: the main window's flag picture, the subtitle
// cursor, the subtitle list window and the update check. The code that wires the player sets
// them once, when it creates the dialog; tests set plain lambdas. An empty hook does nothing.
// Called on the GUI thread.
struct SetupFormHooks
{
    // Puts the flag of the current language on the main window's Img_Lang and repaints it.
    std::function<void(const QPixmap &flag)> setLanguageFlag;
    // The subtitle pane starts again from the first subtitle (it is drawn anew next tick).
    std::function<void()> ResetSubtitleCursor;
    // The subtitle list window's FormShow: its caption and column captions follow the language
    // even while it is hidden.
    std::function<void()> SubsFormShow;
    // Starts the update check at once (B_Check).
    std::function<void()> CheckForUpdate;
};
