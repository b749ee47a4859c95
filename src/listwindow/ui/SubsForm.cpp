#include "listwindow/ui/SubsForm.h"

#include "core/ui/Pictures.h"
#include "core/ui/TevoroApplication.h"
#include "listwindow/SubtitleFilterModel.h"
#include "listwindow/ui/ListToolBar.h"
#include "subtitles/SubtitleTrack.h"
#include "translation/Translate.h"
#include "translation/Translator.h"
#include "widgets/ui/GradientPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

// Glued, the window is a bare drawer under the main window; detached, it gets a small
// sizeable tool-window frame with a caption and a close box only.
constexpr Qt::WindowFlags GluedFlags = Qt::Tool | Qt::FramelessWindowHint;
constexpr Qt::WindowFlags DetachedFlags
    = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

const QColor PanelTop(0xD9, 0xE6, 0xF9);
const QColor PanelBottom(0x92, 0xB6, 0xED);
const QColor CheckText(0x1D, 0x56, 0xAD);
const QColor CloseBackground(0x50, 0x7E, 0xC5);
const QColor ListBackground(0xF4, 0xFC, 0xFF);
const QColor SelectedRow(0x00, 0x7E, 0xAE);
const QColor SelectedText(0xFF, 0xFF, 0xF4);

// The item view leaves a margin on both sides of a cell's text, and the grid takes a pixel.
int cellMarginsPx(const QWidget *list)
{
    return 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 1;
}

// The list's text: 11 pixels, smaller (down to 9) when a time code would not fit whole in the
// From and To columns with the installed face.
constexpr int ListFontPx = 11;
constexpr int SmallestListFontPx = 9;
constexpr int TimeColumnPx = 80;
constexpr int NumberColumnPx = 40;
constexpr int CheckFontPx = 11;

struct ColumnWidth
{
    int column;
    int widthPx;
};
// Columns Line 1 and Line 2 share whatever width the others leave.
constexpr ColumnWidth FixedColumns[] = {
    { SubtitleTrack::Number, NumberColumnPx },
    { SubtitleTrack::From, TimeColumnPx },
    { SubtitleTrack::To, TimeColumnPx },
    { SubtitleTrack::Line3, 90 },
};

const char *const ColumnCaptions[SubtitleTrack::ColumnCount] = {
    "Sub #",
    "From",
    "To",
    "Line 1",
    "Line 2",
    "Line 3",
};

// A flat, light header: one grey band with thin dividers, no raised sections.
const char HeaderStyle[] = R"(
QHeaderView::section {
    background-color: #E9E9E9;
    color: #000000;
    border: none;
    border-right: 1px solid #C8C8C8;
    border-bottom: 1px solid #C8C8C8;
    padding: 0px 3px;
}
)";

