#pragma once

#include "core/MainWindowPlacement.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// A main window as the settings code sees it, for tests: bounds with the real window's
// minimum size of 640 x 500, a full-screen state whose bounds are the whole screen while the
// normal bounds are kept for the return, and a log of the calls that change something.
class FakeMainWindowPlacement : public MainWindowPlacement
{
public:
    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 500;

    int screenWidthPixels = 1280;
    int screenHeightPixels = 1024;
    int paneHeightPixels = 50;
    bool fullScreen = false;
    bool minimised = false;
    int volumeBar = -1; // -1: never moved
    int normalHeight = minimumHeight;
    int normalWidth = minimumWidth;
    int normalTop = 0;
    int normalLeft = 0;
    QStringList calls;

    int height() const override { return fullScreen ? screenHeightPixels : normalHeight; }
    int width() const override { return fullScreen ? screenWidthPixels : normalWidth; }
    int top() const override { return fullScreen ? 0 : normalTop; }
    int left() const override { return fullScreen ? 0 : normalLeft; }

    void setHeight(int heightPixels) override
    {
        normalHeight = std::max(heightPixels, minimumHeight);
        calls << QStringLiteral("height %1").arg(heightPixels);
    }
    void setWidth(int widthPixels) override
    {
        normalWidth = std::max(widthPixels, minimumWidth);
        calls << QStringLiteral("width %1").arg(widthPixels);
    }
    void setTop(int topPixels) override
    {
        normalTop = topPixels;
        calls << QStringLiteral("top %1").arg(topPixels);
    }
    void setLeft(int leftPixels) override
    {
        normalLeft = leftPixels;
        calls << QStringLiteral("left %1").arg(leftPixels);
    }

    bool isFullScreen() const override { return fullScreen; }
    bool isMinimised() const override { return minimised; }
    void toggleFullScreen() override
    {
        fullScreen = !fullScreen;
        calls << QStringLiteral("toggleFullScreen");
    }

    int screenWidth() const override { return screenWidthPixels; }
    int screenHeight() const override { return screenHeightPixels; }
    int subtitlePaneHeight() const override { return paneHeightPixels; }
    void setVolumeBarPosition(int volume) override
    {
        volumeBar = volume;
        calls << QStringLiteral("volumeBar %1").arg(volume);
    }
};
