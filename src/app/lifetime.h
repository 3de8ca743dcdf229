#pragma once

#include <functional>

namespace urbix {

class EntryScreen;

// The program ends when its main window goes, by Exit or any other way, or when the entry
// screen goes without having opened the main window. Hidden windows never keep it alive.
// quit defaults to QCoreApplication::quit.
void endProgramWithWindows(EntryScreen *entry, std::function<void()> quit = {});

} // namespace urbix
