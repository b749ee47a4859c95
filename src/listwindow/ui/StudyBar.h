#pragma once

#include <QWidget>

class QToolButton;

// The study row of the subtitle list window: small picture buttons for pause at the end of
// every subtitle (P), replay (R), loop the subtitle (L), repeat the selected lines A–B (B) and
// the sync mark (M). Pause, loop and A–B are toggles that show whether they are on.
//
// It places itself at the right end of the window's bottom row, left of the close button, and
// follows the panel's size, so the window's own layout needs no change. Its tooltips are
// translated when they are shown, so they follow a change of language at once.
//
// Created by the study wiring as a child of the list window's panel, which owns it. The
// buttons' signals are its own; the wiring connects them to the study modes and sets the
// toggles' states through setStates(). GUI thread only.
class StudyBar : public QWidget
{
    Q_OBJECT

public:
    explicit StudyBar(QWidget *panel);

    void setStates(bool pauseAtEnd, bool loop, bool repeatSelection);

    QToolButton *pauseButton() const { return m_pause; }
    QToolButton *loopButton() const { return m_loop; }
    QToolButton *repeatButton() const { return m_repeat; }

signals:
    void pauseAtEndClicked();
    void replayClicked();
    void loopClicked();
    void repeatSelectionClicked();
    void markClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(
        const char *name, const char *hint, const char *key, int glyph, bool checkable);
    void place();

    QWidget *m_panel;
    QToolButton *m_pause = nullptr;
    QToolButton *m_loop = nullptr;
    QToolButton *m_repeat = nullptr;
};
