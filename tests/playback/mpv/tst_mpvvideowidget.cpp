// The picture of MpvMediaControl on a real X display, through the OpenGL and the software path:
// what reaches the screen is read back from the X server. Skipped without DISPLAY.

#include "playback/mpv/MpvGlxProbe.h"
#include "playback/mpv/MpvMediaControl.h"
#include "playback/mpv/MpvVideoWidget.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

constexpr int timeoutMs = 20000;

QString film()
{
    return QStringLiteral(TEVORO_TEST_MEDIA "/film.mp4");
}

// Share of the widget's on-screen pixels that are not near black, as the X server has them.
double litShare(const QWidget *widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const QImage shot
        = widget->screen()
              ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
    if (shot.isNull())
        return 0;
    qint64 lit = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            lit += qGray(line[x]) > 48;
    }
    return double(lit) / (double(shot.width()) * shot.height());
}

QStringList stalls;
QtMessageHandler previousHandler = nullptr;

// mpv says this (at verbose level) whenever a frame it queued was not drawn within 0.2 s.
void catchStalls(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "tevoro.mpv") == 0) {
        if (message.contains(QLatin1String("not being called or stuck")))
            stalls << message;
        if (type == QtInfoMsg)
            return; // the verbose chatter asked for below
    }
    previousHandler(type, context, message);
}

std::unique_ptr<MpvMediaControl> makeControl(MpvVideoOutput output, QByteArray logLevel = "warn")
{
    MpvMediaControl::Options options;
    options.mode = MpvMediaControl::Mode::Window;
    options.videoOutput = output;
    options.logLevel = std::move(logLevel);
    options.extraOptions = { { "ao", "null" } }; // test machines have no sound card
    auto control = std::make_unique<MpvMediaControl>(options);
    control->start();
    return control;
}

// A window like the video panel: a border, and the picture filling the rest.
std::unique_ptr<QWidget> makePanel(MpvMediaControl &control)
{
    auto panel = std::make_unique<QWidget>();
    panel->setStyleSheet(QStringLiteral("background: #92B6ED"));
    panel->resize(400, 300);
    auto *layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(control.videoWidget());
    return panel;
}

} // namespace

Q_DECLARE_METATYPE(MpvVideoOutput)

class TestMpvVideoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void choosesOutputWithoutLoadingADriver();
    void showsThePicture_data();
    void showsThePicture();
    void keepsPlayingWhileHidden_data();
    void keepsPlayingWhileHidden();
    void reportsClicks();
};

void TestMpvVideoWidget::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (the test command runs under xvfb-run)");
}

// Runs first, before any test of this process makes a GL context.
void TestMpvVideoWidget::choosesOutputWithoutLoadingADriver()
{
    const auto loadedDrivers = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return QByteArrayList { "(maps unreadable)" };
        QByteArrayList drivers;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            if (line.contains("_dri.so") || line.contains("libLLVM"))
                drivers << line;
        }
        return drivers;
    };
    QCOMPARE(loadedDrivers(), QByteArrayList());

    const std::optional<GlxRendererInfo> glx = probeGlxRenderer(10000);
    QVERIFY2(glx, "the display offers no GLX");
    QVERIFY(!glx->renderer.empty());
    qunsetenv("TEVORO_VIDEO_OUTPUT");
    const MpvVideoOutput expected
        = glx->direct && !isSoftwareRenderer(QByteArray::fromStdString(glx->renderer))
        ? MpvVideoOutput::OpenGl
        : MpvVideoOutput::Software;
    QCOMPARE(resolveVideoOutput(MpvVideoOutput::Auto), expected);
    // The test context lived in a child process: no GL driver came into this one.
    QCOMPARE(loadedDrivers(), QByteArrayList());
}

void TestMpvVideoWidget::showsThePicture_data()
{
    QTest::addColumn<MpvVideoOutput>("output");
    QTest::addColumn<bool>("openBeforeShown");
    QTest::newRow("OpenGL") << MpvVideoOutput::OpenGl << false;
    QTest::newRow("OpenGL, opened before shown") << MpvVideoOutput::OpenGl << true;
    QTest::newRow("software") << MpvVideoOutput::Software << false;
    QTest::newRow("software, opened before shown") << MpvVideoOutput::Software << true;
}

