#pragma once

#include <QObject>
#include <QString>

class MediaControl;

// Tells the user that a film could not be played, as the message dialog with the error picture:
// the translated heading, the file's name and the media engine's reason. Before the dialog
// shows, stopRequested asks for a clean stopped state of the window, so that no picture or
// position of an earlier film stays behind; dialogRequested then asks for the dialog.
//
// Created once by the player's composition root, which connects the two signals; it follows
// the media control's mediaError by itself. GUI thread only. The dialog is modal; it is asked
// for from the event loop, never from inside the media control's own event handling, and one
// film's failure asks for one dialog.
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
