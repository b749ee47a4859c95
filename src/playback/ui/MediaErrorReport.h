#pragma once

#include <QObject>
#include <QString>

class MediaControl;

// Tells the user that a film could not be played, as the message dialog with the error picture:
// the translated heading, the file's name and the media engine's reason. Before the dialog
// shows, the window is put in a clean stopped state (the root's resetStopped hook), so that no
// picture or position of an earlier film stays behind.
//
// Created once by the player's composition root and connected to the media control's
// mediaError. GUI thread only. The dialog is modal; it is shown from the event loop, never from
// inside the media control's own event handling, and one film's failure shows one dialog.
class MediaErrorReport : public QObject
{
    Q_OBJECT

public:
    explicit MediaErrorReport(MediaControl &mp, QObject *parent = nullptr);

    // The dialog's text for file and reason (both shown as plain text), in the current
    // language (Translate).
    static QString messageHtml(const QString &file, const QString &reason);

    void report(const QString &file, const QString &reason);

signals:
    // Put the transport and the picture in the stopped state without a film.
    void stopRequested();
    // Show the program's message dialog (DialogForm::showMessageModal) with text and kind.
    void dialogRequested(const QString &html, int kind);

private:
    bool m_dialogPending = false;
    QString m_pendingHtml;
};
