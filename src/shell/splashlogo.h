#pragma once

#include <QImage>
#include <QPixmap>

namespace urbix {

// The entry screen's logo, 144 x 144 pixels: a stylised plan of city blocks by the sea.
QPixmap drawSplashLogo();

// The same logo drawn at size x size pixels (the program's icons); needs no application object.
QImage drawSplashLogoImage(int size);

} // namespace urbix
