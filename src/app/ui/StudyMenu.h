#pragma once

#include "core/KeyMap.h"

#include <QToolButton>

class QAction;
class QMenu;

// The study button of the main window: a small speech-bubble button in the top right corner
// of the subtitle pane whose menu holds every study command with its key: pause at the end of
// each subtitle, replay, loop, A–B over the list selection, the subtitle delay, the sync mark,
// the timing reset and the start from the beginning. The menu's texts and the button's tooltip
// are translated each time they are shown.
//
// Created by the study wiring as a child of the subtitle pane, which owns it; it keeps to the
// pane's corner as the pane is resized. A chosen entry is reported as the key action it
// stands for (chosen()), so the menu and the keys run the same code. GUI thread only.
class StudyMenu : public QToolButton
{
    Q_OBJECT

public:
    explicit StudyMenu(QWidget *pane);

    void setStates(bool pauseAtEnd, bool loop, bool repeatSelection);
    QMenu *studyMenu() const { return m_menu; }
    // The entry that stands for the action; nullptr for an action without one.
    QAction *actionFor(KeyMap::Action action) const;

signals:
    void chosen(KeyMap::Action action);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void translateEntries();
    void place();

    QWidget *m_pane;
    QMenu *m_menu;
    struct Entry
    {
        QAction *action;
        KeyMap::Action key;
        const char *text;
        const char *keyName;
    };
    QList<Entry> m_entries;
};
