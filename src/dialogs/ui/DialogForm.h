#pragma once

#include <QDialog>

class HtmlLabel;
class QFrame;
class QLabel;
class QToolButton;

// The program's own message dialog: one short HTML text beside one of four pictures and a
// single wide button that closes it. The composition root creates it once, with the main
// window as its parent, and keeps it hidden between uses; the update report (UpdateChecker's
// dialogRequested) fills it with ShowDialogMessage and then shows it modally. Links in the
// text open in the web browser.
//
// Every component carries its name as objectName ("DialogForm", "P_Rename", "HTMLabel1",
// "I_Quest", "I_Info", "I_Error", "I_Alert", "B_Ok"), so that language files reach them.
// There is no close box; B_Ok closes the dialog with Accepted, and Escape, as in every Qt
// dialog, closes it with Rejected. GUI thread only.
class DialogForm : public QDialog
{
    Q_OBJECT

public:
    // Picture kinds of ShowDialogMessage; any other value shows no picture.
    static constexpr int AlertKind = 0;
    static constexpr int ErrorKind = 1;
    static constexpr int InformationKind = 2;
    static constexpr int QuestionKind = 3;

    explicit DialogForm(QWidget *parent = nullptr);

    // Puts text (HTML) and the picture of kind in place without showing the dialog. The text,
    // trimmed of spaces and control characters, becomes one centred paragraph. A text taller
    // than the label makes the dialog taller, so that nothing is cut off.
    void ShowDialogMessage(const QString &text, int kind);

    // ShowDialogMessage, then shows the dialog modally unless it is already visible; returns
    // when it has closed. What the update report's dialogRequested is connected to.
    void showMessageModal(const QString &text, int kind);

    HtmlLabel *htmlLabel() const { return HTMLabel1; }

private slots:
    void B_OkClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *makePicture(const char *name, int kind);
    void fitToText();

    QFrame *P_Rename;
    HtmlLabel *HTMLabel1;
    QLabel *I_Quest;
    QLabel *I_Info;
    QLabel *I_Error;
    QLabel *I_Alert;
    QToolButton *B_Ok;
};
