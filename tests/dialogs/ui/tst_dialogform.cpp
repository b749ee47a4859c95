/*
 * Checks the message dialog: its fixed frameless layout, the text and picture chosen for each
 * message kind, its growth with long text, and how it closes. Most tests build a fresh DialogForm,
 * hand it a message through ShowDialogMessage and read the result back from its children, found by
 * object name. ShowDialogMessage only prepares the dialog, so a test that needs it on the screen
 * calls show or exec itself, or uses showMessageModal. Tests of the blocking calls queue a
 * zero-delay timer first, because its callback can then run only inside the modal loop.
 */
#include "dialogs/ui/DialogForm.h"

#include "update/UpdateReport.h"
#include "widgets/ui/HtmlLabel.h"

#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const char *const pictureNames[] = { "I_Alert", "I_Error", "I_Info", "I_Quest" };

// Returns the names in the order of pictureNames. A picture that does not exist is left out just
// like a hidden one, so layout() is the test that proves all four are there.
QStringList visiblePictures(const DialogForm &dialog)
{
    QStringList visible;
    for (const char *name : pictureNames) {
        const auto *picture = dialog.findChild<QLabel *>(QLatin1String(name));
        // isVisibleTo asks whether the picture would show if the dialog did. Plain isVisible would
        // be false for every child here, since most tests never show the dialog.
        if (picture && picture->isVisibleTo(const_cast<DialogForm *>(&dialog)))
            visible.append(QLatin1String(name));
    }
    return visible;
}

} // namespace