// Flat scroll bars in the window's blues: no arrows, no bevels.
const char ScrollBarStyle[] = R"(
QScrollBar { background: #E6EEFA; border: none; margin: 0px; }
QScrollBar:vertical { width: 12px; }
QScrollBar:horizontal { height: 12px; }
QScrollBar::handle { background: #A8C1E8; border: none; }
QScrollBar::handle:hover { background: #86A8DE; }
QScrollBar::handle:pressed { background: #507EC5; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

// The flat button only shows its picture; the rounded rectangle behind it is the panel's.
const char CloseButtonStyle[] = R"(
QToolButton { border: none; background: transparent; }
QToolButton:hover { background: rgba(255, 255, 255, 48); border-radius: 3px; }
QToolButton:pressed { background: rgba(0, 0, 0, 40); border-radius: 3px; }
)";

QFont listFont(const QWidget *list)
{
    const int roomPx = TimeColumnPx - cellMarginsPx(list);
    QFont font = list->font();
    for (int sizePx = ListFontPx; sizePx >= SmallestListFontPx; --sizePx) {
        font.setPixelSize(sizePx);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("00:00:00,000")) <= roomPx)
            break;
    }
    return font;
}

// The picture of B_Close: a light cross, drawn for ordinary and doubled pixel densities so
// that it stays crisp on scaled screens.
QIcon closePicture(const QSize &sizePx)
{
    return Pictures::drawnIcon(sizePx, [&](QPainter &painter, const QSizeF &) {
        painter.setPen(QPen(SelectedText, 1.75, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(sizePx.width() / 2.0, sizePx.height() / 2.0);
        const qreal arm = 3.5;
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(arm, -arm), centre + QPointF(-arm, arm));
    });
}

} // namespace

SubsForm::SubsForm(SubtitleTrack &track, QWidget *mainWindow, Translator *translator)
    : QWidget(mainWindow, GluedFlags)
    , m_track(track)
    , m_translator(translator)
{
    setObjectName(QStringLiteral("SubsForm"));
    // Showing the list must not take the focus from the main window; B_SubsClick hands it back
    // anyway, this only spares the flicker.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("SOTTOTITOLI"));

    createComponents();
    resize(DesignClientSize);
    // A hidden window gets its resize event only when shown; the list is used before that.
    placeComponents();
    FormCreate();

    // Key preview. The filter sits on the application because a key reaches the window's
    // native window first and the focused control after it; both are seen here, and the first
    // one met consumes the key.
    qApp->installEventFilter(this);
}

SubsForm::~SubsForm()
{
    qApp->removeEventFilter(this);
}

void SubsForm::createComponents()
{
    m_ui.P_Subs = new GradientPanel(this);
    m_ui.P_Subs->setObjectName(QStringLiteral("P_Subs"));
    m_ui.P_Subs->setColors(PanelTop, PanelBottom);

    m_ui.LV_Subs = new QTableView(m_ui.P_Subs);
    m_ui.LV_Subs->setObjectName(QStringLiteral("LV_Subs"));
    m_filter = new SubtitleFilterModel(this);
    m_filter->setSourceModel(&m_track);
    m_ui.LV_Subs->setModel(m_filter);
    styleList();
    m_listTools = new ListToolBar(m_track, *m_filter, m_ui.P_Subs);

    QFont checkFont = font();
    checkFont.setPixelSize(CheckFontPx);
    checkFont.setBold(true);
    QPalette checkPalette = palette();
    checkPalette.setColor(QPalette::Window, PanelBottom);
    checkPalette.setColor(QPalette::WindowText, CheckText);
    const auto makeCheckBox = [&](const char *name, const QString &caption, const QString &hint) {
        auto *box = new QCheckBox(caption, m_ui.P_Subs);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(hint);
        box->setChecked(true);
        box->setFont(checkFont);
        box->setPalette(checkPalette);
        box->setBackgroundRole(QPalette::Window);
        box->setAutoFillBackground(true);
        return box;
    };
    m_ui.CB_Glue = makeCheckBox("CB_Glue", QStringLiteral("Glue window"),
        QStringLiteral("Attach / Detach subtitle window"));
    m_ui.CB_Animate = makeCheckBox("CB_Animate", QStringLiteral("Animate position"),
        QStringLiteral("Animate position bar by subtitles timing"));

    m_ui.B_Close = new QToolButton(m_ui.P_Subs);
    m_ui.B_Close->setObjectName(QStringLiteral("B_Close"));
    m_ui.B_Close->setToolTip(QStringLiteral("Hide subtitles window"));
    m_ui.B_Close->setCursor(Qt::PointingHandCursor);
    m_ui.B_Close->setAutoRaise(true);
    m_ui.B_Close->setFocusPolicy(Qt::NoFocus);
    m_ui.B_Close->setStyleSheet(QLatin1String(CloseButtonStyle));
    m_ui.B_Close->setIconSize(QSize(18, 16));
    m_ui.B_Close->setIcon(closePicture(QSize(18, 16)));

    // clicked() is the user's click only, never a program's setChecked().
    connect(m_ui.CB_Glue, &QCheckBox::clicked, this, [this] { CB_GlueClick(); });
    connect(m_ui.CB_Animate, &QCheckBox::clicked, this, [this] { CB_AnimateClick(); });
    connect(m_ui.B_Close, &QToolButton::clicked, this, [this] { B_CloseClick(); });
    connect(m_ui.P_Subs, &GradientPanel::pressed, this,
        [this](Qt::MouseButton button) { P_SubsMouseDown(button); });
    connect(m_ui.LV_Subs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { onListSelectionChanged(); });
    connect(&m_track, &QAbstractItemModel::rowsInserted, this, [this] { fitNumberColumn(); });
    connect(&m_track, &QAbstractItemModel::modelReset, this, [this] {
        m_lastSelectedRow = -1;
        fitNumberColumn();
    });
    connect(m_filter, &SubtitleFilterModel::filtered, this, &SubsForm::reselectAfterFilter);
    connect(m_listTools, &ListToolBar::firstMatchChosen, this, &SubsForm::chooseRowByUser);
}

void SubsForm::styleList()
{
    QTableView *list = m_ui.LV_Subs;
    list->setFont(listFont(list));

    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift and Ctrl select a span of lines (the study's A-B repeat); a click still seeks.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(false);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->setCornerButtonEnabled(false);
    list->setTabKeyNavigation(false);
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    // The selection keeps its colours when the list or the window loses the focus.
    QPalette listPalette = list->palette();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        listPalette.setColor(group, QPalette::Base, ListBackground);
        listPalette.setColor(group, QPalette::Highlight, SelectedRow);
        listPalette.setColor(group, QPalette::HighlightedText, SelectedText);
    }
    list->setPalette(listPalette);

    // Every row has the same fixed height, so a track of 100,000 rows costs no measuring.
    QHeaderView *rows = list->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(RowHeightPx);

    QHeaderView *columns = list->horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setSectionsMovable(false);
    columns->setHighlightSections(false);
    columns->setSortIndicatorShown(false);
    columns->setStretchLastSection(false);
    columns->setMinimumSectionSize(1);
    columns->setFixedHeight(RowHeightPx);
    // A styled header does not take the list's font on its own.
    columns->setFont(list->font());
    columns->setStyleSheet(QLatin1String(HeaderStyle));
    for (int column = 0; column < SubtitleTrack::ColumnCount; ++column)
        columns->setSectionResizeMode(column, QHeaderView::Fixed);
    columns->setSectionResizeMode(SubtitleTrack::Line1, QHeaderView::Stretch);
    columns->setSectionResizeMode(SubtitleTrack::Line2, QHeaderView::Stretch);

    list->verticalScrollBar()->setStyleSheet(QLatin1String(ScrollBarStyle));
    list->horizontalScrollBar()->setStyleSheet(QLatin1String(ScrollBarStyle));
}

void SubsForm::FormCreate()
{
    if (m_translator)
        m_translator->TranslateForm(this);
    // The window starts glued and cannot be dragged yet.
    setComponentCursors(Qt::ArrowCursor);
    QHeaderView *columns = m_ui.LV_Subs->horizontalHeader();
    for (const ColumnWidth &fixed : FixedColumns)
        columns->resizeSection(fixed.column, fixed.widthPx);
    fitNumberColumn();
}

void SubsForm::fitNumberColumn()
{
    // The design's width holds four digits; a longer track widens the column so that its last
    // number shows whole.
    QTableView *list = m_ui.LV_Subs;
    const QFontMetrics metrics = list->fontMetrics();
    QChar widestDigit = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(digit);
    }
    const qsizetype digits = QString::number(std::max(1, m_track.count())).size();
    const int neededPx
        = metrics.horizontalAdvance(QString(digits, widestDigit)) + cellMarginsPx(list);
    list->horizontalHeader()->resizeSection(
        SubtitleTrack::Number, std::max(NumberColumnPx, neededPx));
}

