#pragma once

// What the settings loader and saver need of the main window: its outer bounds, its
// full-screen and minimised states, the primary screen's size, the subtitle pane's height and
// the volume bar. MainFormPlacement implements it over the main window; tests use a double.
//
// The setters move or resize the window at once, each on its own, so that the window's
// minimum size (640 x 500) applies to every single value. Called by SettingsPersistence on
// the GUI thread.
class MainWindowPlacement
{
public:
    virtual ~MainWindowPlacement() = default;

    // Outer bounds in pixels, screen coordinates.
    virtual int height() const = 0;
    virtual int width() const = 0;
    virtual int top() const = 0;
    virtual int left() const = 0;
    virtual void setHeight(int heightPixels) = 0;
    virtual void setWidth(int widthPixels) = 0;
    virtual void setTop(int topPixels) = 0;
    virtual void setLeft(int leftPixels) = 0;

    virtual bool isFullScreen() const = 0;
    virtual bool isMinimised() const = 0;
    // The full-screen toggle of the window (B_MaximizeClick): enters full-screen mode when the
    // window is not in it, leaves it otherwise.
    virtual void toggleFullScreen() = 0;

    // Size of the primary screen in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // Current height of the subtitle pane P_Subtitles in pixels.
    virtual int subtitlePaneHeight() const = 0;
    // Moves the volume bar VR_Volume to the given volume (0-100).
    virtual void setVolumeBarPosition(int volume) = 0;
};
