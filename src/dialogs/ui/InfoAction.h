#pragma once

#include <QObject>
#include <QString>

class MediaControl;
class QTimer;
class QWidget;

// The main window's info operation B_InfoClick (the B_Info button and F1): pauses a playing
// film, stops the subtitle and position timers, shows the about window modally, then shows the
// program's logo and name in the subtitle pane for one second before everything resumes as it
// was. The composition root creates one with references to its media control, its two timers
// and its logo picture, all of which must outlive it, and connects its signals to the about
// window and the subtitle synchroniser; a signal nobody is connected to does nothing. GUI
// thread only.
class InfoAction : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdentificationMs = 1000;

    InfoAction(MediaControl &mp, QTimer &timerSubs, QTimer &timerPosition, QWidget *logo,
        QObject *parent = nullptr);

    void B_InfoClick();

    // How long the logo and name show; IdentificationMs unless set otherwise (tests).
    void setIdentificationMs(int ms) { m_identificationMs = ms; }

    // Waits ms milliseconds while the windows go on repainting but take no input: clicks and
    // keys made meanwhile are handled after the wait, and no window looks frozen.
    static void waitWithoutInput(int ms);

signals:
    // Show the about window modally; a direct connection returns when it has closed.
    void aboutWindowRequested();
    // Put these two display lines in the subtitle pane (PaneLine1, PaneLine2).
    void paneLinesRequested(const QString &line1, const QString &line2);
    // The synchroniser's RenderSubtitlePane, its cleared lines (empty, or the error lines
    // without a media player) and RefreshSubtitle.
    void paneRenderRequested();
    void paneClearRequested();
    void subtitleRefreshRequested();
    // Repaint the main window and its subtitle panel at once; the wait follows.
    void repaintRequested();
    // The logo and name are on the screen; the wait of ms milliseconds begins.
    void identificationShown(int ms);

private:
    void showIdentification();

    MediaControl &m_mp;
    QTimer &m_timerSubs;
    QTimer &m_timerPosition;
    QWidget *m_logo;
    int m_identificationMs = IdentificationMs;
};
