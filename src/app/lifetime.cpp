/*
 * Ties the program's end to the destruction of windows: the entry screen's handlers share a flag,
 * and once the main window is shown, quitting waits for that window instead.
 */
#include "app/lifetime.h"

#include "shell/entryscreen.h"
#include "shell/mainwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace urbix {

void endProgramWithWindows(EntryScreen *entry, std::function<void()> quit)
{
    if (!quit)
        quit = [] { QCoreApplication::quit(); };
    // Ending follows the main window only, not the count of visible windows.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // On the heap because both handlers outlive this call and must see one value.
    auto entered = std::make_shared<bool>(false);
    QObject::connect(entry, &EntryScreen::mainWindowShown, entry,
                     [entered, quit](MainWindow *window) {
                         *entered = true;
                         QObject::connect(window, &QObject::destroyed, window, [quit] { quit(); });
                     });
    QObject::connect(entry, &QObject::destroyed, entry, [entered, quit] {
        if (!*entered)
            quit();
    });
}

} // namespace urbix
