#pragma once

#include <QPixmap>

namespace urbix {

// The entry screen's logo, 144 x 144 pixels: a stylised plan of city blocks by the sea.
QPixmap drawSplashLogo();

} // namespace urbix
