#pragma once

#include <QTimer>

class HtmlLabel;
class QWidget;
struct Settings;

// A short message in the subtitle pane ("Subtitle delay: +300 ms"): it covers the subtitle
// for ShownMs in the pane's own face, size and colours and then leaves the pane to the
// subtitle that is due. It is a label of its own laid over the pane's label, so the
// synchroniser keeps the pane up to date underneath and nothing has to be restored.
//
// Created by the study wiring over the main window's subtitle pane, which owns the label.
// GUI thread only.
class StudyNotice : public QObject
{
    Q_OBJECT

public:
    static constexpr int ShownMs = 1500;

    StudyNotice(QWidget *pane, HtmlLabel *paneLabel, const Settings &settings);

    void show(const QString &text);
    // The text shown now; empty when the notice is hidden.
    QString shownText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hide();

    QWidget *m_pane;
    HtmlLabel *m_paneLabel;
    HtmlLabel *m_label;
    const Settings &m_settings;
    QTimer m_hide;
    QString m_text;
};
