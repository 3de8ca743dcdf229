#pragma once

#include <QCursor>

namespace mapkit {

// The pointer shape of a map pointer code (0 default, 11 busy, 51 zoom in, 52 zoom out, 53 pan,
// 54 panning); the shapes of 51-54 are drawn here. Unknown codes give the default arrow.
QCursor cursorForPointer(int code);

} // namespace mapkit
