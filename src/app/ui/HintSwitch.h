#pragma once

#include <QObject>

class QWidget;

// The help-hint switch of the player's windows. Every widget may carry its own switch; a widget
// without one follows its parent, up to its window, and a window without one shows its hints.
// A widget whose switch says "off" shows no tooltip: its tooltip texts stay as the language
// files set them and come back as soon as the switch is on again.
//
// ApplySettings sets the switches of the main window, its labels, picture buttons and bars,
// the subtitle list window, the about window and the setup dialog from ShowHints. The first
// use installs one filter on the application that drops the tooltip requests of switched-off
// widgets. GUI thread only.
class HintSwitch : public QObject
{
    Q_OBJECT

public:
    static void setShowHint(QWidget *widget, bool show);
    // Whether the widget shows its tooltip: its own switch, else the nearest one above it in
    // the same window (a popup counts as part of its owner's window), else true.
    static bool showsHint(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HintSwitch(QObject *parent);
    static void ensureInstalled();
};
