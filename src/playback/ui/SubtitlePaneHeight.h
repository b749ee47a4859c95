#pragma once

// The main window's subtitle pane as the transport sees it: its height in the normal window,
// and the most the window leaves for it. PaneGrowth opens the pane through it at the end of
// the start-up logo. The window's composition root provides one that lives as long as the
// transport. GUI thread only.
class SubtitlePaneHeight
{
public:
    virtual int subtitlesHeight() const = 0;
    // A height beyond maximumSubtitlesHeight() may be cut to it.
    virtual void setSubtitlesHeight(int heightPx) = 0;
    virtual int maximumSubtitlesHeight() const = 0;

protected:
    ~SubtitlePaneHeight() = default;
};
