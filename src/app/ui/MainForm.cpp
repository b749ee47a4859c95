#include "app/ui/MainForm.h"

#include "app/ui/MainFormSplitter.h"
#include "playback/ui/TransportStrip.h"
#include "widgets/ui/GradientPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

MainForm::MainForm(QWidget *parent)
    // A normal frame with a caption and a close box, but no minimise or maximise box: the
    // window has its own full-screen toggle.
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("TevoroPlayer"));
    updateMinimumSize();
    resize(DesignClientSize);

    createComponents();
    layoutPanels();

    m_state.LastMainHeight = frameGeometry().height();
    m_state.LastMainWidth = frameGeometry().width();

    // Key preview and the presses on components that have no signal of their own. The filter
    // sits on the application because the window's key events reach its native window first
    // (once per key, before the focused control), and that window exists only once shown.
    qApp->installEventFilter(this);
}

MainForm::~MainForm()
{
    // The children die after this body; the filter must not see their last events.
    qApp->removeEventFilter(this);
}

void MainForm::setVideoWidget(QWidget *mp)
{
    m_videoWidget = mp;
    if (!mp)
        return;
    if (mp->objectName().isEmpty())
        mp->setObjectName(QStringLiteral("MP"));
    mp->setParent(m_ui.P_MediaPlayer);
    mp->hide();
    // The logo covers the picture while it is shown.
    m_ui.I_Logo->raise();
    UpdateVideoRect();
}

void MainForm::setListWindow(QWidget *listWindow)
{
    m_listWindow = listWindow;
}

void MainForm::setListWindowGlued(bool glued)
{
    m_listWindowGlued = glued;
}

void MainForm::setPictureFrozen(bool frozen)
{
    m_pictureFrozen = frozen;
}

void MainForm::setSubtitlesHeight(int heightPx)
{
    m_subtitlesHeightPx = std::clamp(heightPx, 0, maximumSubtitlesHeight());
    layoutPanels();
}

int MainForm::maximumSubtitlesHeight() const
{
    // Measured in the normal window, whose height is the reference also in full-screen mode.
    const int clientHeight = isFullScreenMode() ? m_windowedHeightPx : height();
    return std::max(0, clientHeight - CommandPanelHeight - m_splitterHeightPx - SplitterMinimumPx);
}

int MainForm::shownSubtitlesHeight() const
{
    if (!isFullScreenMode() || m_windowedHeightPx <= 0)
        return m_subtitlesHeightPx;
    const qint64 scaled = qint64(m_subtitlesHeightPx) * height() / m_windowedHeightPx;
    const int room
        = std::max(0, height() - CommandPanelHeight - m_splitterHeightPx - SplitterMinimumPx);
    return int(std::min<qint64>(scaled, room));
}

void MainForm::setKeysPaused(bool paused)
{
    m_ui.P_Keys->setPaused(paused);
}

bool MainForm::isFullScreenMode() const
{
    return windowState().testFlag(Qt::WindowFullScreen);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Seen, never consumed: the focused control still receives the key.
        if (watched && watched == windowHandle())
            FormKeyDown(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::Resize:
        if (watched == m_ui.P_MediaPlayer)
            P_MediaPlayerResize();
        else if (watched == m_ui.P_Subtitles)
            P_SubtitlesResize();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == m_ui.P_Commands) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (isBareCommandPanelPoint(mouse->position().toPoint())) {
                P_CommandsMouseDown(mouse->button());
                return true;
            }
        } else if (watched == m_ui.I_Logo && event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            emit openRequested();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_ui.Img_Lang) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A click: released over the flag it was pressed on.
            if (mouse->button() == Qt::LeftButton
                && m_ui.Img_Lang->rect().contains(mouse->position().toPoint())) {
                emit setupRequested();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
    // FormResize.
    GlueListWindow();
    scheduleFormPaint();
}

void MainForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    handleMove();
    scheduleFormPaint();
}

void MainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // The look follows the state also when the window manager changes it.
        setFullScreenLook(isFullScreenMode());
        scheduleFormPaint();
    }
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // FormClose.
    PrepareExit();
    event->accept();
    // Closing the main window ends the program, even while the list window is open.
    QCoreApplication::quit();
}

void MainForm::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // FormPaint may move the window, which is not done while painting it.
    scheduleFormPaint();
}

void MainForm::updateMinimumSize()
{
    // The designed frame is the reference: window managers draw frames of every size, and the
    // component places are designed for this client area.
    setMinimumSize(MinimumClientSize);
}

void MainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateMinimumSize();
    // FormShow runs once the window is on the screen, after the event has been handled.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(
            this, [this] { emit shown(); }, Qt::QueuedConnection);
}

void MainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainForm::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Opening may show dialogs; it runs after the drop has ended, not inside it.
    QMetaObject::invokeMethod(
        this, [this, urls] { emit filesDropped(urls); }, Qt::QueuedConnection);
}
