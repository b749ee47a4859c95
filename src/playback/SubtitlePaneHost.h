#pragma once

#include <QString>

// What SubtitleSynchronizer needs from the windows: the subtitle pane label (L_Subs) and its
// panel (P_Subtitles), the start-up logo (I_Logo) and the subtitle list window (LV_Subs,
// CB_Animate). MainFormPaneHost implements it over the main window's widgets; tests implement
// it in memory.
// Keeping the synchroniser behind this interface lets its whole algorithm run without a window.
//
// Called by SubtitleSynchronizer on the GUI thread, from its ticks and window events.
class SubtitlePaneHost
{
public:
    virtual ~SubtitlePaneHost() = default;

    // Replaces the pane label's HTML text.
    virtual void setPaneHtml(const QString &html) = 0;
    // Current height of the subtitle panel in pixels; the pane's font size follows it.
    virtual int paneHeightPx() const = 0;
    // True while the start-up logo covers the video panel.
    virtual bool logoVisible() const = 0;

    // False only during early start-up, before the list window has been created.
    virtual bool listWindowExists() const = 0;
    // The tick of "Animate position" in the list window.
    virtual bool animateChecked() const = 0;
    // Selected row of the list, -1 when none.
    virtual int listSelectedIndex() const = 0;
    virtual bool listWindowVisible() const = 0;
    // Selects the row. With scrollAndFocus (the list window is visible) the row also becomes
    // the focused row, is scrolled fully into view and the list takes the keyboard focus.
    // The list's selection handler runs synchronously inside this call. May throw a
    // std::exception when the move is refused (for example the focus, while a modal dialog
    // disables the list window); the synchroniser ignores such a failure.
    virtual void selectListRow(int row, bool scrollAndFocus) = 0;
};