void SubsForm::FormShow()
{
    setWindowTitle(Translate(QStringLiteral("SOTTOTITOLI")));
    m_listTools->retranslate();
    // The check boxes' texts may have changed length.
    placeComponents();
    QStringList captions;
    for (const char *caption : ColumnCaptions)
        captions << Translate(QString::fromLatin1(caption));
    m_track.setColumnCaptions(captions);
}

void SubsForm::placeComponents()
{
    // The places of the design (632 x 176) with the components' anchors: the list follows all
    // four edges, the check boxes the bottom left corner, the close button the bottom right.
    const int growXPx = width() - DesignClientSize.width();
    const int growYPx = height() - DesignClientSize.height();
    m_ui.P_Subs->setGeometry(rect());
    m_ui.LV_Subs->setGeometry(4, 4, std::max(0, 624 + growXPx), std::max(0, 148 + growYPx));
    // The check boxes are as wide as their texts (at most the design's 189 pixels), so that
    // the list's tools have the rest of the row up to the study bar.
    const int glueWidthPx = std::min(189, m_ui.CB_Glue->sizeHint().width());
    const int animateWidthPx = std::min(189, m_ui.CB_Animate->sizeHint().width());
    m_ui.CB_Glue->setGeometry(4, 157 + growYPx, glueWidthPx, 16);
    m_ui.CB_Animate->setGeometry(4 + glueWidthPx + 3, 157 + growYPx, animateWidthPx, 16);
    m_ui.B_Close->setGeometry(607 + growXPx, 156 + growYPx, 18, 16);
    int toolsLeftPx = m_ui.CB_Animate->geometry().right() + 5;
    if (m_besideAnimate) {
        const QRect animate = m_ui.CB_Animate->geometry();
        const int buttonWidthPx
            = std::min(BesideAnimateMaxWidthPx, m_besideAnimate->sizeHint().width());
        m_besideAnimate->setGeometry(
            animate.right() + 7, animate.top() - 1, buttonWidthPx, animate.height() + 2);
        toolsLeftPx = m_besideAnimate->geometry().right() + 5;
    }
    const int toolsRightPx = 604 + growXPx - StudyBarRoomPx;
    m_listTools->setGeometry(
        toolsLeftPx, 155 + growYPx, std::max(0, toolsRightPx - toolsLeftPx), 18);
    m_ui.P_Subs->clearRoundedRects();
    m_ui.P_Subs->addRoundedRect(QRect(604 + growXPx, 154 + growYPx, 24, 19), CloseBackground);
}

