// Plays one film in a window that holds nothing but the picture, and quits when the film ends:
// the player's video path without the rest of the player, for run-bench to measure against bare
// mpv.
//
//   play_harness [--size WxH] [--mpv-option NAME=VALUE]... FILE
//
// The path (OpenGL or software) is chosen as in the player: TEVORO_VIDEO_OUTPUT=gl|sw forces it.

#include "playback/mpv/MpvMediaControl.h"
#include "playback/mpv/MpvVideoWidget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    // The application first: it sets the locale, which the control then fixes for libmpv.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays FILE in a bare window and quits at its end."));
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("size"), QStringLiteral("Window size."),
        QStringLiteral("WxH"), QStringLiteral("1280x720") });
    parser.addOption({ QStringLiteral("mpv-option"), QStringLiteral("An mpv option, e.g. ao=null."),
        QStringLiteral("NAME=VALUE") });
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The film to play."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    MpvMediaControl::Options options;
    for (const QString &option : parser.values(QStringLiteral("mpv-option"))) {
        const qsizetype equals = option.indexOf(QLatin1Char('='));
        if (equals <= 0)
            parser.showHelp(2);
        options.extraOptions.append(
            { option.left(equals).toUtf8(), option.mid(equals + 1).toUtf8() });
    }
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    if (width <= 0 || height <= 0)
        parser.showHelp(2);

    MpvMediaControl control(options);
    control.start();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control.videoWidget());
    window.resize(width, height);
    window.show();

    int exitCode = 0;
    QObject::connect(&control, &MediaControl::playStateChange, &app, [&](int state) {
        if (state == MediaControl::MediaEnded)
            app.quit();
    });
    QObject::connect(&control, &MediaControl::mediaError, &app, [&] {
        QTextStream(stderr) << control.lastError() << '\n';
        exitCode = 1;
        app.quit();
    });
    QTextStream(stderr) << "video output: "
                        << (control.videoWidget()->output() == MpvVideoOutput::OpenGl ? "gl" : "sw")
                        << '\n';
    control.setVisible(true);
    control.setURL(parser.positionalArguments().constFirst());
    const int result = app.exec();
    return exitCode ? exitCode : result;
}