class TestDialogForm : public QObject
{
    Q_OBJECT

private slots:
    void layout()
    {
        DialogForm dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogForm"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.size(), QSize(369, 177));
        // A missing child ends the test here with its name in the message, before the lines below
        // follow the pointers that findChild returns.
        for (const char *name :
            { "P_Rename", "HTMLabel1", "I_Quest", "I_Info", "I_Error", "I_Alert", "B_Ok" })
            QVERIFY2(dialog.findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(dialog.findChild<HtmlLabel *>("HTMLabel1")->geometry(), QRect(64, 16, 297, 109));
        QVERIFY(dialog.htmlLabel()->openLinks());
        QCOMPARE(dialog.findChild<QToolButton *>("B_Ok")->geometry(), QRect(8, 126, 353, 38));
        QCOMPARE(dialog.findChild<QToolButton *>("B_Ok")->text(), QString());
        for (const char *name : pictureNames) {
            const auto *picture = dialog.findChild<QLabel *>(QLatin1String(name));
            // All four pictures lie in the same rectangle, so at most one may be visible at a
            // time; the lists expected from visiblePictures depend on this.
            QCOMPARE(picture->geometry(), QRect(10, 37, 48, 48));
            QVERIFY(!picture->pixmap().isNull());
        }
        QCOMPARE(visiblePictures(dialog), QStringList());
    }

    void message_data()
    {
        // Kinds 0 to 3 each select one picture. Other values, here 4 and 255, still set the text
        // but leave every picture hidden.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("warning") << "Careful" << 0 << "<P align=\"center\">Careful</P>"
                                 << QStringList { "I_Alert" };
        QTest::newRow("error") << "Lost" << 1 << "<P align=\"center\">Lost</P>"
                               << QStringList { "I_Error" };
        QTest::newRow("information")
            << "A<BR>B" << 2 << "<P align=\"center\">A<BR>B</P>" << QStringList { "I_Info" };
        QTest::newRow("question") << "Sure?" << 3 << "<P align=\"center\">Sure?</P>"
                                  << QStringList { "I_Quest" };
        QTest::newRow("kind 4") << "Plain" << 4 << "<P align=\"center\">Plain</P>" << QStringList();
        QTest::newRow("kind 255") << "Plain" << 255 << "<P align=\"center\">Plain</P>"
                                  << QStringList();
        // White space is removed only at the two ends: " a \n b " in the next row becomes "a \n
        // b", with the inner spaces and the break untouched.
        QTest::newRow("spaces and breaks trimmed")
            << "  \r\n\tNo update available.\r\n \n"
            << 2 << "<P align=\"center\">No update available.</P>" << QStringList { "I_Info" };
        QTest::newRow("inner breaks kept")
            << " a \n b " << 2 << "<P align=\"center\">a \n b</P>" << QStringList { "I_Info" };
    }
    void message()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, html);
        QFETCH(QStringList, pictures);
        DialogForm dialog;
        dialog.ShowDialogMessage(text, kind);
        QCOMPARE(dialog.htmlLabel()->html(), html);
        QCOMPARE(visiblePictures(dialog), pictures);
        QVERIFY(!dialog.isVisible());
    }

    void secondMessageReplacesFirst()
    {
        DialogForm dialog;
        dialog.ShowDialogMessage("First", 1);
        dialog.ShowDialogMessage("Second", 3);
        QCOMPARE(dialog.htmlLabel()->html(), QStringLiteral("<P align=\"center\">Second</P>"));
        QCOMPARE(visiblePictures(dialog), QStringList { "I_Quest" });
        // A kind without a picture must also hide the one left by the message before, here I_Quest
        // from kind 3.
        dialog.ShowDialogMessage("Third", 7);
        QCOMPARE(visiblePictures(dialog), QStringList());
    }

    void longTextGrowsTheDialog()
    {
        DialogForm dialog;
        auto *ok = dialog.findChild<QToolButton *>("B_Ok");
        dialog.ShowDialogMessage(QStringList(12, "A line of the message").join("<BR>"), 2);
        dialog.show();
        QVERIFY(dialog.height() > 177);
        QCOMPARE(dialog.width(), 369);
        QVERIFY(dialog.htmlLabel()->height() > 109);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. The normal
        // layout gives the same margin: the button ends at row 126 + 38 - 1 = 163, and 177 - 163 -
        // 1 = 13.
        QCOMPARE(dialog.height() - ok->geometry().bottom() - 1, 13);
        QVERIFY(ok->geometry().top() >= dialog.htmlLabel()->geometry().bottom());

        dialog.ShowDialogMessage("Short", 2);
        // Polled, because the new size of a window already on the screen may settle only after
        // events have been handled.
        QTRY_COMPARE(dialog.size(), QSize(369, 177));
        QCOMPARE(dialog.htmlLabel()->geometry(), QRect(64, 16, 297, 109));
        QCOMPARE(ok->geometry(), QRect(8, 126, 353, 38));
    }

    void okClosesModalShowing()
    {
        QMainWindow owner;
        owner.setGeometry(50, 50, 600, 400);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        DialogForm dialog(&owner);
        dialog.ShowDialogMessage("No update available.", 2);

        QPoint centre;
        bool clicked = false;
        QTimer::singleShot(0, &dialog, [&] {
            // The position is read while the dialog is open, since the click on the next line ends
            // exec().
            centre = dialog.geometry().center();
            QTest::mouseClick(dialog.findChild<QToolButton *>("B_Ok"), Qt::LeftButton);
            clicked = true;
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(clicked);
        QVERIFY(!dialog.isVisible());
        // The two pixels, summed over both axes, allow for the rounding of centres to whole
        // pixels.
        QVERIFY((centre - owner.frameGeometry().center()).manhattanLength() <= 2);
    }

    void escapeCloses()
    {
        DialogForm dialog;
        dialog.ShowDialogMessage("x", 0);
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void modalMessageWhileVisibleDoesNotNest()
    {
        DialogForm dialog;
        int nestedReturned = 0;
        QTimer::singleShot(0, &dialog, [&] {
            // Already visible: only the text changes, nothing blocks here.
            dialog.showMessageModal("Second", 1);
            // Reached only if the nested call returned at once. If it blocked, the click below
            // would never come and the outer call would not end.
            ++nestedReturned;
            QCOMPARE(dialog.htmlLabel()->html(), QStringLiteral("<P align=\"center\">Second</P>"));
            QTest::mouseClick(dialog.findChild<QToolButton *>("B_Ok"), Qt::LeftButton);
        });
        dialog.showMessageModal("First", 2);
        QCOMPARE(nestedReturned, 1);
        QVERIFY(!dialog.isVisible());
    }

    // The update report as the user sees it: a server's markup shows as text, and the only
    // links are the program's own.
    void serverMarkupShowsAsText()
    {
        const UpdateReport report
            = MakeUpdateReport({ "<A href=\"http://evil.example\">1.2</A>", "<b>x</b>" }, false,
                "http://www.veltrane.example", "1.1.0.4");
        DialogForm dialog;
        dialog.ShowDialogMessage(report.html, report.kind);
        // Tags that had been parsed as markup would be gone from the plain text, so finding them
        // here letter for letter shows that they were escaped.
        const QString plain = dialog.htmlLabel()->plainText();
        QVERIFY2(plain.contains("<A href=\"http://evil.example\">1.2</A>"), qPrintable(plain));
        QVERIFY2(plain.contains("<b>x</b>"), qPrintable(plain));
        const QString rendered = dialog.htmlLabel()->renderedHtml();
        QVERIFY2(!rendered.contains("href=\"http://evil"), qPrintable(rendered));
        // Both remaining links come from the report itself; the server's anchor would make a
        // third.
        QCOMPARE(rendered.count("<a href=", Qt::CaseInsensitive), 2);
    }
};

QTEST_MAIN(TestDialogForm)
#include "tst_dialogform.moc"
