/*
 * Passes the synchroniser's calls straight to the two windows and keeps no copy of their state, so
 * an answer is the one current at the call. Questions about the list window give false or -1
 * before one is handed over and again after it is destroyed, because the QPointer then turns null.
 */
#include "app/ui/MainFormPaneHost.h"

#include "app/ui/MainForm.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/SubtitleSyncState.h"
#include "widgets/ui/HtmlLabel.h"

#include <QFile>
#include <QLabel>

MainFormPaneHost::MainFormPaneHost(
    MainForm &form, const SubtitleSyncState &state, const QString &logPath)
    : m_form(form)
    , m_state(state)
{
    if (logPath.isEmpty())
        return;
    m_log = std::make_unique<QFile>(logPath);
    // Append keeps the lines of earlier runs. After a failed open the pointer is null, the one
    // test setPaneHtml makes.
    if (!m_log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        m_log.reset();
}

MainFormPaneHost::~MainFormPaneHost() = default;

void MainFormPaneHost::setListWindow(SubsForm *listWindow)
{
    m_list = listWindow;
}

void MainFormPaneHost::setPaneHtml(const QString &html)
{
    m_form.ui().L_Subs->setHtml(html);
    if (!m_log)
        return;
    // Line breaks become spaces so that one change stays one line: "a\nb" at 12.5 is written as
    // 12.500, a tab, then "a b".
    m_log->write(QStringLiteral("%1\t%2\n")
                     .arg(m_state.CurrentPosition, 0, 'f', 3)
                     .arg(QString(html).replace(u'\n', u' ').replace(u'\r', u' '))
                     .toUtf8());
    // Flushed at each change, so the log can be read while the program runs.
    m_log->flush();
}

int MainFormPaneHost::paneHeightPx() const
{
    return m_form.shownSubtitlesHeight();
}

bool MainFormPaneHost::logoVisible() const
{
    // The logo counts as shown before the window itself is.
    return !m_form.ui().I_Logo->isHidden();
}

bool MainFormPaneHost::listWindowExists() const
{
    return m_list != nullptr;
}

bool MainFormPaneHost::animateChecked() const
{
    return m_list && m_list->isAnimateChecked();
}

int MainFormPaneHost::listSelectedIndex() const
{
    return m_list ? m_list->selectedIndex() : -1;
}

bool MainFormPaneHost::listWindowVisible() const
{
    return m_list && m_list->isVisible();
}

void MainFormPaneHost::selectListRow(int row, bool scrollAndFocus)
{
    if (m_list)
        m_list->selectRowByPlayer(row, scrollAndFocus);
}
