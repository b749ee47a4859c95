#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class GradientPanel;
class ListToolBar;
class QAbstractItemModel;
class QCheckBox;
class QTableView;
class QToolButton;
class SubtitleFilterModel;
class SubtitleTrack;
class Translator;

// The subtitle list window ("SubsForm"): every row of the subtitle track in a report list
// (LV_Subs) that the user clicks to send the film to that subtitle, and whose selection follows
// the playing subtitle while "Animate position" is ticked. It sits glued right under the main
// window like a drawer, without a frame, or floats detached in a tool-window frame.
//
// A tool window owned by the main window: it stays above its owner without being above every
// other program, and has no taskbar entry of its own. Created once, right after the main
// window, hidden; closing it only hides it. Every key pressed in it goes to the main window's
// key map and is consumed, so the list never moves its selection by keyboard; only the search
// field of its tools (ListToolBar) takes the keys typed into it.
//
// The main window's wiring calls B_SubsClick for the button B_Subs, the synchroniser reaches
// the list through selectedIndex(), isAnimateChecked() and selectRowByPlayer(), and the setup
// dialog calls FormShow after a language change. What the window asks of the rest of the
// player it asks with signals (a row chosen, a key for the main window's key map, the glue);
// the composition root connects them. Its fixed texts come from Translate. GUI thread only.
class SubsForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize DesignClientSize { 632, 176 };
    // Height of the window when it is glued again by the user.
    static constexpr int GluedHeightPx = 180;
    // How far below the main window's bottom edge a detached window lands.
    static constexpr int DetachedGapPx = 10;
    // Room of the bottom row left for the study bar, which the player puts left of the close
    // button; the list's own tools end before it.
    static constexpr int StudyBarRoomPx = 124;
    // Height of a list row and of the list's header.
    static constexpr int RowHeightPx = 13;

    struct Ui
    {
        GradientPanel *P_Subs = nullptr;
        QTableView *LV_Subs = nullptr;
        QCheckBox *CB_Glue = nullptr;
        QCheckBox *CB_Animate = nullptr;
        QToolButton *B_Close = nullptr;
    };

    // mainWindow owns the window and is the window it glues to. The track must outlive the
    // window's use of it; it is the model that LV_Subs shows. The translator, when there is one,
    // applies the language file to the window at its creation and must outlive that.
    SubsForm(SubtitleTrack &track, QWidget *mainWindow, Translator *translator = nullptr);
    ~SubsForm() override;

    const Ui &ui() const { return m_ui; }
    // The search field, the encoding and its tools (ListToolBar). LV_Subs shows the track
    // through the search's filter: the rows and indexes of this window's functions are the
    // track's.
    ListToolBar *listToolBar() const { return m_listTools; }
    SubtitleFilterModel *filterModel() const { return m_filter; }

    // Shows another model in LV_Subs, through the search's filter: one with the track's rows in
    // the track's order and its columns first (the two-language model adds columns after them).
    void setListModel(QAbstractItemModel *model);
    // Puts a button of another part in the bottom row right of "Animate position", as wide as
    // it asks (at most BesideAnimateMaxWidthPx); the list's tools start after it.
    void placeBesideAnimate(QWidget *button);
    static constexpr int BesideAnimateMaxWidthPx = 130;

    bool isGlued() const;
    bool isAnimateChecked() const;

    // The selected row of the list, -1 when none.
    int selectedIndex() const;
    // The synchroniser's selection of a row. It never seeks the film, whatever the
    // selection fence says. With scrollAndFocus the row also becomes the list's current
    // row, is scrolled fully into view and the list takes the keyboard focus; without it the
    // row is only selected (the window is hidden). A row outside the track is ignored.
    void selectRowByPlayer(int row, bool scrollAndFocus);
    // While raised, a change of the list's selection is the player's, never the user's, and
    // seeks nothing; for an owner that moves the selection by other means than
    // selectRowByPlayer, which fences its own moves.
    void setSelectionByPlayer(bool byPlayer) { m_selectionByPlayer = byPlayer; }

    // Handlers, named after the window's components and events.
    void FormShow();
    void FormKeyDown(int qtKey);
    void B_CloseClick();
    void P_SubsMouseDown(Qt::MouseButton button);
    void CB_GlueClick();
    void CB_AnimateClick();
    // The user's selection of a row of LV_Subs.
    void LV_SubsChange(int index);
    // Puts a glued window back under the main window: glueRequested when something is
    // connected to it, else the window's own placement. Does nothing while detached.
    void GlueListWindow();

signals:
    // The user picked the track's row index: the film goes to the start of that subtitle.
    void subtitleChosen(int index);
    // A key pressed in the window, for the main window's key map.
    void keyPressed(int qtKey);
    // Put the glued window right under the main window with the main window's width.
    void glueRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Hands the window to the window manager to follow the mouse as if its caption were
    // dragged; virtual so that a test can see the request on a platform without moves.
    virtual void beginWindowDrag();

private:
    void FormCreate();
    void createComponents();
    void styleList();
    void fitNumberColumn();
    void placeComponents();
    void setComponentCursors(Qt::CursorShape shape);
    QRect ownerFrame() const;
    void placeFrameAt(const QPoint &topLeft);
    bool isOwnWidget(QObject *object) const;
    void onListSelectionChanged();
    // The row last selected by the player or the user shows selected again after a search.
    void reselectAfterFilter();
    // Selects the track's row in the list and sends the film there, as a click on it does.
    void chooseRowByUser(int trackRow);
    // Emits a signal whose slots reach the media control; a failure ends this handler and goes
    // to the program's error report instead of unwinding through the toolkit's event code.
    void runOutside(const char *where, const std::function<void()> &call) const;

    SubtitleTrack &m_track;
    Translator *m_translator;
    bool m_selectionByPlayer = false;
    Ui m_ui;
    SubtitleFilterModel *m_filter = nullptr;
    ListToolBar *m_listTools = nullptr;
    QPointer<QWidget> m_besideAnimate;
    int m_lastSelectedRow = -1; // of the track
    bool m_selectingByPlayer = false;
    bool m_gluing = false;
    bool m_snapPending = false;
    bool m_reshowing = false;
};

// The main window's button B_Subs: hides a visible list window; otherwise glues it under the
// main window (when glued), shows it and gives the focus back to the main window.
void B_SubsClick(SubsForm &subsForm, QWidget &mainWindow);