void TestMpvVideoWidget::showsThePicture()
{
    QFETCH(MpvVideoOutput, output);
    QFETCH(bool, openBeforeShown);
    auto control = makeControl(output);
    auto panel = makePanel(*control);
    MpvVideoWidget *picture = control->videoWidget();
    QCOMPARE(picture->objectName(), QStringLiteral("MP"));

    if (openBeforeShown) {
        control->setVisible(true);
        control->setURL(film());
        if (output == MpvVideoOutput::OpenGl) {
            // No GL context yet, so no render context: mpv must not open the film without it.
            QTest::qWait(500);
            QCOMPARE(control->openState(), MpvMediaControl::MediaOpening);
        }
    }
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    if (!openBeforeShown) {
        QVERIFY2(!picture->isVisible(), "the picture shows before a film is opened");
        control->setVisible(true);
        control->setURL(film());
    }
    QTRY_COMPARE_WITH_TIMEOUT(control->openState(), MediaControl::MediaOpen, timeoutMs);
    QCOMPARE(picture->output(), output);
    QCOMPARE(picture->geometry(), panel->rect().adjusted(1, 1, -1, -1));
    QTRY_VERIFY_WITH_TIMEOUT(litShare(picture) > 0.3, timeoutMs);

    // Either may go first: the window with the picture, or the control.
    if (openBeforeShown)
        control.reset();
    panel.reset();
}

void TestMpvVideoWidget::keepsPlayingWhileHidden_data()
{
    QTest::addColumn<MpvVideoOutput>("output");
    QTest::newRow("OpenGL") << MpvVideoOutput::OpenGl;
    QTest::newRow("software") << MpvVideoOutput::Software;
}

void TestMpvVideoWidget::keepsPlayingWhileHidden()
{
    QFETCH(MpvVideoOutput, output);
    stalls.clear();
    previousHandler = qInstallMessageHandler(catchStalls);
    auto restoreHandler = qScopeGuard([] { qInstallMessageHandler(previousHandler); });

    auto control = makeControl(output, "v");
    auto panel = makePanel(*control);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    control->setVisible(true);
    control->setURL(film());
    QTRY_COMPARE_WITH_TIMEOUT(control->openState(), MediaControl::MediaOpen, timeoutMs);
    QSignalSpy playStates(control.get(), &MediaControl::playStateChange);
    panel->hide();

    QTRY_VERIFY_WITH_TIMEOUT(
        playStates.contains(QVariantList { MediaControl::MediaEnded }), timeoutMs);
    QVERIFY2(stalls.isEmpty(), qPrintable(stalls.join(QLatin1Char('\n'))));
}

void TestMpvVideoWidget::reportsClicks()
{
    auto control = makeControl(MpvVideoOutput::Software);
    auto panel = makePanel(*control);
    control->setVisible(true);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    MpvVideoWidget *picture = control->videoWidget();
    QSignalSpy clicks(control.get(), &MediaControl::click);
    QSignalSpy doubleClicks(control.get(), &MediaControl::doubleClick);

    // Through the window, as the windowing system delivers them, double-click detection included.
    QWindow *window = panel->windowHandle();
    const QPoint centre = picture->mapTo(panel.get(), picture->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    QTRY_COMPARE(clicks.size(), 1);
    QTest::mouseClick(window, Qt::RightButton, {}, centre, 600);
    QTest::qWait(100);
    QCOMPARE(clicks.size(), 1);

    // A double-click is a click, then the double-click; its second release is no click.
    QTest::mouseDClick(window, Qt::LeftButton, {}, centre, 600);
    QTRY_COMPARE(doubleClicks.size(), 1);
    QCOMPARE(clicks.size(), 2);
}

// QTEST_MAIN, except that without a display the application starts offscreen, so that
// initTestCase can skip instead of the xcb platform aborting the program.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMpvVideoWidget test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mpvvideowidget.moc"
