#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the subtitle list window calls outside itself: the subtitle navigation, the player's
// selection fence, the main window's key map and glue, and the translator. The code that wires
// the player sets them once, when it creates the window; tests set plain lambdas. An empty hook
// does nothing (an empty Translate returns the text unchanged, an empty GlueListWindow lets the
// window place itself under its owner). Called on the GUI thread.
struct SubsFormHooks
{
    // Sends the film to the start of the track's row Index (the user picked that row).
    std::function<void(int Index)> GotoSubtitle;
    // True while the synchroniser moves the list's selection; such moves never seek.
    std::function<bool()> SelectionByPlayer;
    // The main window's key map, handed every key pressed in the list window.
    std::function<void(int qtKey)> mainFormKeyDown;
    // Puts the glued list window right under the main window with the main window's width.
    std::function<void()> GlueListWindow;
    // The current language's text for one of the program's fixed texts.
    std::function<QString(const QString &text)> Translate;
    // Applies the current language (character set and the window's lines) to the window.
    std::function<void(QWidget *window)> TranslateForm;
};
