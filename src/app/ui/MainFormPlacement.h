#pragma once

#include "app/ui/WindowOuterSize.h"
#include "core/MainWindowPlacement.h"

class MainForm;

// The settings' view of the main window: its outer bounds on the screen (through
// WindowOuterSize, which keeps a size asked for before the frame is known), its full-screen and
// minimised states, the primary screen, the subtitle pane's height and the volume bar.
//
// Made by the player over its main window, before the settings are loaded, and kept for the
// whole run. GUI thread only.
class MainFormPlacement : public MainWindowPlacement
{
public:
    explicit MainFormPlacement(MainForm &form);

    int height() const override;
    int width() const override;
    int top() const override;
    int left() const override;
    void setHeight(int heightPixels) override;
    void setWidth(int widthPixels) override;
    void setTop(int topPixels) override;
    void setLeft(int leftPixels) override;
    bool isFullScreen() const override;
    bool isMinimised() const override;
    void toggleFullScreen() override;
    int screenWidth() const override;
    int screenHeight() const override;
    int subtitlePaneHeight() const override;
    void setVolumeBarPosition(int volume) override;

private:
    MainForm &m_form;
    WindowOuterSize m_outerSize;
};