void SubsForm::setComponentCursors(Qt::CursorShape shape)
{
    m_ui.P_Subs->setCursor(shape);
    m_ui.CB_Glue->setCursor(shape);
    // The panel's cursor would otherwise reach its other children.
    m_ui.LV_Subs->setCursor(Qt::ArrowCursor);
    m_ui.CB_Animate->setCursor(Qt::ArrowCursor);
}

void SubsForm::setListModel(QAbstractItemModel *model)
{
    // The search's filter stays between the view and the rows: the new model becomes its
    // source, and the list keeps its selection model.
    m_filter->setSourceModel(model);
    // A new model brings new header sections: the track's columns get their sizes again, and
    // the columns after them share the room with Line 1 and Line 2.
    QHeaderView *columns = m_ui.LV_Subs->horizontalHeader();
    for (int column = 0; column < model->columnCount(); ++column)
        columns->setSectionResizeMode(column,
            column < SubtitleTrack::ColumnCount ? QHeaderView::Fixed : QHeaderView::Stretch);
    columns->setSectionResizeMode(SubtitleTrack::Line1, QHeaderView::Stretch);
    columns->setSectionResizeMode(SubtitleTrack::Line2, QHeaderView::Stretch);
    for (const ColumnWidth &fixed : FixedColumns)
        columns->resizeSection(fixed.column, fixed.widthPx);
    fitNumberColumn();
}

void SubsForm::placeBesideAnimate(QWidget *button)
{
    m_besideAnimate = button;
    placeComponents();
}

bool SubsForm::isGlued() const
{
    return m_ui.CB_Glue->isChecked();
}

bool SubsForm::isAnimateChecked() const
{
    return m_ui.CB_Animate->isChecked();
}

int SubsForm::selectedIndex() const
{
    const QItemSelection selection = m_ui.LV_Subs->selectionModel()->selection();
    return selection.isEmpty() ? -1 : m_filter->sourceRow(selection.first().top());
}

void SubsForm::selectRowByPlayer(int row, bool scrollAndFocus)
{
    if (row < 0 || row >= m_track.count())
        return;
    const QScopedValueRollback fence(m_selectingByPlayer, true);
    m_lastSelectedRow = row;
    const QModelIndex index = m_filter->index(m_filter->proxyRow(row), 0);
    QItemSelectionModel *selection = m_ui.LV_Subs->selectionModel();
    // A row that the search hides is not selected.
    if (!index.isValid()) {
        selection->clearSelection();
        return;
    }
    const auto command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (!scrollAndFocus) {
        selection->select(index, command);
        return;
    }
    selection->setCurrentIndex(index, command);
    m_ui.LV_Subs->scrollTo(index, QAbstractItemView::EnsureVisible);
    m_ui.LV_Subs->setFocus(Qt::OtherFocusReason);
}

void SubsForm::onListSelectionChanged()
{
    const int index = selectedIndex();
    if (index >= 0) {
        m_lastSelectedRow = index;
        LV_SubsChange(index);
    }
}

