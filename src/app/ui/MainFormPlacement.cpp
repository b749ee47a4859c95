/*
 * Carries the settings' reads and writes over to the main window. Size goes through m_outerSize;
 * position is read from the frame's rectangle and written with move(), which also places the
 * frame's corner, so a saved top and left come back without shifting by the border.
 */
#include "app/ui/MainFormPlacement.h"

#include "app/ui/MainForm.h"
#include "playback/ui/TransportStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSlider>

MainFormPlacement::MainFormPlacement(MainForm &form)
    : m_form(form)
    , m_outerSize(form)
{
}

int MainFormPlacement::height() const
{
    return m_outerSize.height();
}

int MainFormPlacement::width() const
{
    return m_outerSize.width();
}

int MainFormPlacement::top() const
{
    return m_form.frameGeometry().top();
}

int MainFormPlacement::left() const
{
    return m_form.frameGeometry().left();
}

void MainFormPlacement::setHeight(int heightPixels)
{
    m_outerSize.setHeight(heightPixels);
}

void MainFormPlacement::setWidth(int widthPixels)
{
    m_outerSize.setWidth(widthPixels);
}

void MainFormPlacement::setTop(int topPixels)
{
    // move() needs both coordinates, so the present x is passed back; that lets setTop and setLeft
    // run in either order.
    m_form.move(m_form.pos().x(), topPixels);
}

void MainFormPlacement::setLeft(int leftPixels)
{
    m_form.move(leftPixels, m_form.pos().y());
}

bool MainFormPlacement::isFullScreen() const
{
    return m_form.isFullScreenMode();
}

bool MainFormPlacement::isMinimised() const
{
    return m_form.isMinimized();
}

void MainFormPlacement::toggleFullScreen()
{
    m_form.B_MaximizeClick();
}

int MainFormPlacement::screenWidth() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The whole screen, panels included; 0 means that there is no screen, not a real width.
    return screen ? screen->geometry().width() : 0;
}

int MainFormPlacement::screenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int MainFormPlacement::subtitlePaneHeight() const
{
    // The height Player stores in SubsWindowHeight, not the shown one that MainFormPaneHost
    // reports.
    return m_form.subtitlesHeight();
}

void MainFormPlacement::setVolumeBarPosition(int volume)
{
    m_form.ui().P_Keys->setVolume(volume);
}
