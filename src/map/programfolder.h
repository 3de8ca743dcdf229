#pragma once

#include <QString>

namespace mapkit {

// The folder of the running program, as the system gives it (links followed), without needing
// an application object; where the system cannot tell, the application's folder, or empty. The
// program's helpers (the database reader, the GDAL module) and its plan lie there.
QString programFolder();

} // namespace mapkit
