#pragma once

#include <QCursor>

namespace mapkit {

// The pointer shape of a map pointer code (0 default, 11 busy, 51 zoom in, 52 zoom out, 53 pan,
// 54 panning); the shapes of 51-54 are drawn here. Unknown codes give the default arrow.
QCursor cursorForPointer(int code);

// The busy pointer over every window of the program, for work that runs on the user-interface
// thread: the application's override cursor, handed to the window system at once. Without that
// a pointer set and reset within one handler never reaches the screen, as the window system
// is only told when the handler returns. Handing it over runs the pending events other than
// user input (paints, timers). Each begin pairs with one end; they nest.
void beginBusyPointer();
void endBusyPointer();

// beginBusyPointer() for the life of the object.
class BusyPointer
{
public:
    BusyPointer() { beginBusyPointer(); }
    ~BusyPointer() { endBusyPointer(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace mapkit
