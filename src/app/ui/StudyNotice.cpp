/*
 * Shows a text on a label of its own over the pane's label, and a single-shot timer takes it away
 * again. Colours, font and place are read anew at each show(), and the event filter follows later
 * moves and resizes. The settings are held by reference and have to outlive the notice.
 */
#include "app/ui/StudyNotice.h"

#include "core/Settings.h"
#include "playback/SubtitleSynchronizer.h"
#include "widgets/ui/HtmlLabel.h"

#include <QEvent>

StudyNotice::StudyNotice(QWidget *pane, HtmlLabel *paneLabel, const Settings &settings)
    : QObject(pane)
    , m_pane(pane)
    , m_paneLabel(paneLabel)
    , m_label(new HtmlLabel(pane))
    , m_settings(settings)
{
    m_label->setObjectName(QStringLiteral("L_StudyNotice"));
    m_label->setShrinkToFit(true);
    m_label->hide();
    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownMs);
    connect(&m_hide, &QTimer::timeout, this, &StudyNotice::hide);
    paneLabel->installEventFilter(this);
}

void StudyNotice::show(const QString &text)
{
    m_text = text;
    m_label->setBackgroundColor(m_paneLabel->backgroundColor());
    m_label->setFontColor(m_paneLabel->fontColor());
    m_label->setGeometry(m_paneLabel->geometry());
    const int size = SubtitleSynchronizer::paneFontSize(m_paneLabel->height());
    // Escaped, so that < or & in the message appears as typed.
    m_label->setHtml(
        SubtitleSynchronizer::paneHtml(size, m_settings.SubsFont, text.toHtmlEscaped(), QString()));
    m_label->show();
    // Over the pane's label; the wiring raises the pane's study button above it again.
    m_label->raise();
    // Starting a running timer begins its time again: a second message after 1000 ms still gets
    // its full 1500.
    m_hide.start();
}

QString StudyNotice::shownText() const
{
    return m_label->isVisible() ? m_text : QString();
}

void StudyNotice::hide()
{
    m_text.clear();
    m_label->hide();
}

bool StudyNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_paneLabel
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_label->setGeometry(m_paneLabel->geometry());
    return QObject::eventFilter(watched, event);
}
