#pragma once

namespace urbix {

// Ends the program cleanly, with exit status 0, when the system asks it to stop (SIGTERM, SIGINT
// or SIGHUP: a session that ends, Ctrl+C in a terminal, a service manager): the event loop quits
// as after Exit. The program writes nothing, so there is nothing to save first. Call once, after
// the application object exists.
void quitOnTerminationSignals();

} // namespace urbix
