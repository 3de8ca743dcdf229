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
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix"));
    QApplication::setApplicationVersion(QStringLiteral(URBIX_VERSION));

    // Wrong options end the program here, before any window; the data folder's default needs the
    // application object.
    const urbix::StartOptions options =
        urbix::parseStartOptions(QApplication::arguments(), urbix::applicationDataFolder());
    if (!options.run) {
        std::fputs(qPrintable(options.output), stdout);
        std::fputs(qPrintable(options.error), stderr);
        return options.exitCode;
    }
    urbix::quitOnTerminationSignals();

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
