#pragma once

// The main window's key map as plain functions, so that it can be checked without a window.
// MainForm calls actionForKey() for every key that reaches it (and for the keys the subtitle
// list window passes on) and runs the action; the volume keys use volumeUp()/volumeDown() on
// the volume bar's range. Pure functions, callable from any thread.
namespace KeyMap {

enum class Action {
    None,
    Play, // Enter or Return
    FullScreenToggle, // Esc
    ClickPicture, // Space: the same as a click on the video
    PreviousSubtitle, // Left arrow
    VolumeUp, // Up arrow
    NextSubtitle, // Right arrow
    VolumeDown, // Down arrow
    About, // F1
    // The study keys: plain letters (any modifier), Backspace and Home.
    PauseAtEndToggle, // P: pause at the end of every subtitle, on or off
    ReplaySubtitle, // R: the current (or last) subtitle again
    LoopToggle, // L: loop the current subtitle, on or off
    RepeatSelection, // B: repeat the rows selected in the list window (A-B), on or off
    DelayEarlier, // Z: subtitles 100 ms earlier
    DelayLater, // X: subtitles 100 ms later
    MarkSyncPoint, // M: "this line is spoken now", for the two-point fit
    ResetTiming, // Backspace: the film's subtitles back to the file's own times
    StartFromBeginning, // Home: the film from its start
    SecondLanguage, // T: the second subtitle language on or off
};

// How far one press of Up or Down moves the volume.
inline constexpr int VolumeStep = 10;

// The action for a Qt key code. Modifier bits in the code (Shift, Ctrl, Alt, Meta, keypad) are
// ignored, so Shift+Up raises the volume like Up does.
Action actionForKey(int qtKey);

// The volume after one Up press: one step higher, but never above the bar's maximum.
int volumeUp(int volume, int maximum);

// The volume after one Down press: one step lower, but never below the bar's minimum.
int volumeDown(int volume, int minimum);

} // namespace KeyMap
