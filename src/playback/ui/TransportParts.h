#pragma once

#include <QString>

#include <functional>

class MainForm;
class MediaControl;
class QTimer;
class SubtitleNavigator;
class SubtitleSynchronizer;
struct Settings;
struct TransportFlags;

// What the transport and the media-state handling work on. Everything here belongs to the main
// window's composition root, which fills this once and hands it to TransportController; every
// reference must outlive the controller. GUI thread only.
struct TransportParts
{
    MainForm &form;
    MediaControl &MP;
    // The subtitle engine: its state holds CurrentPosition, which the position timer writes
    // and an opening film sets back to 0; its cursor is reset by Stop and its pane lines are
    // cleared at the end of the logo.
    SubtitleSynchronizer &synchronizer;
    // Puts the subtitle cursor on the right row while the position bar seeks.
    SubtitleNavigator &navigator;
    TransportFlags &flags;
    // Volume (stored and restored at each opening), LoopMode, SubsWindowHeight.
    Settings &settings;
    // Set once at start-up when the media control answered.
    const bool &PlayerAvailable;
    // 100 ms, started at the first opened film; the controller handles its ticks.
    QTimer &TimerPosition;
    // The one-shot end of the start-up logo; the controller handles its tick.
    QTimer &TimerLogo;
    // A file waiting to be opened without the open dialog; empty when there is none.
    QString &PendingOpenFile;
    // Tells the media control the rectangle it may draw in; run after a click on the picture.
    // An empty hook does nothing.
    std::function<void()> UpdateVideoRect;
    // Opens PendingOpenFile without asking; run at the end of the logo when a file waits.
    std::function<void()> B_OpenClick;
};
