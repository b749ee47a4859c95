// A film that cannot be played, as the main window shows it: the error report on the real main
// window, transport and message dialog, with a scripted media control that fails on demand.

#include "TransportRig.h"

#include "dialogs/ui/DialogForm.h"
#include "playback/ui/MediaErrorReport.h"
#include "translation/Translate.h"
#include "widgets/ui/HtmlLabel.h"

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// The main window's parts with the report wired as the composition root wires it; the dialog's
// modal showing is watched from inside its own loop and closed with its button.
struct ErrorRig
{
    ErrorRig()
    {
        // The current language translates one of the two texts.
        programMessageTable().setTranslation(36, QStringLiteral("Grund:"));
        QObject::connect(report.get(), &MediaErrorReport::dialogRequested, &dialog,
            [this](const QString &html, int kind) {
                ++dialogsShown;
                QTimer::singleShot(0, &dialog, [this] {
                    visibleWhileOpen = dialog.isVisible();
                    errorPicture
                        = dialog.findChild<QLabel *>(QStringLiteral("I_Error"))->isVisible();
                    shownHtml = dialog.htmlLabel()->html();
                    dialog.accept();
                });
                dialog.showMessageModal(html, kind);
            });
        QObject::connect(report.get(), &MediaErrorReport::stopRequested, &dialog,
            [this] { rig.controller.resetToStopped(); });
    }
    ~ErrorRig() { programMessageTable().clear(); }

    TransportRig rig;
    DialogForm dialog { &rig.form };
    std::unique_ptr<MediaErrorReport> report = std::make_unique<MediaErrorReport>(rig.MP);
    int dialogsShown = 0;
    bool visibleWhileOpen = false;
    bool errorPicture = false;
    QString shownHtml;
};

} // namespace

class TestMediaError : public QObject
{
    Q_OBJECT

private slots:
    // An old film was playing when the new one failed: nothing of it stays on the window.
    void failureLeavesACleanStop()
    {
        ErrorRig er;
        TransportRig &rig = er.rig;
        rig.form.show();
        rig.openFilm(120.0);
        rig.MP.setPositionValue(42.3);
        rig.controller.TimerPositionTimer();
        rig.MP.emitPlayState(MediaControl::Paused);
        QCOMPARE(rig.bar()->value(), 423);
        QVERIFY(rig.timerPosition().isActive());
        rig.MP.setVisible(true);
        rig.MP.clearLog();

        rig.MP.setOpenStateValue(0);
        rig.MP.setPlayStateValue(MediaControl::Stopped);
        emit rig.MP.mediaError(
            QStringLiteral("/films/Bad <one>.mp4"), QStringLiteral("unrecognized file format"));

        // At once: the stopped window without a film.
        QVERIFY(!rig.timerPosition().isActive());
        QCOMPARE(rig.bar()->value(), 0);
        QVERIFY(!rig.bar()->isEnabled());
        QCOMPARE(rig.form.ui().P_Keys->components().L_Time->text(), QStringLiteral("00:00:00"));
        QCOMPARE(rig.form.ui().P_Keys->components().L_TimeDec->text(), QStringLiteral(".0"));
        QCOMPARE(rig.form.ui().P_Keys->components().L_Duration->text(), QStringLiteral("00.00.00"));
        QCOMPARE(rig.MP.log(), QStringList { QStringLiteral("setVisible false") });
        QCOMPARE(rig.state.CurrentPosition, 0.0);
        // The dialog waits for the event loop, out of the control's own event handling.
        QCOMPARE(er.dialogsShown, 0);

        QTRY_COMPARE(er.dialogsShown, 1);
        QVERIFY(er.visibleWhileOpen);
        QVERIFY(er.errorPicture);
        QVERIFY2(er.shownHtml.contains(QLatin1String("Cannot play the media file:")),
            qPrintable(er.shownHtml));
        QVERIFY(er.shownHtml.contains(QLatin1String("/films/Bad &lt;one&gt;.mp4")));
        QVERIFY(er.shownHtml.contains(QLatin1String("Grund: unrecognized file format")));
        QVERIFY(!er.dialog.isVisible());

        // The position timer stays off: a tick would find no film anyway.
        rig.controller.TimerPositionTimer();
        QCOMPARE(rig.bar()->value(), 0);
    }

    // Failures that come together (a hand-over right after a failed start) show one dialog with
    // the last of them.
    void failuresTogetherShowOneDialog()
    {
        ErrorRig er;
        emit er.rig.MP.mediaError(QStringLiteral("/a.mp4"), QStringLiteral("loading failed"));
        emit er.rig.MP.mediaError(QStringLiteral("/b.mp4"), QStringLiteral("loading failed"));
        QTRY_COMPARE(er.dialogsShown, 1);
        QVERIFY(er.shownHtml.contains(QLatin1String("/b.mp4")));
        QTest::qWait(50);
        QCOMPARE(er.dialogsShown, 1);
    }
};

QTEST_MAIN(TestMediaError)
#include "tst_mediaerror.moc"
