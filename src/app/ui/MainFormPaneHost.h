#pragma once

#include "playback/SubtitlePaneHost.h"

#include <QPointer>
#include <QString>

#include <memory>

class MainForm;
class QFile;
class SubsForm;
struct SubtitleSyncState;

// The subtitle synchroniser's view of the windows: the pane label and panel and the logo of the
// main window, and the list window once it exists. It can also append every change of the pane,
// with the film's position, to a log file (tests and diagnosis).
//
// Made by the player over its main window and kept for the whole run; the list window is handed
// over once it is created. GUI thread only.
class MainFormPaneHost : public SubtitlePaneHost
{
public:
    // state gives the position written into the log; logPath empty means no log. A log that
    // cannot be opened is left out.
    MainFormPaneHost(MainForm &form, const SubtitleSyncState &state, const QString &logPath);
    ~MainFormPaneHost() override;

    void setListWindow(SubsForm *listWindow);

    void setPaneHtml(const QString &html) override;
    int paneHeightPx() const override;
    bool logoVisible() const override;
    bool listWindowExists() const override;
    bool animateChecked() const override;
    int listSelectedIndex() const override;
    bool listWindowVisible() const override;
    void selectListRow(int row, bool scrollAndFocus) override;

private:
    MainForm &m_form;
    const SubtitleSyncState &m_state;
    QPointer<SubsForm> m_list;
    std::unique_ptr<QFile> m_log;
};
