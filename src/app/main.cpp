#include "app/datafolder.h"
#include "app/fonts.h"
#include "app/lifetime.h"
#include "app/translation.h"
#include "ui/locale.h"
#include "shell/entryscreen.h"
#include "shell/splashlogo.h"
#include "ui/messages.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("urbix"));
    QApplication::setWindowIcon(QIcon(urbix::drawSplashLogo()));
    urbix::installGreekFonts();
    urbix::installGreekTranslation();
    urbix::installProgramLocale();

    const QString dataFolder = urbix::applicationDataFolder();  // needs the application object
    urbix::BoxMessages messages;

    auto *entry = new urbix::EntryScreen(dataFolder, messages);
    urbix::endProgramWithWindows(entry);
    entry->showCentred();
    return app.exec();
}
