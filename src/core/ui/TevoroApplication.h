#pragma once

#include <QApplication>
#include <QString>

// The player's application object. Its notify() is the general error report: an exception
// that escapes an event handler (a failing media-control call, for one) is appended with a
// time stamp to crash.log in the settings folder and shown in a dialog; the player goes on.
// GUI thread only.
class TevoroApplication : public QApplication
{
    Q_OBJECT

public:
    TevoroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Where crash.log is written (the settings folder).
    static void setCrashLogFolder(const QString &folder);
    static QString crashLogPath();

    // Logs and shows one error; also used by code that catches an error itself.
    static void reportError(const QString &where, const QString &what);

    // Tests turn the dialog off so that nothing waits for a click.
    static void setShowErrorDialogs(bool show);
};
