#include "app/datafolder.h"
#include "app/fonts.h"
#include "app/lifetime.h"
#include "app/options.h"
#include "app/termination.h"
#include "app/translation.h"
#include "ui/locale.h"
#include "shell/entryscreen.h"
#include "shell/mainwindow.h"
#include "shell/splashlogo.h"
#include "shell/startblock.h"
#include "ui/messages.h"

#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is read first: --help, --version and wrong options end the program here,
    // before any window, and without needing a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    urbix::StartOptions options = urbix::parseStartOptions(arguments, QString());
    if (!options.run) {
        std::fputs(options.output.toLocal8Bit().constData(), stdout);
        std::fputs(options.error.toLocal8Bit().constData(), stderr);
        return options.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix"));
    QApplication::setApplicationVersion(QStringLiteral(URBIX_VERSION));
    urbix::quitOnTerminationSignals();
    if (options.dataFolder.isEmpty())
        options.dataFolder = urbix::applicationDataFolder();  // needs the application object

    QApplication::setWindowIcon(QIcon(urbix::drawSplashLogo()));
    urbix::installGreekFonts();
    urbix::installGreekTranslation();
    urbix::installProgramLocale();

    urbix::BoxMessages messages;
    auto *entry = new urbix::EntryScreen(options.dataFolder, messages);
    urbix::endProgramWithWindows(entry);
    if (!options.blockId.isEmpty()) {
        // Once the entry screen has gone, so that its message (if any) stands over the main window.
        const QString id = options.blockId;
        QObject::connect(entry, &urbix::EntryScreen::mainWindowShown, entry, [id](urbix::MainWindow *window) {
            QTimer::singleShot(0, window, [window, id] { urbix::openAtBlock(*window, id); });
        });
    }
    entry->showCentred();
    return app.exec();
}
