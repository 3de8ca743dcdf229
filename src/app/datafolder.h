#pragma once

#include <QString>

namespace urbix {

// The folder every file of the plan is read from: the folder of the executable, without a
// trailing separator. Valid only once the application object exists.
QString applicationDataFolder();

} // namespace urbix
