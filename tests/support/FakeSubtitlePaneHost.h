#pragma once

#include "playback/SubtitlePaneHost.h"
#include "playback/SubtitleSyncState.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

// The windows of the subtitle pane and the list window, in memory, for tests of
// SubtitleSynchronizer and of the code around it: the pane's HTML with a count of writes, the
// panel height, the logo, and a list window whose selection moves are recorded together with
// the value SelectionByPlayer had during each move. A refused move can be scripted. Test thread
// only.
class FakeSubtitlePaneHost : public SubtitlePaneHost
{
public:
    struct SelectionMove
    {
        int row;
        bool scrollAndFocus;
        bool selectionByPlayerDuringMove;
    };

    // The state whose SelectionByPlayer is recorded during selection moves (optional).
    explicit FakeSubtitlePaneHost(const SubtitleSyncState *state = nullptr)
        : m_state(state)
    {
    }

    QString html;
    int htmlWrites = 0;
    int heightPx = 50;
    bool logo = false;
    bool listExists = true;
    bool animate = true;
    bool listVisible = true;
    int selectedRow = -1;
    bool refuseSelection = false;
    QList<SelectionMove> moves;
    // Runs inside every selection move, as the list window's selection handler would.
    std::function<void(int row)> onSelect;

    void setPaneHtml(const QString &newHtml) override
    {
        html = newHtml;
        ++htmlWrites;
    }
    int paneHeightPx() const override { return heightPx; }
    bool logoVisible() const override { return logo; }
    bool listWindowExists() const override { return listExists; }
    bool animateChecked() const override { return animate; }
    int listSelectedIndex() const override { return selectedRow; }
    bool listWindowVisible() const override { return listVisible; }
    void selectListRow(int row, bool scrollAndFocus) override
    {
        moves.append({ row, scrollAndFocus, m_state && m_state->SelectionByPlayer });
        if (onSelect)
            onSelect(row);
        if (refuseSelection)
            throw std::runtime_error("the list window refuses the focus");
        selectedRow = row;
    }

private:
    const SubtitleSyncState *m_state;
};
