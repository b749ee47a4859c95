#pragma once

#include "app/ui/MainFormUi.h"
#include "core/KeyMap.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <optional>

// The player's main window ("MainForm"): the video area with the start-up logo, the subtitle
// pane under it behind a splitter bar, and the command panel with the transport strip. It is
// the composition root of the running player: it creates and owns its components (ui()), and
// the wiring code hangs the player's logic on it through the components' signals and the hooks
// of setActions().
//
// The frame itself handles what belongs to the window: the placing of the components when the
// window is resized, full-screen mode, the key map (seen before the focused control, which
// still receives the key), dragging the window by the command panel, the subtitle list window
// glued underneath, the guard that brings back a window lying off the screen, and the orderly
// exit.
//
// Created once by the player and alive for the whole run. GUI thread only.
class MainForm : public QWidget
{
    Q_OBJECT

public:
    // The client size the window is designed at (640 × 600 with the original tool-window frame
    // of 8 × 34 pixels), and its smallest size, 640 × 500 with that frame: the client area
    // never gets smaller than 632 × 466, whatever frame the window manager draws around it.
    static constexpr QSize DesignClientSize { 632, 566 };
    static constexpr QSize MinimumOuterSize { 640, 500 };
    static constexpr QSize NominalFrameSize { 8, 34 };
    static constexpr QSize MinimumClientSize = MinimumOuterSize - NominalFrameSize;
    static constexpr int CommandPanelHeight = 43;
    static constexpr int InitialSubtitlesHeight = 50;
    // Neither the video area nor the subtitle pane can be dragged smaller than this.
    static constexpr int SplitterMinimumPx = 30;

    // The window's own state, named as the player's handlers know it.
    struct FrameState
    {
        // False while the program keeps the desktop's panels covered by full-screen mode.
        bool TaskbarVisible = true;
        // The outer size of the window as last remembered (see handleMove()).
        int LastMainHeight = 0;
        int LastMainWidth = 0;
        bool ExitPrepared = false;
    };

    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    const MainFormUi &ui() const { return m_ui; }
    FrameState &frameState() { return m_state; }
    const FrameState &frameState() const { return m_state; }

    // Puts the media control's video widget MP on the video area, filling it inside its
    // border, hidden until a film is opened. Called once, before the window is first shown.
    void setVideoWidget(QWidget *mp);
    QWidget *videoWidget() const { return m_videoWidget; }

    // The subtitle list window, which may be left unset; it follows the window while it is
    // glued (its "Glue window" tick, told through setListWindowGlued()).
    void setListWindow(QWidget *listWindow);
    void setListWindowGlued(bool glued);

    // True while a film is open and paused: a pure move of the window then draws the frozen
    // picture anew.
    void setPictureFrozen(bool frozen);

    // Height of the subtitle pane P_Subtitles in pixels in the normal window (what the settings
    // keep). It never takes the whole window: the video area keeps SplitterMinimumPx, and a
    // height beyond maximumSubtitlesHeight() is cut to it. A change emits subtitlesPaneResized.
    int subtitlesHeight() const { return m_subtitlesHeightPx; }
    void setSubtitlesHeight(int heightPx);
    int maximumSubtitlesHeight() const;
    // The pane's height on the screen: subtitlesHeight() in the normal window; in full-screen
    // mode scaled by how much taller the window became, so that the subtitles grow with the
    // picture.
    int shownSubtitlesHeight() const;

    // Red transport strip while the film is paused, blue otherwise.
    void setKeysPaused(bool paused);

    // Full-screen mode is the window's full-screen state.
    bool isFullScreenMode() const;

    // The off-screen guard as a rule: where a window with this outer frame must move to, or
    // nothing when it lies far enough on one of the screens. A window counts as off the screen
    // when, on every screen, its top lies below the screen's height less 32 or its left beyond
    // the screen's width less 32; it then goes to the middle of the primary screen (with
    // truncating division). Pushed beyond a left or top edge, it stays.
    static std::optional<QPoint> offScreenCorrection(
        const QRect &frame, const QRect &primaryScreen, const QList<QRect> &screens);

