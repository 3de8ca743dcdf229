// urbix-icons DIR SIZE...
//
// Writes the program's icon, the entry screen's logo drawn at each SIZE, as
// DIR/SIZExSIZE/apps/urbix.png (the layout of an icon theme). Run by the build.
#include "shell/splashlogo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    // Images only: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: urbix-icons DIR SIZE...\n", stderr);
        return 2;
    }
    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size < 8 || size > 1024) {
            std::fprintf(stderr, "urbix-icons: bad size %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString dir = QDir(args.at(1)).filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString file = QDir(dir).filePath(QStringLiteral("urbix.png"));
        if (!QDir().mkpath(dir) || !urbix::drawSplashLogoImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "urbix-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
