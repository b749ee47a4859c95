// Writes the program's icon into a hicolor theme tree (scalable SVG and the PNG sizes that
// desktops look for), from the same drawing the running program uses for its window icon.
// Run by the build: make_icons OUTPUT_FOLDER.

#include "desktop/DesktopIdentity.h"
#include "desktop/ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream errors(stderr);
    if (argc != 2) {
        errors << "Usage: make_icons OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLatin1(DesktopIdentity::ApplicationId);

    const QString scalable = output.filePath(QStringLiteral("hicolor/scalable/apps"));
    QDir().mkpath(scalable);
    QFile svg(scalable + u'/' + name + QStringLiteral(".svg"));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || svg.write(ProgramIcon::svg().toUtf8()) < 0) {
        errors << "make_icons: cannot write " << svg.fileName() << '\n';
        return 1;
    }
    for (const int size : { 48, 64, 128, 256 }) {
        const QString folder = output.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(size));
        QDir().mkpath(folder);
        const QString file = folder + u'/' + name + QStringLiteral(".png");
        if (!ProgramIcon::image(size).save(file)) {
            errors << "make_icons: cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