    // Handlers of the frame, public because other windows and the wiring run them too.
    void B_MaximizeClick();
    void FormKeyDown(int qtKey);
    void FormPaint();
    void GlueListWindow();
    void UpdateVideoRect();
    void SetTaskbarVisible(bool visible);
    void PrepareExit();
    void Esci1Click();

signals:
    // P_Subtitles changed height (the splitter, full screen, or the program).
    void subtitlesPaneResized(int heightPx);
    // A study key (pause at end, replay, loop, A-B, delay, sync mark, timing reset, restart).
    void studyKey(KeyMap::Action action);

    // What the buttons, keys, clicks and drops ask for. Not here, because the transport
    // connects the components itself: REW and FF, the position and volume bars, and the click
    // on the picture.
    void openRequested(); // B_Open; double-click on the logo or the video area
    void listWindowRequested(); // B_Subs
    void setupRequested(); // B_Setup; click on the flag Img_Lang
    void infoRequested(); // B_Info; F1
    void playRequested(); // B_Play; Enter
    void pauseRequested(); // B_Pause
    void stopRequested(); // B_Stop
    void previousSubtitleRequested(); // B_Previous; Left arrow
    void nextSubtitleRequested(); // B_Next; Right arrow
    void pictureClickRequested(); // Space: the same as a click on the picture
    // Files dropped on the window, once the drop has ended.
    void filesDropped(const QList<QUrl> &urls);
    // The window was shown (every time), once it is on the screen.
    void shown();
    // A pure move of the window while the picture is frozen; the window redraws the picture.
    void pausedPictureMoved();
    // The exit has begun: the timers stop, an open film is closed and a subtitle load still
    // running is dropped, in that order, before the window goes.
    void exiting();
    // The key T: the second subtitle language on or off.
    void secondLanguageKey();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // Hands the window to the window manager to follow the mouse (as if its caption were
    // dragged); virtual so that a test can see the request on a platform that has no moves.
    virtual void beginWindowDrag();

private:
    enum Anchor { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
    // A component kept in place when its parent is resized, the way it was designed.
    struct AnchoredPlace
    {
        QWidget *widget;
        QRect designRect;
        QSize designParentSize;
        int anchors;
    };

    // MainFormLayout.cpp: building and placing the components.
    void createComponents();
    void createCommandPanel();
    void createTransportStrip();
    void applyStyle();
    void anchor(
        QWidget *widget, const QRect &designRect, const QSize &designParentSize, int anchors);
    void placeAnchored(QWidget *parent);
    void layoutPanels();
    void layoutSubtitlePane();
    void showSplitterTrack(int proposedTopY);
    void finishSplitterDrag(int proposedTopY);
    int limitedSplitterTop(int proposedTopY) const;

    // MainFormFrame.cpp: behaviour of the frame.
    void P_MediaPlayerResize();
    void P_SubtitlesResize();
    void P_CommandsMouseDown(Qt::MouseButton button);
    bool isBareCommandPanelPoint(const QPoint &point) const;
    void handleMove();
    void scheduleFormPaint();
    void updateMinimumSize();
    void setFullScreenLook(bool fullScreen);

    MainFormUi m_ui;
    FrameState m_state;
    QList<AnchoredPlace> m_anchoredPlaces;
    QList<QRect> m_commandPanelShapes;
    QWidget *m_splitterTrack = nullptr;
    QPointer<QWidget> m_videoWidget;
    QPointer<QWidget> m_listWindow;
    bool m_listWindowGlued = false;
    bool m_pictureFrozen = false;
    int m_subtitlesHeightPx = InitialSubtitlesHeight;
    // The client height of the normal window, the reference of the full-screen pane's scale.
    int m_windowedHeightPx = DesignClientSize.height();
    int m_splitterHeightPx = 2;
    bool m_formPaintScheduled = false;
};