void SubsForm::reselectAfterFilter()
{
    const QModelIndex index = m_filter->index(m_filter->proxyRow(m_lastSelectedRow), 0);
    if (!index.isValid())
        return;
    const QScopedValueRollback fence(m_selectingByPlayer, true);
    m_ui.LV_Subs->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_ui.LV_Subs->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void SubsForm::chooseRowByUser(int trackRow)
{
    const QModelIndex index = m_filter->index(m_filter->proxyRow(trackRow), 0);
    if (!index.isValid())
        return;
    {
        const QScopedValueRollback fence(m_selectingByPlayer, true);
        m_ui.LV_Subs->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_ui.LV_Subs->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    m_lastSelectedRow = trackRow;
    LV_SubsChange(trackRow);
}

void SubsForm::LV_SubsChange(int index)
{
    if (index < 0 || index >= m_track.count())
        return;
    if (m_selectingByPlayer || m_selectionByPlayer)
        return;
    runOutside("LV_SubsChange", [&] { emit subtitleChosen(index); });
}

void SubsForm::FormKeyDown(int qtKey)
{
    runOutside("FormKeyDown", [&] { emit keyPressed(qtKey); });
}

void SubsForm::B_CloseClick()
{
    hide();
}

void SubsForm::P_SubsMouseDown(Qt::MouseButton)
{
    // Glued, the window belongs under the main window and is not dragged; any button drags a
    // detached one.
    if (isGlued())
        return;
    beginWindowDrag();
}

void SubsForm::beginWindowDrag()
{
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

void SubsForm::CB_AnimateClick()
{
    m_ui.LV_Subs->setFocus(Qt::OtherFocusReason);
}

void SubsForm::CB_GlueClick()
{
    const bool wasVisible = isVisible();
    const bool glue = isGlued();
    const int leftPx = frameGeometry().left();
    setComponentCursors(glue ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setWindowFlags(glue ? GluedFlags : DetachedFlags);
    // A new frame takes the window off the screen; the user is working in it, so it comes back
    // at once, active, and is then placed by its new frame.
    if (wasVisible) {
        const QScopedValueRollback reshowing(m_reshowing, true);
        show();
        activateWindow();
    }
    const QRect main = ownerFrame();
    if (!main.isValid())
        return;
    if (glue) {
        resize(main.width(), GluedHeightPx);
        placeFrameAt(QPoint(main.left(), main.top() + main.height()));
    } else {
        placeFrameAt(QPoint(leftPx, main.top() + main.height() + DetachedGapPx));
    }
}

void SubsForm::placeFrameAt(const QPoint &topLeft)
{
    move(topLeft);
    // Right after a change of frame, move() still counts with the old frame's size: the widget
    // learns the new one only later. The native window knows it once it has been placed, so
    // the inside of the window is put where the new frame leaves it.
    const QWindow *window = windowHandle();
    if (!window)
        return;
    const QMargins frame = window->frameMargins();
    const QPoint insideTopLeft = topLeft + QPoint(frame.left(), frame.top());
    if (geometry().topLeft() != insideTopLeft)
        setGeometry(QRect(insideTopLeft, size()));
}

QRect SubsForm::ownerFrame() const
{
    const QWidget *owner = parentWidget();
    return owner ? owner->frameGeometry() : QRect();
}

void SubsForm::GlueListWindow()
{
    if (!isGlued() || m_gluing)
        return;
    // Placing the window moves it, and the move asks for the glue again.
    const QScopedValueRollback gluing(m_gluing, true);
    if (isSignalConnected(QMetaMethod::fromSignal(&SubsForm::glueRequested))) {
        emit glueRequested();
        return;
    }
    const QRect main = ownerFrame();
    if (!main.isValid())
        return;
    // Glued means frameless: the outer width is the client width.
    resize(main.width(), height());
    placeFrameAt(QPoint(main.left(), main.top() + main.height()));
}

bool SubsForm::isOwnWidget(QObject *object) const
{
    if (object == windowHandle())
        return true;
    return object->isWidgetType() && static_cast<QWidget *>(object)->window() == this;
}

bool SubsForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched && isOwnWidget(watched)
        && focusWidget() != m_listTools->findField()) {
        // No key is the list's or the window's own: the arrow keys step through the subtitles
        // by the main window's map, letters do not search the list, Tab does not move focus.
        // Only the search field takes the keys typed into it.
        if (type == QEvent::KeyPress)
            FormKeyDown(static_cast<QKeyEvent *>(event)->key());
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SubsForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A new frame shows the window again; that is no new showing to translate for.
    if (!event->spontaneous() && !m_reshowing)
        FormShow();
}

void SubsForm::closeEvent(QCloseEvent *event)
{
    // The window lives for the whole run: the close box, the window manager's close and
    // close() only hide it.
    hide();
    event->ignore();
}

void SubsForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Whatever moved a glued window, it goes back under the main window: right after this
    // event, not inside it, since a move() delivers it before the window system has the new
    // place, and a place asked for now would be overtaken by the move under way.
    if (!isGlued() || m_gluing || m_snapPending)
        return;
    m_snapPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_snapPending = false;
            GlueListWindow();
        },
        Qt::QueuedConnection);
}

void SubsForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeComponents();
}

void SubsForm::runOutside(const char *where, const std::function<void()> &call) const
{
    try {
        call();
    } catch (const std::exception &error) {
        TevoroApplication::reportError(QLatin1String(where), QString::fromUtf8(error.what()));
    } catch (...) {
        TevoroApplication::reportError(QLatin1String(where), QStringLiteral("unknown error"));
    }
}

void B_SubsClick(SubsForm &subsForm, QWidget &mainWindow)
{
    if (subsForm.isVisible()) {
        subsForm.hide();
        return;
    }
    subsForm.GlueListWindow();
    subsForm.show();
    mainWindow.activateWindow();
}
