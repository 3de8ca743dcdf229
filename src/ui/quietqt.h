#pragma once

namespace urbix {

// Keeps Qt's own notices (start-up warnings such as "QStandardPaths: XDG_RUNTIME_DIR not set",
// font and platform remarks) off the standard error of a command, which then carries only the
// command's own messages. Qt's critical and fatal messages still go through. Call it first in
// main(), before the application object is made.
void quietQtNotices();

} // namespace urbix
