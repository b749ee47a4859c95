#pragma once

#include "app/ui/MainForm.h"
#include "playback/ui/SubtitlePaneHeight.h"

// The main window's subtitle pane handed to the transport, which must not know the window.
// Made by the composition root next to the transport; lives no longer than the window.
// GUI thread only.
class MainFormPaneHeight final : public SubtitlePaneHeight
{
public:
    explicit MainFormPaneHeight(MainForm &form)
        : m_form(form)
    {
    }

    int subtitlesHeight() const override { return m_form.subtitlesHeight(); }
    void setSubtitlesHeight(int heightPx) override { m_form.setSubtitlesHeight(heightPx); }
    int maximumSubtitlesHeight() const override { return m_form.maximumSubtitlesHeight(); }

private:
    MainForm &m_form;
};
